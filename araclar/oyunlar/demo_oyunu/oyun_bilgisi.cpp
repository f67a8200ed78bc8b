/*
 * Builds the description the demo window shows. It finds the game folder from the running
 * executable, lays oyun.ini's [Oyun] values over the defaults, and totals the regular files under
 * veri/. It also provides the name split used for colouring and the size text with a decimal
 * comma.
 */
#include "oyun_bilgisi.hpp"

#include <glib.h>

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace oskan::demo {

fs::path oyun_klasoru() {
  std::error_code h;
  fs::path program = fs::read_symlink("/proc/self/exe", h);
  // If /proc/self/exe cannot be read, the parent of the working directory is used instead.
  if (h) return fs::current_path(h).parent_path();
  return program.parent_path().parent_path();
}

namespace {

std::string metin(GKeyFile* dosya, const char* anahtar) {
  gchar* deger = g_key_file_get_string(dosya, "Oyun", anahtar, nullptr);
  // A missing key gives an empty string.
  std::string sonuc = deger ? deger : "";
  g_free(deger);
  return sonuc;
}

}  // namespace

OyunBilgisi oyun_bilgisi_oku(const fs::path& klasor, const std::string& program_adi) {
  OyunBilgisi b;
  b.ad = program_adi;
  GKeyFile* dosya = g_key_file_new();
  if (g_key_file_load_from_file(dosya, (klasor / "oyun.ini").c_str(), G_KEY_FILE_NONE, nullptr)) {
    // Ad and Renk replace their defaults only when non-empty; Surum and Slogan are taken as they
    // are.
    if (auto ad = metin(dosya, "Ad"); !ad.empty()) b.ad = ad;
    b.surum = metin(dosya, "Surum");
    b.slogan = metin(dosya, "Slogan");
    if (auto renk = metin(dosya, "Renk"); !renk.empty()) b.renk = renk;
    // Kapak is joined to the folder; an absolute Kapak replaces it.
    if (auto kapak = metin(dosya, "Kapak"); !kapak.empty()) b.kapak = klasor / kapak;
  }
  g_key_file_free(dosya);

  std::error_code h;
  // The error_code overloads end the walk quietly, keeping the counts so far, when veri/ is
  // missing or unreadable.
  for (fs::recursive_directory_iterator it(klasor / "veri", h), son; !h && it != son; it.increment(h)) {
    if (it->is_regular_file(h)) {
      ++b.veri_dosyasi;
      b.veri_bayti += it->file_size(h);
    }
  }
  return b;
}

std::pair<std::string, std::string> adi_bol(const std::string& ad) {
  auto buyuk = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto kucuk = [](char c) { return c >= 'a' && c <= 'z'; };
  if (ad.size() < 3 || !buyuk(ad[0]) || !kucuk(ad[1])) return {ad, ""};
  size_t i = 1;
  while (i < ad.size() && kucuk(ad[i])) ++i;
  // Only ASCII letters count. "FernQuarry": i stops at 4 on 'Q', giving {"Fern", "Quarry"};
  // "Fernquarry" runs to the end and stays whole.
  if (i == ad.size() || !buyuk(ad[i])) return {ad, ""};
  return {ad.substr(0, i), ad.substr(i)};
}

std::string boyut_yazisi(uint64_t bayt) {
  char yazi[32];
  // The switch is at 10^9 bytes, but the divisor is 2^30. 1288490189 bytes print as 1,2 GB, and
  // 327155712 bytes as 312 MB.
  if (bayt >= 1000000000) {
    std::snprintf(yazi, sizeof yazi, "%.1f GB", static_cast<double>(bayt) / (1u << 30));
  } else {
    std::snprintf(yazi, sizeof yazi, "%.0f MB", static_cast<double>(bayt) / (1u << 20));
  }
  std::string s = yazi;
  if (auto nokta = s.find('.'); nokta != std::string::npos) s[nokta] = ',';
  return s;
}

}  // namespace oskan::demo
