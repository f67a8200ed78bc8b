// The block writer: bytes appended in pieces of any size, from any length the file already
// has, copied or written from memory laid as in the file, land in the file exactly and the file
// ends at its last byte, on the system's temporary folder and on a tmpfs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
  // Each piece in memory as far past a block boundary as its place in the file, as the
  // download stage lays chunks: whole blocks then go from the piece's own memory.
  bool yerinde = false;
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
    {"laid as in the file", 0, {4095, 1, 300000, 400000, 7, 70000}, true},
    {"laid as in the file, across buffer ends",
     0,
     {(512 << 10) - 4096 + 10, 600000, (3 << 20) + 5},
     true},
    {"laid as in the file, too short to go on their own", 0, {70000, 65535, 4097, 65536}, true},
    {"laid as in the file, resumed inside a block", 5000, {100, 9000, 200000, 70001}, true},
};

// A copy of the bytes starting `kayma` bytes past a block boundary in memory.
struct Yerinde {
  static constexpr size_t kBlok = BlokYazici::kBlok;
  Yerinde(std::string_view s, size_t kayma)
      : taban(static_cast<char*>(
            std::aligned_alloc(kBlok, (kayma + s.size()) / kBlok * kBlok + kBlok))),
        veri(taban.get() + kayma, s.size()) {
    std::memcpy(taban.get() + kayma, s.data(), s.size());
  }
  HamBellek taban;
  std::string_view veri;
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
      const std::string_view parca = std::string_view(eklenen).substr(konum, n);
      if (d.yerinde) {
        Yerinde y(parca, (once.size() + konum) % BlokYazici::kBlok);
        ASSERT_EQ(b.ekle(y.veri), 0);
      } else {
        ASSERT_EQ(b.ekle(parca), 0);
      }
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
