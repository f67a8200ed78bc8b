// klasoru_ac: hands a game's install folder to the system opener, which shows it in the file
// browser.
#include "uygulama/kayitlar.hpp"
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Sonuc<Json> klasoru_ac(Baglam& b, const Json& arg) {
  const std::string oyun = arg.at("oyun").get<std::string>();
  Kayitlar kayitlar = kayitlari_oku();
  auto it = kayitlar.find(oyun);
  if (it == kayitlar.end()) return Hata{"Oyun kurulu değil."};
  // The folder is not looked at first: when it is gone the opener says so. The record's text
  // comes from a JSON document, so it is valid UTF-8 already.
  auto s = b.kabuk.sistem_ac(it->second.klasor);
  if (!s) return std::move(s).hatayi_al();
  return Json(nullptr);
}

}  // namespace oskan
