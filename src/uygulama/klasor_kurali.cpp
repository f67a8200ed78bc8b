#include "uygulama/klasor_kurali.hpp"

#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "kurulum/manifest.hpp"

namespace oskan {

namespace fs = std::filesystem;

bool secilen_klasor_mu(const std::string& yol) {
  struct stat bilgi {};
  return !yol.empty() && yol.front() == '/' && yol.find('\0') == std::string::npos &&
         ::stat(yol.c_str(), &bilgi) == 0 && S_ISDIR(bilgi.st_mode);
}

bool baska_oyunun(const fs::path& klasor, const std::string& oyun, const Kayitlar& kayitlar) {
  const fs::path aday = klasor.lexically_normal();
  for (const auto& [diger, k] : kayitlar) {
    if (diger != oyun && fs::path(k.klasor).lexically_normal() == aday) return true;
  }
  auto m = yerel_manifest_oku(klasor);
  return m && m->oyun != oyun;
}

std::string varsayilan_klasor_adi(const Json& oyun_girdisi, const std::string& oyun) {
  auto it = oyun_girdisi.find("ad");
  if (it == oyun_girdisi.end() || !it->is_string()) return oyun;
  const std::string* ad = it->get_ptr<const std::string*>();
  if (ad->empty() || ad->size() > 59) return oyun;
  const auto* b = reinterpret_cast<const uint8_t*>(ad->data());
  int32_t n = static_cast<int32_t>(ad->size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(b, i, n, c);
    if (c < 0) return oyun;
    int8_t tur = u_charType(c);
    bool sayi = tur == U_DECIMAL_DIGIT_NUMBER || tur == U_LETTER_NUMBER || tur == U_OTHER_NUMBER;
    if (!(u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || sayi || c == ' ' || c == '-')) return oyun;
  }
  return *ad;
}

}  // namespace oskan
