/*
 * Turns errno values and std::error_code into the texts the user reads: os_hatasi pairs the
 * system's description with its number, and dosya_hatasi builds on it, adding a context or putting
 * fixed sentences in place of permission and full-disk failures.
 */
#include "temel/hata_metni.hpp"

#include <cerrno>
#include <cstring>

namespace oskan {

std::string os_hatasi(int hata_no) {
  char tampon[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* aciklama = strerror_r(hata_no, tampon, sizeof tampon);
  return std::string(aciklama) + " (os error " + std::to_string(hata_no) + ")";
}

std::string os_hatasi(const std::error_code& hata) {
  // Only these two categories hold errno numbers that strerror_r can describe; any other category
  // gives its own message.
  if (hata.category() == std::system_category() || hata.category() == std::generic_category()) {
    return os_hatasi(hata.value());
  }
  return hata.message();
}

std::string dosya_hatasi(const std::string& baglam, int hata_no) {
  return dosya_hatasi(baglam, std::error_code(hata_no, std::system_category()));
}

std::string dosya_hatasi(const std::string& baglam, const std::error_code& hata) {
  bool sistem =
      hata.category() == std::system_category() || hata.category() == std::generic_category();
  if (sistem && (hata.value() == EACCES || hata.value() == EPERM)) {
    return baglam + ": erişim izni yok. Kurulum klasörünü ayarlardan değiştirebilirsin.";
  }
  // The full-disk sentence drops the context.
  if (sistem && hata.value() == ENOSPC) {
    return "Diskte yeterli boş yer yok. Yer açıp tekrar dene.";
  }
  return baglam + ": " + os_hatasi(hata);
}

}  // namespace oskan
