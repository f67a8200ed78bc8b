/*
 * Implements the walk below an install folder, done through open folder descriptors. ust_klasor
 * opens one component at a time with klasor_ac and never follows a link. Depending on the Yurume
 * mode, it makes missing folders or clears what stands in their way, and it returns the parent
 * handle with the last name. dosya_ac, agaci_sil, bos_klasorleri_buda and icerik_oku act only
 * through such a parent. UstKlasorBellegi keeps the last parent so that paths in the same folder
 * reuse it. Failures come back as errno values, and an lstat-style look separates a link (ELOOP)
 * from a non-folder (ENOTDIR).
 */
#include "kurulum/oyun_klasoru.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "temel/dosya.hpp"
#include "temel/hata_metni.hpp"

// The walk is written out with openat rather than openat2(RESOLVE_BENEATH|RESOLVE_NO_SYMLINKS)
// because it must run on macOS too, and because the staging folder wants what stands in the
// way removed, not only refused.

namespace oskan {

namespace fs = std::filesystem;

namespace {

// O_NOFOLLOW makes a link in the last place fail instead of being followed; O_DIRECTORY refuses
// anything but a folder.
constexpr int kKlasorBayraklari = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// What an entry is, without following it: 0 when it is missing or cannot be looked at.
mode_t tur(int klasor, const std::string& ad) {
  struct stat st {};
  // AT_SYMLINK_NOFOLLOW reports the link itself, not its target.
  if (::fstatat(klasor, ad.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  return st.st_mode & S_IFMT;
}

}  // namespace

int klasor_ac(int ust, const std::string& ad, Tutamac& cikti) {
  for (;;) {
    int fd = ::openat(ust, ad.c_str(), kKlasorBayraklari);
    if (fd >= 0) {
      cikti = Tutamac(fd);
      return 0;
    }
    if (errno == EINTR) continue;
    int hata = errno;
    // The errno for a link or non-folder differs between systems, so the entry's type decides: a
    // link gives ELOOP, a regular file ENOTDIR; a missing entry keeps the open's own errno.
    if (hata == ELOOP || hata == ENOTDIR) {
      mode_t t = tur(ust, ad);
      if (t == S_IFLNK) return ELOOP;
      if (t != 0 && t != S_IFDIR) return ENOTDIR;
    }
    return hata;
  }
}

bool klasoru_listele(int klasor, std::vector<std::string>& adlar) {
  // closedir closes the descriptor fdopendir was given, so a duplicate is handed over and the
  // caller's handle stays open.
  int kopya = ::fcntl(klasor, F_DUPFD_CLOEXEC, 0);
  if (kopya < 0) return false;
  DIR* d = ::fdopendir(kopya);
  if (!d) {
    ::close(kopya);
    return false;
  }
  while (dirent* g = ::readdir(d)) {
    std::string a = g->d_name;
    if (a != "." && a != "..") adlar.push_back(std::move(a));
  }
  ::closedir(d);
  return true;
}

void Tutamac::kapat() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

UstKlasor ust_klasor(int kok, std::string_view goreli, Yurume kip) {
  UstKlasor u;
  int ust = kok;
  size_t bas = 0;
  for (;;) {
    size_t son = goreli.find('/', bas);
    if (son == std::string_view::npos) {
      u.ad = std::string(goreli.substr(bas));
      // A path with no slash, such as "c", opens nothing, so the root is duplicated to give the
      // result a handle of its own.
      if (!u.klasor) {
        int fd = ::fcntl(kok, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
          u.hata_no = errno;
          return u;
        }
        u.klasor = Tutamac(fd);
      }
      return u;
    }
    std::string ad(goreli.substr(bas, son - bas));
    Tutamac sonraki;
    int hata = klasor_ac(ust, ad, sonraki);
    // EEXIST means another thread made the folder in between; reopening through klasor_ac still
    // refuses a link put there meanwhile.
    if (hata == ENOENT && kip != Yurume::oku) {
      if (::mkdirat(ust, ad.c_str(), 0777) != 0 && errno != EEXIST) {
        hata = errno;
      } else {
        hata = klasor_ac(ust, ad, sonraki);
      }
    } else if ((hata == ENOTDIR || hata == ELOOP) && kip == Yurume::temizle) {
      // A file or a link stands there: it is removed by name, which never takes a folder, as
      // another writer may have put one there since, with its files in it; whoever makes the
      // folder, both go on in it.
      const bool kalkti = ::unlinkat(ust, ad.c_str(), 0) == 0 || errno == ENOENT ||
                          errno == EISDIR || errno == EPERM;
      // EISDIR or EPERM means a folder already stands there and is kept; ENOENT means the entry is
      // gone. Either way the folder is made or found, then opened without following.
      if (kalkti && (::mkdirat(ust, ad.c_str(), 0777) == 0 || errno == EEXIST)) {
        hata = klasor_ac(ust, ad, sonraki);
      }
    }
    if (hata != 0) {
      u.hata_no = hata;
      // For "a/b/c" stopped at b, engel is "a/b".
      u.engel = std::string(goreli.substr(0, son));
      u.klasor = Tutamac();
      return u;
    }
    u.klasor = std::move(sonraki);
    // The move closes the previous folder's handle; the walk goes on from the new one.
    ust = u.klasor.fd();
    bas = son + 1;
  }
}

int dosya_ac(int klasor, const std::string& ad, int bayraklar, Tutamac& cikti) {
  int fd;
  do {
    // O_NONBLOCK keeps the open of a FIFO from waiting for its other end; the mode 0666 matters
    // only with O_CREAT.
    fd = ::openat(klasor, ad.c_str(), bayraklar | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int hata = errno;
    if (hata == ELOOP || hata == ENXIO || hata == EWOULDBLOCK) {
      mode_t t = tur(klasor, ad);
      if (t == S_IFLNK) return ELOOP;
      if (t != 0 && t != S_IFREG) return t == S_IFDIR ? EISDIR : EINVAL;
    }
    return hata;
  }
  Tutamac t(fd);
  struct stat st {};
  // O_RDONLY can open a folder or a device, so the type is checked on the open descriptor itself;
  // `t` closes it on this early return.
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  // Regular files never block; the flag only kept a pipe from stalling the open.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  cikti = std::move(t);
  return 0;
}

int agaci_sil(int klasor, const std::string& ad) {
  // Without AT_REMOVEDIR this removes a file or a link itself, never what a link points to.
  if (::unlinkat(klasor, ad.c_str(), 0) == 0) return 0;
  int hata = errno;
  if (hata == ENOENT) return 0;
  // Linux says EISDIR for a folder, macOS EPERM.
  if ((hata != EISDIR && hata != EPERM) || tur(klasor, ad) != S_IFDIR) return hata;
  Tutamac ic;
  // A folder replaced by a link since the type check is refused here, not followed.
  if (int h = klasor_ac(klasor, ad, ic)) return h;
  std::vector<std::string> adlar;
  if (!klasoru_listele(ic.fd(), adlar)) return errno;
  for (const std::string& a : adlar) {
    // Depth first; the first failure stops the removal and leaves the rest in place.
    if (int h = agaci_sil(ic.fd(), a)) return h;
  }
  if (::unlinkat(klasor, ad.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) return errno;
  return 0;
}

void bos_klasorleri_buda(int kok, std::string_view goreli_klasor) {
  std::string_view yol = goreli_klasor;
  // "a/b/c" removes c, then b, then a; it stops at the first folder that is not empty or cannot be
  // reached. Once the path is empty the loop ends, so kok is never removed.
  while (!yol.empty()) {
    UstKlasor u = ust_klasor(kok, yol, Yurume::oku);
    if (!u || ::unlinkat(u.klasor.fd(), u.ad.c_str(), AT_REMOVEDIR) != 0) return;
    size_t bolu = yol.rfind('/');
    yol = bolu == std::string_view::npos ? std::string_view() : yol.substr(0, bolu);
  }
}

std::optional<std::string> icerik_oku(int kok, std::string_view goreli) {
  UstKlasor u = ust_klasor(kok, goreli, Yurume::oku);
  if (!u) return std::nullopt;
  Tutamac fd;
  if (dosya_ac(u.klasor.fd(), u.ad, O_RDONLY, fd) != 0) return std::nullopt;
  // The size limit is max_size, so the whole file is read.
  return hepsini_oku(fd.fd(), std::string().max_size());
}

std::string yol_hatasi(const std::string& baglam, const UstKlasor& u) {
  if (u.hata_no == ELOOP && !u.engel.empty()) return kBaglantiVar + u.engel;
  return dosya_hatasi(baglam, u.hata_no);
}

std::optional<OyunKlasoru> OyunKlasoru::ac(const fs::path& yol, bool olustur, int& hata_no) {
  if (olustur) {
    std::error_code h;
    // The error_code overload turns a failure into the returned value instead of an exception.
    fs::create_directories(yol, h);
    if (h) {
      hata_no = h.value();
      return std::nullopt;
    }
  }
  int fd;
  do {
    // A plain open, following links, unlike the walk below it.
    fd = ::open(yol.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    hata_no = errno;
    return std::nullopt;
  }
  hata_no = 0;
  return OyunKlasoru(Tutamac(fd), yol);
}

const UstKlasor& UstKlasorBellegi::bul(std::string_view goreli) {
  const size_t bolu = goreli.rfind('/');
  const std::string_view ust = bolu == std::string_view::npos ? "" : goreli.substr(0, bolu);
  // The cache key is the path before the last slash, "" for a top-level name. A failed walk is
  // cached too, so later files of the same folder get the same failure without a new walk.
  if (!dolu_ || ust != ust_) {
    son_ = ust_klasor(kok_, goreli, kip_);
    ust_ = ust;
    dolu_ = true;
  }
  // For "a/b/x" then "a/b/y", the second call opens nothing and only ad becomes "y".
  son_.ad = goreli.substr(bolu == std::string_view::npos ? 0 : bolu + 1);
  return son_;
}

}  // namespace oskan
