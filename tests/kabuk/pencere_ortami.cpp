#include "pencere_ortami.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace oskan::test {

namespace fs = std::filesystem;

// Runs an xdotool command line (fixed text, no outside input) and returns its output.
std::string xdotool(const std::string& argumanlar) {
  std::string cikti;
  std::string komut = "timeout 20 /usr/bin/xdotool " + argumanlar + " 2>/dev/null";
  if (FILE* f = popen(komut.c_str(), "r")) {
    char tampon[512];
    while (size_t n = fread(tampon, 1, sizeof tampon, f)) cikti.append(tampon, n);
    pclose(f);
  }
  return cikti;
}

PencereOrtami::PencereOrtami() {
  fs::path bin = klasor_ / "bin";
  fs::create_directories(bin);
  fs::path acici = bin / "xdg-open";
  yaz(acici, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (klasor_ / "acilanlar").string() + "'\n");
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

std::vector<std::string> PencereOrtami::acilanlar() const {
  std::vector<std::string> satirlar;
  std::istringstream girdi(oku(klasor_ / "acilanlar"));
  for (std::string s; std::getline(girdi, s);) satirlar.push_back(s);
  return satirlar;
}

}  // namespace oskan::test
