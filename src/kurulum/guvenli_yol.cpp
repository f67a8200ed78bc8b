#include "kurulum/guvenli_yol.hpp"

namespace oskan {

bool guvenli_goreli_yol(std::string_view yol) {
  if (yol.empty() || yol.size() > 511) return false;
  if (yol.substr(0, 9) == ".launcher") return false;
  if (yol.find_first_of(std::string_view("\\:*?\"<>|\0", 9)) != std::string_view::npos) {
    return false;
  }
  size_t bas = 0;
  for (;;) {
    size_t son = yol.find('/', bas);
    auto parca = yol.substr(bas, son == std::string_view::npos ? std::string_view::npos : son - bas);
    if (parca.empty() || parca == "." || parca == "..") return false;
    if (son == std::string_view::npos) return true;
    bas = son + 1;
  }
}

}  // namespace oskan
