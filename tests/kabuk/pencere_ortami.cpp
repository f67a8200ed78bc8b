#include "pencere_ortami.hpp"

#include <cstdlib>
#include <sstream>

namespace oskan::test {

namespace fs = std::filesystem;

PencereOrtami::PencereOrtami() {
  fs::path bin = klasor_ / "bin";
  fs::create_directories(bin);
  fs::path acici = bin / "xdg-open";
  const std::string kayit = "'" + (klasor_ / "acilanlar").string() + "'";
  const std::string birak = "'" + (klasor_ / "birak").string() + "'";
  // Records each target. Two targets behave as slow and broken openers do: ".../bekle" keeps
  // running (like xdg-open with a browser in the foreground) until the test lets it go, for
  // 10 s at most; ".../arac-yok" fails as xdg-open does when nothing handles the target.
  yaz(acici, "#!/bin/sh\n"
             "printf '%s\\n' \"$1\" >> " + kayit + "\n"
             "case \"$1\" in\n"
             "  */bekle) i=0\n"
             "    while [ ! -e " + birak + " ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
             "    echo bekle-bitti >> " + kayit + " ;;\n"
             "  */arac-yok) exit 3 ;;\n"
             "esac\n");
  fs::permissions(acici, fs::perms::owner_all);

  const char* yol = std::getenv("PATH");
  ortam_ = {
      {"HOME", (klasor_ / "ev").string()},
      {"XDG_DATA_HOME", (klasor_ / "ev" / "veri").string()},
      {"XDG_CACHE_HOME", (klasor_ / "ev" / "onbellek").string()},
      {"XDG_CONFIG_HOME", (klasor_ / "ev" / "ayar").string()},
      {"FQ_LAUNCHER_SUNUCU", sunucu_.adres("launcher/v1/")},
      {"PATH", bin.string() + ":" + (yol ? yol : "/usr/bin:/bin")},
      {"OSKAN_DENEME", "1"},
      {"NO_AT_BRIDGE", "1"},
      // Xvfb has no GPU: WebKit's DMA-BUF renderer would show an empty view there.
      {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
  };
}

void PencereOrtami::aciciyi_birak() const { yaz(klasor_ / "birak", ""); }

std::vector<std::string> PencereOrtami::acilanlar() const {
  std::vector<std::string> satirlar;
  std::istringstream girdi(oku(klasor_ / "acilanlar"));
  for (std::string s; std::getline(girdi, s);) satirlar.push_back(s);
  return satirlar;
}

}  // namespace oskan::test
