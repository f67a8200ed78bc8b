// klasoru_ac and baglanti_ac: hand a game's install folder or a web address to the system
// opener, which shows it in the file browser or the default browser.
#include "lib/kayitlar.hpp"
#include "lib/komut.hpp"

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

Sonuc<Json> baglanti_ac(Baglam& b, const Json& arg) {
  const std::string adres = arg.at("adres").get<std::string>();
  // The addresses come from server documents (a game's site, a news link); only https ones
  // reach the browser. Nothing else about them is examined.
  if (adres.compare(0, 8, "https://") != 0) return Hata{"Geçersiz bağlantı."};
  auto s = b.kabuk.sistem_ac(adres);
  if (!s) return std::move(s).hatayi_al();
  return Json(nullptr);
}

}  // namespace oskan
