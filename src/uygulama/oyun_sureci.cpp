#include "uygulama/oyun_sureci.hpp"

#include <system_error>

namespace oskan {

namespace fs = std::filesystem;

namespace {

// Whether `yol` is `klasor` or lies below it, compared component by component.
bool icinde(const fs::path& yol, const fs::path& klasor) {
  auto k = klasor.begin();
  auto y = yol.begin();
  for (; k != klasor.end(); ++k, ++y) {
    if (k->empty()) continue;  // a trailing separator
    if (y == yol.end() || *y != *k) return false;
  }
  return true;
}

}  // namespace

bool klasorde_surec_var(const fs::path& klasor) {
#ifdef __linux__
  std::error_code h;
  const fs::path gercek = fs::weakly_canonical(klasor, h);
  if (h) return false;
  for (fs::directory_iterator it("/proc", h), son; !h && it != son; it.increment(h)) {
    const std::string ad = it->path().filename().string();
    if (ad.empty() || ad.find_first_not_of("0123456789") != std::string::npos) continue;
    for (const char* bag : {"exe", "cwd"}) {
      std::error_code h2;
      fs::path hedef = fs::read_symlink(it->path() / bag, h2);
      if (!h2 && icinde(hedef, gercek)) return true;
    }
  }
  return false;
#else
  (void)klasor;
  return false;
#endif
}

}  // namespace oskan
