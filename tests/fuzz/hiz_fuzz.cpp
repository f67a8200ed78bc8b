// Fuzz target: the speed limit as the player types it (hiz_siniri_coz) and as it is stored
// (hiz_siniri_oku reading hiz_siniri.json). The input is taken both ways. Checked on every
// input:
//   - the text is accepted exactly when, trimmed of spaces and tabs, it is empty (no limit) or
//     digits with at most one decimal point or comma (not the mark alone) naming a number
//     above 0 and at most 1,000,000, and the number is the one strtod reads;
//   - an accepted limit written as the stored file reads back the same;
//   - the stored file is read as a limit exactly when it is one JSON object of at most 4096
//     bytes whose single member "mb_sn" is a number above 0 and at most 1,000,000.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz/ortak.hpp"
#include "uygulama/hiz_ayari.hpp"

namespace {

using oskan::fuzz::bulgu;

constexpr double kEnCok = 1e6;

// None when refused; a present none for "no limit".
std::optional<std::optional<double>> referans_coz(std::string s) {
  size_t bas = s.find_first_not_of(" \t");
  if (bas == std::string::npos) return std::optional<double>{};
  s = s.substr(bas, s.find_last_not_of(" \t") - bas + 1);
  int nokta = 0;
  for (char& c : s) {
    if (c == ',') c = '.';
    if (c == '.') {
      ++nokta;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  if (nokta > 1 || s == ".") return std::nullopt;
  errno = 0;
  char* son = nullptr;
  double v = std::strtod(s.c_str(), &son);
  // Out of range either way: beyond any double, or too small for a normal one.
  if (errno == ERANGE || son != s.c_str() + s.size() || !(v > 0) || v > kEnCok) {
    return std::nullopt;
  }
  return std::optional<double>{v};
}

std::optional<double> referans_dosya(std::string_view icerik) {
  if (icerik.size() > 4096) return std::nullopt;
  auto b = oskan::fuzz::YinelemeBulucu::tara(icerik);
  if (!b.gecerli || b.yinelenen.count("/mb_sn")) return std::nullopt;
  auto j = nlohmann::json::parse(icerik.begin(), icerik.end());
  if (!j.is_object()) return std::nullopt;
  auto it = j.find("mb_sn");
  if (it == j.end() || !it->is_number()) return std::nullopt;
  double v = it->get<double>();
  if (!std::isfinite(v) || !(v > 0) || v > kEnCok) return std::nullopt;
  return v;
}

std::string goster(std::optional<double> v) {
  return v ? std::to_string(*v) : std::string("yok");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  static const std::filesystem::path dosya = oskan::fuzz::gecici_veri_klasoru() / "hiz_siniri.json";
  std::string metin(oskan::fuzz::metin(veri, boyut));

  auto cozulen = oskan::hiz_siniri_coz(metin);
  auto beklenen = referans_coz(metin);
  if (cozulen.tamam() != beklenen.has_value()) {
    bulgu(std::string("hiz_siniri_coz ") + (cozulen ? "accepted" : "refused") +
          " a text the rule " + (cozulen ? "refuses" : "accepts"));
  }
  if (cozulen && *cozulen != *beklenen) {
    bulgu("hiz_siniri_coz read " + goster(*cozulen) + ", strtod " + goster(*beklenen));
  }
  if (cozulen && *cozulen) {
    nlohmann::json j = {{"mb_sn", **cozulen}};
    oskan::fuzz::dosyaya_yaz(dosya, j.dump());
    auto okunan = oskan::hiz_siniri_oku();
    if (okunan != *cozulen) bulgu("the stored limit reads back as " + goster(okunan));
  }

  oskan::fuzz::dosyaya_yaz(dosya, metin);
  auto okunan = oskan::hiz_siniri_oku();
  auto dosya_beklenen = referans_dosya(metin);
  if (okunan != dosya_beklenen) {
    bulgu("hiz_siniri_oku read " + goster(okunan) + ", expected " + goster(dosya_beklenen));
  }
  return 0;
}
