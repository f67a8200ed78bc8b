// A full disk under the install root, through the headless driver: the job stops with the one
// full-disk sentence whatever operation hit it, keeps what it wrote in the staging folder, and a
// run after space was freed finishes with the right bytes, fetching only what was missing.
// A job that cannot fit is refused before it downloads anything, with the room it needs and the
// room there is. The install root is a small tmpfs mounted for the test (needs root; skipped
// where mounting is not permitted).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "ortak/oyun_yayini.hpp"
#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"
#include "temel/boyut_metni.hpp"
#include "uygulama/kayitlar.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kParca = 64 * 1024;
constexpr const char* kDoluMesaj = "Diskte yeterli boş yer yok. Yer açıp tekrar dene.";

class DiskDoluTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key";
    a = rastgele(24 * kParca, 31);  // 1.5 MiB
    b = rastgele(32 * kParca, 32);  // 2 MiB
    surum_yayinla(agac(), "fernquarry", "1.0",
                  {{"oyun", "#!/bin/sh\n", true}, {"veri/a.pak", a}, {"veri/b.pak", b}}, kParca);
    katalog_yaz(agac(), Json::array({kurulu_oyun("fernquarry", "1.0")}));
    ortam = {{"HOME", ev.kok().string()},
             {"XDG_DATA_HOME", (ev.kok() / "veri").string()},
             {"XDG_CACHE_HOME", (ev.kok() / "onbellek").string()},
             {"FQ_LAUNCHER_SUNUCU", sunucu.adres()}};
    fs::create_directories(disk());
    yaz(ev.veri() / "ayarlar.json", Json{{"kurulum_koku", disk().string()}}.dump());
  }

  void TearDown() override {
    if (bagli) ::umount2(disk().c_str(), MNT_DETACH);
  }

  // Mounts the tmpfs with the options given; skips the test where that is not permitted.
  bool bagla(const std::string& secenekler) {
    if (::mount("tmpfs", disk().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, secenekler.c_str()) != 0) {
      int e = errno;
      if (e == EPERM || e == EACCES) return false;
      ADD_FAILURE() << "mount: " << std::strerror(e);
      return false;
    }
    bagli = true;
    return true;
  }
  void yeniden_bagla(const std::string& secenekler) {
    ASSERT_EQ(::mount("tmpfs", disk().c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                      secenekler.c_str()),
              0)
        << std::strerror(errno);
  }

  uint64_t bos() const {
    struct statvfs v {};
    EXPECT_EQ(::statvfs(disk().c_str(), &v), 0);
    return static_cast<uint64_t>(v.f_bavail) * v.f_frsize;
  }
  static std::string yer_mesaji(uint64_t gerekli, uint64_t bos) {
    return "Diskte yeterli boş yer yok: " + boyut_metni(gerekli) + " gerekli, " + boyut_metni(bos) +
           " boş.";
  }

  fs::path agac() const { return ev.kok() / "sunucu"; }
  fs::path disk() const { return ev.kok() / "disk"; }
  fs::path klasor() const { return disk() / "fernquarry"; }
  fs::path hazirlik() const { return klasor() / ".launcher/yeni"; }
  std::vector<std::string> kur_arg() const {
    return {"kur", R"({"oyun":"fernquarry","onar":false})"};
  }
  size_t parca_istekleri() {
    size_t n = 0;
    for (const auto& i : sunucu.istekler()) n += i.yol.find("/parca/") != std::string::npos;
    return n;
  }

  // The failed run: exit 1, the sentence alone on stderr and in the final payload; the game's
  // folder has no game file and no local manifest, and the record has no version.
  void dolu_hatasi(const SurecSonucu& r, const std::string& mesaj = kDoluMesaj) {
    EXPECT_EQ(r.cikis, 1);
    EXPECT_EQ(r.hata, mesaj + "\n");
    Json son = Json{{"oyun", "fernquarry"}, {"tur", "hata"}, {"mesaj", mesaj}};
    EXPECT_NE(r.cikti.find(son.dump()), std::string::npos) << r.cikti;
    for (const char* y : {"oyun", "veri/a.pak", "veri/b.pak", ".launcher/manifest.json"}) {
      EXPECT_FALSE(fs::exists(klasor() / y)) << y;
    }
    auto kayitlar = kayitlari_oku();
    ASSERT_EQ(kayitlar.count("fernquarry"), 1u);
    EXPECT_FALSE(kayitlar["fernquarry"].surum.has_value());
  }
  void dogru_kuruldu(const SurecSonucu& r) {
    ASSERT_EQ(r.cikis, 0) << r.hata;
    EXPECT_NE(r.cikti.find(R"({"oyun":"fernquarry","tur":"bitti","surum":"1.0"})"),
              std::string::npos);
    EXPECT_EQ(oku(klasor() / "oyun"), "#!/bin/sh\n");
    EXPECT_TRUE(oku(klasor() / "veri/a.pak") == a);
    EXPECT_TRUE(oku(klasor() / "veri/b.pak") == b);
    EXPECT_FALSE(fs::exists(hazirlik()));
  }

  GeciciEv ev;
  TestSunucusu sunucu{ev.kok() / "sunucu"};
  std::map<std::string, std::string> ortam;
  std::string a, b;
  bool bagli = false;
};

TEST_F(DiskDoluTest, YazarkenDolanDiskYerAcilincaKaldigiYerdenSurer) {
  // Room for the game of 3.5 MiB when the job starts; then, with the first chunk request,
  // something else takes 6 of the 8 MiB: "oyun" and a.pak fit, b.pak is cut.
  if (!bagla("size=8m")) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  std::atomic<bool> dolduruldu{false};
  sunucu.isleyici([&](const std::string& yol) -> std::optional<TestYaniti> {
    if (yol.find("/parca/") != std::string::npos && !dolduruldu.exchange(true)) {
      yaz(disk() / "dolgu", std::string(6 << 20, 'x'));
    }
    return std::nullopt;
  });
  auto r = surucu(kur_arg(), ortam);
  dolu_hatasi(r);

  // What was written stays staged: the finished files whole. b.pak's room was asked for whole
  // before its first chunk was written, so the full disk showed before any of its bytes.
  EXPECT_EQ(oku(hazirlik() / "oyun"), "#!/bin/sh\n");
  EXPECT_TRUE(oku(hazirlik() / "veri/a.pak") == a);
  std::string yazilan = oku(hazirlik() / "veri/b.pak");
  EXPECT_TRUE(yazilan.empty()) << yazilan.size() << " bytes of b.pak written on a full disk";

  // A second try on the still full disk is refused before any download, for the rest of
  // b.pak, and loses nothing.
  sunucu.kaydi_temizle();
  auto tekrar = surucu(kur_arg(), ortam);
  EXPECT_TRUE(oku(hazirlik() / "veri/a.pak") == a);
  uint64_t korunan = fs::file_size(hazirlik() / "veri/b.pak") / kParca;
  EXPECT_GE(korunan, yazilan.size() / kParca);
  dolu_hatasi(tekrar, yer_mesaji(b.size() - korunan * kParca, bos()));
  EXPECT_EQ(parca_istekleri(), 0u);

  fs::remove(disk() / "dolgu");
  sunucu.kaydi_temizle();
  dogru_kuruldu(surucu(kur_arg(), ortam));
  // Only the chunks of b.pak after its whole staged chunks were fetched.
  EXPECT_EQ(parca_istekleri(), b.size() / kParca - korunan);
}

TEST_F(DiskDoluTest, YerYetmeyenIsHicIndirmedenDurur) {
  // 2 MiB for a game of 3.5 MiB.
  if (!bagla("size=2m")) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const uint64_t gerekli = 10 + a.size() + b.size();
  auto yer = surucu({"yer_al", R"({"oyun":"fernquarry"})"}, ortam);
  ASSERT_EQ(yer.cikis, 0) << yer.hata;
  const Json yer_degeri = json_oku(yer.cikti)->deger;
  EXPECT_EQ(yer_degeri["gerekli"], gerekli);
  EXPECT_EQ(yer_degeri["bos"], bos());

  auto r = surucu(kur_arg(), ortam);
  dolu_hatasi(r, yer_mesaji(gerekli, bos()));
  EXPECT_EQ(r.hata, "Diskte yeterli boş yer yok: 3,5 MB gerekli, 2,0 MB boş.\n");
  EXPECT_EQ(parca_istekleri(), 0u);
  for (const auto& e : fs::recursive_directory_iterator(hazirlik())) {
    EXPECT_FALSE(e.is_regular_file()) << e.path();
  }

  yeniden_bagla("size=8m");
  dogru_kuruldu(surucu(kur_arg(), ortam));
}

TEST_F(DiskDoluTest, DugumlerBitinceAyniCumle) {
  // Room for bytes but not for more files or folders: the root, the game's folder, .launcher,
  // yeni and a few staged entries, then creating one fails with ENOSPC.
  if (!bagla("size=16m,nr_inodes=6")) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  dolu_hatasi(surucu(kur_arg(), ortam));
  yeniden_bagla("size=16m,nr_inodes=1000");
  dogru_kuruldu(surucu(kur_arg(), ortam));
}

}  // namespace
