#include "uygulama/is_kilidi.hpp"

#include "kurulum/ozet.hpp"
#include "temel/hata_metni.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/durum.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

fs::path isler_klasoru() {
  return uygulama_veri_klasoru() / "isler";
}

fs::path kilit_dosyasi(const std::string& oyun) {
  return isler_klasoru() / (sha256(oyun) + ".kilit");
}

// Taking a game's lock and testing it both happen under this gate, the taker holding it
// alone and testers together: a test briefly holds the game's lock itself, and without the
// gate a taker at that moment would be refused although no job runs.
fs::path kapi_dosyasi() {
  return isler_klasoru() / "kapi.kilit";
}

}  // namespace

Sonuc<IsKilidi> is_kilidi_al(const std::string& oyun) {
  constexpr const char* kBaglam = "İş kilidi alınamadı";
  std::error_code yok_say;
  fs::create_directories(isler_klasoru(), yok_say);
  int hata_no = 0;
  auto kapi = DosyaKilidi::al(kapi_dosyasi(), true, hata_no);
  if (!kapi) return Hata{dosya_hatasi(kBaglam, hata_no)};
  auto kilit = DosyaKilidi::al(kilit_dosyasi(oyun), false, hata_no);
  if (!kilit) return Hata{hata_no ? dosya_hatasi(kBaglam, hata_no) : std::string(kIsSuruyor)};
  return IsKilidi(std::move(*kilit));
}

Sonuc<IsKilidi> is_yokken_kilitle(Durum& durum, const std::string& oyun) {
  if (durum.is_var(oyun)) return Hata{kSurenIs};
  auto kilit = is_kilidi_al(oyun);
  if (!kilit && kilit.hata() == kIsSuruyor) return Hata{kSurenIs};
  return kilit;
}

bool is_kilidi_tutuluyor(const std::string& oyun) {
  auto kapi = DosyaKilidi::varsa_paylasarak_al(kapi_dosyasi());
  return dosya_kilitli_mi(kilit_dosyasi(oyun));
}

}  // namespace oskan
