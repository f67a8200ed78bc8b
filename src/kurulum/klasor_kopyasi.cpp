/*
 * Carries an install folder to a new place through three public calls. tasinabilir_mi walks the
 * tree and refuses anything that is not a folder, a regular file or a link. kopyasini_kur rebuilds
 * the tree in the work folder, hard-linking files when source and work folder share a device and
 * copying them otherwise, then checks the copy against the manifest and flushes it.
 * kopyayi_adlandir gives the finished copy its final name and never replaces an existing one.
 * Every failure carries the same message together with its errno or error code.
 */
#include "kurulum/klasor_kopyasi.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string_view>
#include <system_error>

#include "kurulum/oyun_klasoru.hpp"
#include "kurulum/ozet.hpp"
#include "temel/dosya.hpp"
#include "temel/hata_metni.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

// Every failure of the move carries this message, with the errno or error code that caused it
// appended.
constexpr const char* kKopyalanamadi = "Dosya taşınamadı";

// Copies one regular file's bytes and mode, flushed to disk; the errno of a failure.
int dosya_kopyala(const fs::path& kaynak, const fs::path& hedef, mode_t kip) {
  // O_NOFOLLOW makes the open fail on a link, so only the regular file itself is read; O_EXCL on
  // the output refuses anything already at the destination.
  Tutamac giris(::open(kaynak.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!giris) return errno;
  Tutamac cikis(
      ::open(hedef.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kip & 07777));
  if (!cikis) return errno;
  // One 1 MiB buffer is reused for every read; a short read simply writes fewer bytes.
  std::string tampon(1 << 20, '\0');
  for (;;) {
    ssize_t n = ::read(giris.fd(), tampon.data(), tampon.size());
    // A read interrupted by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    if (int h = hepsini_yaz(cikis.fd(), std::string_view(tampon.data(), static_cast<size_t>(n))))
      return h;
  }
  ::fchmod(cikis.fd(), kip & 07777);
  // The mode given to open is narrowed by the umask, so the fchmod above sets the exact permission
  // bits before the flush; a failed flush returns its errno.
  return diske_indir(cikis.fd()) == 0 ? 0 : errno;
}

constexpr const char* kOzelDosya =
    "Oyun klasöründe taşınamayan bir dosya var (boru, soket ya da aygıt): ";

// Recreates the tree of `kaynak` in `hedef`; `bagla` says whether hard links may be tried.
// Nothing is followed: a link is copied as a link; anything but files, folders and links
// (pipes, sockets, devices) stops the copy.
Sonuc<void> agaci_kur(const fs::path& kaynak, const fs::path& hedef, bool bagla) {
  std::error_code h;
  // directory_options::none keeps the walk out of linked folders, and a folder comes before its
  // contents, so each mkdir finds its parent already made.
  fs::recursive_directory_iterator it(kaynak, fs::directory_options::none, h);
  if (h) return Hata{dosya_hatasi(kKopyalanamadi, h)};
  for (; it != fs::recursive_directory_iterator(); it.increment(h)) {
    if (h) return Hata{dosya_hatasi(kKopyalanamadi, h)};
    // Each entry keeps its place relative to kaynak, e.g. kaynak/a/b.pak becomes hedef/a/b.pak.
    const fs::path goreli = it->path().lexically_relative(kaynak);
    const fs::path yeni = hedef / goreli;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) return Hata{dosya_hatasi(kKopyalanamadi, errno)};
    if (S_ISDIR(st.st_mode)) {
      // mkdir fails on a folder that already exists, so the destination must start empty.
      if (::mkdir(yeni.c_str(), st.st_mode & 07777) != 0) {
        return Hata{dosya_hatasi(kKopyalanamadi, errno)};
      }
    } else if (S_ISLNK(st.st_mode)) {
      fs::path hedefi = fs::read_symlink(it->path(), h);
      if (!h) fs::create_symlink(hedefi, yeni, h);
      if (h) return Hata{dosya_hatasi(kKopyalanamadi, h)};
    } else if (S_ISREG(st.st_mode)) {
      // A hard link shares the source file's data; when linking fails the bytes are copied
      // instead, so a refused link is never an error.
      if (bagla && ::link(it->path().c_str(), yeni.c_str()) == 0) continue;
      if (int e = dosya_kopyala(it->path(), yeni, st.st_mode)) {
        return Hata{dosya_hatasi(kKopyalanamadi, e)};
      }
    } else {
      // The error names the entry by its path relative to kaynak.
      return Hata{kOzelDosya + goreli.generic_string()};
    }
  }
  return {};
}

// The copy's check: the manifest's files by hash, the player's files by size.
Sonuc<void> dogrula(const fs::path& kaynak, const fs::path& kopya, const Manifest& m) {
  constexpr const char* kDogrulanamadi = "Taşınan kopya doğrulanamadı; oyun eski yerinde kaldı.";
  // The flag is never set, so hashing here is never cancelled.
  std::atomic<bool> iptal{false};
  // Manifest paths are kept so the walk below can skip files already checked by hash.
  std::map<std::string, const Dosya*, std::less<>> listede;
  for (const Dosya& d : m.dosyalar) {
    auto ozet = dosya_ozeti(kopya / d.yol, nullptr, iptal);
    if (!ozet || *ozet != d.sha256) return Hata{kDogrulanamadi};
    listede.emplace(d.yol, &d);
  }
  std::error_code h;
  for (fs::recursive_directory_iterator it(kaynak, h), son; !h && it != son; it.increment(h)) {
    const std::string goreli = it->path().lexically_relative(kaynak).generic_string();
    // is_regular_file follows links, so is_symlink excludes a link to a file; only unlisted
    // regular files are compared, by size.
    if (listede.count(goreli) || !it->is_regular_file(h) || it->is_symlink(h)) continue;
    std::error_code h2;
    // A missing or unreadable file in the copy sets h2 and fails the check just as a size mismatch
    // does.
    if (fs::file_size(kopya / goreli, h2) != it->file_size(h) || h2) return Hata{kDogrulanamadi};
  }
  // An error from the walk or from an entry query ends the loop and is reported here.
  if (h) return Hata{dosya_hatasi(kKopyalanamadi, h)};
  return {};
}

}  // namespace

// Same walk as agaci_kur without copying, so an unmovable entry is found before the work folder
// receives anything.
Sonuc<void> tasinabilir_mi(const fs::path& kaynak) {
  std::error_code h;
  fs::recursive_directory_iterator it(kaynak, fs::directory_options::none, h);
  for (; !h && it != fs::recursive_directory_iterator(); it.increment(h)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) return Hata{dosya_hatasi(kKopyalanamadi, errno)};
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      return Hata{kOzelDosya + it->path().lexically_relative(kaynak).generic_string()};
    }
  }
  if (h) return Hata{dosya_hatasi(kKopyalanamadi, h)};
  return {};
}

Sonuc<void> kopyasini_kur(const fs::path& kaynak, const fs::path& yapim, const Manifest& m) {
  struct stat st {};
  if (::stat(kaynak.c_str(), &st) != 0) return Hata{dosya_hatasi(kKopyalanamadi, errno)};
  struct stat hst {};
  // Hard links work only within one file system, so they are tried only when the devices match; if
  // the work folder cannot be stat'ed, files are copied.
  bool ayni_disk = ::stat(yapim.c_str(), &hst) == 0 && hst.st_dev == st.st_dev;
  auto s = agaci_kur(kaynak, yapim, ayni_disk);
  // The check runs only on a tree built without error; either failure is returned as is.
  if (s) s = dogrula(kaynak, yapim, m);
  if (!s) return s;
  if (::chmod(yapim.c_str(), st.st_mode & 07777) != 0) {
    return Hata{dosya_hatasi(kKopyalanamadi, errno)};
  }
  // Everything written reaches the disk before the copy gets its real name.
#ifdef __linux__
  Tutamac klasor(::open(yapim.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // syncfs flushes the whole file system holding the work folder; elsewhere sync flushes all of
  // them.
  if (!klasor || ::syncfs(klasor.fd()) != 0) return Hata{dosya_hatasi(kKopyalanamadi, errno)};
#else
  ::sync();
#endif
  return {};
}

Sonuc<void> kopyayi_adlandir(const fs::path& yapim, const fs::path& hedef) {
#ifdef __APPLE__
  int r = ::renamex_np(yapim.c_str(), hedef.c_str(), RENAME_EXCL);
#else
  // Both calls fail rather than replace an existing destination.
  int r = ::renameat2(AT_FDCWD, yapim.c_str(), AT_FDCWD, hedef.c_str(), RENAME_NOREPLACE);
#endif
  if (r != 0) return Hata{dosya_hatasi(kKopyalanamadi, errno)};
  // The rename is done whatever the flush says: the copy has its name from here on.
  Tutamac ust(::open(hedef.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Flushing the parent folder makes the new name itself lasting on disk.
  if (ust) diske_indir(ust.fd());
  return {};
}

}  // namespace oskan
