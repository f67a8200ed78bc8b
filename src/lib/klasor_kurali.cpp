/*
 * Checks folders chosen for games. A path must be an existing absolute directory, and a folder is
 * refused when another game's record names it or its local manifest names another game.
 */
#include "lib/klasor_kurali.hpp"

#include <sys/stat.h>

#include "kurulum/manifest.hpp"

namespace oskan {

namespace fs = std::filesystem;

bool secilen_klasor_mu(const std::string& yol) {
  struct stat bilgi {};
  // A NUL would cut the c_str() passed to stat, so stat would check a different path.
  return !yol.empty() && yol.front() == '/' && yol.find('\0') == std::string::npos &&
         ::stat(yol.c_str(), &bilgi) == 0 && S_ISDIR(bilgi.st_mode);
}

bool baska_oyunun(const fs::path& klasor, const std::string& oyun, const Kayitlar& kayitlar) {
  const fs::path aday = klasor.lexically_normal();
  for (const auto& [diger, k] : kayitlar) {
    // The comparison is lexical, so two paths that reach one folder through a symbolic link count
    // as different folders.
    if (diger != oyun && fs::path(k.klasor).lexically_normal() == aday) return true;
  }
  auto m = yerel_manifest_oku(klasor);
  return m && m->oyun != oyun;
}

}  // namespace oskan
