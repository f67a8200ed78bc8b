// Addresses of browser games: parsing, the home host, and the decisions of the navigation
// guard of a game window.
#include "uygulama/gezinme.hpp"

#include <gtest/gtest.h>

using namespace oskan;

namespace {

constexpr auto izin = GezinmeKarari::izin;
constexpr auto reddet = GezinmeKarari::reddet;
constexpr auto tarayici = GezinmeKarari::tarayicida_ac;

const char* ad(GezinmeKarari k) {
  switch (k) {
    case izin:
      return "izin";
    case reddet:
      return "reddet";
    case tarayici:
      return "tarayicida_ac";
  }
  return "?";
}

TEST(Gezinme, KararTablosu) {
  struct Satir {
    const char* ev;
    const char* hedef;
    GezinmeKarari karar;
  };
  const Satir satirlar[] = {
      // https on the home host and its subdomains stays in the window; ports play no part.
      {"oskangames.com", "https://oskangames.com/", izin},
      {"oskangames.com", "https://oskangames.com", izin},
      {"oskangames.com", "https://www.oskangames.com/oyna?x=1#y", izin},
      {"oskangames.com", "https://play.oskangames.com/a", izin},
      {"oskangames.com", "https://a.b.oskangames.com/", izin},
      {"oskangames.com", "https://oskangames.com:8443/x", izin},
      {"oskangames.com", "https://cdn.oskangames.com:1/x", izin},
      {"oskangames.com", "HTTPS://OSKANGAMES.COM/Buyuk", izin},
      {"oskangames.com", "HtTpS://Play.OskanGames.Com/", izin},
      {"oskangames.com", "https://kullanici:sifre@oskangames.com/", izin},
      {"play.oskangames.com", "https://x.play.oskangames.com/", izin},
      // https anywhere else, or without a host: the default browser.
      {"oskangames.com", "https://evil.com/", tarayici},
      {"oskangames.com", "https://eviloskangames.com/", tarayici},
      {"oskangames.com", "https://evil-oskangames.com/", tarayici},
      {"oskangames.com", "https://oskangames.com.evil.com/", tarayici},
      {"oskangames.com", "https://oskangames.co/", tarayici},
      {"oskangames.com", "https://evil.com/oskangames.com", tarayici},
      {"oskangames.com", "https://evil.com/?.oskangames.com", tarayici},
      {"oskangames.com", "https://evil.com#.oskangames.com", tarayici},
      {"oskangames.com", "https://oskangames.com@evil.com/", tarayici},
      {"oskangames.com", "https://oskangames.com%2F@evil.com/", tarayici},
      {"oskangames.com", "https://evil.com\\@oskangames.com/", tarayici},
      {"oskangames.com", "https://evil.com\\.oskangames.com/", tarayici},
      {"play.oskangames.com", "https://oskangames.com/", tarayici},
      {"play.oskangames.com", "https://www.oskangames.com/", tarayici},
      {"oskangames.com", "https://[::1]/", tarayici},
      {"oskangames.com", "https://", tarayici},
      {"oskangames.com", "https://oskan games.com/", tarayici},
      {"oskangames.com", "https://oskangames.com:99999/", tarayici},
      {"", "https://oskangames.com/", tarayici},
      // http, even to the home host: the default browser.
      {"oskangames.com", "http://oskangames.com/", tarayici},
      {"oskangames.com", "HTTP://www.oskangames.com/", tarayici},
      {"oskangames.com", "http://evil.com/", tarayici},
      // The page's own kinds of address stay.
      {"oskangames.com", "about:blank", izin},
      {"oskangames.com", "about:srcdoc", izin},
      {"oskangames.com", "ABOUT:blank", izin},
      {"oskangames.com", "blob:https://oskangames.com/0d5c-11", izin},
      {"oskangames.com", "blob:https://evil.com/0d5c-11", izin},
      {"oskangames.com", "data:text/html,<b>x</b>", izin},
      {"oskangames.com", "Data:image/png;base64,AAAA", izin},
      // Any other scheme, or no scheme at all: nothing happens.
      {"oskangames.com", "mailto:destek@oskangames.com", reddet},
      {"oskangames.com", "javascript:alert(1)", reddet},
      {"oskangames.com", "file:///etc/passwd", reddet},
      {"oskangames.com", "ftp://oskangames.com/", reddet},
      {"oskangames.com", "wss://oskangames.com/", reddet},
      {"oskangames.com", "steam://run/1", reddet},
      {"oskangames.com", "https-x://oskangames.com/", reddet},
      {"oskangames.com", "httpss://oskangames.com/", reddet},
      {"oskangames.com", "oskangames.com", reddet},
      {"oskangames.com", "//oskangames.com/a", reddet},
      {"oskangames.com", "/oyna", reddet},
      {"oskangames.com", ":https://oskangames.com/", reddet},
      {"oskangames.com", "1https://oskangames.com/", reddet},
      {"oskangames.com", "", reddet},
  };
  for (const auto& s : satirlar) {
    EXPECT_STREQ(ad(gezinme_karari(s.ev, s.hedef)), ad(s.karar))
        << "ev=" << s.ev << " hedef=" << s.hedef;
  }
}

TEST(Gezinme, AdresVeEvSahibi) {
  struct Satir {
    const char* adres;
    std::optional<std::pair<std::string, std::string>> cozum;  // scheme, host
    const char* ev_sahibi;
  };
  using C = std::pair<std::string, std::string>;
  const Satir satirlar[] = {
      {"https://oskangames.com/oyna", C{"https", "oskangames.com"}, "oskangames.com"},
      {"https://www.oskangames.com:8443/", C{"https", "www.oskangames.com"}, "oskangames.com"},
      {"HTTPS://WWW.www.Oskan.COM/x", C{"https", "www.www.oskan.com"}, "oskan.com"},
      {"https://wwwoskan.com/", C{"https", "wwwoskan.com"}, "wwwoskan.com"},
      {"https://play.www.oskan.com/", C{"https", "play.www.oskan.com"}, "play.www.oskan.com"},
      {"https://evil.com\\@oskangames.com/", C{"https", "evil.com"}, "evil.com"},
      {"http://oskangames.com/", C{"http", "oskangames.com"}, "oskangames.com"},
      {"ftp://oskangames.com/", C{"ftp", "oskangames.com"}, "oskangames.com"},
      {"about:blank", C{"about", ""}, ""},
      {"oskangames", std::nullopt, ""},
      {"oskangames.com/oyna", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"https://", std::nullopt, ""},
      {"https://oskan games.com/", std::nullopt, ""},
  };
  for (const auto& s : satirlar) {
    auto c = adres_coz(s.adres);
    ASSERT_EQ(c.has_value(), s.cozum.has_value()) << s.adres;
    if (!c) continue;
    EXPECT_EQ(c->sema, s.cozum->first) << s.adres;
    EXPECT_EQ(c->ev, s.cozum->second) << s.adres;
    EXPECT_EQ(ev_sahibi(c->ev), s.ev_sahibi) << s.adres;
  }
  EXPECT_EQ(ev_sahibi("www.www.www."), "");
  EXPECT_EQ(ev_sahibi("www"), "www");
}

}  // namespace
