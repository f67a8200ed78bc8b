#include "kurulum/ad_esitligi.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unistd.h>

namespace oskan {

namespace {

bool ascii_mi(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string anahtar_yap(std::string_view yol, bool harf, bool bicim) {
  if (ascii_mi(yol)) {
    // Nothing to decompose; only the case of A-Z folds.
    std::string k(yol);
    if (harf) {
      for (char& c : k) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
    }
    return k;
  }
  UErrorCode durum = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(durum);
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(yol.data(), static_cast<int32_t>(yol.size())));
  if (harf) u.foldCase();
  // Folding can compose again what was apart, so the form is taken after it.
  if (bicim && U_SUCCESS(durum)) u = nfd->normalize(u, durum);
  std::string k;
  if (U_FAILURE(durum)) return std::string(yol);
  u.toUTF8String(k);
  return k;
}

// Whether a file made as `ad` is found as `diger`.
bool ayni_bulunur(int klasor, const char* ad, const char* diger) {
  int fd = ::openat(klasor, ad, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  struct stat bilgi {};
  bool bulundu = ::fstatat(klasor, diger, &bilgi, AT_SYMLINK_NOFOLLOW) == 0;
  ::unlinkat(klasor, ad, 0);
  return bulundu;
}

}  // namespace

std::string ad_anahtari(std::string_view yol) {
  return anahtar_yap(yol, true, true);
}

std::string AdKurali::anahtar(std::string_view yol) const {
  if (!duyarsiz()) return std::string(yol);
  return anahtar_yap(yol, harf_duyarsiz, bicim_duyarsiz);
}

bool AdYerleri::ekle(std::string_view yol) {
  const std::string anahtar = ad_anahtari(yol);
  if (dosyalar_.count(anahtar) || klasorler_.count(anahtar)) return false;
  // '/' never joins a neighbour in folding or decomposition: the key's folders are the
  // folders' keys.
  for (size_t bolu = anahtar.find('/'); bolu != std::string::npos;
       bolu = anahtar.find('/', bolu + 1)) {
    if (dosyalar_.count(anahtar.substr(0, bolu))) return false;
  }
  for (size_t bolu = anahtar.find('/'); bolu != std::string::npos;
       bolu = anahtar.find('/', bolu + 1)) {
    klasorler_.insert(anahtar.substr(0, bolu));
  }
  dosyalar_.insert(anahtar);
  return true;
}

AdKurali ad_kurali_yokla(int klasor) {
  AdKurali k;
  // Leftovers of a probe that died between making and removing its file.
  for (const char* ad : {"ad-denemesi", "ad-denemesi-\xC3\xA9"}) ::unlinkat(klasor, ad, 0);
  k.harf_duyarsiz = ayni_bulunur(klasor, "ad-denemesi", "AD-DENEMESI");
  k.bicim_duyarsiz = ayni_bulunur(klasor, "ad-denemesi-\xC3\xA9", "ad-denemesi-e\xCC\x81");
  return k;
}

}  // namespace oskan
