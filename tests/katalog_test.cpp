// The catalog with its offline cache, and json_al, through the command table against a real
// local server.
#include "uygulama/katalog.hpp"

#include <gtest/gtest.h>

#include "ortak/komut_ortami.hpp"
#include "sunucu/http_istemci.hpp"
#include "sunucu/imza.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string kKatalog =
    R"({"oyunlar":[{"id":"fernquarry","ad":"Fern Quarry","tur":"kurulu","yeni":{"z":1,"a":2}},)"
    R"({"id":"glimmo","tur":"web"}],"surum":3})";

class KatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
  }
  void yayinla(const std::string& katalog = kKatalog) {
    imzali_yaz(o.sunucu_klasoru() / "katalog.json", katalog);
  }
  Cevap katalog_al() { return o.cagir("katalog_al"); }
  void sunucuyu_kapat() {
    o.sunucu.isleyici([](const std::string&) { return TestYaniti{503, ""}; });
  }
  fs::path onbellek(const std::string& ad) { return o.ev.onbellek() / ad; }

  KomutOrtami o{{.baglanti_zaman_asimi = 2000ms, .istek_zaman_asimi = 3000ms}};
};

TEST_F(KatalogTest, SunucudanGelenKatalogOnbellegeYazilir) {
  yayinla();
  auto c = katalog_al();
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_EQ(c.deger["cevrimdisi"], false);
  // Every member, also those nothing reads, reaches the page in the server's order.
  EXPECT_EQ(json_yaz(c.deger["katalog"]), kKatalog);
  EXPECT_EQ(oku(onbellek("katalog.json")), kKatalog);
  EXPECT_EQ(oku(onbellek("katalog.json.sig")), oku(o.sunucu_klasoru() / "katalog.json.sig"));
  for (auto& e : fs::directory_iterator(o.ev.onbellek())) {
    EXPECT_EQ(e.path().filename().string().find("gecici"), std::string::npos);
  }
}

TEST_F(KatalogTest, SunucuYokkenOnbellektenGelir) {
  yayinla();
  ASSERT_EQ(katalog_al().tur, Cevap::Tur::deger);
  // Unreachable, failing, unsigned or badly signed: each falls back to the cache.
  const std::function<void()> bozulmalar[] = {
      [&] { sunucuyu_kapat(); },
      [&] { fs::remove(o.sunucu_klasoru() / "katalog.json.sig"); },
      [&] { yaz(o.sunucu_klasoru() / "katalog.json", kKatalog + " "); },
  };
  for (const auto& boz : bozulmalar) {
    yayinla();
    o.sunucu.isleyici(nullptr);
    boz();
    auto c = katalog_al();
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    EXPECT_EQ(c.deger["cevrimdisi"], true);
    EXPECT_EQ(json_yaz(c.deger["katalog"]), kKatalog);
  }
  EXPECT_EQ(oku(onbellek("katalog.json")), kKatalog) << "a failed load never rewrites the cache";
}

TEST_F(KatalogTest, OnbellekYokkenSunucununMesaji) {
  auto kapali = TestSunucusu::kapali_port();
  OrtamDegiskeni adres("FQ_LAUNCHER_SUNUCU", "http://127.0.0.1:" + std::to_string(kapali) + "/");
  EXPECT_EQ(katalog_al().metin, sunucu::kBaglanilamadi);

  OrtamDegiskeni geri("FQ_LAUNCHER_SUNUCU", o.sunucu.adres());
  yaz(o.sunucu_klasoru() / "katalog.json", kKatalog);
  EXPECT_EQ(katalog_al().metin, "Sunucuda istenen dosya bulunamadı.") << "missing .sig";
  yaz(o.sunucu_klasoru() / "katalog.json.sig", oku(o.sunucu_klasoru() / "katalog.json.sig") + "");
  imzali_yaz(o.sunucu_klasoru() / "baska.json", "{}");
  fs::copy_file(o.sunucu_klasoru() / "baska.json.sig", o.sunucu_klasoru() / "katalog.json.sig",
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(katalog_al().metin, sunucu::kImzaHatasi);
}

TEST_F(KatalogTest, BozukOnbellekHepImzaHatasiVerirVeCevrimiciYuklemeOnarir) {
  yayinla();
  ASSERT_EQ(katalog_al().tur, Cevap::Tur::deger);
  std::string bozuk = kKatalog;
  bozuk[10] = 'X';
  yaz(onbellek("katalog.json"), bozuk);
  sunucuyu_kapat();
  EXPECT_EQ(katalog_al().metin, sunucu::kImzaHatasi);
  EXPECT_EQ(katalog_al().metin, sunucu::kImzaHatasi);
  o.sunucu.isleyici(nullptr);
  auto c = katalog_al();
  ASSERT_EQ(c.tur, Cevap::Tur::deger);
  EXPECT_EQ(c.deger["cevrimdisi"], false);
  EXPECT_EQ(oku(onbellek("katalog.json")), kKatalog);
}

TEST_F(KatalogTest, EskiKatalogReddedilirOnbellektekiKullanilir) {
  // Catalogs the maker signed, served one after another (a replay is the very same signed
  // pair again). One older than the newest cached one is handled as an unreachable server:
  // the cached catalog, the offline flag, the cache untouched; an install stops. Without
  // "yayin" in the cache nothing counts as older, so trees signed before it keep working.
  auto katalog = [](const std::string& yayin, int n) {
    return R"({"oyunlar":[{"id":"fernquarry","tur":"kurulu","platformlar":{"macos":{"surum":")" +
           std::to_string(n) + "\"}}}]" + (yayin.empty() ? "" : ",\"yayin\":" + yayin) + "}";
  };
  struct Adim {
    std::string sunulan;
    bool reddedilir;
  };
  const Adim adimlar[] = {
      {katalog("", 1), false},        {katalog("", 2), false},     {katalog("1000", 3), false},
      {katalog("2000", 4), false},    {katalog("1000", 3), true},  // a replay of an older signed
                                                                   // catalog
      {katalog("", 5), true},          // without the member, once the cache has it
      {katalog("\"3000\"", 6), true},  // not a whole number of seconds: as without
      {katalog("1999", 7), true},     {katalog("2000", 8), false},  // signed in the same second
      {katalog("2001", 9), false},
  };
  std::string onbellekte;
  for (const auto& a : adimlar) {
    yayinla(a.sunulan);
    auto c = katalog_al();
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << a.sunulan << ": " << c.metin;
    if (!a.reddedilir) onbellekte = a.sunulan;
    EXPECT_EQ(c.deger["cevrimdisi"], a.reddedilir) << a.sunulan;
    EXPECT_EQ(json_yaz(c.deger["katalog"]), onbellekte) << a.sunulan;
    EXPECT_EQ(oku(onbellek("katalog.json")), onbellekte) << a.sunulan;
    if (a.reddedilir) {
      auto k = o.cagir("kur", {{"oyun", "fernquarry"}, {"onar", false}});
      EXPECT_EQ(k.metin, kEskiKatalog) << a.sunulan;
      EXPECT_FALSE(fs::exists(o.ev.veri() / "kurulumlar.json")) << a.sunulan;
    }
  }
}

TEST_F(KatalogTest, JsonOlmayanKatalog) {
  yayinla();
  ASSERT_EQ(katalog_al().tur, Cevap::Tur::deger);
  // Signed but not JSON: the reader's text, even with a good cache, which stays as it was.
  yayinla("<html>bakım</html>");
  auto c = katalog_al();
  ASSERT_EQ(c.tur, Cevap::Tur::hata);
  EXPECT_EQ(c.metin.rfind("Katalog okunamadı: ", 0), 0u) << c.metin;
  EXPECT_GT(c.metin.size(), std::string("Katalog okunamadı: ").size());
  EXPECT_EQ(oku(onbellek("katalog.json")), kKatalog);

  // A cached pair that verifies but is not JSON gives the fetch's message.
  imzali_yaz(onbellek("katalog.json"), "bozuk");
  sunucuyu_kapat();
  EXPECT_EQ(katalog_al().metin, "Sunucu hatası (503 Service Unavailable).");
}

TEST_F(KatalogTest, IlkHataKazanirDigerIstekBirakilir) {
  yayinla();
  TestYaniti duran{200, kKatalog};
  duran.kesik = 5;
  duran.bekleme = 10s;
  o.sunucu.yanit("/katalog.json", duran);
  o.sunucu.yanit("/katalog.json.sig", TestYaniti{404, ""});
  auto bas = std::chrono::steady_clock::now();
  EXPECT_EQ(katalog_al().metin, "Sunucuda istenen dosya bulunamadı.");
  EXPECT_LT(std::chrono::steady_clock::now() - bas, 2s);
}

TEST_F(KatalogTest, JsonAlYolKurallari) {
  yaz(o.sunucu_klasoru() / "haberler.json", "[1]");
  yaz(o.sunucu_klasoru() / "fernquarry/notlar.json", "[2]");
  yaz(o.sunucu_klasoru() / ".json", "[3]");
  const std::pair<std::string, std::string> kabul[] = {
      {"haberler.json", "[1]"}, {"fernquarry/notlar.json", "[2]"}, {".json", "[3]"}};
  for (const auto& [yol, beklenen] : kabul) {
    auto c = o.cagir("json_al", {{"yol", yol}});
    ASSERT_EQ(c.tur, Cevap::Tur::deger) << yol << ": " << c.metin;
    EXPECT_EQ(json_yaz(c.deger), beklenen);
  }
  EXPECT_EQ(oku(onbellek("fernquarry__notlar.json")), "[2]");
  const std::string red[] = {"/haberler.json",
                             "a/../haberler.json",
                             "./haberler.json",
                             "a//b.json",
                             "http://x/haberler.json",
                             "haberler.JSON",
                             "haberler.json.bak",
                             "json",
                             "",
                             ".launcher/x.json",
                             std::string(507, 'a') + ".json",
                             "a\\b.json"};
  o.sunucu.kaydi_temizle();
  for (const auto& yol : red) {
    auto c = o.cagir("json_al", {{"yol", yol}});
    EXPECT_EQ(c.metin, "Geçersiz istek.") << yol;
  }
  EXPECT_TRUE(o.sunucu.istekler().empty());
  EXPECT_EQ(o.cagir("json_al", {{"yol", std::string(506, 'a') + ".json"}}).metin,
            "Sunucuda istenen dosya bulunamadı.")
      << "511 bytes is still a valid path";
}

TEST_F(KatalogTest, JsonAlOnbellegi) {
  yaz(o.sunucu_klasoru() / "a/b.json", "{\"bir\":1}");
  ASSERT_EQ(o.cagir("json_al", {{"yol", "a/b.json"}}).tur, Cevap::Tur::deger);
  // a/b.json and a__b.json share one cache file.
  fs::remove(o.sunucu_klasoru() / "a/b.json");
  auto c = o.cagir("json_al", {{"yol", "a__b.json"}});
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_EQ(json_yaz(c.deger), "{\"bir\":1}");
  // A 200 HTML page is the reader's error, not the cache, and leaves the cache alone.
  yaz(o.sunucu_klasoru() / "a/b.json", "<html>hata</html>");
  auto html = o.cagir("json_al", {{"yol", "a/b.json"}});
  ASSERT_EQ(html.tur, Cevap::Tur::hata);
  EXPECT_NE(html.metin.find("parse error"), std::string::npos) << html.metin;
  EXPECT_EQ(oku(onbellek("a__b.json")), "{\"bir\":1}");
  // Server down: the last good copy.
  sunucuyu_kapat();
  EXPECT_EQ(json_yaz(o.cagir("json_al", {{"yol", "a/b.json"}}).deger), "{\"bir\":1}");
  yaz(onbellek("a__b.json"), "bozuk");
  EXPECT_EQ(o.cagir("json_al", {{"yol", "a/b.json"}}).metin,
            "Sunucu hatası (503 Service Unavailable).");
}

TEST_F(KatalogTest, SurucuIleKatalogVeJson) {
  yayinla();
  yaz(o.sunucu_klasoru() / "haberler.json", "[{\"baslik\":\"<b>Yeni</b>\"}]");
  std::map<std::string, std::string> ortam = {
      {"HOME", o.ev.kok().string()},
      {"XDG_DATA_HOME", (o.ev.kok() / "veri").string()},
      {"XDG_CACHE_HOME", (o.ev.kok() / "onbellek").string()}};
  auto k = surucu({"katalog_al"}, ortam);
  ASSERT_EQ(k.cikis, 0) << k.hata;
  EXPECT_EQ(k.cikti, "{\"katalog\":" + kKatalog + ",\"cevrimdisi\":false}\n");
  auto h = surucu({"json_al", R"({"yol":"haberler.json"})"}, ortam);
  EXPECT_EQ(h.cikis, 0) << h.hata;
  EXPECT_EQ(h.cikti, "[{\"baslik\":\"<b>Yeni</b>\"}]\n");
  auto r = surucu({"json_al", R"({"yol":"../x.json"})"}, ortam);
  EXPECT_EQ(r.cikis, 1);
  EXPECT_EQ(r.hata, "Geçersiz istek.\n");
}

}  // namespace
