// The plain fetch against a real local server: every message, the request headers, redirects,
// time-outs, cancellation and the body limit; the server base address rules and the encoding
// of path segments; the signed pair's fetch when one half fails at once.
#include <gtest/gtest.h>

#include <thread>

#include "ortak/akis_sunucusu.hpp"
#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"
#include "sunucu/adres.hpp"
#include "sunucu/http_istemci.hpp"
#include "sunucu/imzali_getir.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;

namespace {

// Each test gets its own pool, local server and client, with a 1 s connect time-out and a 1.5 s
// request time-out; the stall tests measure against that 1.5 s.
class GetirTest : public ::testing::Test {
 protected:
  // Runs the client's fetch to its end on the pool and hands back the result or its error text.
  Sonuc<sunucu::Govde> getir(const std::string& adres) {
    return bekle(calisma, istemci->getir(adres));
  }

  Calisma calisma{2, 2};
  TestSunucusu sunucu;
  std::shared_ptr<sunucu::HttpIstemci> istemci =
      sunucu::HttpIstemci::olustur({.baglanti_zaman_asimi = 1000ms, .istek_zaman_asimi = 1500ms});
};

TEST_F(GetirTest, BasariliGovdeOlduguGibiGelir) {
  // The explicit length of 6 keeps the NUL and everything after it; with the gzip header as well,
  // equality shows the body comes back byte for byte and is not decoded.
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
  // No accept-encoding is sent, which matches the raw gzip-labelled body above being returned
  // untouched.
  EXPECT_EQ(b.count("accept-encoding"), 0u);
}

TEST_F(GetirTest, DurumKodlariMesajlari) {
  struct Durum {
    int kod;
    const char* mesaj;
  };
  // Only 404 has its own message; every other non-2xx code, 304 included, fails with the status
  // line's reason phrase, and 599 has no standard phrase, so it shows "<unknown status code>".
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
    // The path is given without its leading slash, in the same form as adres("belge") elsewhere.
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
  // The body is 1000 bytes and the server waits 5 s; finishing under 1400 ms, which is below the
  // 1.5 s request time-out, shows the error body is never waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - bas, 1400ms);
}

TEST_F(GetirTest, YonlendirmelerOnaKadarIzlenir) {
  // /y/N redirects to /y/N-1 and /y/0 answers 200; other paths fall through (nullopt). So y/10
  // takes ten redirects and arrives, while y/11 needs eleven and must fail as a network error,
  // which sets the limit at ten.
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
  // The server stalls 5 s partway through the body, longer than the 1.5 s request time-out, so the
  // time-out message is expected rather than a short body.
  auto s = getir(sunucu.adres("duran"));
  EXPECT_EQ(s.hata(), sunucu::kZamanAsimi);
}

TEST_F(GetirTest, BaglantiHatalari) {
  // A port with nothing listening and a name under .invalid, which never resolves, both map to the
  // same connect message; an unsupported scheme is a generic network error instead.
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
  // The awaitable || resumes with whichever side finishes first and cancels the other; index 1
  // means the 200 ms timer won over the stalled fetch.
  auto yaris = [this]() -> Gorev<bool> {
    auto r = co_await (istemci->getir(sunucu.adres("asili")) || uyu(200ms));
    co_return r.index() == 1;
  };
  auto bas = std::chrono::steady_clock::now();
  EXPECT_TRUE(bekle(calisma, yaris()));
  // Staying under 1000 ms, against the server's 3 s stall, shows the abandoned fetch did not hold
  // up the return.
  EXPECT_LT(std::chrono::steady_clock::now() - bas, 1000ms);
  auto s = getir(sunucu.adres("hizli"));
  ASSERT_TRUE(s.tamam()) << s.hata();
}

TEST_F(GetirTest, AyniAndaBirCokIstek) {
  for (int i = 0; i < 20; ++i) sunucu.yanit("/p" + std::to_string(i), {200, std::to_string(i)});
  // Starts 20 fetches on the pool at once and counts those whose body matches their own index, so
  // any mix-up between concurrent responses lowers the count.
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
  // The counting coroutine runs on the system executor, off the pool, because it blocks on each
  // future's get.
  EXPECT_EQ(asio::co_spawn(asio::system_executor(), hepsi(), asio::use_future).get(), 20);
}

TEST(GetirSiniri, SonsuzGovdeSinirdaKesilir) {
  // A client slow to time out: a body that is not cut off would end in the time-out message.
  Calisma calisma{2, 2};
  auto istemci = sunucu::HttpIstemci::olustur({.istek_zaman_asimi = 100s});
  struct Durum {
    const char* ad;
    AkisAyari ayar;
    uint64_t sinir;
  };
  const uint64_t belge = sunucu::kBelgeSiniri;
  // Without a length header the body is cut once it passes the limit; a declared length over the
  // limit is refused from the header alone, even one byte over (1048577 against 1048576).
  const Durum tablo[] = {
      {"no length, small limit", {}, 1 << 20},
      {"no length, document limit", {}, belge},
      {"a length above the limit is refused before the body", {1ull << 40, std::nullopt}, belge},
      {"length one above", {(1 << 20) + 1, std::nullopt}, 1 << 20},
  };
  for (const auto& d : tablo) {
    AkisSunucusu akis(d.ayar);
    // When the limit is the document limit, getir is called with no limit argument, so these rows
    // check that the default is kBelgeSiniri.
    auto s = d.sinir == belge ? bekle(calisma, istemci->getir(akis.adres("belge")))
                              : bekle(calisma, istemci->getir(akis.adres("belge"), d.sinir));
    EXPECT_EQ(s.tamam() ? "(body)" : s.hata(), sunucu::kBoyutAsildi) << d.ad;
    auto gonderilen = akis.gonderilenler();
    ASSERT_EQ(gonderilen.size(), 1u) << d.ad;
    // Caps what the server managed to send: with a length header, no more than socket buffering
    // allows; without one, the limit plus that buffering, because the client reads up to the limit
    // first.
    uint64_t ust = d.ayar.uzunluk_basligi ? soket_payi() : d.sinir + soket_payi();
    EXPECT_LT(gonderilen[0], ust) << d.ad;
  }
  // A body of exactly the limit is whole, with and without a length.
  for (bool uzunluklu : {false, true}) {
    AkisAyari tam{std::nullopt, 1 << 20};
    if (uzunluklu) tam.uzunluk_basligi = 1 << 20;
    AkisSunucusu akis(tam);
    auto s = bekle(calisma, istemci->getir(akis.adres("tam"), 1 << 20));
    ASSERT_TRUE(s.tamam()) << s.hata();
    EXPECT_EQ(s->size(), 1u << 20);
  }
  // The limit is inclusive: exactly 1048576 bytes succeed above, but one more byte without a
  // length header fails.
  AkisSunucusu bir_fazla({std::nullopt, (1 << 20) + 1});
  EXPECT_EQ(bekle(calisma, istemci->getir(bir_fazla.adres("x"), 1 << 20)).hata(),
            sunucu::kBoyutAsildi);
}

TEST_F(GetirTest, SemasizAdresIstenmez) {
  sunucu.yanit("/a", {200, "x"});
  std::string hostport = "127.0.0.1:" + std::to_string(sunucu.port());
  // A host:port form, localhost:port and a bare host with a path are all rejected as network
  // errors before anything reaches the server, as the empty request list below confirms.
  for (const std::string& adres :
       {hostport + "/a", "localhost:" + std::to_string(sunucu.port()) + "/a",
        std::string("icerik.oskangames.com/launcher/v1/a")}) {
    auto s = getir(adres);
    ASSERT_FALSE(s.tamam()) << adres;
    EXPECT_EQ(s.hata().rfind("Ağ hatası: ", 0), 0u) << s.hata();
  }
  EXPECT_TRUE(sunucu.istekler().empty());
  // Upper-case HTTP is accepted, so the scheme is matched without regard to case.
  EXPECT_TRUE(getir("HTTP://" + hostport + "/a").tamam()) << "the scheme in any case";
}

TEST(GetirKapat, BekleyenVeSonrakiIstekHemenBiter) {
  // The server takes the request and never answers; the client would wait 100 s.
  Calisma calisma{2, 2};
  TestSunucusu sessiz;
  TestYaniti y{200, "x"};
  // The server holds the request for 600 s before answering, so the fetch stays in flight until
  // kapat.
  y.once_bekle = 600s;
  sessiz.yanit("/sessiz", y);
  auto istemci = sunucu::HttpIstemci::olustur({.istek_zaman_asimi = 100s});
  auto bekleyen =
      asio::co_spawn(calisma.isci(), istemci->getir(sessiz.adres("sessiz")), asio::use_future);
  while (sessiz.istek_sayisi("/sessiz") == 0) std::this_thread::sleep_for(10ms);
  istemci->kapat();
  EXPECT_EQ(bekleyen.get().hata(), sunucu::kBirakildi);
  EXPECT_EQ(bekle(calisma, istemci->getir(sessiz.adres("sessiz"))).hata(), sunucu::kBirakildi);
  // A count of one shows that the fetch made after kapat never reached the server.
  EXPECT_EQ(sessiz.istek_sayisi("/sessiz"), 1u);
}

TEST(SunucuAdresi, BolumlerKodlanir) {
  // Unreserved characters (letters, digits, -, _, ., ~) stay as they are; everything else is
  // percent-encoded per byte in upper-case hex, '/' included, and UTF-8 ç becomes two escapes,
  // %C3%A7.
  const std::pair<std::string, std::string> bolumler[] = {
      {"fernquarry", "fernquarry"},
      {"fern quarry", "fern%20quarry"},
      {"1.0 beta", "1.0%20beta"},
      {"A-z_0.9~", "A-z_0.9~"},
      {"a/b", "a%2Fb"},
      {"ç?#%", "%C3%A7%3F%23%25"},
      {std::string("a\0b", 3), "a%00b"},
      {"", ""},
  };
  for (const auto& [ham, kodlu] : bolumler) EXPECT_EQ(sunucu::bolum_kodla(ham), kodlu) << ham;
  EXPECT_EQ(sunucu::yol_kodla("haberler.json"), "haberler.json");
  // yol_kodla keeps '/' as the separator but encodes each segment, so spaces and '+' become
  // escapes.
  EXPECT_EQ(sunucu::yol_kodla("fern quarry/notlar klasörü/a+b.json"),
            "fern%20quarry/notlar%20klas%C3%B6r%C3%BC/a%2Bb.json");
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

TEST(ImzaliGetir, AnindaBasarisizYariGrubuTemizBitirir) {
  // An address without a scheme fails in the client at once, often before the pair has been
  // started on its side: the other half is then cancelled while it starts or completes on
  // another thread. Many rounds on a pool of four give ThreadSanitizer the chance to see that
  // the halves' start, completions and cancellation never run beside each other.
  Calisma calisma{4, 1};
  auto istemci = sunucu::HttpIstemci::olustur({});
  // With no scheme in the server address, every fetch of the signed pair fails in the client at
  // once, which is the race this loop repeats.
  OrtamDegiskeni semasiz("FQ_LAUNCHER_SUNUCU", "127.0.0.1:9/");
  for (int i = 0; i < 200; ++i) {
    auto s = bekle(calisma, sunucu::imzali_getir(*istemci, "katalog.json"));
    ASSERT_FALSE(s.tamam());
    ASSERT_EQ(s.hata().rfind("Ağ hatası: ", 0), 0u) << s.hata();
  }
}

}  // namespace
