// katalog_al: the catalog for the page, and whether it is the last verified copy because the
// server could not be reached.
#include "uygulama/katalog.hpp"
#include "uygulama/komutlar/komut.hpp"

namespace oskan {

Gorev<Sonuc<Json>> katalog_al(Baglam& b, Json) {
  auto k = co_await katalog_yukle(b);
  if (!k) co_return std::move(k).hatayi_al();
  Json cevap = Json::object();
  cevap["katalog"] = std::move(k->katalog);
  cevap["cevrimdisi"] = k->cevrimdisi;
  co_return cevap;
}

}  // namespace oskan
