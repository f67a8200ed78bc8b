// The page scheme's rules: which addresses are the page's, the file an address names, and the
// content types.
#include "kabuk/ortak/sayfa_semasi.hpp"

#include <gtest/gtest.h>

namespace oskan::kabuk {
namespace {

// Only the exact host "app" counts, with no port and no user part. Dot segments are resolved
// before percent-decoding, so an encoded "%2e%2e" stays a segment and is refused. An empty path
// maps to index.html, and the query and fragment are dropped. A trailing slash below the root, a
// doubled slash and an encoded NUL are all refused.
TEST(SayfaSemasi, DosyaYolu) {
  struct Durum {
    const char* adres;
    std::optional<std::string> yol;
  };
  const Durum durumlar[] = {
      {"oskan://app/index.html", "index.html"},
      {"oskan://app/", "index.html"},
      {"oskan://app/?x=1#y", "index.html"},
      {"oskan://app/img/oskan-isaret.svg", "img/oskan-isaret.svg"},
      {"oskan://app/app.js?v=2#bas", "app.js"},
      {"oskan://app/img/a%20b.png", "img/a b.png"},
      {"oskan://app/img%2Fa.png", "img/a.png"},
      {"oskan://app/%C3%A7.png", "ç.png"},
      // Dot segments of the address itself are resolved as any browser would.
      {"oskan://app/img/../app.css", "app.css"},
      {"oskan://app/./app.css", "app.css"},
      // Only plain names: no empty, "." or ".." segment survives.
      {"oskan://app/%2e%2e/gizli", std::nullopt},
      {"oskan://app/img/%2E/a.png", std::nullopt},
      {"oskan://app//index.html", std::nullopt},
      {"oskan://app/img//a.png", std::nullopt},
      {"oskan://app/img/", std::nullopt},
      {"oskan://app/a%00b", std::nullopt},
      // Not the page's.
      {"oskan://app", std::nullopt},
      {"oskan://APP/index.html", std::nullopt},
      {"oskan://app:80/index.html", std::nullopt},
      {"oskan://kullanici@app/index.html", std::nullopt},
      {"oskan://baska/index.html", std::nullopt},
      {"https://app/index.html", std::nullopt},
      {"oskan:app/index.html", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& d : durumlar) EXPECT_EQ(sayfa_dosya_yolu(d.adres), d.yol) << d.adres;
}

TEST(SayfaSemasi, SayfaAdresi) {
  EXPECT_TRUE(sayfa_adresi_mi(kSayfaAdresi));
  EXPECT_TRUE(sayfa_adresi_mi("oskan://app/"));
  EXPECT_TRUE(sayfa_adresi_mi("oskan://app/baska.html"));
  EXPECT_FALSE(sayfa_adresi_mi("oskan://app"));
  EXPECT_FALSE(sayfa_adresi_mi("oskan://app.evil.com/"));
  EXPECT_FALSE(sayfa_adresi_mi("https://oskan://app/"));
  EXPECT_FALSE(sayfa_adresi_mi("about:blank"));
  EXPECT_FALSE(sayfa_adresi_mi(""));
  EXPECT_FALSE(sayfa_adresi_mi(nullptr));
}

// The type is picked by the exact lowercase extension after the last dot. "a.HTML", "a.js.map", a
// dotless "html" and the unlisted ".woff" all fall to application/octet-stream. Text types carry a
// UTF-8 charset.
TEST(SayfaSemasi, IcerikTuru) {
  struct Durum {
    const char* yol;
    const char* tur;
  };
  const Durum durumlar[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"app.css", "text/css; charset=utf-8"},
      {"js/app.js", "text/javascript; charset=utf-8"},
      {"veri.json", "application/json"},
      {"img/a.svg", "image/svg+xml"},
      {"img/a.png", "image/png"},
      {"img/a.jpg", "image/jpeg"},
      {"img/a.jpeg", "image/jpeg"},
      {"img/a.webp", "image/webp"},
      {"favicon.ico", "image/x-icon"},
      {"yazi/a.woff2", "font/woff2"},
      {"yazi/a.woff", "application/octet-stream"},
      {"a.HTML", "application/octet-stream"},
      {"html", "application/octet-stream"},
      {"a.js.map", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& d : durumlar) EXPECT_STREQ(icerik_turu(d.yol), d.tur) << d.yol;
}

}  // namespace
}  // namespace oskan::kabuk
