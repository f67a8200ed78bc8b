// Fuzz target: the safe relative path rule (guvenli_goreli_yol). Checked on every input:
//   - it agrees with a reference written here from the rule's description (beyond ASCII it
//     may only refuse more);
//   - a path it accepts, joined to an install folder and normalised, stays strictly inside that
//     folder and outside its ".launcher" folder.
#include <cstdint>

#include "fuzz/ortak.hpp"
#include "kurulum/guvenli_yol.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  std::string_view yol = oskan::fuzz::metin(veri, boyut);
  bool guvenli = oskan::guvenli_goreli_yol(yol);
  bool ascii = true;
  for (char c : yol) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  bool referans = oskan::fuzz::referans_guvenli_yol(yol);
  // Beyond ASCII the rule may refuse more than the reference (names that fold to
  // ".launcher"), never accept more.
  if (ascii ? guvenli != referans : guvenli && !referans) {
    oskan::fuzz::bulgu(std::string("guvenli_goreli_yol ") + (guvenli ? "accepted" : "refused") +
                       " a path the rule " + (guvenli ? "refuses" : "accepts"));
  }
  if (guvenli) {
    namespace fs = std::filesystem;
    const fs::path kok = "/oyunlar/fernquarry";
    fs::path tam = (kok / fs::path(std::string(yol))).lexically_normal();
    fs::path goreli = tam.lexically_relative(kok);
    if (goreli.empty() || *goreli.begin() == ".." || *goreli.begin() == "." ||
        tam.is_relative()) {
      oskan::fuzz::bulgu("an accepted path leaves the install folder: " + tam.string());
    }
    if (*goreli.begin() == ".launcher") {
      oskan::fuzz::bulgu("an accepted path reaches into .launcher: " + tam.string());
    }
  }
  return 0;
}
