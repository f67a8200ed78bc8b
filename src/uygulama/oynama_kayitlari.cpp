/*
 * Reads and writes oynama.json, an object keyed by game id. Reading keeps each entry kayit_oku
 * accepts and drops the rest, so one bad entry loses only itself. Updating takes Durum's file
 * lock, re-reads, applies the callback and rewrites every entry from the map.
 */
#include "uygulama/oynama_kayitlari.hpp"

#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/durum.hpp"

namespace oskan {

namespace {

std::filesystem::path oynama_dosyasi() {
  return uygulama_veri_klasoru() / "oynama.json";
}

std::optional<int64_t> sayi(const Json& nesne, const char* ad) {
  auto it = nesne.find(ad);
  // Non-integers and negatives are rejected, so "son": -1 drops the whole entry.
  if (it == nesne.end() || !it->is_number_integer() || it->get<int64_t>() < 0) return std::nullopt;
  return it->get<int64_t>();
}

std::optional<OynamaKaydi> kayit_oku(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  auto son = sayi(j, "son");
  auto toplam = sayi(j, "toplam");
  if (!son || !toplam) return std::nullopt;
  OynamaKaydi k{*son, *toplam, std::nullopt};
  // An absent or null "oturum" means no open session; a session whose gorulme precedes baslangic
  // rejects the entry.
  if (auto o = j.find("oturum"); o != j.end() && !o->is_null()) {
    if (!o->is_object()) return std::nullopt;
    auto baslangic = sayi(*o, "baslangic");
    auto gorulme = sayi(*o, "gorulme");
    if (!baslangic || !gorulme || *gorulme < *baslangic) return std::nullopt;
    k.oturum = OynamaOturumu{*baslangic, *gorulme};
  }
  return k;
}

Json kayit_json(const OynamaKaydi& k) {
  Json j = Json::object();
  j["son"] = k.son;
  j["toplam"] = k.toplam;
  // Without a session the key is left out, which reads back the same as null.
  if (k.oturum) j["oturum"] = {{"baslangic", k.oturum->baslangic}, {"gorulme", k.oturum->gorulme}};
  return j;
}

}  // namespace

OynamaKayitlari oynama_kayitlarini_oku() {
  auto icerik = duzenli_dosya_oku(oynama_dosyasi());
  if (!icerik) return {};
  auto belge = json_oku(*icerik);
  if (!belge || !belge->deger.is_object()) return {};
  OynamaKayitlari kayitlar;
  for (const auto& [oyun, deger] : belge->deger.items()) {
    if (auto k = kayit_oku(deger)) kayitlar[oyun] = *k;
  }
  return kayitlar;
}

Sonuc<void> oynama_kayitlarini_guncelle(Durum& durum,
                                        const std::function<bool(OynamaKayitlari&)>& degistir) {
  auto kilit = durum.dosya_kilidi_al();
  if (!kilit) return std::move(kilit).hatayi_al();
  OynamaKayitlari kayitlar = oynama_kayitlarini_oku();
  if (!degistir(kayitlar)) return {};
  Json j = Json::object();
  // Built from the parsed map, so entries that failed to parse are gone from the file after this
  // write.
  for (const auto& [oyun, k] : kayitlar) j[oyun] = kayit_json(k);
  auto s = json_atomik_yaz(oynama_dosyasi(), j);
  gecici_artiklari_sil(oynama_dosyasi());
  return s;
}

}  // namespace oskan
