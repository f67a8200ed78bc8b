/*
 * Finds the per-user folders: the home folder from $HOME or the user database, and from it, or
 * from an absolute XDG variable off Apple, the data and cache folders named kPaketKimligi.
 */
#include "temel/klasorler.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "temel/olumcul.hpp"

namespace oskan {

namespace fs = std::filesystem;

std::optional<fs::path> ev_klasoru() {
  // A relative or empty $HOME falls through to the password entry.
  if (const char* ev = std::getenv("HOME"); ev && *ev == '/') return fs::path(ev);
  struct passwd pw {};
  struct passwd* sonuc = nullptr;
  // The entry's strings live in this buffer; when getpwuid_r fails, for instance because it is too
  // small, the result is none.
  char tampon[4096];
  if (getpwuid_r(getuid(), &pw, tampon, sizeof tampon, &sonuc) == 0 && sonuc && pw.pw_dir &&
      *pw.pw_dir == '/') {
    return fs::path(pw.pw_dir);
  }
  return std::nullopt;
}

namespace {

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> xdg(const char* ad) {
  const char* d = std::getenv(ad);
  if (d && *d == '/') return fs::path(d);
  return std::nullopt;
}

}  // namespace

fs::path uygulama_veri_klasoru() {
#ifdef __APPLE__
  auto ev = ev_klasoru();
  if (!ev) olumcul("uygulama veri klasörü");
  fs::path klasor = *ev / "Library" / "Application Support" / kPaketKimligi;
#else
  auto taban = xdg("XDG_DATA_HOME");
  if (!taban) {
    auto ev = ev_klasoru();
    if (!ev) olumcul("uygulama veri klasörü");
    taban = *ev / ".local" / "share";
  }
  fs::path klasor = *taban / kPaketKimligi;
#endif
  std::error_code hata;
  // The error-code overload keeps a failed creation from throwing; the path is returned whether or
  // not the folder now exists.
  fs::create_directories(klasor, hata);
  return klasor;
}

std::optional<fs::path> platform_onbellek_klasoru() {
#ifdef __APPLE__
  auto ev = ev_klasoru();
  if (!ev) return std::nullopt;
  return *ev / "Library" / "Caches" / kPaketKimligi;
#else
  auto taban = xdg("XDG_CACHE_HOME");
  if (!taban) {
    auto ev = ev_klasoru();
    if (!ev) return std::nullopt;
    taban = *ev / ".cache";
  }
  return *taban / kPaketKimligi;
#endif
}

}  // namespace oskan
