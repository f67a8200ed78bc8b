#include "lib/onbellek.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "kabuk/kabuk.hpp"
#include "lib/dosya.hpp"
#include "lib/klasorler.hpp"

namespace oskan {

namespace fs = std::filesystem;

fs::path onbellek_klasoru(Kabuk& kabuk) {
  auto klasor = kabuk.onbellek_klasoru();
  fs::path yol = klasor ? *klasor : uygulama_veri_klasoru() / "onbellek";
  std::error_code h;
  fs::create_directories(yol, h);
  return yol;
}

void onbellege_yaz(const fs::path& dosya, std::string_view bayt) {
  // Concurrent loads may write the same file: each writes its own temporary file, and the
  // last rename wins whole.
  static std::atomic<unsigned> sayac{0};
  fs::path gecici = dosya;
  gecici += ".gecici-" + std::to_string(getpid()) + "-" + std::to_string(sayac++);
  if (!dosya_yaz(gecici, bayt) || std::rename(gecici.c_str(), dosya.c_str()) != 0) {
    std::error_code h;
    fs::remove(gecici, h);
  }
}

}  // namespace oskan
