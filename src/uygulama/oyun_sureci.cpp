#include "uygulama/oyun_sureci.hpp"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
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

#ifdef __linux__
// The system's boot time in seconds since the epoch ("btime" of /proc/stat), or 0.
int64_t acilis_zamani() {
  std::ifstream f("/proc/stat");
  std::string anahtar;
  int64_t deger = 0;
  while (f >> anahtar) {
    if (anahtar == "btime" && (f >> deger)) return deger;
    f.ignore(1 << 16, '\n');
  }
  return 0;
}

// A process's start in milliseconds since the epoch: field 22 of /proc/PID/stat counts clock
// ticks since boot. The name (field 2) may hold spaces and parentheses: fields are counted
// from its last ')'.
std::optional<int64_t> surec_baslangici(const fs::path& surec, int64_t acilis) {
  std::ifstream f(surec / "stat");
  std::string satir;
  if (!std::getline(f, satir)) return std::nullopt;
  auto kapanis = satir.rfind(')');
  if (kapanis == std::string::npos) return std::nullopt;
  std::istringstream alanlar(satir.substr(kapanis + 1));
  std::string alan;
  for (int i = 3; i <= 22; ++i) {
    if (!(alanlar >> alan)) return std::nullopt;
  }
  const long tik = ::sysconf(_SC_CLK_TCK);
  if (tik <= 0) return std::nullopt;
  int64_t tikler = std::stoll(alan);
  return acilis * 1000 + tikler * 1000 / tik;
}
#endif

}  // namespace

std::optional<int64_t> klasorde_surec_baslangici(const fs::path& klasor) {
#ifdef __linux__
  std::error_code h;
  const fs::path gercek = fs::weakly_canonical(klasor, h);
  if (h) return std::nullopt;
  std::optional<int64_t> en_erken;
  int64_t acilis = -1;
  for (fs::directory_iterator it("/proc", h), son; !h && it != son; it.increment(h)) {
    const std::string ad = it->path().filename().string();
    if (ad.empty() || ad.find_first_not_of("0123456789") != std::string::npos) continue;
    for (const char* bag : {"exe", "cwd"}) {
      std::error_code h2;
      fs::path hedef = fs::read_symlink(it->path() / bag, h2);
      if (h2 || !icinde(hedef, gercek)) continue;
      if (acilis < 0) acilis = acilis_zamani();
      // A process whose start cannot be read (it ended meanwhile) counts from now.
      std::optional<int64_t> okunan;
      try {
        okunan = surec_baslangici(it->path(), acilis);
      } catch (const std::exception&) {
      }
      const int64_t baslangic =
          okunan.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
      if (!en_erken || baslangic < *en_erken) en_erken = baslangic;
      break;
    }
  }
  return en_erken;
#else
  (void)klasor;
  return std::nullopt;
#endif
}

}  // namespace oskan
