#pragma once
// What the demo game knows about itself: its description file (oyun.ini, next to bin/) and
// the data it was installed with.
#include <cstdint>
#include <filesystem>
#include <string>

namespace oskan::demo {

struct OyunBilgisi {
  std::string ad;      // "FernQuarry"
  std::string surum;   // "1.0.0"
  std::string slogan;
  std::string renk = "#ffce1f";  // the name's highlight
  std::filesystem::path kapak;   // absolute; empty when none is given
  uint64_t veri_dosyasi = 0;     // regular files under veri/
  uint64_t veri_bayti = 0;
};

// The game's folder: the parent of the folder that holds the running program (bin/..).
std::filesystem::path oyun_klasoru();

// Reads KLASOR/oyun.ini ([Oyun] Ad, Surum, Slogan, Renk, Kapak) and counts KLASOR/veri.
// A missing or broken file leaves the defaults: the program's own name, no version.
OyunBilgisi oyun_bilgisi_oku(const std::filesystem::path& klasor, const std::string& program_adi);

// "FernQuarry" -> {"Fern", "Quarry"}: a name of two capitalised words is split where the
// second begins, so the window can colour the second part; any other name stays whole.
std::pair<std::string, std::string> adi_bol(const std::string& ad);

// 312 MB, 1,2 GB: the size with a decimal comma.
std::string boyut_yazisi(uint64_t bayt);

}  // namespace oskan::demo
