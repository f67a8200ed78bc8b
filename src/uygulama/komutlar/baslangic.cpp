#include "sunucu/adres.hpp"
#include "temel/klasorler.hpp"
#include "temel/sistem_adi.hpp"
#include "uygulama/ayarlar.hpp"
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Gorev<Sonuc<Json>> baslangic(Baglam&, Json) {
  Json cevap = Json::object();
  cevap["platform"] = kPlatform;
  // The platform key names the builds the launcher installs; the system is where it runs.
  cevap["sistem"] = sistem_adi();
  cevap["sunucu"] = sunucu::sunucu_adresi();
  cevap["surum"] = OSKAN_SURUM;
  cevap["kurulumKoku"] = kurulum_koku_oku().string();
  co_return cevap;
}

}  // namespace oskan
