// The download speed limit: the setting in a file of its own (ayarlar.json untouched), one
// budget for every job of the process, a change that takes hold while a job runs, and the
// driver keeping to it. Rates are checked within a generous band: never much above the limit.
#include <gtest/gtest.h>

#include <thread>

#include "ortak/kurulum_ortami.hpp"
#include "uygulama/hiz_ayari.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Saat = std::chrono::steady_clock;

TEST(HizSiniriMetni, OyuncununYazdiklari) {
  struct Durum {
    const char* metin;
    std::optional<double> deger;  // none with `gecerli` false: refused
    bool gecerli;
  };
  for (const Durum& d : std::vector<Durum>{
           {"", std::nullopt, true},
           {"  \t", std::nullopt, true},
           {"2,5", 2.5, true},
           {" 10 ", 10, true},
           {"0.75", 0.75, true},
           {"0", std::nullopt, false},
           {"-1", std::nullopt, false},
           {"1e3", std::nullopt, false},
           {"1,2,3", std::nullopt, false},
           {",", std::nullopt, false},
           {"nan", std::nullopt, false},
           {"hızlı", std::nullopt, false},
           {"2000000", std::nullopt, false},
       }) {
    auto s = hiz_siniri_coz(d.metin);
    ASSERT_EQ(s.tamam(), d.gecerli) << d.metin;
    if (d.gecerli)
      EXPECT_EQ(*s, d.deger) << d.metin;
    else
      EXPECT_EQ(s.hata(),
                "Hız sınırı için 0'dan büyük bir sayı yaz (MB/sn) ya da alanı boş bırak.");
  }
}

class HizSiniriTest : public KurulumTest {
 protected:
  uint64_t sikisik(const Manifest& m) {
    uint64_t z = 0;
    for (const auto& d : m.dosyalar) {
      for (const auto& p : d.parcalar) z += p.z;
    }
    return z;
  }
  Cevap ayarla(const Json& arg) { return o.cagir("hiz_siniri_ayarla", arg); }
  // The final payload of each game, in the order given, from all events so far and to come.
  std::vector<std::string> sonlar(const std::vector<std::string>& oyunlar) {
    for (;;) {
      std::vector<std::string> turler;
      for (const auto& oyun : oyunlar) {
        for (const Json& e : o.kabuk.olaylar()) {
          const Json& y = e["yuk"];
          const std::string tur = y.value("tur", "");
          if (y.value("oyun", "") == oyun && tur != "ilerleme" && tur != "sirada")
            turler.push_back(tur);
        }
      }
      if (turler.size() >= oyunlar.size()) return turler;
      o.kabuk.olay_bekle(1s);
    }
  }
  fs::path dosya() const { return o.ev.veri() / "hiz_siniri.json"; }
};

TEST_F(HizSiniriTest, AyarKendiDosyasindaDurur) {
  GeciciKlasor kok;
  ASSERT_EQ(o.cagir("kurulum_koku_ayarla", {{"yol", kok.yol().string()}}).tur, Cevap::Tur::deger);
  const std::string ayarlar = oku(o.ev.veri() / "ayarlar.json");
  EXPECT_EQ(o.cagir("hiz_siniri_al").deger, nullptr);

  auto c = ayarla({{"sinir", " 1,5 "}});
  ASSERT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
  EXPECT_EQ(c.deger, 1.5);
  EXPECT_EQ(oku(dosya()), "{\n  \"mb_sn\": 1.5\n}");
  EXPECT_EQ(o.cagir("hiz_siniri_al").deger, 1.5);

  // Refused text and refused calls change nothing.
  EXPECT_EQ(ayarla({{"sinir", "çok"}}).tur, Cevap::Tur::hata);
  EXPECT_EQ(ayarla(Json::object()).tur, Cevap::Tur::red);
  EXPECT_EQ(ayarla({{"sinir", 2}}).tur, Cevap::Tur::red);
  EXPECT_EQ(o.cagir("hiz_siniri_al").deger, 1.5);

  c = ayarla({{"sinir", ""}});
  EXPECT_EQ(c.deger, nullptr);
  EXPECT_FALSE(fs::exists(dosya()));
  EXPECT_EQ(oku(o.ev.veri() / "ayarlar.json"), ayarlar);

  // A damaged file means no limit.
  for (const char* bozuk :
       {"{", "[1]", R"({"mb_sn":"2"})", R"({"mb_sn":-2})", R"({"mb_sn":1,"mb_sn":2})"}) {
    yaz(dosya(), bozuk);
    EXPECT_EQ(o.cagir("hiz_siniri_al").deger, nullptr) << bozuk;
  }
}

TEST_F(HizSiniriTest, IkiIsBirButceyiPaylasir) {
  auto a = yayinla("fernquarry", "1.0", {{"a.pak", rastgele(32 * kParca, 1)}});
  auto b = yayinla("glimmo", "1.0", {{"b.pak", rastgele(32 * kParca, 2)}});
  ASSERT_EQ(ayarla({{"sinir", "2"}}).tur, Cevap::Tur::deger);
  auto t0 = Saat::now();
  ASSERT_EQ(kur_baslat("fernquarry").tur, Cevap::Tur::deger);
  ASSERT_EQ(kur_baslat("glimmo").tur, Cevap::Tur::deger);
  EXPECT_EQ(sonlar({"fernquarry", "glimmo"}), (std::vector<std::string>{"bitti", "bitti"}));
  double sn = std::chrono::duration<double>(Saat::now() - t0).count();
  double hiz = static_cast<double>(sikisik(a) + sikisik(b)) / sn / kMegabayt;
  // 4 MiB at 2 MB/sn together: about two seconds, never much less.
  EXPECT_LE(hiz, 2 * 1.3) << sn << " s";
  EXPECT_GE(hiz, 2 / 20.0) << sn << " s";
}

TEST_F(HizSiniriTest, SurenIsDegisikligeUyar) {
  auto m = yayinla("fernquarry", "1.0", {{"a.pak", rastgele(32 * kParca, 3)}});
  ASSERT_EQ(ayarla({{"sinir", "0,25"}}).tur, Cevap::Tur::deger);
  auto t0 = Saat::now();
  ASSERT_EQ(kur_baslat("fernquarry").tur, Cevap::Tur::deger);
  // At 0.25 MB/sn the job would take eight seconds; the limit is lifted once bytes flow.
  for (;;) {
    auto olay = o.kabuk.olay_bekle();
    ASSERT_TRUE(olay);
    const Json& yuk = (*olay)["yuk"];
    if (yuk["tur"] != "ilerleme") FAIL() << olay->dump();
    if (yuk["indirilen"].get<uint64_t>() > 0) break;
  }
  ASSERT_EQ(ayarla({{"sinir", ""}}).tur, Cevap::Tur::deger);
  EXPECT_EQ(o.kabuk.son_olay_bekle("fernquarry")["tur"], "bitti");
  double sn = std::chrono::duration<double>(Saat::now() - t0).count();
  EXPECT_LT(sn, 0.5 * static_cast<double>(sikisik(m)) / (0.25 * kMegabayt));
}

TEST_F(HizSiniriTest, SurucuDeUyar) {
  auto m = yayinla("fernquarry", "1.0", {{"a.pak", rastgele(24 * kParca, 4)}});
  yaz(dosya(), R"({"mb_sn": 1})");
  std::map<std::string, std::string> ortam = {
      {"HOME", o.ev.kok().string()},
      {"XDG_DATA_HOME", (o.ev.kok() / "veri").string()},
      {"XDG_CACHE_HOME", (o.ev.kok() / "onbellek").string()},
      {"FQ_LAUNCHER_SUNUCU", o.sunucu.adres()}};
  auto t0 = Saat::now();
  auto r = surucu({"kur", R"({"oyun":"fernquarry","onar":false})"}, ortam);
  double sn = std::chrono::duration<double>(Saat::now() - t0).count();
  ASSERT_EQ(r.cikis, 0) << r.hata;
  double hiz = static_cast<double>(sikisik(m)) / sn / kMegabayt;
  EXPECT_LE(hiz, 1.3) << sn << " s";
  EXPECT_GE(hiz, 1 / 20.0) << sn << " s";
}

}  // namespace
