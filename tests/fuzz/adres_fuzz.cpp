// Fuzz target: the server address and the percent-encoder (sunucu_adresi, bolum_kodla,
// yol_kodla). The input is two texts split at the first newline: the value of
// FQ_LAUNCHER_SUNUCU, and a segment or path to encode. Checked on every input:
//   - bolum_kodla keeps exactly the unreserved bytes and writes every other byte as %XX
//     (upper-case hex), so decoding gives the input back; yol_kodla does that per segment and
//     keeps the "/";
//   - sunucu_adresi is the value trimmed of Unicode white space with one "/" appended when
//     missing, or the compiled-in default when the value is empty after trimming or not UTF-8;
//   - a path the safe-path rule accepts, appended encoded to a base address, gives an address
//     curl reads with the base's scheme, host and port and a path that is the base's path
//     followed by the encoded path: no segment climbs out or reaches another host.
#include <curl/curl.h>

#include <cstdint>
#include <memory>

#include "fuzz/ortak.hpp"
#include "kurulum/guvenli_yol.hpp"
#include "sunucu/adres.hpp"

namespace {

using oskan::fuzz::bulgu;

bool ayrilmamis(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

std::string referans_bolum(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) {
    if (ayrilmamis(c)) {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += kHex[c >> 4];
      r += kHex[c & 15];
    }
  }
  return r;
}

std::string referans_yol(std::string_view s) {
  std::string r;
  for (;;) {
    size_t bolu = s.find('/');
    r += referans_bolum(s.substr(0, bolu));
    if (bolu == std::string_view::npos) return r;
    r += '/';
    s.remove_prefix(bolu + 1);
  }
}

// One UTF-8 sequence at `i`: its code point and length, or length 0 when ill-formed (overlong
// forms, surrogates and code points beyond U+10FFFF included).
std::pair<uint32_t, size_t> utf8_kod(std::string_view s, size_t i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return {0, 0};
  uint32_t k = n == 1 ? b : b & (0x7F >> n);
  for (size_t j = 1; j < n; ++j) {
    unsigned char d = static_cast<unsigned char>(s[i + j]);
    if ((d >> 6) != 2) return {0, 0};
    k = (k << 6) | (d & 0x3F);
  }
  static const uint32_t kEnAz[] = {0, 0, 0x80, 0x800, 0x10000};
  if (k < kEnAz[n] || k > 0x10FFFF || (k >= 0xD800 && k <= 0xDFFF)) return {0, 0};
  return {k, n};
}

// The Unicode White_Space property.
bool beyaz(uint32_t k) {
  return (k >= 0x09 && k <= 0x0D) || k == 0x20 || k == 0x85 || k == 0xA0 || k == 0x1680 ||
         (k >= 0x2000 && k <= 0x200A) || k == 0x2028 || k == 0x2029 || k == 0x202F || k == 0x205F ||
         k == 0x3000;
}

std::string referans_adres(std::string_view deger) {
  std::vector<std::pair<uint32_t, size_t>> kodlar;  // code point, byte offset
  for (size_t i = 0; i < deger.size();) {
    auto [k, n] = utf8_kod(deger, i);
    if (n == 0) return oskan::sunucu::varsayilan_sunucu();
    kodlar.push_back({k, i});
    i += n;
  }
  size_t bas = 0, son = kodlar.size();
  while (bas < son && beyaz(kodlar[bas].first)) ++bas;
  while (son > bas && beyaz(kodlar[son - 1].first)) --son;
  if (bas == son) return oskan::sunucu::varsayilan_sunucu();
  size_t bayt_son = son == kodlar.size() ? deger.size() : kodlar[son].second;
  std::string r(deger.substr(kodlar[bas].second, bayt_son - kodlar[bas].second));
  if (r.back() != '/') r += '/';
  return r;
}

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::string parca(CURLU* u, CURLUPart p) {
  char* s = nullptr;
  if (curl_url_get(u, p, &s, 0) != CURLUE_OK) return "<yok>";
  std::string r(s);
  curl_free(s);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  std::string_view girdi = oskan::fuzz::metin(veri, boyut);
  size_t satir = girdi.find('\n');
  std::string_view deger = girdi.substr(0, satir);
  std::string_view yol = satir == std::string_view::npos ? girdi : girdi.substr(satir + 1);

  std::string kodlu = oskan::sunucu::bolum_kodla(yol);
  if (kodlu != referans_bolum(yol)) bulgu("bolum_kodla: \"" + kodlu + "\"");
  std::string yol_kodlu = oskan::sunucu::yol_kodla(yol);
  if (yol_kodlu != referans_yol(yol)) bulgu("yol_kodla: \"" + yol_kodlu + "\"");

  // An environment value ends at its first NUL.
  std::string ortam(deger.substr(0, deger.find('\0')));
  ::setenv("FQ_LAUNCHER_SUNUCU", ortam.c_str(), 1);
  std::string adres = oskan::sunucu::sunucu_adresi();
  if (adres != referans_adres(ortam)) bulgu("sunucu_adresi: \"" + adres + "\"");

  if (oskan::guvenli_goreli_yol(yol)) {
    static const std::string kTaban = "http://127.0.0.1:8787/launcher/v1/";
    Url u(curl_url(), curl_url_cleanup);
    std::string tam = kTaban + yol_kodlu;
    if (curl_url_set(u.get(), CURLUPART_URL, tam.c_str(), 0) != CURLUE_OK) {
      bulgu("curl cannot read the address of a safe path: " + tam);
    }
    if (parca(u.get(), CURLUPART_HOST) != "127.0.0.1" || parca(u.get(), CURLUPART_PORT) != "8787" ||
        parca(u.get(), CURLUPART_SCHEME) != "http" ||
        parca(u.get(), CURLUPART_PATH) != "/launcher/v1/" + yol_kodlu ||
        parca(u.get(), CURLUPART_QUERY) != "<yok>" ||
        parca(u.get(), CURLUPART_FRAGMENT) != "<yok>") {
      bulgu("a safe path leaves the base address: " + tam + " reads as path " +
            parca(u.get(), CURLUPART_PATH));
    }
  }
  return 0;
}
