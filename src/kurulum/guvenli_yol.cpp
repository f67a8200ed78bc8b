/*
 * Judges whether a relative path from a manifest may be used inside an install folder. A path is
 * refused for length, forbidden characters, a ".launcher" prefix, or an empty, "." or ".."
 * component. Only the prefix test folds case and Unicode form, through ICU.
 */
#include "kurulum/guvenli_yol.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace oskan {

namespace {

// Whether the path starts with ".launcher" once case, compatibility forms and ignorable code
// points are folded away, as a case-insensitive, normalisation-insensitive file system sees
// names.
bool launcher_ile_basliyor(std::string_view yol) {
  constexpr std::string_view kAyrilmis = ".launcher";
  bool ascii = true;
  for (char c : yol) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Plain ASCII folds only A to Z, so ".LAUNCHER/x" is caught without ICU; ".launcherx" also
  // matches, as only a prefix is tested.
  if (ascii) {
    if (yol.size() < kAyrilmis.size()) return false;
    for (size_t i = 0; i < kAyrilmis.size(); ++i) {
      char c = yol[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != kAyrilmis[i]) return false;
    }
    return true;
  }
  UErrorCode durum = U_ZERO_ERROR;
  const icu::Normalizer2* katla = icu::Normalizer2::getNFKCCasefoldInstance(durum);
  // true here means the path is refused.
  if (U_FAILURE(durum)) return true;  // cannot tell: refuse
  icu::UnicodeString katlanmis = katla->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(yol.data(), static_cast<int32_t>(yol.size()))),
      durum);
  if (U_FAILURE(durum)) return true;
  return katlanmis.startsWith(icu::UnicodeString(".launcher", -1, icu::UnicodeString::kInvariant));
}

}  // namespace

bool guvenli_goreli_yol(std::string_view yol) {
  if (yol.empty() || yol.size() > 511) return false;
  // The length 9 keeps the trailing NUL in the set, which a plain literal would drop.
  if (yol.find_first_of(std::string_view("\\:*?\"<>|\0", 9)) != std::string_view::npos) {
    return false;
  }
  if (launcher_ile_basliyor(yol)) return false;
  size_t bas = 0;
  for (;;) {
    size_t son = yol.find('/', bas);
    auto parca =
        yol.substr(bas, son == std::string_view::npos ? std::string_view::npos : son - bas);
    // An empty component catches a leading, trailing or doubled "/", as in "a//b".
    if (parca.empty() || parca == "." || parca == "..") return false;
    if (son == std::string_view::npos) return true;
    bas = son + 1;
  }
}

bool guvenli_bilesen(std::string_view ad) {
  return ad.find('/') == std::string_view::npos && guvenli_goreli_yol(ad);
}

}  // namespace oskan
