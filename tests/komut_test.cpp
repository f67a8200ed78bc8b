// The command table: names, argument binding, where commands run, iptal; and the headless
// driver's exits and outputs.
#include <gtest/gtest.h>

#include <thread>

#include "ortak/komut_ortami.hpp"
#include "sunucu/http_istemci.hpp"
#include "temel/sistem_adi.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

// The table is declared last because it is built from durum, kabuk and calisma; members are
// initialized in declaration order, so moving it above them would hand it objects not yet
// constructed.
class KomutTest : public ::testing::Test {
 protected:
  GeciciEv ev;
  Calisma calisma{2, 2};
  Durum durum{sunucu::HttpIstemci::olustur()};
  TestKabugu kabuk;
  KomutTablosu tablo{{durum, kabuk, calisma}};
};

TEST_F(KomutTest, AdlarTamEslesir) {
  for (const char* ad : {"baslangic", "katalog_al", "kurulumlar_al", "json_al", "kur", "iptal",
                         "oyna", "kaldir", "klasoru_ac", "baglanti_ac", "kurulum_koku_ayarla"}) {
    EXPECT_TRUE(tablo.var(ad)) << ad;
  }
  // Matching is exact: a different case, a trailing space or newline, the empty name and a name
  // outside the table each get a red answer rather than running anything.
  for (const char* ad : {"Kur", "kur ", "", "baslangic\n", "kabuk_klasor_sec"}) {
    EXPECT_FALSE(tablo.var(ad)) << ad;
    auto c = komut(tablo, ad);
    EXPECT_EQ(c.tur, Cevap::Tur::red) << ad;
  }
}

TEST_F(KomutTest, ArgumanlarIsBaslamadanDenetlenir) {
  struct Durum {
    const char* ad;
    Json arg;
  };
  // Each case fails binding: a missing field, a string where a bool goes, a number where a string
  // goes, a null, an array where a string or object is expected, or an unknown key.
  const Durum redler[] = {
      {"kur", {{"oyun", "x"}}},
      {"kur", {{"oyun", "x"}, {"onar", "false"}}},
      {"kur", {{"oyun", 5}, {"onar", false}}},
      {"iptal", Json::object()},
      {"iptal", {{"oyun", nullptr}}},
      {"json_al", {{"yol", Json::array()}}},
      {"kurulum_koku_ayarla", {{"yok", "/"}}},
      {"baslangic", Json::array()},
  };
  for (const auto& d : redler) {
    auto c = komut(tablo, d.ad, d.arg);
    EXPECT_EQ(c.tur, Cevap::Tur::red) << d.ad << " " << d.arg.dump();
    EXPECT_FALSE(c.metin.empty());
  }
  // Checked after every refusal: no job was registered and no settings file written, so arguments
  // are bound before any work starts.
  EXPECT_TRUE(durum.isler().empty());
  EXPECT_FALSE(fs::exists(ev.veri() / "ayarlar.json"));
}

TEST_F(KomutTest, IptalBayragiKurarVeHepNullDoner) {
  // An unknown game and an extra key still give a null value; iptal refuses neither.
  auto bos = komut(tablo, "iptal", {{"oyun", "yok"}, {"fazla", 1}});
  ASSERT_EQ(bos.tur, Cevap::Tur::deger);
  EXPECT_TRUE(bos.deger.is_null());
  EXPECT_TRUE(durum.isler().empty());

  // is_ekle hands back a flag for the first job of a game and nothing for a second one while the
  // first is registered.
  auto bayrak = durum.is_ekle("fernquarry");
  ASSERT_TRUE(bayrak);
  EXPECT_FALSE(durum.is_ekle("fernquarry")) << "one job per game";
  // Cancelling twice sets the flag each time and leaves the job registered, since iptal only
  // raises the flag.
  for (int i = 0; i < 2; ++i) {
    auto c = komut(tablo, "iptal", {{"oyun", "fernquarry"}});
    EXPECT_EQ(c.tur, Cevap::Tur::deger);
    EXPECT_TRUE(bayrak->load());
  }
  EXPECT_EQ(durum.isler(), std::set<std::string>{"fernquarry"});
}

TEST_F(KomutTest, AnaIsParcacigiKomutlariHemenCevaplar) {
  // Main-thread commands answer before cagir returns, on the calling thread.
  bool cevaplandi = false;
  auto cagiran = std::this_thread::get_id();
  std::thread::id cevaplayan;
  // If the callback ran later or on another thread, cevaplandi would still be false when checked
  // below.
  tablo.cagir("iptal", {{"oyun", "x"}}, [&](Cevap) {
    cevaplandi = true;
    cevaplayan = std::this_thread::get_id();
  });
  EXPECT_TRUE(cevaplandi);
  EXPECT_EQ(cevaplayan, cagiran);
}

TEST(Surucu, CikisKodlariVeCiktilar) {
  GeciciEv ev;
  std::map<std::string, std::string> ortam = {{"HOME", ev.kok().string()},
                                              {"XDG_DATA_HOME", (ev.kok() / "veri").string()},
                                              {"FQ_LAUNCHER_SUNUCU", "http://127.0.0.1:9/x"}};
  auto b = surucu({"baslangic"}, ortam);
  EXPECT_EQ(b.cikis, 0) << b.hata;
  EXPECT_EQ(b.cikti, "{\"platform\":\"macos\",\"sistem\":" + json_yaz(Json(sistem_adi())) +
                         ",\"sunucu\":\"http://127.0.0.1:9/x/\",\"surum\":"
                         "\"0.1.0\",\"kurulumKoku\":\"" +
                         (ev.veri() / "Oyunlar").string() + "\"}\n");

  // A command's own failure exits 1, with its message on stderr and nothing on stdout.
  auto h = surucu({"kurulum_koku_ayarla", R"({"yol":"göreli"})"}, ortam);
  EXPECT_EQ(h.cikis, 1);
  EXPECT_EQ(h.cikti, "");
  EXPECT_EQ(h.hata, "Geçerli bir klasör seç.\n");

  // The retry wait is an option of the driver, anywhere on the line.
  auto y = surucu({"baslangic", "--yeniden-deneme-ms", "1"}, ortam);
  EXPECT_EQ(y.cikis, 0) << y.hata;
  EXPECT_EQ(y.cikti, b.cikti);

  // Usage errors exit 2: an unknown name, arguments that do not bind, JSON that is not an object
  // or does not parse, no command, an extra argument, and a retry option that is missing, negative
  // or suffixed.
  for (std::vector<std::string> arg :
       std::vector<std::vector<std::string>>{{"Kur"},
                                             {"kur", R"({"oyun":"x"})"},
                                             {"iptal", "[]"},
                                             {"iptal", "{bozuk"},
                                             {},
                                             {"baslangic", "{}", "fazla"},
                                             {"baslangic", "--yeniden-deneme-ms"},
                                             {"--yeniden-deneme-ms", "-5", "baslangic"},
                                             {"--yeniden-deneme-ms", "1s", "baslangic"}}) {
    auto r = surucu(arg, ortam);
    EXPECT_EQ(r.cikis, 2) << (arg.empty() ? "" : arg[0]);
    EXPECT_FALSE(r.hata.empty());
    EXPECT_EQ(r.cikti, "");
  }
  auto u = surucu({"--bilinmeyen", "baslangic"}, ortam);
  EXPECT_EQ(u.cikis, 2);
  // rfind with position 0 tests that stderr starts with the message.
  EXPECT_EQ(u.hata.rfind("bilinmeyen seçenek: --bilinmeyen\n", 0), 0u) << u.hata;

  // --help lists every command the driver runs, and its option, on stdout.
  for (const char* yardim : {"--help", "-h"}) {
    auto h = surucu({yardim}, ortam);
    EXPECT_EQ(h.cikis, 0);
    for (const char* ad :
         {"baslangic", "katalog_al", "kurulumlar_al", "json_al", "kur", "iptal", "oyna", "kaldir",
          "klasoru_ac", "baglanti_ac", "kurulum_koku_ayarla", "yer_al", "hiz_siniri_al",
          "hiz_siniri_ayarla", "tasi", "kurulum_ekle", "--yeniden-deneme-ms"}) {
      // The two leading spaces and the trailing space stop a prefix from matching: "  kur " is not
      // found inside "  kurulum_koku_ayarla ".
      EXPECT_NE(h.cikti.find(std::string("  ") + ad + " "), std::string::npos) << ad;
    }
  }
}

}  // namespace
