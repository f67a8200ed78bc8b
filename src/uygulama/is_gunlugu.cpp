/*
 * Writes the "kurulum" lines of the support log. The first line names the job's kind, its version,
 * its folder and its file count. The last line reports how the final payload says the job ended,
 * with the progress totals as done/expected counts and the time elapsed.
 */
#include "uygulama/is_gunlugu.hpp"

#include <cstdio>

#include "temel/gunluk.hpp"

namespace oskan {

void is_basi_gunlukle(const IsGirdisi& is) {
  // Repair wins over update when onar is set; without an old version the job is an install.
  std::string tur = is.onar ? "onarım" : is.eski ? "güncelleme" : "kurulum";
  // Only an update shows both versions, e.g. "güncelleme 1.0 -> 1.1"; the other kinds show only
  // the new one.
  if (!is.onar && is.eski)
    tur += " " + is.eski->surum + " -> " + is.yeni.surum;
  else
    tur += " " + is.yeni.surum;
  gunluk::bilgi("kurulum", is.oyun + ": iş başladı (" + tur + "), klasör " + is.klasor.string() +
                               ", " + std::to_string(is.yeni.dosyalar.size()) + " dosya");
}

void is_sonu_gunlukle(const IsGirdisi& is, const Json& son) {
  const Ilerleme& i = *is.ilerleme;
  // Time runs on the steady clock from the progress's baslangic, so changes to the wall clock do
  // not affect it.
  const auto sure = std::chrono::duration<double>(std::chrono::steady_clock::now() - i.baslangic);
  char saniye[32];
  // One decimal: 12.34 seconds prints as "12.3 sn".
  std::snprintf(saniye, sizeof saniye, "%.1f sn", sure.count());
  const std::string toplamlar = "denetlenen " + std::to_string(i.denetlenen.load()) + "/" +
                                std::to_string(i.denetlenecek.load()) + " bayt, yazılan " +
                                std::to_string(i.yazilan.load()) + "/" +
                                std::to_string(i.yazilacak.load()) + " bayt, indirilen " +
                                std::to_string(i.indirilen.load()) + "/" +
                                std::to_string(i.indirilecek.load()) + " bayt, " + saniye;
  // A missing "tur" reads as empty and so falls through to the failure branch.
  const std::string tur = son.value("tur", "");
  if (tur == "bitti") {
    gunluk::bilgi("kurulum", is.oyun + ": iş bitti (" + is.yeni.surum + "); " + toplamlar);
  } else if (tur == "iptal") {
    gunluk::bilgi("kurulum", is.oyun + ": iş durduruldu; " + toplamlar);
  } else {
    // A failure is logged at error level with the payload's "mesaj", which is empty when absent.
    gunluk::hata("kurulum",
                 is.oyun + ": iş başarısız: " + son.value("mesaj", "") + "; " + toplamlar);
  }
}

}  // namespace oskan
