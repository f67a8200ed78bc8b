/*
 * Drives the X display through xdotool run by popen, takes screenshots with import started as a
 * Surec, and sums up pictures with gdk-pixbuf. Titles are placed between '^' and '$' inside single
 * quotes, so they must match a window name whole.
 */
#include "x_araclari.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>

#include "surec.hpp"

namespace oskan::test {

std::string xdotool(const std::string& argumanlar) {
  std::string cikti;
  // Errors are discarded, so a failure shows only as empty output; timeout caps a hung call at 20
  // s.
  std::string komut = "timeout 20 /usr/bin/xdotool " + argumanlar + " 2>/dev/null";
  if (FILE* f = popen(komut.c_str(), "r")) {
    char tampon[512];
    while (size_t n = fread(tampon, 1, sizeof tampon, f)) cikti.append(tampon, n);
    pclose(f);
  }
  return cikti;
}

std::ostream& operator<<(std::ostream& o, const Konum& k) {
  return o << "(" << k.x << ", " << k.y << ")";
}

std::optional<Konum> pencere_konumu(const std::string& baslik) {
  std::istringstream satirlar(
      xdotool("search --name '^" + baslik + "$' getwindowgeometry --shell"));
  std::optional<int> x, y;
  for (std::string s; std::getline(satirlar, s);) {
    if (s.rfind("X=", 0) == 0) x = std::stoi(s.substr(2));
    if (s.rfind("Y=", 0) == 0) y = std::stoi(s.substr(2));
  }
  if (!x || !y) return std::nullopt;
  return Konum{*x, *y};
}

void tikla(Konum nokta) {
  xdotool("mousemove " + std::to_string(nokta.x) + " " + std::to_string(nokta.y) +
          " sleep 0.2 click 1 sleep 0.3");
}

bool ekran_goruntusu(const std::string& baslik, const std::filesystem::path& dosya) {
  std::string pencere = "root";
  if (!baslik.empty()) {
    std::istringstream kimlik(xdotool("search --name '^" + baslik + "$'"));
    // The first window id found is used; none found gives false.
    if (!(kimlik >> pencere)) return false;
  }
  // Removed first, so a failed capture cannot leave an earlier picture behind.
  std::filesystem::remove(dosya);
  Surec cek({"/usr/bin/import", "-window", pencere, dosya.string()}, {});
  // A run still going after 20 s returns none, which does not equal 0.
  return cek.bitmesini_bekle(std::chrono::seconds(20)) == 0;
}

EkranOzeti ozetle(const std::filesystem::path& dosya, int genislik, int yukseklik) {
  GError* hata = nullptr;
  GdkPixbuf* resim = gdk_pixbuf_new_from_file(dosya.c_str(), &hata);
  if (!resim) {
    // A file that cannot be loaded fails the test and yields zero counts.
    ADD_FAILURE() << hata->message;
    g_error_free(hata);
    return {};
  }
  int g = gdk_pixbuf_get_width(resim), y = gdk_pixbuf_get_height(resim);
  int kanal = gdk_pixbuf_get_n_channels(resim), satir = gdk_pixbuf_get_rowstride(resim);
  const guchar* p = gdk_pixbuf_read_pixels(resim);
  std::set<uint32_t> renkler;
  size_t acik = 0, toplam = 0;
  // The box is centred and clamped: a 1920 x 1080 picture with 1080 x 600 scans rows 240 to 839
  // and columns 420 to 1499.
  for (int j = std::max(0, (y - yukseklik) / 2); j < std::min(y, (y + yukseklik) / 2); ++j) {
    for (int i = std::max(0, (g - genislik) / 2); i < std::min(g, (g + genislik) / 2); ++i) {
      const guchar* n = p + j * satir + i * kanal;
      // Only the first three channels count; any alpha is ignored.
      renkler.insert(uint32_t(n[0]) << 16 | uint32_t(n[1]) << 8 | n[2]);
      acik += n[0] > 200 && n[1] > 200 && n[2] > 200;
      ++toplam;
    }
  }
  g_object_unref(resim);
  return {renkler.size(), toplam ? double(acik) / double(toplam) : 0};
}

}  // namespace oskan::test
