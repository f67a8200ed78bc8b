// kurulum_koku_ayarla: the folder new games are installed in, chosen by the player.
#include "uygulama/ayarlar.hpp"
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Sonuc<Json> kurulum_koku_ayarla(Baglam& b, const Json& arg) {
  auto s = kurulum_koku_yaz(b.durum, arg.at("yol").get<std::string>());
  if (!s) return std::move(s).hatayi_al();
  return Json(nullptr);
}

}  // namespace oskan
