/*
 * Turns one job progress payload into a single terminal line: the stage name, a percentage and,
 * while downloading, byte counts, a smoothed speed and the time left. The speed lives in the
 * IlerlemeSatiri object between calls, so one object has to be fed every payload of a job in time
 * order, each with a steady-clock reading.
 */
#include "ilerleme_satiri.hpp"

#include <cmath>

#include "temel/boyut_metni.hpp"

namespace oskan::surucu {

namespace {
uint64_t sayi(const Json& yuk, const char* ad) {
  return yuk.value(ad, uint64_t{0});
}
}  // namespace

// Non-finite or non-positive input gives an empty string, which callers treat as no estimate.
// Under a minute it rounds up to seconds, under an hour up to minutes, and beyond that it gives
// whole hours plus the remainder rounded up. For example, 3725 s gives "1 sa 3 dk", because the
// 125 s remainder rounds up to 3 minutes.
std::string sure_metni(double s) {
  if (!std::isfinite(s) || s <= 0) return "";
  if (s < 60) return std::to_string(static_cast<long>(std::ceil(s))) + " sn";
  if (s < 3600) return std::to_string(static_cast<long>(std::ceil(s / 60))) + " dk";
  return std::to_string(static_cast<long>(std::floor(s / 3600))) + " sa " +
         std::to_string(static_cast<long>(std::ceil(std::fmod(s, 3600) / 60))) + " dk";
}

std::string IlerlemeSatiri::satir(const Json& yuk, std::chrono::steady_clock::time_point simdi) {
  if (yuk.value("tur", "") == "sirada") {
    return "Sırada · " + std::to_string(sayi(yuk, "sira")) + ". Önceki indirme bitince başlar.";
  }
  uint64_t indirilen = sayi(yuk, "indirilen"), indirilecek = sayi(yuk, "indirilecek");
  // The first payload only records a baseline, so no speed is shown yet.
  if (!ornek_var_) {
    ornek_var_ = true;
    t_ = simdi;
    b_ = indirilen;
  } else if (simdi - t_ >= std::chrono::milliseconds(900)) {
    double ms = std::chrono::duration<double, std::milli>(simdi - t_).count();
    // Converting to double before subtracting means a count lower than the last sample gives a
    // negative rate instead of wrapping round.
    double anlik = (static_cast<double>(indirilen) - static_cast<double>(b_)) * 1000 / ms;
    // Exponential smoothing keeps 70% of the old speed, so an old speed of 1000 and a new one of
    // 2000 give 1300. A zero speed takes the raw rate as it is.
    hiz_ = hiz_ != 0 ? 0.7 * hiz_ + 0.3 * anlik : anlik;
    t_ = simdi;
    b_ = indirilen;
  }
  std::string asama = yuk.value("asama", "");
  // A zero total gives 0% rather than dividing by zero.
  auto oran = [](uint64_t a, uint64_t b) { return b == 0 ? uint64_t{0} : a * 100 / b; };
  std::string ad = "Hazırlanıyor", ayrinti;
  uint64_t yuzde = 0;
  if (asama == "denetim") {
    ad = "Dosyalar denetleniyor";
    yuzde = oran(sayi(yuk, "denetlenen"), sayi(yuk, "denetlenecek"));
    ayrinti = boyut_metni(sayi(yuk, "denetlenen")) + " / " +
              boyut_metni(sayi(yuk, "denetlenecek")) + " denetlendi";
  } else if (asama == "uygulama" || asama == "bitti") {
    ad = "Tamamlanıyor";
    yuzde = 100;
  } else {
    // Capped at 99, so only the uygulama or bitti stage shows 100%.
    yuzde = std::min<uint64_t>(99, oran(sayi(yuk, "yazilan"), sayi(yuk, "yazilacak")));
    if (asama == "indirme" && indirilecek > 0) {
      ad = "İndiriliyor";
      ayrinti = boyut_metni(indirilen) + " / " + boyut_metni(indirilecek);
      if (hiz_ > 0) {
        ayrinti += " · " + boyut_metni(static_cast<uint64_t>(hiz_)) + "/sn";
        double kalan = indirilecek > indirilen ? static_cast<double>(indirilecek - indirilen) : 0;
        if (auto s = sure_metni(kalan / hiz_); !s.empty()) ayrinti += " · " + s + " kaldı";
      }
    } else if (asama == "indirme") {
      ad = "Kuruluyor";
      ayrinti = boyut_metni(sayi(yuk, "yazilan")) + " / " + boyut_metni(sayi(yuk, "yazilacak"));
    }
  }
  std::string s = ad + "  " + std::to_string(yuzde) + "%";
  if (!ayrinti.empty()) s += "  " + ayrinti;
  return s;
}

}  // namespace oskan::surucu
