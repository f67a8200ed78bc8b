#pragma once
// Appending to a file in whole aligned blocks that go to the disk past the page cache.
#include <sys/uio.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "temel/ham_bellek.hpp"

namespace oskan {

// Appends bytes to an open file from its current end, gathering them into aligned blocks that
// are written past the page cache where the file system allows it (O_DIRECT on Linux,
// F_NOCACHE on macOS). A file written once and not read back soon then costs no copy into the
// cache and takes no cache memory from the player's other programs; on a virtual machine whose
// host takes freed memory back, the fresh cache pages would cost more than the copy itself.
// Where the file system refuses, the same blocks are written through the cache, with the
// kernel's write-back started every few MiB. The file's last partial block always goes through
// the cache, at its own length. One caller at a time.
class BlokYazici {
 public:
  // The alignment of a write past the cache: file offset, length and memory.
  static constexpr uint64_t kBlok = 4096;

  // Starts appending to `fd` (open for reading and writing) at `uzunluk`, its length: the
  // bytes of its last partial block are read back, so every write starts on a block boundary.
  // `beklenen` is the length the file will have, which sizes the buffer of a small file.
  // 0 or the errno of a failure.
  int baslat(int fd, uint64_t uzunluk, uint64_t beklenen);
  // Appends the bytes; whole buffers are written at once, the rest waits for more or for
  // `bitir`. Bytes laid in memory as they lie in the file (an address that is as far past a
  // block boundary as their place in the file) go past the cache from where they are, in whole
  // blocks, without a copy. 0 or the errno of a failure, after which the file holds an unknown
  // part.
  int ekle(std::string_view veri);
  // Writes what waits (its last partial block through the cache) and leaves the file at its
  // length. Nothing is flushed to stable storage. 0 or the errno of a failure.
  int bitir();
  // The length the file has once what waits is written.
  uint64_t uzunluk() const { return blok_konumu_ + dolu_; }
  // How many of those bytes are in the file now, not waiting in the buffer.
  uint64_t dosyada() const { return fd_ < 0 ? baslangic_ : std::max(baslangic_, blok_konumu_); }

 private:
  int yaz(size_t n);
  int yerinden_yaz(const char* p, size_t n);
  int hepsini_yaz(iovec* iov, int sayi, size_t n);
  void geri_yazmayi_baslat(uint64_t yazilan);

  int fd_ = -1;
  HamBellek tampon_;
  size_t kapasite_ = 0;
  size_t dolu_ = 0;              // bytes in the buffer
  uint64_t baslangic_ = 0;       // the file's length when appending began, its whole length at the end
  uint64_t blok_konumu_ = 0;     // where the buffer's first byte goes, on a block boundary
  uint64_t geri_yazilan_ = 0;    // through the cache: write-back started up to here
  bool dogrudan_ = false;
};

}  // namespace oskan
