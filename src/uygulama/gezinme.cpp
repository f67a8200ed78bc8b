#include "uygulama/gezinme.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace oskan {

namespace {

std::string kucuk_harf(std::string s) {
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The text before the first colon, when it is a well-formed scheme.
std::optional<std::string> sema(std::string_view adres) {
  auto iki = adres.find(':');
  if (iki == std::string_view::npos || iki == 0) return std::nullopt;
  auto s = adres.substr(0, iki);
  auto harf = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!harf(s[0])) return std::nullopt;
  for (char c : s) {
    if (!harf(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  return kucuk_harf(std::string(s));
}

// The schemes whose addresses browsers parse with the web's special rules.
bool ozel_sema(const std::string& s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

}  // namespace

std::optional<CozulmusAdres> adres_coz(std::string_view adres) {
  auto s = sema(adres);
  if (!s) return std::nullopt;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  std::string metin(adres);
  bool hiyerarsik = adres.substr(s->size(), 3) == "://";
  CozulmusAdres c;
  c.sema = *s;
  if (!hiyerarsik) return c;
  if (metin.find_first_of(" \t\r\n") != std::string::npos) return std::nullopt;
  // Browsers read "\" as "/" in web addresses, so "https://a.com\@b.com/" goes to a.com;
  // libcurl would take "a.com\" for a user name and b.com for the host.
  if (ozel_sema(*s)) std::replace(metin.begin(), metin.end(), '\\', '/');
  if (curl_url_set(u.get(), CURLUPART_URL, metin.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  // Each part as text of libcurl's, or none when the address has no such part.
  auto parca = [&](CURLUPart p, unsigned bayraklar) -> std::optional<std::string> {
    char* yazi = nullptr;
    if (curl_url_get(u.get(), p, &yazi, bayraklar) != CURLUE_OK || !yazi) return std::nullopt;
    std::string deger(yazi);
    curl_free(yazi);
    return deger;
  };
  c.ev = kucuk_harf(parca(CURLUPART_HOST, 0).value_or(""));
  if (auto port = parca(CURLUPART_PORT, 0)) c.port = std::stoi(*port);
  c.yol = parca(CURLUPART_PATH, CURLU_URLDECODE);
  return c;
}

std::string ev_sahibi(std::string_view host) {
  while (host.substr(0, 4) == "www.") host.remove_prefix(4);
  return std::string(host);
}

GezinmeKarari gezinme_karari(std::string_view ev, std::string_view hedef) {
  auto s = sema(hedef);
  if (!s) return GezinmeKarari::reddet;
  if (*s == "about" || *s == "blob" || *s == "data") return GezinmeKarari::izin;
  if (*s == "http") return GezinmeKarari::tarayicida_ac;
  if (*s != "https") return GezinmeKarari::reddet;
  auto c = adres_coz(hedef);
  if (c && !c->ev.empty() && !ev.empty()) {
    const std::string& h = c->ev;
    if (h == ev) return GezinmeKarari::izin;
    if (h.size() > ev.size() && h.compare(h.size() - ev.size(), ev.size(), ev) == 0 &&
        h[h.size() - ev.size() - 1] == '.') {
      return GezinmeKarari::izin;
    }
  }
  return GezinmeKarari::tarayicida_ac;
}

}  // namespace oskan
