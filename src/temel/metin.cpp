/*
 * UTF-8 helpers on ICU's U8_NEXT: each function walks the text one code point at a time through
 * sonraki, whose -1 marks an ill-formed sequence it has already stepped past.
 */
#include "temel/metin.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace oskan {

namespace {
// Decodes the code point at i; -1 for an ill-formed sequence (i still advances past it).
UChar32 sonraki(std::string_view m, int32_t& i) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(m.data()), i, static_cast<int32_t>(m.size()), c);
  return c;
}
}  // namespace

bool gecerli_utf8(std::string_view m) {
  for (int32_t i = 0; i < static_cast<int32_t>(m.size());) {
    if (sonraki(m, i) < 0) return false;
  }
  return true;
}

std::string utf8_onar(std::string_view m) {
  std::string cikti;
  cikti.reserve(m.size());
  for (int32_t i = 0; i < static_cast<int32_t>(m.size());) {
    int32_t bas = i;
    if (sonraki(m, i) < 0) {
      // U+FFFD in UTF-8, written once for each ill-formed sequence that U8_NEXT skips.
      cikti += "\xEF\xBF\xBD";
    } else {
      cikti.append(m.substr(bas, i - bas));
    }
  }
  return cikti;
}

std::string_view bosluk_kirp(std::string_view m) {
  size_t bas = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(m.size());) {
    UChar32 c = sonraki(m, i);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    bas = i;
  }
  size_t son = bas;
  for (int32_t i = static_cast<int32_t>(bas); i < static_cast<int32_t>(m.size());) {
    UChar32 c = sonraki(m, i);
    // son moves only past code points that are not white space, so trailing white space stays
    // outside the result; an ill-formed sequence counts as content.
    if (c < 0 || !u_isUWhiteSpace(c)) son = i;
  }
  return m.substr(bas, son - bas);
}

}  // namespace oskan
