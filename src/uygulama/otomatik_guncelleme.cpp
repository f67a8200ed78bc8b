/*
 * Keeps the automatic-update setting as {"acik": bool} in its own file and works out which
 * recorded games need an update. Reading falls back to on whenever the file is missing or
 * malformed, and writing goes under Durum's file lock. guncellenecekler compares each record's
 * local manifest version with the version duyurulan finds in the catalog for kPlatform, then drops
 * games something is holding.
 */
#include "uygulama/otomatik_guncelleme.hpp"

#include "kurulum/manifest.hpp"
#include "temel/dosya.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/durum.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/katalog.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/oyun_sureci.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

fs::path ayar_dosyasi() {
  return uygulama_veri_klasoru() / "otomatik_guncelleme.json";
}

// The version the catalog announces for this platform, when the game installs at all.
const std::string* duyurulan(const Json& katalog, const std::string& oyun) {
  auto girdi = oyun_bul(katalog, oyun);
  if (!girdi) return nullptr;
  const Json& o = **girdi;
  const std::string* tur = metin_uye(o, "tur");
  // Only entries of type "kurulu" have builds to update.
  if (!tur || *tur != "kurulu") return nullptr;
  auto p = o.find("platformlar");
  if (p == o.end() || !p->is_object()) return nullptr;
  auto yapi = p->find(kPlatform);
  if (yapi == p->end() || !yapi->is_object()) return nullptr;
  return metin_uye(*yapi, "surum");
}

}  // namespace

bool otomatik_guncelleme_acik() {
  auto icerik = duzenli_dosya_oku(ayar_dosyasi(), 4096);
  if (!icerik) return true;
  auto belge = json_oku(*icerik);
  if (!belge || !belge->deger.is_object() || belge->yinelendi("/acik")) return true;
  auto it = belge->deger.find("acik");
  // A non-boolean "acik" also reads as on; only an explicit false turns updates off.
  return it == belge->deger.end() || !it->is_boolean() || it->get<bool>();
}

Sonuc<void> otomatik_guncelleme_yaz(Durum& durum, bool acik) {
  auto kilit = durum.dosya_kilidi_al();
  if (!kilit) return std::move(kilit).hatayi_al();
  auto s = json_atomik_yaz(ayar_dosyasi(), Json{{"acik", acik}});
  gecici_artiklari_sil(ayar_dosyasi());
  return s;
}

std::vector<std::string> guncellenecekler(Durum& durum, const Json& katalog) {
  std::vector<std::string> liste;
  for (const auto& [oyun, k] : kayitlari_oku()) {
    // A record without a version, or one still being moved, is skipped.
    if (!k.surum || k.tasiniyor) continue;
    const std::string* surum = duyurulan(katalog, oyun);
    if (!surum) continue;
    auto yerel = yerel_manifest_oku(k.klasor);
    // An unreadable local manifest skips the game, as does an equal version.
    if (!yerel || yerel->surum == *surum) continue;
    if (durum.otomatik_durdu(oyun) || durum.is_var(oyun) || is_kilidi_tutuluyor(oyun)) continue;
    // The /proc scan comes last, so it runs only for games that passed every other test.
    if (klasorde_surec_var(k.klasor)) continue;
    liste.push_back(oyun);
  }
  return liste;
}

}  // namespace oskan
