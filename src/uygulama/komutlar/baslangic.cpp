#include "sunucu/adres.hpp"
#include "temel/klasorler.hpp"
#include "temel/sistem_adi.hpp"
#include "uygulama/ayarlar.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/tasima.hpp"

namespace oskan {

Gorev<Sonuc<Json>> baslangic(Baglam& b, Json) {
  // Moves stopped by a crash or a kill are finished or undone before the page reads the
  // records.
  auto bitir = [&] { yarim_tasimalari_bitir(b.durum); };
  co_await b.calisma.engelle(std::move(bitir));
  // Jobs that waited in the queue of a launcher that was closed or killed wait here now.
  if (b.is_ayarlari.kendiliginden_isler) {
    auto devral = [&] { kuyrugu_devral(b); };
    co_await b.calisma.engelle(std::move(devral));
  }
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
