#pragma once
// Advisory locks between processes: an exclusive flock on a lock file, held by an object for
// its life. The lock belongs to the open file, so two holders in one process exclude each
// other just as two processes do; it is released when the object goes or the process ends,
// however it ends. The descriptor is close-on-exec: a started game never inherits a lock.
#include <filesystem>
#include <optional>

namespace oskan {

class DosyaKilidi {
 public:
  DosyaKilidi(DosyaKilidi&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  DosyaKilidi& operator=(DosyaKilidi&& o) noexcept;
  DosyaKilidi(const DosyaKilidi&) = delete;
  DosyaKilidi& operator=(const DosyaKilidi&) = delete;
  ~DosyaKilidi();

  // Opens the lock file (creating it, 0666 before the umask) and takes the lock, waiting for
  // it when `bekle`. None with `hata_no` 0 when, not waiting, another holder has it; none with
  // the errno when the file cannot be opened or locked.
  static std::optional<DosyaKilidi> al(const std::filesystem::path& yol, bool bekle, int& hata_no);
  // Opens the lock file only if it exists and waits for a shared hold (many shared holders
  // may hold it at once, never beside the exclusive one). None when it cannot be opened.
  static std::optional<DosyaKilidi> varsa_paylasarak_al(const std::filesystem::path& yol);

 private:
  explicit DosyaKilidi(int fd) : fd_(fd) {}
  int fd_;
};

// Whether some holder has the lock of this file now. Creates nothing: a missing or unreadable
// lock file means no holder.
bool dosya_kilitli_mi(const std::filesystem::path& yol);

}  // namespace oskan
