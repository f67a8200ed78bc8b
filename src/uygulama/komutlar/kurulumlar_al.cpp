// kurulumlar_al: the installation records as the page shows them: each game's folder, the
// version its local manifest names, whether its last job completed, whether a job runs, and
// for a launcher without a catalog the game's name and program; since when it is played, when
// it was last played and for how long in all (milliseconds).
#include "kurulum/manifest.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/oynama_kayitlari.hpp"
#include "uygulama/oyun_sureci.hpp"

namespace oskan {

namespace {

// The name the game had in the catalog when it was installed: its folder is named after it,
// with " (2)", " (3)", … when another game had the name first.
std::string klasor_adi(const std::filesystem::path& klasor) {
  std::string ad = klasor.filename().string();
  if (ad.empty()) ad = klasor.parent_path().filename().string();
  auto ac = ad.rfind(" (");
  if (ac != std::string::npos && ad.back() == ')' && ac + 3 < ad.size() &&
      ad.find_first_not_of("0123456789", ac + 2) == ad.size() - 1) {
    ad.erase(ac);
  }
  return ad;
}

}  // namespace

Gorev<Sonuc<Json>> kurulumlar_al(Baglam& b, Json) {
  Kayitlar kayitlar = kayitlari_oku();
  const OynamaKayitlari oynama = oynama_kayitlarini_oku();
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
    o["ad"] = klasor_adi(k.klasor);
    o["calistir"] = manifest ? Json(manifest->calistir) : Json(nullptr);
    auto oynaniyor = klasorde_surec_baslangici(k.klasor);
    o["oynaniyor"] = oynaniyor ? Json(*oynaniyor) : Json(nullptr);
    auto sure = oynama.find(oyun);
    o["son_oynama"] = sure != oynama.end() ? Json(sure->second.son) : Json(nullptr);
    o["toplam_sure"] = sure != oynama.end() ? sure->second.tum_sure() : 0;
    cevap[oyun] = std::move(o);
  }
  co_return cevap;
}

}  // namespace oskan
