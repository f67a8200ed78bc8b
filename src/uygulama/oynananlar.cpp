#include "uygulama/oynananlar.hpp"

#include "uygulama/kayitlar.hpp"
#include "uygulama/oyun_sureci.hpp"

namespace oskan {

Json oynananlar() {
  Json cevap = Json::object();
  for (const auto& [oyun, k] : kayitlari_oku()) {
    if (auto baslangic = klasorde_surec_baslangici(k.klasor)) cevap[oyun] = *baslangic;
  }
  return cevap;
}

Gorev<void> oynananlari_izle(Baglam b, IptalBayragi dur) {
  constexpr auto kAra = std::chrono::milliseconds(1000);
  std::optional<Json> onceki;
  while (!dur->load()) {
    auto bak = [] { return oynananlar(); };
    Json simdi = co_await b.calisma.engelle(std::move(bak));
    if (simdi != onceki) {
      b.kabuk.olay_gonder("oynanan", simdi);
      onceki = std::move(simdi);
    }
    co_await uyu(kAra, *dur);
  }
}

}  // namespace oskan
