// Fuzz target: the manifest reader (manifest_oku) and the validation of a server manifest
// (manifest_dogrula). Checked on every input:
//   - the reader accepts exactly what the reading rules accept (a reference written here from
//     the rules, with its own duplicate-member finder);
//   - whatever the reader accepts survives writing in the local format and reading back, and
//     the written bytes are stable;
//   - validation gives exactly the message that the validation order prescribes.
#include <cstdint>
#include <limits>

#include "fuzz/ortak.hpp"
#include "kurulum/manifest.hpp"

namespace {

using oskan::fuzz::bulgu;
using nlohmann::json;

constexpr const char* kOyun = "fernquarry";
constexpr const char* kSurum = "1.4.0";

// Whether the document follows the reading rules: every required field present once, with the
// right JSON type; integers unsigned (bicim within 32 bits); unknown fields ignored.
bool referans_okunur(std::string_view girdi) {
  auto b = oskan::fuzz::YinelemeBulucu::tara(girdi);
  if (!b.gecerli) return false;
  json k = json::parse(girdi.begin(), girdi.end());
  auto alan = [&](const json& nesne, const std::string& yer, const char* ad,
                  bool (*tur)(const json&)) -> const json* {
    auto it = nesne.find(ad);
    if (it == nesne.end() || b.yinelenen.count(yer + "/" + ad) || !tur(*it)) return nullptr;
    return &*it;
  };
  auto metin = [](const json& j) { return j.is_string(); };
  auto sayi = [](const json& j) { return j.is_number_unsigned(); };
  auto dizi = [](const json& j) { return j.is_array(); };
  if (!k.is_object()) return false;
  const json* bicim = alan(k, "", "bicim", sayi);
  if (!bicim || bicim->get<uint64_t>() > std::numeric_limits<uint32_t>::max()) return false;
  for (const char* ad : {"oyun", "platform", "surum", "calistir"}) {
    if (!alan(k, "", ad, metin)) return false;
  }
  if (!alan(k, "", "boyut", sayi) || !alan(k, "", "indirme", sayi)) return false;
  const json* dosyalar = alan(k, "", "dosyalar", dizi);
  if (!dosyalar) return false;
  for (size_t i = 0; i < dosyalar->size(); ++i) {
    const json& d = (*dosyalar)[i];
    std::string yer = "/dosyalar/" + std::to_string(i);
    if (!d.is_object() || !alan(d, yer, "yol", metin) || !alan(d, yer, "boyut", sayi) ||
        !alan(d, yer, "sha256", metin)) {
      return false;
    }
    const json* parcalar = alan(d, yer, "parcalar", dizi);
    if (!parcalar) return false;
    for (size_t j = 0; j < parcalar->size(); ++j) {
      const json& p = (*parcalar)[j];
      std::string pyer = yer + "/parcalar/" + std::to_string(j);
      if (!p.is_object() || !alan(p, pyer, "h", metin) || !alan(p, pyer, "n", sayi) ||
          !alan(p, pyer, "z", sayi)) {
        return false;
      }
    }
    if (d.contains("calistirilabilir") &&
        !alan(d, yer, "calistirilabilir", [](const json& j) { return j.is_boolean(); })) {
      return false;
    }
  }
  return true;
}

bool onaltilik(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The validation message for a manifest the reader accepted, step by step in the prescribed
// order; empty when it is valid.
std::string referans_dogrulama(const oskan::Manifest& m) {
  const std::string gecersiz = "Sürüm bilgisi geçersiz: ";
  if (m.bicim != 1) {
    return "Bu sürüm launcher'ın daha yeni bir sürümünü gerektiriyor. Launcher'ı güncelle.";
  }
  if (!oskan::fuzz::referans_guvenli_yol(m.calistir)) return gecersiz + "çalıştırılacak dosya";
  std::set<std::string> goruldu;
  for (const auto& d : m.dosyalar) {
    if (!oskan::fuzz::referans_guvenli_yol(d.yol) || !onaltilik(d.sha256)) return gecersiz + d.yol;
    if (!goruldu.insert(d.yol).second) return gecersiz + "aynı dosya iki kez";
    uint64_t toplam = 0;
    for (const auto& p : d.parcalar) {
      if (!onaltilik(p.h) || p.n < 1 || p.n > 64ull * 1024 * 1024) return gecersiz + d.yol;
      toplam += p.n;
    }
    if (toplam != d.boyut) return gecersiz + d.yol;
  }
  if (m.oyun != kOyun || m.platform != "macos" || m.surum != kSurum) {
    return "Sunucudaki sürüm bilgisi tutarsız.";
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  std::string_view girdi = oskan::fuzz::metin(veri, boyut);
  auto okunan = oskan::manifest_oku(girdi);
  if (okunan.tamam() != referans_okunur(girdi)) {
    bulgu(std::string("manifest_oku ") + (okunan ? "accepted" : "refused (" + okunan.hata() + ")") +
          " a document the reading rules " + (okunan ? "refuse" : "accept"));
  }
  if (okunan) {
    std::string yazilan = oskan::manifest_yaz(*okunan);
    auto geri = oskan::manifest_oku(yazilan);
    if (!geri) bulgu("the written local manifest does not read back: " + geri.hata());
    if (!(*geri == *okunan)) bulgu("the local manifest reads back different");
    if (oskan::manifest_yaz(*geri) != yazilan) bulgu("writing the local manifest is not stable");
  }

  auto dogrulanan = oskan::manifest_dogrula(girdi, kOyun, kSurum);
  std::string beklenen =
      okunan ? referans_dogrulama(*okunan) : "Sürüm bilgisi okunamadı: " + okunan.hata();
  std::string alinan = dogrulanan ? "" : dogrulanan.hata();
  if (alinan != beklenen) {
    bulgu("manifest_dogrula said \"" + alinan + "\", expected \"" + beklenen + "\"");
  }
  if (dogrulanan && !(*dogrulanan == *okunan)) bulgu("validation changed the manifest");
  return 0;
}
