#pragma once
// Small text rules shared by the modules: UTF-8 validity, Unicode white space, lossy decoding.
#include <string>
#include <string_view>

namespace oskan {

bool gecerli_utf8(std::string_view metin);
// Replaces every ill-formed UTF-8 sequence by U+FFFD.
std::string utf8_onar(std::string_view metin);
// Removes leading and trailing characters with the Unicode White_Space property. The text
// must be valid UTF-8.
std::string_view bosluk_kirp(std::string_view metin);

}  // namespace oskan
