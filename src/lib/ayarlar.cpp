/*
 * Reads and stores the install root in ayarlar.json under the application's data folder. Reading
 * falls back to its Oyunlar folder on any failure; writing checks the path and replaces the file
 * while holding the file lock.
 */
#include "lib/ayarlar.hpp"

#include "lib/dosya.hpp"
#include "lib/durum.hpp"
#include "lib/klasor_kurali.hpp"
#include "lib/klasorler.hpp"
#include "lib/komut.hpp"

namespace oskan {

namespace fs = std::filesystem;

fs::path kurulum_koku_oku() {
  fs::path veri = uygulama_veri_klasoru();
  fs::path varsayilan = veri / "Oyunlar";
  auto icerik = dosya_oku(veri / "ayarlar.json");
  if (!icerik) return varsayilan;
  auto belge = json_oku(*icerik);
  // A document that is not an object, or whose yinelendi check for the key holds, also gives the
  // default.
  if (!belge || !belge->deger.is_object() || belge->yinelendi("/kurulum_koku")) return varsayilan;
  auto it = belge->deger.find("kurulum_koku");
  if (it == belge->deger.end() || !it->is_string()) return varsayilan;
  return fs::path(it->get<std::string>());
}

Sonuc<void> kurulum_koku_yaz(Durum& durum, const std::string& yol) {
  if (!secilen_klasor_mu(yol)) {
    return Hata{kGecersizKlasor};
  }
  auto kilit = durum.dosya_kilidi_al();
  if (!kilit) return std::move(kilit).hatayi_al();
  // A fresh object, so the file keeps only this key.
  Json ayarlar = Json::object();
  ayarlar["kurulum_koku"] = yol;
  const fs::path dosya = uygulama_veri_klasoru() / "ayarlar.json";
  auto s = json_atomik_yaz(dosya, ayarlar);
  gecici_artiklari_sil(dosya);
  return s;
}

Sonuc<Json> kurulum_koku_ayarla(Baglam& b, const Json& arg) {
  auto s = kurulum_koku_yaz(b.durum, arg.at("yol").get<std::string>());
  if (!s) return std::move(s).hatayi_al();
  return Json(nullptr);
}

}  // namespace oskan
