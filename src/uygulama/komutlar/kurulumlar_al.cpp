// kurulumlar_al: the installation records as the page shows them: each game's folder, the
// version its local manifest names, whether its last job completed and whether a job runs.
#include "kurulum/manifest.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Gorev<Sonuc<Json>> kurulumlar_al(Baglam& b, Json) {
  Kayitlar kayitlar = kayitlari_oku();
  auto calisan = b.durum.isler();
  Json cevap = Json::object();
  for (const auto& [oyun, k] : kayitlar) {
    auto manifest = yerel_manifest_oku(k.klasor);
    Json o = Json::object();
    o["klasor"] = k.klasor;
    o["surum"] = manifest ? Json(manifest->surum) : Json(nullptr);
    o["tamam"] = manifest.has_value() && k.surum.has_value();
    // A job of another process (the driver) holds the game's job lock.
    o["calisiyor"] = calisan.count(oyun) != 0 || is_kilidi_tutuluyor(oyun);
    cevap[oyun] = std::move(o);
  }
  co_return cevap;
}

}  // namespace oskan
