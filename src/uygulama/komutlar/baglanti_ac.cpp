// baglanti_ac: hands a web address to the system opener, which shows it in the default browser.
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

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
