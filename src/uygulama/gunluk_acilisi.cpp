/*
 * Builds the log options from the log folder, the program name and the stderr choice, then opens
 * the log. When it opens, it writes one start-up line.
 */
#include "uygulama/gunluk_acilisi.hpp"

#include <unistd.h>

#include <iostream>

#include "sunucu/adres.hpp"
#include "temel/gunluk.hpp"
#include "temel/klasorler.hpp"
#include "temel/sistem_adi.hpp"

namespace oskan {

std::filesystem::path gunluk_klasoru() {
  return uygulama_veri_klasoru() / "gunluk";
}

void gunlugu_baslat(const std::string& ad, bool stderr_de) {
  gunluk::Secenekler s;
  s.klasor = gunluk_klasoru();
  s.ad = ad;
  s.stderr_de = stderr_de;
  // On failure only stderr hears of it, and only when stderr_de is set; no start-up line is
  // written.
  if (auto a = gunluk::ac(s); !a) {
    if (stderr_de) std::cerr << "günlük açılamadı: " << a.hata() << "\n";
    return;
  }
  gunluk::bilgi("baslangic", ad + " " + OSKAN_SURUM + ", süreç " + std::to_string(::getpid()) +
                                 ", platform " + kPlatform + ", sistem " + sistem_adi() +
                                 ", sunucu " + gunluk::adres_metni(sunucu::sunucu_adresi()));
}

}  // namespace oskan
