// The page's content security policy and the https origins it names.
#include "kabuk/ortak/guvenlik_politikasi.hpp"

#include <gtest/gtest.h>

#include "ortak/yardimci.hpp"
#include "sunucu/adres.hpp"

namespace oskan::kabuk {
namespace {

TEST(GuvenlikPolitikasi, HttpsKokeni) {
  struct Durum {
    const char* adres;
    const char* koken;
  };
  const Durum durumlar[] = {
      {"https://icerik.oskangames.com/launcher/v1/", "https://icerik.oskangames.com"},
      {"https://glimmo.oskangames.com", "https://glimmo.oskangames.com"},
      {"https://Site.Example.COM/Yol", "https://site.example.com"},
      {"https://a.com:443/", "https://a.com"},
      {"https://a.com:8443/x", "https://a.com:8443"},
      {"https://a.com:/", "https://a.com"},
      {"https://kullanici:parola@a.com/", "https://a.com"},
      {"https://127.0.0.1:8787/launcher/v1/", "https://127.0.0.1:8787"},
      {"https://[::1]:9000/", "https://[::1]:9000"},
      // Whatever the address's own scheme, the origin is https.
      {"http://a.com/", "https://a.com"},
      {"http://a.com:80/", "https://a.com:80"},
      {"wss://a.com/", "https://a.com"},
      // No host, no origin.
      {"", ""},
      {"a.com", ""},
      {"mailto:kisi@a.com", ""},
      {"https://", ""},
      {"https://a b.com/", ""},
  };
  for (const auto& d : durumlar) EXPECT_EQ(https_kokeni(d.adres), d.koken) << d.adres;
}

TEST(GuvenlikPolitikasi, Politika) {
  // The compiled-in content server and browser-game site, as the default build sets them; a
  // server set at run time changes nothing.
  if (std::string(sunucu::varsayilan_sunucu()) != "https://icerik.oskangames.com/launcher/v1/" ||
      std::string(OSKAN_TARAYICI_OYUN_SITESI) != "https://glimmo.oskangames.com") {
    GTEST_SKIP() << "built with other addresses";
  }
  test::OrtamDegiskeni sunucu("FQ_LAUNCHER_SUNUCU", "https://baska.example.com/launcher/v1/");
  EXPECT_EQ(icerik_guvenlik_politikasi(),
            "default-src 'self'; img-src 'self' data: https://icerik.oskangames.com "
            "https://glimmo.oskangames.com http://127.0.0.1:8787 https://127.0.0.1:8787; "
            "style-src 'self' 'unsafe-inline'; script-src 'self'; connect-src 'none'");
}

}  // namespace
}  // namespace oskan::kabuk
