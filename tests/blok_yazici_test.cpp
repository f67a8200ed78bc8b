// The block writer: bytes appended in pieces of any size, from any length the file already
// has, land in the file exactly and the file ends at its last byte, on the system's temporary
// folder and on a tmpfs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <numeric>

#include "ortak/oyun_yayini.hpp"
#include "ortak/yardimci.hpp"
#include "temel/blok_yazici.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

struct Durum {
  const char* ad;
  size_t onceki;  // bytes the file holds before
  std::vector<size_t> parcalar;
};

const Durum kDurumlar[] = {
    {"a small file", 0, {10}},
    {"nothing appended", 0, {}},
    {"pieces across block and buffer ends", 0, {4095, 1, 300000, 400000, 7}},
    {"exactly one buffer", 0, {512 << 10}},
    {"several buffers in one piece", 0, {(3 << 20) + 5}},
    {"resumed inside a block", 5000, {100, 9000}},
    {"resumed on a block's end", 8192, {600000}},
    {"resumed, nothing appended", 5000, {}},
};

void dene(const fs::path& klasor) {
  uint32_t tohum = 1;
  for (const Durum& d : kDurumlar) {
    SCOPED_TRACE(d.ad);
    const fs::path yol = klasor / "dosya";
    const std::string once = rastgele(d.onceki, tohum++);
    yaz(yol, once);
    const size_t toplam = std::accumulate(d.parcalar.begin(), d.parcalar.end(), size_t{0});
    const std::string eklenen = rastgele(toplam, tohum++);

    int fd = ::open(yol.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    BlokYazici b;
    ASSERT_EQ(b.baslat(fd, once.size(), once.size() + toplam), 0);
    size_t konum = 0;
    for (size_t n : d.parcalar) {
      ASSERT_EQ(b.ekle(std::string_view(eklenen).substr(konum, n)), 0);
      konum += n;
    }
    EXPECT_EQ(b.uzunluk(), once.size() + toplam);
    ASSERT_EQ(b.bitir(), 0);
    ::close(fd);
    EXPECT_TRUE(oku(yol) == once + eklenen) << "the file holds other bytes";
    EXPECT_EQ(fs::file_size(yol), once.size() + toplam);
  }
}

TEST(BlokYazici, ParcalarDosyayaAynenEklenir) {
  GeciciKlasor k;
  dene(k.yol());
}

TEST(BlokYazici, TmpfsUzerindeDeAynenEklenir) {
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm here";
  const fs::path klasor = fs::path("/dev/shm") / ("oskan-blok-" + std::to_string(::getpid()));
  fs::create_directories(klasor);
  dene(klasor);
  fs::remove_all(klasor);
}

// A descriptor the file cannot be written through reports the errno, at the latest when the
// last bytes are written.
TEST(BlokYazici, YazilamayanDosyaHataVerir) {
  GeciciKlasor k;
  yaz(k / "dosya", "abc");
  int fd = ::open((k / "dosya").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  BlokYazici b;
  ASSERT_EQ(b.baslat(fd, 3, 10), 0);
  int hata = b.ekle("defg");
  if (hata == 0) hata = b.bitir();
  EXPECT_EQ(hata, EBADF);
  ::close(fd);
  EXPECT_EQ(oku(k / "dosya"), "abc");
}

}  // namespace
