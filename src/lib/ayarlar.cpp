#include "lib/ayarlar.hpp"

#include <sys/stat.h>

#include "lib/dosya.hpp"
#include "lib/durum.hpp"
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
  if (!belge || !belge->deger.is_object() || belge->yinelendi("/kurulum_koku")) return varsayilan;
  auto it = belge->deger.find("kurulum_koku");
  if (it == belge->deger.end() || !it->is_string()) return varsayilan;
  return fs::path(it->get<std::string>());
}

Sonuc<void> kurulum_koku_yaz(Durum& durum, const std::string& yol) {
  struct stat bilgi {};
  if (yol.empty() || yol.front() != '/' || ::stat(yol.c_str(), &bilgi) != 0 ||
      !S_ISDIR(bilgi.st_mode)) {
    return Hata{"Geçerli bir klasör seç."};
  }
  std::lock_guard kilit(durum.dosya_kilidi());
  Json ayarlar = Json::object();
  ayarlar["kurulum_koku"] = yol;
  return json_atomik_yaz(uygulama_veri_klasoru() / "ayarlar.json", ayarlar);
}

Sonuc<Json> kurulum_koku_ayarla(Baglam& b, const Json& arg) {
  auto s = kurulum_koku_yaz(b.durum, arg.at("yol").get<std::string>());
  if (!s) return std::move(s).hatayi_al();
  return Json(nullptr);
}

}  // namespace oskan
