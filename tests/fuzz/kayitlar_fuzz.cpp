// Fuzz target: the records reader (kayitlari_oku) on a real kurulumlar.json in a temporary
// application-data folder. Checked on every input:
//   - the records are exactly those of a reference reader written here from the format (one
//     JSON object; each record an object with a string "klasor" and an optional "surum" that is
//     a string or null, neither given twice; one damaged record, or a game id given twice,
//     empties the whole file);
//   - records that were read, written back by kayitlari_yaz and read again are the same.
#include <cstdint>

#include "fuzz/ortak.hpp"
#include "uygulama/kayitlar.hpp"

namespace {

oskan::Kayitlar referans(std::string_view girdi) {
  auto b = oskan::fuzz::YinelemeBulucu::tara(girdi);
  if (!b.gecerli) return {};
  auto j = nlohmann::ordered_json::parse(girdi.begin(), girdi.end());
  if (!j.is_object()) return {};
  oskan::Kayitlar k;
  for (const auto& [oyun, deger] : j.items()) {
    std::string yer = "/" + oskan::fuzz::isaretci_parcasi(oyun);
    if (b.yinelenen.count(yer) || !deger.is_object() || b.yinelenen.count(yer + "/klasor") ||
        b.yinelenen.count(yer + "/surum")) {
      return {};
    }
    auto klasor = deger.find("klasor");
    if (klasor == deger.end() || !klasor->is_string()) return {};
    oskan::Kayit kayit{klasor->get<std::string>(), std::nullopt};
    if (auto surum = deger.find("surum"); surum != deger.end()) {
      if (surum->is_string()) {
        kayit.surum = surum->get<std::string>();
      } else if (!surum->is_null()) {
        return {};
      }
    }
    k[oyun] = kayit;
  }
  return k;
}

bool ayni(const oskan::Kayitlar& a, const oskan::Kayitlar& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [oyun, k] : a) {
    auto it = b.find(oyun);
    if (it == b.end() || it->second.klasor != k.klasor || it->second.surum != k.surum) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  const auto klasor = oskan::fuzz::gecici_veri_klasoru();
  std::string_view girdi = oskan::fuzz::metin(veri, boyut);
  oskan::fuzz::dosyaya_yaz(klasor / "kurulumlar.json", girdi);

  oskan::Kayitlar okunan = oskan::kayitlari_oku();
  oskan::Kayitlar beklenen = referans(girdi);
  if (!ayni(okunan, beklenen)) {
    oskan::fuzz::bulgu("kayitlari_oku read " + std::to_string(okunan.size()) +
                       " records, the format gives " + std::to_string(beklenen.size()));
  }
  if (!okunan.empty()) {
    auto s = oskan::kayitlari_yaz(okunan);
    if (!s) oskan::fuzz::bulgu("kayitlari_yaz: " + s.hata());
    if (!ayni(oskan::kayitlari_oku(), okunan)) {
      oskan::fuzz::bulgu("records written and read back differ");
    }
  }
  return 0;
}
