#pragma once
// An install folder opened once and walked one component at a time through open folder
// handles. Nothing below it is reached through a symbolic link or through anything but a
// folder, so no open, write, rename or delete of a job lands outside the folder, whatever
// the folder holds. Where the folder itself lies (links above it included) is the player's
// choice and is followed.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "temel/sonuc.hpp"

namespace oskan {

// An owned file descriptor.
class Tutamac {
 public:
  Tutamac() = default;
  explicit Tutamac(int fd) : fd_(fd) {}
  ~Tutamac() { kapat(); }
  Tutamac(Tutamac&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Tutamac& operator=(Tutamac&& o) noexcept {
    if (this != &o) {
      kapat();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  Tutamac(const Tutamac&) = delete;
  Tutamac& operator=(const Tutamac&) = delete;

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  void kapat();
  int fd_ = -1;
};

// How a walk treats the folders on a path.
enum class Yurume {
  oku,      // every folder must exist
  olustur,  // missing folders are made (0777 before the umask)
  temizle,  // like olustur, and whatever stands where a folder goes is removed first
            // (for the staging folder only, whose whole content is the launcher's own)
};

// The folder that holds the last component of a relative path, or why it was not reached.
struct UstKlasor {
  Tutamac klasor;
  std::string ad;     // the last component
  int hata_no = 0;    // 0 when reached; ELOOP for a symbolic link on the way
  std::string engel;  // on failure: the relative path of the component that stopped the walk

  explicit operator bool() const { return hata_no == 0; }
};

// Walks `goreli` ("a/b/c", components as the safe-path rule allows) from the folder `kok`.
UstKlasor ust_klasor(int kok, std::string_view goreli, Yurume kip);

// Walks for many paths in turn, keeping the last folder reached open: the files of one folder
// follow each other in a manifest, so most lookups open nothing. The folder handle held is the
// folder the walk reached; a link put in its place later is never followed through it.
class UstKlasorBellegi {
 public:
  UstKlasorBellegi(int kok, Yurume kip) : kok_(kok), kip_(kip) {}
  // As ust_klasor(kok, goreli, kip); the result stays valid until the next call.
  const UstKlasor& bul(std::string_view goreli);

 private:
  int kok_;
  Yurume kip_;
  bool dolu_ = false;
  std::string ust_;  // the relative folder `son_` stands for
  UstKlasor son_;
};

// Opens the folder `ad` in `klasor` without following a link: ELOOP for a link, ENOTDIR for
// anything else that is not a folder, 0 on success.
int klasor_ac(int klasor, const std::string& ad, Tutamac& cikti);

// The names in an open folder, "." and ".." left out.
bool klasoru_listele(int klasor, std::vector<std::string>& adlar);

// Opens an existing entry or creates one: O_NOFOLLOW, never blocking on a pipe, and only a
// regular file counts (a folder gives EISDIR, a link ELOOP, anything else EINVAL). Returns the
// errno of the failure, 0 on success.
int dosya_ac(int klasor, const std::string& ad, int bayraklar, Tutamac& cikti);

// Removes an entry and, for a folder, everything in it, never following a link.
int agaci_sil(int klasor, const std::string& ad);

// Removes the folder `goreli_klasor` and its parents while they are empty; never `kok` itself.
void bos_klasorleri_buda(int kok, std::string_view goreli_klasor);

// The whole file at `goreli` below `kok`, when it is a regular file reached without links.
std::optional<std::string> icerik_oku(int kok, std::string_view goreli);

// The job's text for a path that could not be reached: a link on the way is named, anything
// else is the file error text with the given context.
std::string yol_hatasi(const std::string& baglam, const UstKlasor& u);

inline constexpr const char* kBaglantiVar =
    "Oyun klasöründe bir sembolik bağlantı var; güvenlik için izlenmedi: ";

// The install folder itself, opened as a folder.
class OyunKlasoru {
 public:
  // With `olustur`, creates the folder and its missing parents first. The failure is the
  // errno.
  static std::optional<OyunKlasoru> ac(const std::filesystem::path& yol, bool olustur,
                                       int& hata_no);

  int fd() const { return fd_.fd(); }
  const std::filesystem::path& yol() const { return yol_; }

 private:
  OyunKlasoru(Tutamac fd, std::filesystem::path yol) : fd_(std::move(fd)), yol_(std::move(yol)) {}
  Tutamac fd_;
  std::filesystem::path yol_;
};

}  // namespace oskan
