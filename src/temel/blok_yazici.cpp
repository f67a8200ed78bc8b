#include "temel/blok_yazici.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace oskan {

namespace {

// A block of 4 KiB suits every disk whose sectors are no larger, and a larger sector fails the
// write, which then goes through the cache.
constexpr uint64_t kBlok = BlokYazici::kBlok;
// One write's worth: large enough that the syscalls cost nothing beside the copy, small
// enough that the writers' buffers stay a few MiB together.
constexpr uint64_t kTampon = 512 << 10;
// Bytes laid as in the file go from their own memory from this many on; fewer are copied, as
// a write of their own would cost more than the copy.
constexpr uint64_t kYerindenEnAz = 64 << 10;

bool hizali(const char* p) {
  return reinterpret_cast<uintptr_t>(p) % kBlok == 0;
}

uint64_t yukari_yuvarla(uint64_t n) { return (n + kBlok - 1) & ~(kBlok - 1); }

// Asks the file system to take the descriptor's writes past the page cache.
bool onbellegi_atla(int fd, bool evet) {
#if defined(__linux__)
  int bayrak = ::fcntl(fd, F_GETFL);
  if (bayrak < 0) return false;
  bayrak = evet ? (bayrak | O_DIRECT) : (bayrak & ~O_DIRECT);
  return ::fcntl(fd, F_SETFL, bayrak) == 0;
#elif defined(__APPLE__)
  return ::fcntl(fd, F_NOCACHE, evet ? 1 : 0) == 0;
#else
  (void)fd;
  (void)evet;
  return false;
#endif
}

}  // namespace

int BlokYazici::baslat(int fd, uint64_t uzunluk, uint64_t beklenen) {
  fd_ = fd;
  baslangic_ = uzunluk;
  blok_konumu_ = uzunluk & ~(kBlok - 1);
  dolu_ = static_cast<size_t>(uzunluk - blok_konumu_);
  geri_yazilan_ = blok_konumu_;
  kapasite_ = static_cast<size_t>(
      std::clamp(yukari_yuvarla(std::max(beklenen, uzunluk) - blok_konumu_), kBlok, kTampon));
  tampon_.reset(static_cast<char*>(std::aligned_alloc(kBlok, kapasite_)));
  if (!tampon_) return ENOMEM;
  // The partial block is read while the cache is still in use: a read past it has alignment
  // rules of its own.
  for (size_t okunan = 0; okunan < dolu_;) {
    ssize_t r = ::pread(fd_, tampon_.get() + okunan, dolu_ - okunan,
                        static_cast<off_t>(blok_konumu_ + okunan));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r < 0 ? errno : EIO;
    okunan += static_cast<size_t>(r);
  }
  // Less than a block to come goes through the cache at the end anyway.
  dogrudan_ = std::max(beklenen, uzunluk) - blok_konumu_ >= kBlok && onbellegi_atla(fd_, true);
  return 0;
}

int BlokYazici::ekle(std::string_view veri) {
  while (!veri.empty()) {
    // Bytes whose next block boundary in the file is one in memory too: the buffer is filled
    // up to it, and whole blocks from there on are written from the caller's memory.
    const size_t sinir = static_cast<size_t>((kBlok - dolu_ % kBlok) % kBlok);
    const bool yerinde =
        dogrudan_ && veri.size() >= sinir + kYerindenEnAz && hizali(veri.data() + sinir);
    if (yerinde && sinir == 0) {
      const size_t n = veri.size() & ~(kBlok - 1);
      if (int h = yerinden_yaz(veri.data(), n)) return h;
      veri.remove_prefix(n);
      continue;
    }
    size_t n = std::min(veri.size(), kapasite_ - dolu_);
    if (yerinde) n = std::min(n, sinir);
    std::memcpy(tampon_.get() + dolu_, veri.data(), n);
    dolu_ += n;
    veri.remove_prefix(n);
    if (dolu_ == kapasite_) {
      if (int h = yaz(kapasite_)) return h;
      blok_konumu_ += kapasite_;
      dolu_ = 0;
    }
  }
  return 0;
}

int BlokYazici::bitir() {
  if (fd_ < 0) return 0;
  const uint64_t son = uzunluk();
  // The whole blocks that wait go as the others did; the last partial block goes through the
  // cache at its own length. Padded and cut instead, a block written past the cache would be
  // read back from the disk by the file system to clear its end.
  const size_t butun = dolu_ & ~static_cast<size_t>(kBlok - 1);
  if (butun > 0) {
    if (int h = yaz(butun)) return h;
    blok_konumu_ += butun;
    dolu_ -= butun;
  }
  if (dolu_ > 0) {
    if (dogrudan_) {
      if (!onbellegi_atla(fd_, false)) return errno;
      dogrudan_ = false;
      geri_yazilan_ = blok_konumu_;  // nothing before went through the cache
    }
    iovec iov{tampon_.get() + butun, dolu_};
    if (int h = hepsini_yaz(&iov, 1, dolu_)) return h;
  }
  // Nothing is written past the end, but a file found longer than it is cut there.
  struct stat bilgi {};
  if (::fstat(fd_, &bilgi) != 0) return errno;
  if (static_cast<uint64_t>(bilgi.st_size) > son) {
    while (::ftruncate(fd_, static_cast<off_t>(son)) != 0) {
      if (errno != EINTR) return errno;
    }
  }
  tampon_.reset();
  baslangic_ = son;
  fd_ = -1;
  return 0;
}

// Writes the buffer's first n bytes (whole blocks) at its place.
int BlokYazici::yaz(size_t n) {
  iovec iov{tampon_.get(), n};
  return hepsini_yaz(&iov, 1, n);
}

// Writes the buffer's whole blocks and then n bytes (whole blocks, aligned in memory) from p,
// in one call.
int BlokYazici::yerinden_yaz(const char* p, size_t n) {
  iovec iov[2] = {{tampon_.get(), dolu_}, {const_cast<char*>(p), n}};
  const int ilk = dolu_ == 0 ? 1 : 0;
  if (int h = hepsini_yaz(iov + ilk, 2 - ilk, dolu_ + n)) return h;
  blok_konumu_ += dolu_ + n;
  dolu_ = 0;
  return 0;
}

// Writes the pieces (n bytes in all) at the buffer's place, going on after a short write. A
// write past the cache that the file system turns down for its alignment goes again through
// the cache, as do the later ones.
int BlokYazici::hepsini_yaz(iovec* iov, int sayi, size_t n) {
  size_t yazilan = 0;
  while (yazilan < n) {
    ssize_t w = ::pwritev(fd_, iov, sayi, static_cast<off_t>(blok_konumu_ + yazilan));
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL && dogrudan_ && onbellegi_atla(fd_, false)) {
        dogrudan_ = false;
        continue;
      }
      return errno;
    }
    if (w == 0) return EIO;
    yazilan += static_cast<size_t>(w);
    for (size_t kalan = static_cast<size_t>(w); kalan > 0 && sayi > 0;) {
      const size_t k = std::min(kalan, iov->iov_len);
      iov->iov_base = static_cast<char*>(iov->iov_base) + k;
      iov->iov_len -= k;
      kalan -= k;
      if (iov->iov_len == 0) {
        ++iov;
        --sayi;
      }
    }
  }
  if (!dogrudan_) geri_yazmayi_baslat(blok_konumu_ + n);
  return 0;
}

// Through the cache, hands every few written MiB to the kernel's write-back at once instead of
// leaving them all for the flush at the end of the file, so the disk works while later bytes
// arrive. Only a start: the flush of the finished file is what makes it durable.
void BlokYazici::geri_yazmayi_baslat(uint64_t yazilan) {
#ifdef __linux__
  constexpr uint64_t kAdim = 8 << 20;
  if (yazilan < geri_yazilan_ + kAdim) return;
  ::sync_file_range(fd_, static_cast<off_t>(geri_yazilan_),
                    static_cast<off_t>(yazilan - geri_yazilan_), SYNC_FILE_RANGE_WRITE);
  geri_yazilan_ = yazilan;
#else
  (void)yazilan;
#endif
}

}  // namespace oskan
