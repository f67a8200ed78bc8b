// yer_al: the room a job would need, judged from sizes as the check stage judges before it
// hashes, and the free room of the disk it would write to.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "ortak/kurulum_ortami.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

class YerTest : public KurulumTest {
 protected:
  // The compressed size of the distinct chunks of the named files (all files when none).
  static uint64_t sikistirilmis(const Manifest& m, std::set<std::string> yollar) {
    std::set<std::string> gorulen;
    uint64_t toplam = 0;
    for (const Dosya& d : m.dosyalar) {
      if (!yollar.empty() && !yollar.count(d.yol)) continue;
      for (const Parca& p : d.parcalar) {
        if (gorulen.insert(p.h).second) toplam += p.z;
      }
    }
    return toplam;
  }

  Json yer() {
    auto c = o.cagir("yer_al", {{"oyun", "fernquarry"}});
    EXPECT_EQ(c.tur, Cevap::Tur::deger) << c.metin;
    return c.deger;
  }
};

TEST_F(YerTest, GuncellemeYalnizDegisenVeYeniDosyalariSayar) {
  const std::string a = rastgele(4 * kParca, 1), b = rastgele(3 * kParca, 2);
  const Manifest m10 = yayinla("fernquarry", "1.0", {{"a.pak", a}, {"b.pak", b}});
  // Not installed: every file, and the free room of the install root's disk, whose folder
  // does not exist yet.
  Json ilk = yer();
  EXPECT_EQ(ilk["gerekli"], a.size() + b.size());
  EXPECT_EQ(ilk["indirilecek"], sikistirilmis(m10, {})) << "every chunk, as stored on the server";
  ASSERT_TRUE(ilk["bos"].is_number());
  EXPECT_FALSE(fs::exists(kok()));
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");

  // 1.1 changes b.pak (same size) and adds c.pak; a.pak is the same.
  const std::string b2 = rastgele(3 * kParca, 3), c = rastgele(2 * kParca, 4);
  const Manifest m11 = yayinla("fernquarry", "1.1", {{"a.pak", a}, {"b.pak", b2}, {"c.pak", c}});
  EXPECT_EQ(yer()["gerekli"], b2.size() + c.size());
  // What the update downloads: the chunks 1.0 does not have (b.pak's and c.pak's).
  EXPECT_EQ(yer()["indirilecek"], sikistirilmis(m11, {"b.pak", "c.pak"}));
  EXPECT_LT(sikistirilmis(m11, {"b.pak", "c.pak"}), sikistirilmis(m11, {}));

  // What the staging folder already holds of a file is not needed again; a file gone from
  // its place is.
  const fs::path klasor = kok() / "fernquarry";
  yaz(klasor / ".launcher/yeni/c.pak", c.substr(0, kParca));
  fs::remove(klasor / "a.pak");
  EXPECT_EQ(yer()["gerekli"], a.size() + b2.size() + c.size() - kParca);

  struct statvfs v {};
  ASSERT_EQ(::statvfs(klasor.c_str(), &v), 0);
  // Free room moves with everything else on this disk; it is only checked to be near.
  double bos = static_cast<double>(v.f_bavail) * v.f_frsize;
  EXPECT_NEAR(yer()["bos"].get<double>(), bos, bos * 0.05 + 64 * 1024 * 1024);
}

TEST_F(YerTest, BilinmeyenOyunVeGecersizKimlik) {
  yayinla("fernquarry", "1.0", {{"a.pak", "x"}});
  auto c = o.cagir("yer_al", {{"oyun", "glimmo"}});
  EXPECT_EQ(c.metin, "Oyun katalogda bulunamadı.");
  c = o.cagir("yer_al", {{"oyun", "../x"}});
  EXPECT_EQ(c.metin, "Bu oyunun kimliği geçersiz; oyun kurulamaz.");
  EXPECT_EQ(o.cagir("yer_al").tur, Cevap::Tur::red);
}

}  // namespace
