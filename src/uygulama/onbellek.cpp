/*
 * Picks the cache folder, preferring the shell's own and otherwise using "onbellek" in the
 * application-data folder, and reads and writes cache files through the shared file helpers.
 */
#include "uygulama/onbellek.hpp"

#include "temel/dosya.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/kabuk.hpp"

namespace oskan {

namespace fs = std::filesystem;

fs::path onbellek_klasoru(Kabuk& kabuk) {
  auto klasor = kabuk.onbellek_klasoru();
  fs::path yol = klasor ? *klasor : uygulama_veri_klasoru() / "onbellek";
  std::error_code h;
  // Errors are ignored, so the path is returned even if it could not be made.
  fs::create_directories(yol, h);
  return yol;
}

void onbellege_yaz(const fs::path& dosya, std::string_view bayt) {
  (void)atomik_yaz(dosya, bayt);
}

std::optional<std::string> onbellekten_oku(const fs::path& dosya) {
  return duzenli_dosya_oku(dosya, kOnbellekSiniri);
}

}  // namespace oskan
