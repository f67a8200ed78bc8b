// json_al: news and patch notes, passed through as JSON, with the last good copy of each
// document kept for when the server cannot be reached.
#include "kurulum/guvenli_yol.hpp"
#include "sunucu/adres.hpp"
#include "temel/dosya.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/onbellek.hpp"

namespace oskan {

namespace {
bool istek_yolu_gecerli(const std::string& yol) {
  return guvenli_goreli_yol(yol) && yol.size() >= 5 && yol.ends_with(".json");
}

std::string onbellek_adi(const std::string& yol) {
  std::string ad;
  for (char c : yol) {
    if (c == '/') {
      ad += "__";
    } else {
      ad += c;
    }
  }
  return ad;
}
}  // namespace

Gorev<Sonuc<Json>> json_al(Baglam& b, Json arg) {
  std::string yol = arg.at("yol").get<std::string>();
  if (!istek_yolu_gecerli(yol)) co_return Hata{"Geçersiz istek."};
  auto dosya = onbellek_klasoru(b.kabuk) / onbellek_adi(yol);
  auto s = co_await b.durum.istemci().getir(sunucu::sunucu_adresi() + sunucu::yol_kodla(yol));
  if (s) {
    auto belge = json_oku(*s);
    if (!belge) co_return Hata{belge.hata()};
    onbellege_yaz(dosya, *s);
    co_return std::move(belge->deger);
  }
  auto onceki = onbellekten_oku(dosya);
  if (!onceki) co_return std::move(s).hatayi_al();
  auto belge = json_oku(*onceki);
  if (!belge) co_return std::move(s).hatayi_al();
  co_return std::move(belge->deger);
}

}  // namespace oskan
