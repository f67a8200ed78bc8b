/*
 * Prints the text by its length, since a string_view may lack a NUL, then exits with _Exit(70).
 */
#include "temel/olumcul.hpp"

#include <cstdio>
#include <cstdlib>

namespace oskan {

void olumcul(std::string_view metin) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(metin.size()), metin.data());
  std::fflush(stderr);
  std::_Exit(70);
}

}  // namespace oskan
