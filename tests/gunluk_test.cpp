// The support log: its line format and rotation, and what the driver writes there (and with
// --ayrintili on stderr) for a job whose chunk fails once and for a refused signature.
// GCC 12, at -O1 with the sanitizers, reports uninitialised values inside std::regex's own
// automaton; the standard library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "temel/gunluk.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <sstream>

#include "ortak/oyun_yayini.hpp"
#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> satirlar(const std::string& metin) {
  std::vector<std::string> v;
  std::istringstream s(metin);
  for (std::string satir; std::getline(s, satir);) v.push_back(satir);
  return v;
}

// Whether some line holds every one of the pieces, in order.
bool satir_var(const std::vector<std::string>& hepsi, const std::vector<std::string>& parcalar) {
  for (const auto& satir : hepsi) {
    size_t yer = 0;
    bool hepsi_var = true;
    for (const auto& p : parcalar) {
      yer = satir.find(p, yer);
      if (yer == std::string::npos) {
        hepsi_var = false;
        break;
      }
      yer += p.size();
    }
    if (hepsi_var) return true;
  }
  return false;
}

TEST(GunlukTest, SatirBicimiVeDondurme) {
  GeciciKlasor k;
  gunluk::bilgi("test", "açılmadan önce: yazılmaz");
  ASSERT_TRUE(gunluk::ac({k / "gunluk", "deneme", false, 4096, 2}));
  gunluk::uyari("indirme", "iki\nsatır\rdeğil");
  const std::regex bicim(
      R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [+-]\d\d:\d\d warning \[indirme\] iki satır değil)");
  ASSERT_TRUE(std::regex_match(oku(k / "gunluk/deneme.log"), std::regex(R"(([^\n]*)\n)")))
      << oku(k / "gunluk/deneme.log");
  EXPECT_TRUE(std::regex_search(oku(k / "gunluk/deneme.log"), bicim))
      << oku(k / "gunluk/deneme.log");

  // 200 lines of ~100 bytes: the file rotates at 4096 bytes, two older files stay.
  for (int i = 0; i < 200; ++i)
    gunluk::bilgi("test", "satır " + std::to_string(i) + std::string(40, '.'));
  gunluk::kapat();
  gunluk::bilgi("test", "kapandıktan sonra: yazılmaz");
  std::set<std::string> adlar;
  for (const auto& e : fs::directory_iterator(k / "gunluk")) {
    adlar.insert(e.path().filename());
    EXPECT_LE(fs::file_size(e.path()), 4096u) << e.path();
  }
  EXPECT_EQ(adlar, (std::set<std::string>{"deneme.log", "deneme.1.log", "deneme.2.log"}));
  const std::string son = oku(k / "gunluk/deneme.log");
  EXPECT_NE(son.find("] satır 199."), std::string::npos);
  EXPECT_EQ(son.find("yazılmaz"), std::string::npos);
  // The newest lines are in the current file, the ones before it in .1, in order.
  auto onceki = satirlar(oku(k / "gunluk/deneme.1.log"));
  auto simdiki = satirlar(son);
  ASSERT_FALSE(onceki.empty());
  auto sira = [](const std::string& s) { return std::stoi(s.substr(s.find("satır ") + 7)); };
  EXPECT_EQ(sira(onceki.back()) + 1, sira(simdiki.front()));

  // Opened again, the log goes on in the same file.
  ASSERT_TRUE(gunluk::ac({k / "gunluk", "deneme", false, 4096, 2}));
  gunluk::bilgi("test", "yeniden");
  gunluk::kapat();
  EXPECT_NE(oku(k / "gunluk/deneme.log").find("] satır 199."), std::string::npos);
}

TEST(GunlukTest, AdresteGizliBilgiYok) {
  const std::pair<const char*, const char*> durumlar[] = {
      {"https://icerik.oskangames.com/launcher/v1/a/b.zst",
       "https://icerik.oskangames.com/launcher/v1/a/b.zst"},
      {"https://ad:parola@icerik.oskangames.com/v1/", "https://icerik.oskangames.com/v1/"},
      {"https://ad@h:8443/x?belirtec=1#p", "https://h:8443/x"},
      {"http://h/x@y", "http://h/x@y"},
      {"yol/katalog.json", "yol/katalog.json"},
  };
  for (auto [girdi, beklenen] : durumlar) EXPECT_EQ(gunluk::adres_metni(girdi), beklenen) << girdi;
}

class SurucuGunluguTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
  }
  fs::path dosya() const { return ev.veri() / "gunluk/oskan.log"; }

  GeciciEv ev;
  TestSunucusu sunucu{ev.kok() / "sunucu"};
};

TEST_F(SurucuGunluguTest, BasarisizParcaDenemesi) {
  surum_yayinla(ev.kok() / "sunucu", "fernquarry", "1.0",
                {{"oyun", "#!/bin/sh\n", true}, {"veri.pak", rastgele(3 * 65536, 4)}}, 65536);
  katalog_yaz(ev.kok() / "sunucu", Json::array({kurulu_oyun("fernquarry", "1.0")}));
  // The first chunk asked for fails once with 503, then comes.
  // The server's thread writes the path; this one reads it after the driver has ended.
  struct Ilk {
    std::mutex kilit;
    std::string yol;
    std::string oku() {
      std::lock_guard k(kilit);
      return yol;
    }
  };
  auto ilk = std::make_shared<Ilk>();
  sunucu.isleyici([ilk](const std::string& yol) -> std::optional<TestYaniti> {
    std::lock_guard k(ilk->kilit);
    if (yol.find("/parca/") == std::string::npos || !ilk->yol.empty()) return std::nullopt;
    ilk->yol = yol;
    return TestYaniti{503, ""};
  });
  // The address carries credentials; the log never does.
  const std::string adres = "http://oyuncu:parola@127.0.0.1:" + std::to_string(sunucu.port()) + "/";
  auto s = surucu(
      {"--ayrintili", "--yeniden-deneme-ms", "0", "kur", R"({"oyun":"fernquarry","onar":false})"},
      {{"FQ_LAUNCHER_SUNUCU", adres}});
  ASSERT_EQ(s.cikis, 0) << s.hata;
  const std::string ilk_yol = ilk->oku();
  ASSERT_FALSE(ilk_yol.empty());

  // stderr holds exactly the file's lines.
  const std::string metin = oku(dosya());
  EXPECT_EQ(s.hata, metin);
  EXPECT_EQ(metin.find("parola"), std::string::npos) << metin;
  const auto hepsi = satirlar(metin);
  const std::string yerel = "http://127.0.0.1:" + std::to_string(sunucu.port());
  const std::vector<std::vector<std::string>> beklenen = {
      {" info [baslangic] oskan ", ", platform macos, sistem ", ", sunucu " + yerel + "/"},
      {" info [manifest] fernquarry/macos/1.0.json yüklendi: 2 dosya"},
      {" info [kurulum] fernquarry: iş başladı (kurulum 1.0)"},
      {" info [kurulum] fernquarry: aşama denetim"},
      {" info [kurulum] fernquarry: aşama indirme"},
      {" warning [indirme] fernquarry: parça " + yerel + ilk_yol +
       ", deneme 1/5: Sunucu hatası (503 Service Unavailable)."},
      {" info [kurulum] fernquarry: aşama uygulama"},
      {" info [kurulum] fernquarry: iş bitti (1.0); ", "indirilen ", " bayt, "},
  };
  for (const auto& b : beklenen) EXPECT_TRUE(satir_var(hepsi, b)) << b[0] << "\n" << metin;
  // One line per event, in the order they happened.
  EXPECT_LT(metin.find("aşama indirme"), metin.find("deneme 1/5"));
  EXPECT_LT(metin.find("deneme 1/5"), metin.find("aşama uygulama"));
  EXPECT_FALSE(satir_var(hepsi, {"deneme 2/5"}));
}

TEST_F(SurucuGunluguTest, ReddedilenImza) {
  katalog_yaz(ev.kok() / "sunucu", Json::array({kurulu_oyun("fernquarry", "1.0")}));
  const fs::path imza = ev.kok() / "sunucu/katalog.json.sig";
  const std::string dogru = oku(imza);
  struct Durum {
    std::string imza;
    std::string neden;
  };
  // Another document's signature, and no signature at all.
  imzali_yaz(ev.kok() / "baska.json", "{}");
  const Durum durumlar[] = {
      {oku(ev.kok() / "baska.json.sig"), "imza belgeyle uyuşmuyor"},
      {"imza değil", "imza belgesi 64 baytlık base64 değil"},
  };
  const std::string adres = sunucu.adres();
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.neden);
    fs::remove_all(ev.veri() / "gunluk");
    yaz(imza, d.imza);
    auto s = surucu({"--ayrintili", "katalog_al"}, {{"FQ_LAUNCHER_SUNUCU", adres}});
    EXPECT_EQ(s.cikis, 1);
    const auto hata = satirlar(s.hata);
    ASSERT_FALSE(hata.empty());
    // The command's failure is the last line on stderr, after the log's lines.
    const std::string mesaj = hata.back();
    EXPECT_EQ(mesaj,
              "Sunucudan gelen verinin imzası doğrulanamadı. Güvenlik için işlem durduruldu.");
    const auto dosyadaki = satirlar(oku(dosya()));
    EXPECT_EQ(dosyadaki, std::vector<std::string>(hata.begin(), hata.end() - 1));
    EXPECT_TRUE(satir_var(dosyadaki, {" warning [belge] katalog.json reddedildi: " + d.neden}));
    EXPECT_TRUE(satir_var(dosyadaki, {" error [katalog] yüklenemedi: " + mesaj}));
    EXPECT_TRUE(satir_var(dosyadaki, {" error [komut] katalog_al: " + mesaj}));
  }
  // Without --ayrintili stderr holds the failure alone; the file has the lines all the same.
  fs::remove_all(ev.veri() / "gunluk");
  auto s = surucu({"katalog_al"}, {{"FQ_LAUNCHER_SUNUCU", adres}});
  EXPECT_EQ(s.hata,
            "Sunucudan gelen verinin imzası doğrulanamadı. Güvenlik için işlem durduruldu.\n");
  EXPECT_TRUE(satir_var(satirlar(oku(dosya())), {"[belge] katalog.json reddedildi: "}));
  yaz(imza, dogru);
  EXPECT_EQ(surucu({"katalog_al"}, {{"FQ_LAUNCHER_SUNUCU", adres}}).cikis, 0);
  EXPECT_TRUE(satir_var(satirlar(oku(dosya())), {" info [katalog] sunucudan yüklendi: 1 oyun"}));
}

}  // namespace
