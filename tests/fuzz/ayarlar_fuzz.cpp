// Fuzz target: the settings reader (kurulum_koku_oku) on a real ayarlar.json in a temporary
// application-data folder. Checked on every input: the install root is the stored string
// exactly when the file is one JSON object whose "kurulum_koku" occurs once and is a string,
// and the default root (Oyunlar in the application-data folder) otherwise.
#include <cstdint>

#include "fuzz/ortak.hpp"
#include "uygulama/ayarlar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  namespace fs = std::filesystem;
  const fs::path klasor = oskan::fuzz::gecici_veri_klasoru();
  std::string_view girdi = oskan::fuzz::metin(veri, boyut);
  oskan::fuzz::dosyaya_yaz(klasor / "ayarlar.json", girdi);

  fs::path beklenen = klasor / "Oyunlar";
  auto b = oskan::fuzz::YinelemeBulucu::tara(girdi);
  if (b.gecerli && !b.yinelenen.count("/kurulum_koku")) {
    auto j = nlohmann::json::parse(girdi.begin(), girdi.end());
    if (j.is_object()) {
      auto it = j.find("kurulum_koku");
      if (it != j.end() && it->is_string()) beklenen = fs::path(it->get<std::string>());
    }
  }
  fs::path alinan = oskan::kurulum_koku_oku();
  if (alinan != beklenen) {
    oskan::fuzz::bulgu("install root \"" + alinan.string() + "\", expected \"" + beklenen.string() +
                       "\"");
  }
  return 0;
}
