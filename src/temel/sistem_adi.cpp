/*
 * Names the operating system: "macOS" on Apple; elsewhere the first non-empty PRETTY_NAME of the
 * two os-release files, then uname's system name, then "Linux".
 */
#include "temel/sistem_adi.hpp"

#include <sys/utsname.h>

#include <fstream>

namespace oskan {

namespace {

// The value of KEY in an os-release file: KEY=value, optionally in double or single quotes.
std::string os_release_degeri(const char* dosya, const std::string& anahtar) {
  std::ifstream f(dosya);
  for (std::string satir; std::getline(f, satir);) {
    // rfind at position 0 only tests for a prefix, so "KEY=" must open the line.
    if (satir.rfind(anahtar + "=", 0) != 0) continue;
    std::string deger = satir.substr(anahtar.size() + 1);
    // Quotes are stripped only when both ends match; a missing file yields no lines and so an
    // empty value.
    if (deger.size() >= 2 && (deger.front() == '"' || deger.front() == '\'') &&
        deger.back() == deger.front()) {
      deger = deger.substr(1, deger.size() - 2);
    }
    return deger;
  }
  return {};
}

}  // namespace

std::string sistem_adi() {
#ifdef __APPLE__
  return "macOS";
#else
  for (const char* dosya : {"/etc/os-release", "/usr/lib/os-release"}) {
    if (auto ad = os_release_degeri(dosya, "PRETTY_NAME"); !ad.empty()) return ad;
  }
  struct utsname u;
  if (::uname(&u) == 0) return u.sysname;
  return "Linux";
#endif
}

}  // namespace oskan
