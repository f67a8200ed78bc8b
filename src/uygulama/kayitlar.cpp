/*
 * Reads and writes kurulumlar.json, a map from game id to its folder, optional version and
 * optional in-progress move with folder identities. Reading is all or nothing: any damaged record,
 * a duplicated member or a wrong type makes the whole result empty. Changes go through
 * kayitlari_kosullu_guncelle, which holds Durum's file lock across a fresh read, the caller's
 * change and the atomic write, so writers in this or other processes cannot interleave.
 */
#include "uygulama/kayitlar.hpp"

#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/durum.hpp"

namespace oskan {

namespace {
std::filesystem::path kayit_dosyasi() {
  return uygulama_veri_klasoru() / "kurulumlar.json";
}

// [device, inode]
std::optional<KlasorKimligi> kimlik_oku(const Json& j) {
  // Exactly two unsigned integers are accepted; anything else makes the identity unreadable.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number_unsigned() || !j[1].is_number_unsigned())
    return std::nullopt;
  return KlasorKimligi{j[0].get<uint64_t>(), j[1].get<uint64_t>()};
}

Json kimlik_json(const KlasorKimligi& k) {
  // Written back in the same [aygit, dugum] order kimlik_oku expects.
  return Json::array({k.aygit, k.dugum});
}

// The member "tasiniyor"; none when it is damaged.
std::optional<Tasiniyor> tasiniyor_oku(const JsonBelge& belge, const std::string& yer,
                                       const Json& j) {
  if (!j.is_object()) return std::nullopt;
  Tasiniyor t;
  // "eski", "yeni" and "gecici" are all required strings, each given once.
  const std::pair<const char*, std::string*> metinler[] = {
      {"eski", &t.eski}, {"yeni", &t.yeni}, {"gecici", &t.gecici}};
  for (auto [ad, hedef] : metinler) {
    auto it = j.find(ad);
    if (it == j.end() || !it->is_string() || belge.yinelendi(yer + "/" + ad)) return std::nullopt;
    *hedef = it->get<std::string>();
  }
  auto eski = j.find("eskiKimlik");
  if (eski == j.end() || belge.yinelendi(yer + "/eskiKimlik")) return std::nullopt;
  auto ek = kimlik_oku(*eski);
  if (!ek) return std::nullopt;
  t.eski_kimlik = *ek;
  // "geciciKimlik" may be absent or null, meaning none; when present it must be well formed, or
  // the whole member is damaged.
  if (belge.yinelendi(yer + "/geciciKimlik")) return std::nullopt;
  if (auto g = j.find("geciciKimlik"); g != j.end() && !g->is_null()) {
    t.gecici_kimlik = kimlik_oku(*g);
    if (!t.gecici_kimlik) return std::nullopt;
  }
  return t;
}

}  // namespace

Kayitlar kayitlari_oku() {
  auto icerik = duzenli_dosya_oku(kayit_dosyasi());
  // A missing or unreadable file yields an empty map.
  if (!icerik) return {};
  auto belge = json_oku(*icerik);
  if (!belge || !belge->deger.is_object()) return {};
  Kayitlar kayitlar;
  for (const auto& [oyun, deger] : belge->deger.items()) {
    // Built by appending: GCC 12 at -O3 warns falsely about "/" + a temporary string.
    std::string yer = "/";
    // The key becomes one segment of the path that yinelendi checks, so duplicates are found per
    // game.
    yer += json_yer_parcasi(oyun);
    // A game given twice is a damaged file: which of the two records is the true one cannot
    // be told.
    if (belge->yinelendi(yer) || !deger.is_object() || belge->yinelendi(yer + "/klasor") ||
        belge->yinelendi(yer + "/surum") || belge->yinelendi(yer + "/tasiniyor")) {
      // Any damage empties the whole result, not only this game's record.
      return {};
    }
    auto klasor = deger.find("klasor");
    if (klasor == deger.end() || !klasor->is_string()) return {};
    Kayit k{klasor->get<std::string>(), std::nullopt};
    if (auto surum = deger.find("surum"); surum != deger.end()) {
      if (surum->is_string()) {
        k.surum = surum->get<std::string>();
      } else if (!surum->is_null()) {
        return {};
      }
    }
    if (auto t = deger.find("tasiniyor"); t != deger.end() && !t->is_null()) {
      k.tasiniyor = tasiniyor_oku(*belge, yer + "/tasiniyor", *t);
      if (!k.tasiniyor) return {};
    }
    // The object is not empty here, so no key repeats within one read; the duplicate check above
    // covers games given twice.
    kayitlar[oyun] = std::move(k);
  }
  return kayitlar;
}

Sonuc<void> kayitlari_yaz(const Kayitlar& kayitlar) {
  Json j = Json::object();
  for (const auto& [oyun, k] : kayitlar) {
    Json kayit = Json::object();
    kayit["klasor"] = k.klasor;
    // "surum" is always written, as null when there is none.
    kayit["surum"] = k.surum ? Json(*k.surum) : Json(nullptr);
    // Only while a move runs: other records keep the two members older launchers know.
    if (k.tasiniyor) {
      const Tasiniyor& t = *k.tasiniyor;
      // The member names and the [device, inode] form mirror what tasiniyor_oku reads back.
      kayit["tasiniyor"] = {
          {"eski", t.eski},
          {"yeni", t.yeni},
          {"gecici", t.gecici},
          {"eskiKimlik", kimlik_json(t.eski_kimlik)},
          {"geciciKimlik", t.gecici_kimlik ? kimlik_json(*t.gecici_kimlik) : Json(nullptr)}};
    }
    j[oyun] = std::move(kayit);
  }
  // The whole file is replaced in one atomic write; records not in the map are dropped.
  return json_atomik_yaz(kayit_dosyasi(), j);
}

Sonuc<void> kayitlari_guncelle(Durum& durum, const std::function<void(Kayitlar&)>& degistir) {
  // The unconditional form always asks for the write.
  return kayitlari_kosullu_guncelle(durum, [&](Kayitlar& k) {
    degistir(k);
    return true;
  });
}

Sonuc<void> kayitlari_kosullu_guncelle(Durum& durum,
                                       const std::function<bool(Kayitlar&)>& degistir) {
  // The lock is held from before the read until after the write, so a change another writer makes
  // in between is not overwritten.
  auto kilit = durum.dosya_kilidi_al();
  if (!kilit) return std::move(kilit).hatayi_al();
  Kayitlar kayitlar = kayitlari_oku();
  // A false from the callback skips the write and leaves the file as it was.
  if (!degistir(kayitlar)) return {};
  auto s = kayitlari_yaz(kayitlar);
  // Runs whatever the write's outcome; that outcome is returned afterwards.
  gecici_artiklari_sil(kayit_dosyasi());
  return s;
}

}  // namespace oskan
