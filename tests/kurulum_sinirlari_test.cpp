// What a job must not do at the edges of the install folder and of the server's answers: write
// through a staged file that has a second name outside, remove a player's file where the new
// version needs a folder, refuse a chunk object stored otherwise than the manifest counted, or
// sit out a retry wait after a cancel; and a version whose paths meet on macOS's disk is
// refused before anything is fetched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "kurulum/ozet.hpp"
#include "ortak/kurulum_ortami.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST_F(KurulumTest, HazirliktakiSertBaglantiDisariYazdirmaz) {
  // A hard link in the staging area to a file outside: the repair and the update that stage
  // that path write the game's bytes into a file of their own, and the outside file keeps its
  // bytes. Both a file of several chunks (scanned, cut and appended to) and an empty one
  // (truncated) are tried.
  std::string veri = rastgele(3 * kParca, 21);
  std::vector<OyunDosyasi> v1 = {{"oyun", "1", true}, {"veri/f2.bin", veri}, {"bos.txt", "x"}};
  yayinla("fernquarry", "1.0", v1);
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  const fs::path klasor = kok() / "fernquarry";
  const fs::path tez = o.ev.kok() / "tez.txt";
  const std::string tezin = "oyuncunun tezi, yerinde kalmalı";

  auto bagla = [&](const std::string& yol) {
    yaz(tez, tezin);
    fs::create_directories((klasor / ".launcher/yeni" / yol).parent_path());
    fs::remove(klasor / ".launcher/yeni" / yol);
    ASSERT_EQ(::link(tez.c_str(), (klasor / ".launcher/yeni" / yol).c_str()), 0);
  };
  // Repair, with the game's copy damaged.
  bagla("veri/f2.bin");
  yaz(klasor / "veri/f2.bin", rastgele(3 * kParca, 22));
  auto son = kur("fernquarry", true);
  ASSERT_EQ(son["tur"], "bitti") << son.dump();
  EXPECT_EQ(oku(tez), tezin);
  agac_dogru(klasor, v1);

  // Update: the empty file is new in the version, the large one changed.
  std::vector<OyunDosyasi> v2 = {
      {"oyun", "2", true}, {"veri/f2.bin", rastgele(3 * kParca, 23)}, {"bos.txt", ""}};
  yayinla("fernquarry", "2.0", v2);
  for (const char* yol : {"veri/f2.bin", "bos.txt"}) {
    SCOPED_TRACE(yol);
    bagla(yol);
    son = kur("fernquarry");
    ASSERT_EQ(son["tur"], "bitti") << son.dump();
    EXPECT_EQ(oku(tez), tezin);
    agac_dogru(klasor, v2);
    // Back to 1.0 on disk for the next round.
    fs::remove_all(klasor);
    fs::remove(o.ev.veri() / "kurulumlar.json");
    yayinla("fernquarry", "1.0", v1);
    ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
    yayinla("fernquarry", "2.0", v2);
  }
}

TEST_F(KurulumTest, KlasorGerekenYerdekiOyuncuDosyasiKalir) {
  // The new version has "mods/a.pak" where the player keeps a file "mods" of their own: the
  // update stops with the folder message, the player's file and the old version stay.
  auto v1 = yayinla("fernquarry", "1.0", {{"oyun", "1", true}});
  ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
  const fs::path klasor = kok() / "fernquarry";
  yaz(klasor / "mods", "oyuncunun mod listesi");
  yayinla("fernquarry", "2.0", {{"oyun", "2", true}, {"mods/a.pak", "pak"}});
  auto son = kur("fernquarry");
  EXPECT_EQ(son["mesaj"], "Klasör oluşturulamadı: Not a directory (os error 20)") << son.dump();
  EXPECT_EQ(oku(klasor / "mods"), "oyuncunun mod listesi");
  EXPECT_EQ(oku(klasor / ".launcher/manifest.json"), manifest_yaz(v1));
  EXPECT_EQ(kurulumlar()["fernquarry"]["surum"], "1.0");
}

TEST_F(KurulumTest, ParcaNesnesiBaskaBicimdeSaklanabilir) {
  // The same chunk stored as two frames, or uncompressed in one, and so longer than the
  // manifest's compressed size: its bytes are right, so it is taken at the first request.
  std::string veri = rastgele(3 * kParca, 24);
  auto m = yayinla("fernquarry", "1.0", {{"veri.pak", veri}});
  const Parca& p = m.dosyalar[0].parcalar[1];
  const std::string yol = "/fernquarry/parca/" + p.h.substr(0, 2) + "/" + p.h + ".zst";
  const std::string parca = veri.substr(kParca, kParca);
  const std::pair<std::string, const char*> tablo[] = {
      {sikistir(parca.substr(0, 100)) + sikistir(parca.substr(100)), "two frames"},
      {sikistir(parca.substr(0, kParca / 2)) + sikistir(parca.substr(kParca / 2)) + sikistir(""),
       "three frames, the last empty"},
  };
  for (const auto& [govde, neden] : tablo) {
    SCOPED_TRACE(neden);
    ASSERT_GT(govde.size(), p.z);
    fs::remove_all(kok() / "fernquarry");
    fs::remove(o.ev.veri() / "kurulumlar.json");
    o.sunucu.yanit(yol, TestYaniti{200, govde});
    o.sunucu.kaydi_temizle();
    auto son = kur("fernquarry");
    ASSERT_EQ(son["tur"], "bitti") << son.dump();
    EXPECT_EQ(oku(kok() / "fernquarry/veri.pak"), veri);
    EXPECT_EQ(o.sunucu.istek_sayisi(yol), 1u);
  }
  // Past any object of the chunk: cut off and refused.
  o.sunucu.yanit(yol, TestYaniti{200, std::string(2 * kParca, 'x')});
  fs::remove_all(kok() / "fernquarry");
  fs::remove(o.ev.veri() / "kurulumlar.json");
  EXPECT_EQ(kur("fernquarry")["mesaj"], "İndirme başarısız oldu. İndirilen parça bozuk çıktı.");
}

TEST_F(KurulumTest, YenidenDenemeBeklerkenIptalHemenBiter) {
  // A chunk the server keeps failing, with waits of seconds between the tries: a cancel in
  // the wait ends the job at once, not at the end of the wait.
  o.tablo.baglam().is_ayarlari.yeniden_deneme_tabani = 2s;
  auto m = yayinla("fernquarry", "1.0", {{"veri.pak", rastgele(kParca, 25)}});
  const Parca& p = m.dosyalar[0].parcalar[0];
  const std::string yol = "/fernquarry/parca/" + p.h.substr(0, 2) + "/" + p.h + ".zst";
  o.sunucu.yanit(yol, TestYaniti{503, ""});
  ASSERT_EQ(kur_baslat("fernquarry").tur, Cevap::Tur::deger);
  for (int i = 0; i < 500 && o.sunucu.istek_sayisi(yol) == 0; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(o.sunucu.istek_sayisi(yol), 1u);
  std::this_thread::sleep_for(200ms);  // well into the first wait of 4 s
  auto once = std::chrono::steady_clock::now();
  ASSERT_EQ(o.cagir("iptal", {{"oyun", "fernquarry"}}).tur, Cevap::Tur::deger);
  auto son = o.kabuk.son_olay_bekle("fernquarry");
  EXPECT_EQ(json_yaz(son), R"({"oyun":"fernquarry","tur":"iptal"})");
  EXPECT_LT(std::chrono::steady_clock::now() - once, 1s);
  EXPECT_EQ(o.sunucu.istek_sayisi(yol), 1u) << "no try after the cancel";
}

TEST_F(KurulumTest, MacOSDiskindeBulusanYollarIndirmedenReddedilir) {
  // Two paths that are one name on macOS's disk: refused on every disk, before any chunk is
  // asked for, with the version's message rather than an endless "try again".
  auto m = yayinla("fernquarry", "1.0", {{"x.bin", "kucuk"}, {"y.bin", "buyuk"}});
  m.dosyalar[1].yol = "X.bin";
  imzali_yaz(agac() / manifest_yolu("fernquarry", "1.0"), manifest_yaz(m));
  o.sunucu.kaydi_temizle();
  auto c = kur_baslat("fernquarry");
  EXPECT_EQ(c.tur, Cevap::Tur::hata);
  EXPECT_EQ(c.metin, "Sürüm bilgisi geçersiz: X.bin");
  EXPECT_EQ(parca_istekleri(), 0u);
  EXPECT_FALSE(fs::exists(kok() / "fernquarry/x.bin"));
}
