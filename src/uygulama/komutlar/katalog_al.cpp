// katalog_al: the catalog for the page, and whether it is the last verified copy because the
// server could not be reached.
#include "uygulama/katalog.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/otomatik_guncelleme.hpp"

namespace oskan {

Gorev<Sonuc<Json>> katalog_al(Baglam& b, Json) {
  auto k = co_await katalog_yukle(b);
  if (!k) co_return std::move(k).hatayi_al();
  // Updates the catalog shows are queued, in the order of the records; a cached catalog means
  // the server is away, and a job would only fail.
  if (b.is_ayarlari.kendiliginden_isler && !k->cevrimdisi && otomatik_guncelleme_acik()) {
    auto sirala = [&b, &katalog = k->katalog] {
      for (auto& oyun : guncellenecekler(b.durum, katalog)) {
        isi_siraya_koy(b, {.oyun = std::move(oyun), .otomatik = true});
      }
    };
    co_await b.calisma.engelle(std::move(sirala));
  }
  Json cevap = Json::object();
  cevap["katalog"] = std::move(k->katalog);
  cevap["cevrimdisi"] = k->cevrimdisi;
  co_return cevap;
}

}  // namespace oskan
