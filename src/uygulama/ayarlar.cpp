/*
 * Reads and writes the install root, kept as the single member "kurulum_koku" of ayarlar.json in
 * the application-data folder. Reading takes no lock and falls back to Oyunlar there on any
 * problem; writing checks the folder first and then replaces the file under Durum's file lock.
 */
#include "uygulama/ayarlar.hpp"

#include "temel/dosya.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/durum.hpp"
#include "uygulama/klasor_kurali.hpp"

namespace oskan {

namespace fs = std::filesystem;

fs::path kurulum_koku_oku() {
  fs::path veri = uygulama_veri_klasoru();
  fs::path varsayilan = veri / "Oyunlar";
  auto icerik = duzenli_dosya_oku(veri / "ayarlar.json");
  if (!icerik) return varsayilan;
  auto belge = json_oku(*icerik);
  // A "kurulum_koku" given twice counts as damage and yields the default, as does a non-object
  // document.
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
  // The file is rebuilt from nothing, so it holds only this member afterwards.
  Json ayarlar = Json::object();
  ayarlar["kurulum_koku"] = yol;
  const fs::path dosya = uygulama_veri_klasoru() / "ayarlar.json";
  auto s = json_atomik_yaz(dosya, ayarlar);
  // Runs on success and on failure alike; the write's own outcome is returned afterwards.
  gecici_artiklari_sil(dosya);
  return s;
}

}  // namespace oskan
