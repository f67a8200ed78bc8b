/*
 * Holds the download speed limit in MB/sn in hiz_siniri.json. hiz_siniri_coz turns the player's
 * text into a limit, and hiz_siniri_yaz stores it or deletes the file before passing it in bytes
 * per second to Durum::hiz. hiz_siniri_oku reads it back and treats anything invalid as no limit.
 */
#include "uygulama/hiz_ayari.hpp"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "temel/dosya.hpp"
#include "temel/hata_metni.hpp"
#include "temel/json.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/durum.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDosyaAdi = "hiz_siniri.json";
// The upper bound is applied both when the file is read and when text is parsed.
constexpr double kEnCok = 1e6;  // MB/sn; beyond any line

fs::path dosya() {
  return uygulama_veri_klasoru() / kDosyaAdi;
}

// For example, 2.5 MB/sn becomes 2.5 × 1048576 = 2621440 bytes per second. None stays none.
std::optional<double> bayt_sn(std::optional<double> mb_sn) {
  if (!mb_sn) return std::nullopt;
  return *mb_sn * kMegabayt;
}

}  // namespace

std::optional<double> hiz_siniri_bayt_sn() {
  return bayt_sn(hiz_siniri_oku());
}

Json hiz_siniri_json(std::optional<double> mb_sn) {
  return mb_sn ? Json(*mb_sn) : Json(nullptr);
}

std::optional<double> hiz_siniri_oku() {
  auto icerik = duzenli_dosya_oku(dosya(), 4096);
  if (!icerik) return std::nullopt;
  auto belge = json_oku(*icerik);
  if (!belge || !belge->deger.is_object() || belge->yinelendi("/mb_sn")) return std::nullopt;
  auto it = belge->deger.find("mb_sn");
  if (it == belge->deger.end() || !it->is_number()) return std::nullopt;
  double v = it->get<double>();
  // NaN, infinities, zero, negatives and values above kEnCok all read as no limit, not as an
  // error.
  if (!std::isfinite(v) || v <= 0 || v > kEnCok) return std::nullopt;
  return v;
}

Sonuc<std::optional<double>> hiz_siniri_coz(const std::string& metin) {
  auto bas = metin.find_first_not_of(" \t");
  // Blank or whitespace-only text succeeds with an empty optional, meaning no limit.
  if (bas == std::string::npos) return std::optional<double>{};
  // Trims spaces and tabs at both ends, then accepts a comma as the decimal mark: "  1,5 " becomes
  // "1.5".
  std::string s = metin.substr(bas, metin.find_last_not_of(" \t") - bas + 1);
  std::replace(s.begin(), s.end(), ',', '.');
  // Allows only digits and at most one point, so signs, exponents, "1.2.3" and a lone "." fail
  // before the value is used.
  bool yalniz_sayi = s.find_first_not_of("0123456789.") == std::string::npos &&
                     std::count(s.begin(), s.end(), '.') <= 1 && s != ".";
  // A stream in the classic locale reads the point whatever the process's locale says
  // (from_chars would too, but libc++, macOS's library, has no from_chars for double).
  double v = 0;
  std::istringstream okuyucu(s);
  okuyucu.imbue(std::locale::classic());
  okuyucu >> v;
  // eof is required, so trailing characters the stream left unread make the text invalid.
  const bool okundu = !okuyucu.fail() && okuyucu.eof();
  // !(v > 0) also rejects "0" and "0.0".
  if (!yalniz_sayi || !okundu || !(v > 0) || v > kEnCok) {
    return Hata{"Hız sınırı için 0'dan büyük bir sayı yaz (MB/sn) ya da alanı boş bırak."};
  }
  return std::optional<double>{v};
}

Sonuc<void> hiz_siniri_yaz(Durum& durum, std::optional<double> mb_sn) {
  {
    auto kilit = durum.dosya_kilidi_al();
    if (!kilit) return std::move(kilit).hatayi_al();
    const fs::path hedef = dosya();
    Sonuc<void> s;
    if (mb_sn) {
      Json ayar = Json::object();
      ayar["mb_sn"] = *mb_sn;
      s = json_atomik_yaz(hedef, ayar);
    } else {
      std::error_code h;
      // Removing a file that does not exist sets no error, so clearing a limit that was never set
      // succeeds.
      fs::remove(hedef, h);
      if (h) s = Hata{os_hatasi(h)};
    }
    gecici_artiklari_sil(hedef);
    // On a failed store the budget keeps its old value.
    if (!s) return s;
  }
  durum.hiz().ayarla(bayt_sn(mb_sn));
  return {};
}

}  // namespace oskan
