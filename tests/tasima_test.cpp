// Moving an installed game (tasi) and adopting a copy already on disk (kurulum_ekle), through
// the headless driver against a real local server: the record follows the folder, the player's
// files come along or stay alone, a folder another game uses is refused, and a move killed at
// any moment leaves the records naming one complete copy. The move across file systems runs
// between two small tmpfs mounts (needs root; skipped where mounting is not permitted).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "kurulum/ozet.hpp"
#include "ortak/oyun_yayini.hpp"
#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kParca = 64 * 1024;
constexpr const char* kKayit = "kayitlar/dunya.sav";  // the player's own file

class TasimaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    ortam = {{"HOME", ev.kok().string()},
             {"XDG_DATA_HOME", (ev.kok() / "veri").string()},
             {"XDG_CACHE_HOME", (ev.kok() / "onbellek").string()},
             {"FQ_LAUNCHER_SUNUCU", sunucu.adres()}};
  }
  void TearDown() override {
    for (auto it = baglananlar.rbegin(); it != baglananlar.rend(); ++it) {
      ::umount2(it->c_str(), MNT_DETACH);
    }
  }

  void yayinla(const std::vector<OyunDosyasi>& dosyalar) {
    dosyalar_ = dosyalar;
    manifest = surum_yayinla(agac(), "fernquarry", "1.0", dosyalar, kParca);
    katalog_yaz(agac(), Json::array({kurulu_oyun("fernquarry", "1.0", "FernQuarry"),
                                     kurulu_oyun("glimmo", "1.0", "Glimmo")}));
  }
  void kur_ve_kayit_ekle() {
    auto r = surucu({"kur", R"({"oyun":"fernquarry","onar":false})"}, ortam);
    ASSERT_EQ(r.cikis, 0) << r.hata;
    yaz(klasor() / kKayit, "oyuncunun kaydı");
  }
  // A tmpfs at `yol`; false where mounting is not permitted.
  bool bagla(const fs::path& yol, const std::string& secenekler) {
    fs::create_directories(yol);
    if (::mount("tmpfs", yol.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, secenekler.c_str()) != 0) {
      if (errno == EPERM || errno == EACCES) return false;
      ADD_FAILURE() << "mount: " << std::strerror(errno);
      return false;
    }
    baglananlar.push_back(yol);
    return true;
  }
  void kok_ayarla(const fs::path& kok) {
    auto r = surucu({"kurulum_koku_ayarla", Json{{"yol", kok.string()}}.dump()}, ortam);
    ASSERT_EQ(r.cikis, 0) << r.hata;
  }

  fs::path agac() const { return ev.kok() / "sunucu"; }
  fs::path klasor() const { return fs::path(kayitlari_oku().at("fernquarry").klasor); }
  SurecSonucu tasi(const fs::path& yol) {
    return surucu({"tasi", Json{{"oyun", "fernquarry"}, {"yol", yol.string()}}.dump()}, ortam);
  }
  size_t parca_istekleri() {
    size_t n = 0;
    for (const auto& i : sunucu.istekler()) n += i.yol.find("/parca/") != std::string::npos;
    return n;
  }

  // The folder the record names holds every file of the game with its bytes, and the
  // player's file.
  void kayittaki_kopya_tam() {
    const fs::path k = klasor();
    for (const auto& d : manifest.dosyalar) {
      auto ozet = dosya_ozeti(k / d.yol, nullptr, std::atomic<bool>{false});
      ASSERT_TRUE(ozet) << k / d.yol;
      EXPECT_EQ(*ozet, d.sha256) << d.yol;
    }
    EXPECT_EQ(oku(k / kKayit), "oyuncunun kaydı");
    EXPECT_TRUE(fs::is_regular_file(k / ".launcher/manifest.json"));
  }

  GeciciEv ev;
  TestSunucusu sunucu{ev.kok() / "sunucu"};
  std::map<std::string, std::string> ortam;
  std::vector<OyunDosyasi> dosyalar_;
  Manifest manifest;
  std::vector<fs::path> baglananlar;
};

TEST_F(TasimaTest, AyniDisktekiKlasoreTasirKayitIzler) {
  yayinla({{"oyun", "#!/bin/sh\n", true}, {"veri/a.pak", rastgele(5 * kParca, 1)}});
  kur_ve_kayit_ekle();
  const fs::path eski = klasor();
  const fs::path yeni_yer = ev.kok() / "Diger Disk";
  fs::create_directories(yeni_yer);

  auto r = tasi(yeni_yer);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(json_oku(r.cikti)->deger, (Json{{"klasor", (yeni_yer / "FernQuarry").string()}}));
  EXPECT_EQ(klasor(), yeni_yer / "FernQuarry");
  EXPECT_FALSE(fs::exists(eski));
  EXPECT_FALSE(fs::exists(yeni_yer / ".FernQuarry.tasiniyor"));
  kayittaki_kopya_tam();
  EXPECT_EQ(fs::status(klasor() / "oyun").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);

  // The game is complete where it went: an update check there downloads nothing.
  sunucu.kaydi_temizle();
  auto liste = surucu({"kurulumlar_al"}, ortam);
  EXPECT_EQ(json_oku(liste.cikti)->deger["fernquarry"]["tamam"], true);
  ASSERT_EQ(surucu({"kur", R"({"oyun":"fernquarry","onar":false})"}, ortam).cikis, 0);
  EXPECT_EQ(parca_istekleri(), 0u);
}

TEST_F(TasimaTest, TasimaninRedleri) {
  yayinla({{"oyun", "#!/bin/sh\n", true}});
  const fs::path hedef = ev.kok() / "hedef";
  fs::create_directories(hedef / "FernQuarry");
  EXPECT_EQ(tasi(hedef).hata, "Oyun kurulu değil.\n");
  kur_ve_kayit_ekle();
  const fs::path eski = klasor();

  struct Durum {
    fs::path yol;
    std::string mesaj;
  };
  for (const Durum& d : std::vector<Durum>{
           {ev.kok() / "yok", "Geçerli bir klasör seç."},
           {"göreli", "Geçerli bir klasör seç."},
           {hedef, "Seçilen klasörde aynı adlı bir klasör var: " + (hedef / "FernQuarry").string()},
           {eski.parent_path(), "Oyun zaten bu klasörde."},
           {eski / "kayitlar", "Oyun kendi klasörünün içine taşınamaz."},
       }) {
    auto r = tasi(d.yol);
    EXPECT_EQ(r.cikis, 1) << d.yol;
    EXPECT_EQ(r.hata, d.mesaj + "\n") << d.yol;
  }
  auto eksik = surucu({"tasi", R"({"oyun":"fernquarry"})"}, ortam);
  EXPECT_EQ(eksik.cikis, 2);

  fs::remove_all(hedef / "FernQuarry");
  {
    // A job of another process holds the game.
    auto kilit = is_kilidi_al("fernquarry");
    ASSERT_TRUE(kilit);
    EXPECT_EQ(tasi(hedef).hata, "Önce süren işlemi durdur.\n");
  }
  {
    // The game runs from its folder.
    CalisanSurec oyun("/bin/sh",
                      {"-c", "cd \"$1\" && exec sleep 30", "sh", (eski / "kayitlar").string()});
    for (int i = 0; i < 100 && fs::read_symlink("/proc/" + std::to_string(oyun.pid()) + "/cwd") !=
                                   eski / "kayitlar";
         ++i) {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(tasi(hedef).hata, "Oyun açıkken taşınamaz. Önce oyunu kapat.\n");
    oyun.sinyal(SIGKILL);
    oyun.bekle();
  }
  EXPECT_EQ(klasor(), eski);
  kayittaki_kopya_tam();
  EXPECT_TRUE(fs::is_empty(hedef));
}

TEST_F(TasimaTest, BaskaDiskeTasirkenOldurulunceKayitTamKopyayiGosterir) {
  const fs::path a = ev.kok() / "a", b = ev.kok() / "b";
  if (!bagla(a, "size=96m") || !bagla(b, "size=96m")) {
    GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  }
  yayinla({{"oyun", "#!/bin/sh\n", true},
           {"veri/1.pak", rastgele(160 * kParca, 1)},
           {"veri/2.pak", rastgele(160 * kParca, 2)},
           {"veri/3.pak", rastgele(160 * kParca, 3)}});
  kok_ayarla(a);
  kur_ve_kayit_ekle();
  const fs::path eski = klasor();
  const fs::path yapim = b / ".FernQuarry.tasiniyor";

  // Killed while the copy is being built or checked: the old folder is whole and named.
  CalisanSurec s(OSKAN_SURUCU, {"tasi", Json{{"oyun", "fernquarry"}, {"yol", b.string()}}.dump()},
                 ortam);
  bool goruldu = false;
  for (int i = 0; i < 20000 && !goruldu; ++i) {
    goruldu = fs::exists(yapim);
    if (!goruldu) std::this_thread::sleep_for(100us);
  }
  s.sinyal(SIGKILL);
  auto r = s.bekle();
  ASSERT_TRUE(goruldu) << r.hata;
  kayittaki_kopya_tam();

  // The next move finishes: one copy, on the other disk, named by the record. (Killed in the
  // moment between the copy's rename and the record's update, the finished copy stands beside
  // the named one and the player removes it; the named one is whole all the same.)
  if (klasor() == eski) {
    fs::remove_all(b / "FernQuarry");
    auto tekrar = tasi(b);
    ASSERT_EQ(tekrar.cikis, 0) << tekrar.hata;
    EXPECT_FALSE(fs::exists(eski));
  }
  EXPECT_EQ(klasor(), b / "FernQuarry");
  EXPECT_FALSE(fs::exists(yapim));
  kayittaki_kopya_tam();
}

TEST_F(TasimaTest, MevcutKopyaEklenirYalnizBozukVeEksikIndirilir) {
  const std::string iyi = rastgele(8 * kParca, 4), bozuk = rastgele(8 * kParca, 5);
  yayinla({{"oyun", "#!/bin/sh\n", true},
           {"veri/iyi.pak", iyi},
           {"veri/bozuk.pak", bozuk},
           {"veri/eksik.pak", rastgele(4 * kParca, 6)}});
  // A copy from before the system was reinstalled: no record, no local manifest.
  const fs::path kopya = ev.kok() / "Eski Oyunlar" / "FernQuarry";
  yaz(kopya / "oyun", "#!/bin/sh\n");
  yaz(kopya / "veri/iyi.pak", iyi);
  std::string hasarli = bozuk;
  hasarli[3 * kParca + 7] ^= 1;
  yaz(kopya / "veri/bozuk.pak", hasarli);
  yaz(kopya / kKayit, "oyuncunun kaydı");

  auto r = surucu(
      {"kurulum_ekle", Json{{"oyun", "fernquarry"}, {"yol", kopya.string() + "/"}}.dump()}, ortam);
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_NE(r.cikti.find(R"({"oyun":"fernquarry","tur":"bitti","surum":"1.0"})"),
            std::string::npos);
  EXPECT_EQ(klasor(), kopya);
  kayittaki_kopya_tam();
  // The damaged chunk and the missing file's four, nothing else: the damaged file's other
  // chunks came from the disk.
  EXPECT_EQ(parca_istekleri(), 1u + 4u);
  for (const auto& i : sunucu.istekler()) {
    if (i.yol.find("/parca/") == std::string::npos) continue;
    for (const auto& p : manifest.dosyalar[1].parcalar)
      EXPECT_EQ(i.yol.find(p.h), std::string::npos);
  }
}

TEST_F(TasimaTest, EklemeninRedleri) {
  yayinla({{"oyun", "#!/bin/sh\n", true}});
  kur_ve_kayit_ekle();
  const fs::path fern = klasor();
  const fs::path bos = ev.kok() / "bos";
  fs::create_directories(bos);
  auto ekle = [&](const std::string& oyun, const fs::path& yol) {
    return surucu({"kurulum_ekle", Json{{"oyun", oyun}, {"yol", yol.string()}}.dump()}, ortam);
  };
  // Glimmo's own copy, in a folder holding FernQuarry's local manifest.
  fs::path baska = ev.kok() / "baska";
  fs::create_directories(baska / ".launcher");
  fs::copy_file(fern / ".launcher/manifest.json", baska / ".launcher/manifest.json");

  struct Durum {
    std::string oyun;
    fs::path yol;
    std::string mesaj;
  };
  for (const Durum& d : std::vector<Durum>{
           {"glimmo", fern, "Bu klasörü başka bir oyun kullanıyor: " + fern.string()},
           {"glimmo", baska, "Bu klasörü başka bir oyun kullanıyor: " + baska.string()},
           {"fernquarry", bos, "Bu oyun zaten kurulu. Önce kaldır ya da taşı."},
           {"glimmo", ev.kok() / "yok", "Geçerli bir klasör seç."},
       }) {
    auto r = ekle(d.oyun, d.yol);
    EXPECT_EQ(r.cikis, 1) << d.yol;
    EXPECT_EQ(r.hata, d.mesaj + "\n") << d.yol;
  }
  auto kayitlar = kayitlari_oku();
  EXPECT_EQ(kayitlar.size(), 1u);
  EXPECT_EQ(kayitlar.at("fernquarry").klasor, fern.string());
  EXPECT_EQ(surucu({"kurulum_ekle", R"({"oyun":"glimmo"})"}, ortam).cikis, 2);
}

}  // namespace
