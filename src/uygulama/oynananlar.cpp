#include "uygulama/oynananlar.hpp"

#include "uygulama/kayitlar.hpp"
#include "uygulama/oynama_sayaci.hpp"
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
  OynamaSayaci sayac;
  while (!dur->load()) {
    // Play time is counted before the page hears of a change, so the page that reads the
    // installation list on hearing of an ended game finds the session closed.
    auto bak = [&sayac, &durum = b.durum] {
      Json j = oynananlar();
      std::set<std::string> calisanlar;
      for (const auto& [oyun, baslangic] : j.items()) calisanlar.insert(oyun);
      sayac.bak(durum, calisanlar, simdi_ms());
      return j;
    };
    Json simdi = co_await b.calisma.engelle(std::move(bak));
    if (simdi != onceki) {
      b.kabuk.olay_gonder("oynanan", simdi);
      onceki = std::move(simdi);
    }
    co_await uyu(kAra, *dur);
  }
}

}  // namespace oskan
