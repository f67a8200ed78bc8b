/*
 * Wraps flock on a lock file: al takes the exclusive lock, varsa_paylasarak_al a shared one, and
 * dosya_kilitli_mi probes with a non-blocking shared attempt, all retrying EINTR through
 * flock_tekrarla. The object owns its descriptor, so a move hands it over and destruction closes
 * it.
 */
#include "temel/dosya_kilidi.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace oskan {

namespace {
int flock_tekrarla(int fd, int islem) {
  for (;;) {
    if (::flock(fd, islem) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}
}  // namespace

DosyaKilidi& DosyaKilidi::operator=(DosyaKilidi&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

DosyaKilidi::~DosyaKilidi() {
  // Closing the only descriptor of the open file releases its lock.
  if (fd_ >= 0) ::close(fd_);
}

std::optional<DosyaKilidi> DosyaKilidi::al(const std::filesystem::path& yol, bool bekle,
                                           int& hata_no) {
  hata_no = 0;
  // O_NONBLOCK only keeps the open itself from waiting; whether flock waits depends on LOCK_NB.
  int fd = ::open(yol.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    hata_no = errno;
    return std::nullopt;
  }
  if (int e = flock_tekrarla(fd, LOCK_EX | (bekle ? 0 : LOCK_NB))) {
    ::close(fd);
    // EWOULDBLOCK alone is reported with hata_no 0, meaning another holder has it.
    if (e != EWOULDBLOCK) hata_no = e;
    return std::nullopt;
  }
  return DosyaKilidi(fd);
}

std::optional<DosyaKilidi> DosyaKilidi::varsa_paylasarak_al(const std::filesystem::path& yol) {
  int fd = ::open(yol.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  if (flock_tekrarla(fd, LOCK_SH) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return DosyaKilidi(fd);
}

bool dosya_kilitli_mi(const std::filesystem::path& yol) {
  int fd = ::open(yol.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Any other failure reads as not locked.
  bool kilitli = flock_tekrarla(fd, LOCK_SH | LOCK_NB) == EWOULDBLOCK;
  ::close(fd);
  return kilitli;
}

}  // namespace oskan
