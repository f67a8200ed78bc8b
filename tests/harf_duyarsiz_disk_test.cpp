// Jobs on a disk that takes names differing only in case or Unicode form for one name, as
// macOS's default disk does: a small FUSE file system of the tests' own gives such a disk here.
// Where FUSE cannot be mounted (no /dev/fuse, no python3-fusepy) the tests say so and skip.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <set>
#include <thread>

#include "ortak/kurulum_ortami.hpp"

using namespace oskan;
using namespace oskan::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The file system mounted at `nokta`, mirroring `arka`, for the life of the object.
class HarfDuyarsizDisk {
 public:
  HarfDuyarsizDisk(const fs::path& arka, const fs::path& nokta) : nokta_(nokta) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      neden = "/dev/fuse is not available";
      return;
    }
    fs::create_directories(arka);
    fs::create_directories(nokta);
    struct stat ust {};
    ::stat(nokta.parent_path().c_str(), &ust);
    cocuk_ = ::fork();
    if (cocuk_ == 0) {
      ::execl("/usr/bin/python3", "python3", OSKAN_HARF_DUYARSIZ_FS, arka.c_str(), nokta.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200; ++i) {
      struct stat st {};
      if (::stat(nokta.c_str(), &st) == 0 && st.st_dev != ust.st_dev) {
        hazir = true;
        return;
      }
      int durum = 0;
      if (::waitpid(cocuk_, &durum, WNOHANG) == cocuk_) {
        cocuk_ = -1;
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    neden = "the FUSE file system did not mount (is python3-fusepy installed?)";
  }

  ~HarfDuyarsizDisk() {
    if (hazir) {
      std::string komut = "fusermount -u -z '" + nokta_.string() + "'";
      if (std::system(komut.c_str()) != 0) ::kill(cocuk_, SIGTERM);
    } else if (cocuk_ > 0) {
      ::kill(cocuk_, SIGTERM);
    }
    if (cocuk_ > 0) ::waitpid(cocuk_, nullptr, 0);
  }

  bool hazir = false;
  std::string neden;

 private:
  fs::path nokta_;
  pid_t cocuk_ = -1;
};

// The names in a folder as the disk keeps them.
std::set<std::string> adlar(const fs::path& klasor) {
  std::set<std::string> a;
  for (auto& e : fs::directory_iterator(klasor)) a.insert(e.path().filename());
  return a;
}

class HarfDuyarsizKurulum : public KurulumTest {
 protected:
  void SetUp() override {
    KurulumTest::SetUp();
    if (IsSkipped()) return;
    disk_.emplace(arka(), kok());
    if (!disk_->hazir) {
      std::cout << "[ ATLANDI ] case-insensitive disk: " << disk_->neden << "\n";
      GTEST_SKIP() << disk_->neden;
    }
  }
  void TearDown() override { disk_.reset(); }

  // The same files as the mounted disk shows them, with the spellings they were made with.
  fs::path arka() const { return o.ev.kok() / "arka"; }

  std::optional<HarfDuyarsizDisk> disk_;
};

}  // namespace

TEST_F(HarfDuyarsizKurulum, YalnizYazimiDegisenDosyaKalirVeYeniYaziminiAlir) {
  // Updates whose new version names a file in another spelling of the same name on this
  // disk, with the same bytes or with new ones: the file is there afterwards with the new
  // bytes and under the new spelling, the player's file beside it stays, and a repair finds
  // nothing to fetch.
  const std::string nfc =
      "kay\xC4\xB1t/\xC3\xA7"
      "ay.dat";  // "kayıt/çay.dat", composed
  const std::string nfd =
      "kay\xC4\xB1t/c\xCC\xA7"
      "ay.dat";  // the same, decomposed
  struct Durum {
    std::string eski, yeni;
    bool yeni_icerik;
  };
  const Durum tablo[] = {
      {"a.bin", "A.bin", false},
      {"a.bin", "A.bin", true},
      {"veri/Harita.dat", "veri/HARITA.dat", true},
      {nfc, nfd, false},
  };
  int surum = 0;
  for (const auto& d : tablo) {
    SCOPED_TRACE(d.eski + " -> " + d.yeni + (d.yeni_icerik ? ", new bytes" : ", same bytes"));
    fs::remove_all(kok() / "fernquarry");
    fs::remove(o.ev.veri() / "kurulumlar.json");
    const std::string eski_bayt = rastgele(2 * kParca + 7, 31);
    const std::string yeni_bayt = d.yeni_icerik ? rastgele(2 * kParca + 9, 32) : eski_bayt;
    yayinla("fernquarry", std::to_string(++surum), {{"oyun", "1", true}, {d.eski, eski_bayt}});
    ASSERT_EQ(kur("fernquarry")["tur"], "bitti");
    yaz(kok() / "fernquarry/oyuncu.sav", "kayıt");
    std::vector<OyunDosyasi> v2 = {{"oyun", "2", true}, {d.yeni, yeni_bayt}};
    yayinla("fernquarry", std::to_string(++surum), v2);
    auto son = kur("fernquarry");
    ASSERT_EQ(son["tur"], "bitti") << son.dump();
    agac_dogru(kok() / "fernquarry", v2);
    const fs::path yeni(d.yeni);
    const fs::path ust = arka() / "fernquarry" / fs::path(d.eski).parent_path();
    EXPECT_EQ(adlar(ust).count(yeni.filename().string()), 1u) << "the new spelling is on disk";
    EXPECT_EQ(adlar(ust).count(fs::path(d.eski).filename().string()), 0u);
    EXPECT_EQ(oku(kok() / "fernquarry/oyuncu.sav"), "kayıt");
    o.sunucu.kaydi_temizle();
    son = kur("fernquarry", true);
    ASSERT_EQ(son["tur"], "bitti") << son.dump();
    EXPECT_EQ(parca_istekleri(), 0u);
  }
}
