// The plain fetch against a real local server: every message, the request headers, redirects,
// time-outs and cancellation; and the server base address rules.
#include <gtest/gtest.h>

#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"
#include "sunucu/adres.hpp"
#include "sunucu/http_istemci.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;

namespace {

class GetirTest : public ::testing::Test {
 protected:
  Sonuc<sunucu::Govde> getir(const std::string& adres) {
    return bekle(calisma, istemci->getir(adres));
  }

  Calisma calisma{2, 2};
  TestSunucusu sunucu;
  std::shared_ptr<sunucu::HttpIstemci> istemci =
      sunucu::HttpIstemci::olustur({.baglanti_zaman_asimi = 1000ms, .istek_zaman_asimi = 1500ms});
};

TEST_F(GetirTest, BasariliGovdeOlduguGibiGelir) {
  std::string ikili("a\0b\xff\r\n", 6);
  sunucu.yanit("/belge", {200, ikili, {{"Content-Encoding", "gzip"}}});
  sunucu.yanit("/bos", {200, ""});
  auto s = getir(sunucu.adres("belge"));
  ASSERT_TRUE(s.tamam()) << s.hata();
  EXPECT_EQ(*s, ikili);
  auto bos = getir(sunucu.adres("bos"));
  ASSERT_TRUE(bos.tamam()) << bos.hata();
  EXPECT_EQ(*bos, "");
}

TEST_F(GetirTest, IstekBasliklari) {
  sunucu.yanit("/a", {200, "x"});
  ASSERT_TRUE(getir(sunucu.adres("a")).tamam());
  auto istekler = sunucu.istekler();
  ASSERT_EQ(istekler.size(), 1u);
  auto& b = istekler[0].basliklar;
  EXPECT_EQ(b["user-agent"], "OskanClient/0.1.0");
  EXPECT_EQ(b["accept"], "*/*");
  EXPECT_EQ(b.count("accept-encoding"), 0u);
}

TEST_F(GetirTest, DurumKodlariMesajlari) {
  struct Durum {
    int kod;
    const char* mesaj;
  };
  const Durum tablo[] = {
      {404, "Sunucuda istenen dosya bulunamadı."},
      {500, "Sunucu hatası (500 Internal Server Error)."},
      {503, "Sunucu hatası (503 Service Unavailable)."},
      {599, "Sunucu hatası (599 <unknown status code>)."},
      {403, "Sunucu hatası (403 Forbidden)."},
      {304, "Sunucu hatası (304 Not Modified)."},
  };
  for (const auto& d : tablo) {
    std::string yol = "/kod" + std::to_string(d.kod);
    sunucu.yanit(yol, {d.kod, "govde"});
    auto s = getir(sunucu.adres(yol.substr(1)));
    ASSERT_FALSE(s.tamam()) << d.kod;
    EXPECT_EQ(s.hata(), d.mesaj);
  }
}

TEST_F(GetirTest, HataGovdesiOkunmaz) {
  // The error response stalls after its headers; the status message comes at once.
  TestYaniti y{500, std::string(1000, 'x')};
  y.kesik = 10;
  y.bekleme = 5s;
  sunucu.yanit("/yavas-hata", y);
  auto bas = std::chrono::steady_clock::now();
  auto s = getir(sunucu.adres("yavas-hata"));
  EXPECT_EQ(s.hata(), "Sunucu hatası (500 Internal Server Error).");
  EXPECT_LT(std::chrono::steady_clock::now() - bas, 1400ms);
}

TEST_F(GetirTest, YonlendirmelerOnaKadarIzlenir) {
  sunucu.isleyici([](const std::string& yol) -> std::optional<TestYaniti> {
    if (yol.rfind("/y/", 0) != 0) return std::nullopt;
    int n = std::stoi(yol.substr(3));
    if (n == 0) return TestYaniti{200, "vardim"};
    return TestYaniti{302, "", {{"Location", "/y/" + std::to_string(n - 1)}}};
  });
  auto on = getir(sunucu.adres("y/10"));
  ASSERT_TRUE(on.tamam()) << on.hata();
  EXPECT_EQ(*on, "vardim");
  auto onbir = getir(sunucu.adres("y/11"));
  ASSERT_FALSE(onbir.tamam());
  EXPECT_EQ(onbir.hata().rfind("Ağ hatası: ", 0), 0u) << onbir.hata();
}

TEST_F(GetirTest, DuranGovdeZamanAsimiVerir) {
  TestYaniti y{200, std::string(1000, 'x')};
  y.kesik = 100;
  y.bekleme = 5s;
  sunucu.yanit("/duran", y);
  auto s = getir(sunucu.adres("duran"));
  EXPECT_EQ(s.hata(), sunucu::kZamanAsimi);
}

TEST_F(GetirTest, BaglantiHatalari) {
  auto kapali = getir("http://127.0.0.1:" + std::to_string(TestSunucusu::kapali_port()) + "/a");
  EXPECT_EQ(kapali.hata(), sunucu::kBaglanilamadi);
  auto cozulemeyen = getir("http://yok.invalid/a");
  EXPECT_EQ(cozulemeyen.hata(), sunucu::kBaglanilamadi);
  auto gecersiz = getir("ftp://127.0.0.1/a");
  EXPECT_EQ(gecersiz.hata().rfind("Ağ hatası: ", 0), 0u) << gecersiz.hata();
}

TEST_F(GetirTest, BirakilanIstekIptalEdilir) {
  // The first fetch stalls; racing it against a short timer abandons it, and the client goes
  // on serving other requests.
  TestYaniti y{200, std::string(1000, 'x')};
  y.kesik = 1;
  y.bekleme = 3s;
  sunucu.yanit("/asili", y);
  sunucu.yanit("/hizli", {200, "tamam"});
  using namespace asio::experimental::awaitable_operators;
  auto yaris = [this]() -> Gorev<bool> {
    auto r = co_await (istemci->getir(sunucu.adres("asili")) || uyu(200ms));
    co_return r.index() == 1;
  };
  auto bas = std::chrono::steady_clock::now();
  EXPECT_TRUE(bekle(calisma, yaris()));
  EXPECT_LT(std::chrono::steady_clock::now() - bas, 1000ms);
  auto s = getir(sunucu.adres("hizli"));
  ASSERT_TRUE(s.tamam()) << s.hata();
}

TEST_F(GetirTest, AyniAndaBirCokIstek) {
  for (int i = 0; i < 20; ++i) sunucu.yanit("/p" + std::to_string(i), {200, std::to_string(i)});
  auto hepsi = [this]() -> Gorev<int> {
    int dogru = 0;
    std::vector<std::future<Sonuc<sunucu::Govde>>> v;
    for (int i = 0; i < 20; ++i) {
      v.push_back(asio::co_spawn(calisma.isci(), istemci->getir(sunucu.adres("p" + std::to_string(i))),
                                 asio::use_future));
    }
    for (int i = 0; i < 20; ++i) {
      auto s = v[static_cast<size_t>(i)].get();
      dogru += s.tamam() && *s == std::to_string(i);
    }
    co_return dogru;
  };
  EXPECT_EQ(asio::co_spawn(asio::system_executor(), hepsi(), asio::use_future).get(), 20);
}

TEST(SunucuAdresi, OrtamDegiskeniKurallari) {
  const char* varsayilan = sunucu::varsayilan_sunucu();
  struct Durum {
    std::optional<std::string> deger;
    std::string beklenen;
  };
  const Durum tablo[] = {
      {std::nullopt, varsayilan},
      {"", varsayilan},
      {" \t\r\n ", varsayilan},
      {"\xE2\x80\x83", varsayilan},  // em space only
      {"  http://127.0.0.1:8787/launcher/v1 \n", "http://127.0.0.1:8787/launcher/v1/"},
      {"https://ornek.com/a/", "https://ornek.com/a/"},
      {"\xff\xfe", varsayilan},  // not UTF-8
      {"ftp://x", "ftp://x/"},
  };
  std::string vs = varsayilan;
  EXPECT_EQ(vs.rfind("https://", 0), 0u);
  EXPECT_EQ(vs.substr(vs.size() - 13), "/launcher/v1/");
  for (const auto& d : tablo) {
    OrtamDegiskeni o("FQ_LAUNCHER_SUNUCU", d.deger);
    EXPECT_EQ(sunucu::sunucu_adresi(), d.beklenen) << d.deger.value_or("(yok)");
  }
}

}  // namespace
