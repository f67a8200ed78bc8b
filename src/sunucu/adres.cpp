/*
 * Builds server addresses. The base comes from FQ_LAUNCHER_SUNUCU or the compiled-in default, and
 * relative paths are percent-encoded one segment at a time through libcurl.
 */
#include "sunucu/adres.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

#include "temel/metin.hpp"

#ifndef OSKAN_VARSAYILAN_SUNUCU
#define OSKAN_VARSAYILAN_SUNUCU "https://icerik.oskangames.com/launcher/v1/"
#endif

namespace oskan::sunucu {

const char* varsayilan_sunucu() {
  return OSKAN_VARSAYILAN_SUNUCU;
}

std::string sunucu_adresi() {
  const char* ortam = std::getenv("FQ_LAUNCHER_SUNUCU");
  // An unset, blank or non-UTF-8 variable falls back to the default.
  if (!ortam || !gecerli_utf8(ortam)) return varsayilan_sunucu();
  std::string adres(bosluk_kirp(ortam));
  if (adres.empty()) return varsayilan_sunucu();
  if (adres.back() != '/') adres += '/';
  return adres;
}

std::string bolum_kodla(std::string_view bolum) {
  // An empty segment stays empty without calling libcurl, so "a//b" keeps its double slash.
  if (bolum.empty()) return {};
  // libcurl ignores the handle here; the length is an int.
  std::unique_ptr<char, decltype(&curl_free)> kodlu(
      curl_easy_escape(nullptr, bolum.data(), static_cast<int>(bolum.size())), curl_free);
  // A failed escape gives an empty segment.
  return kodlu ? std::string(kodlu.get()) : std::string();
}

std::string yol_kodla(std::string_view yol) {
  std::string sonuc;
  for (;;) {
    size_t bolu = yol.find('/');
    // For example "oyun 1/v2" becomes "oyun%201/v2".
    sonuc += bolum_kodla(yol.substr(0, bolu));
    if (bolu == std::string_view::npos) return sonuc;
    sonuc += '/';
    yol.remove_prefix(bolu + 1);
  }
}

}  // namespace oskan::sunucu
