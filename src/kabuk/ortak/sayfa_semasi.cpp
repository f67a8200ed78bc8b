#include "kabuk/ortak/sayfa_semasi.hpp"

#include <cstring>

#include "uygulama/gezinme.hpp"

namespace oskan::kabuk {

bool sayfa_adresi_mi(const char* adres) {
  return adres && std::strncmp(adres, kSayfaKoku, std::strlen(kSayfaKoku)) == 0;
}

std::optional<std::string> sayfa_dosya_yolu(std::string_view adres) {
  // Copied into a std::string because a string_view need not end in a null character.
  if (!sayfa_adresi_mi(std::string(adres).c_str())) return std::nullopt;
  auto c = adres_coz(adres);
  if (!c || !c->yol || c->yol->empty() || c->yol->front() != '/') return std::nullopt;
  std::string yol = c->yol->substr(1);
  if (yol.empty()) return "index.html";
  // Each segment between slashes is checked: "img//a.svg" fails on the empty segment, "a/../b" on
  // "..", and a trailing slash fails too.
  for (std::string_view kalan = yol;;) {
    auto son = kalan.find('/');
    std::string_view parca = kalan.substr(0, son);
    if (parca.empty() || parca == "." || parca == "..") return std::nullopt;
    if (son == std::string_view::npos) break;
    kalan.remove_prefix(son + 1);
  }
  return yol;
}

const char* icerik_turu(std::string_view yol) {
  struct Tur {
    std::string_view uzanti;
    const char* tur;
  };
  static constexpr Tur turler[] = {
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
  };
  // The first matching suffix wins, compared case-sensitively, so "A.PNG" gets octet-stream.
  for (const auto& t : turler) {
    if (yol.size() >= t.uzanti.size() &&
        yol.compare(yol.size() - t.uzanti.size(), t.uzanti.size(), t.uzanti) == 0) {
      return t.tur;
    }
  }
  return "application/octet-stream";
}

}  // namespace oskan::kabuk
