// Inputs that the fuzz targets' checks (tests/fuzz) caught, kept as ordinary cases: member
// names holding "/" must not pass for deeper places when repeated members are looked up.
#include <gtest/gtest.h>

#include "kurulum/manifest.hpp"
#include "ortak/yardimci.hpp"
#include "temel/json.hpp"
#include "uygulama/kayitlar.hpp"

using namespace oskan;
using namespace oskan::test;

namespace {

TEST(BulanikBulgular, YerlerdeEgikCizgiVeTildeKacirilir) {
  auto b = json_oku(R"({"a/b":{"c":1,"c":2},"x~y":[{"d":1,"d":2}],"a":{"b":{"c":3}}})");
  ASSERT_TRUE(b) << b.hata();
  EXPECT_EQ(b->yinelenen_yerler(), (std::set<std::string>{"/a~1b/c", "/x~0y/0/d"}));
  EXPECT_FALSE(b->yinelendi("/a/b/c"));
  EXPECT_EQ(json_yer_parcasi("~/a"), "~0~1a");
}

TEST(BulanikBulgular, OyunKimligindekiEgikCizgiBaskaKaydiBozmaz) {
  GeciciEv ev;
  // Record "a" carries an ignored member "b" with a repeated "klasor" inside it; that is not
  // record "a/b" repeating its "klasor".
  yaz(ev.veri() / "kurulumlar.json",
      R"({"a/b":{"klasor":"/x"},"a":{"klasor":"/y","b":{"klasor":1,"klasor":2}}})");
  auto k = kayitlari_oku();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k["a/b"].klasor, "/x");
  EXPECT_EQ(k["a"].klasor, "/y");

  // A record that really repeats a member still empties the file.
  yaz(ev.veri() / "kurulumlar.json",
      R"({"a/b":{"klasor":"/x","klasor":"/z"},"a":{"klasor":"/y"}})");
  EXPECT_TRUE(kayitlari_oku().empty());
}

TEST(BulanikBulgular, BilinmeyenAlanAdindakiEgikCizgiManifestiBozmaz) {
  const std::string h(64, 'a');
  const std::string govde =
      R"("bicim":1,"oyun":"fernquarry","platform":"macos","surum":"1.4.0","calistir":"a",)"
      R"("boyut":0,"indirme":0,"dosyalar":[{"yol":"a","boyut":0,"sha256":")" +
      h + R"(","parcalar":[]}])";
  // An unknown root member named like a deeper place, given twice, is ignored.
  auto m = manifest_oku(R"({"dosyalar/0/yol":1,"dosyalar/0/yol":2,)" + govde + "}");
  ASSERT_TRUE(m) << m.hata();
  EXPECT_EQ(m->dosyalar.at(0).yol, "a");
  // The real field given twice is still refused.
  auto iki = manifest_oku("{" + govde + R"(,"oyun":"fernquarry"})");
  ASSERT_FALSE(iki);
  EXPECT_EQ(iki.hata(), "duplicate field `oyun` at /");
}

}  // namespace
