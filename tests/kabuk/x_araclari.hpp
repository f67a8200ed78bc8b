#pragma once
// Looking at and driving the X display of the window tests, as a player would: xdotool for
// the pointer, the keyboard and window positions, ImageMagick's import for screenshots.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace oskan::test {

// Runs an xdotool command line (fixed text, no outside input) and returns its output.
std::string xdotool(const std::string& argumanlar);

struct Konum {
  int x = 0, y = 0;
  bool operator==(const Konum&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Konum& k);

// The top left corner of the window with exactly this title.
std::optional<Konum> pencere_konumu(const std::string& baslik);

// Clicks the primary button at `nokta`.
void tikla(Konum nokta);

struct EkranOzeti {
  size_t renk_sayisi = 0;
  double acik_oran = 0;  // share of nearly white pixels
};

// Saves a screenshot of the window with exactly this title (the whole screen when the title
// is empty) to `dosya`; false when it could not be taken.
bool ekran_goruntusu(const std::string& baslik, const std::filesystem::path& dosya);

// Counts the colours and the share of nearly white pixels in the middle `genislik` x
// `yukseklik` of the picture: an empty view is a handful of flat colours, WebKit's own error
// page is mostly white, the launcher's pages are dark and drawn in many shades.
EkranOzeti ozetle(const std::filesystem::path& dosya, int genislik, int yukseklik);

}  // namespace oskan::test
