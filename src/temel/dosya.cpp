/*
 * Whole-file reads and writes on raw descriptors, retrying interrupted reads and writes.
 * hepsini_oku and hepsini_yaz are the loops the other readers and writers build on. atomik_yaz
 * writes a temporary file named by rastgele_onaltilik beside the target, flushes it with
 * diske_indir and renames it over the target; gecici_artiklari_sil later recognises leftovers of
 * that naming through gecici_adi_mi. yer_ayir reserves space ahead in each platform's own way, and
 * the JSON writers pass json_duzenli's text to atomik_yaz.
 */
#include "temel/dosya.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "temel/hata_metni.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGeciciSonek = ".tmp";
constexpr size_t kGeciciHane = 16;

std::string rastgele_onaltilik() {
  static thread_local std::random_device kaynak;
  // Two draws fill 64 bits, exactly the 16 hex digits below, which are taken four bits at a time
  // from the lowest end.
  uint64_t sayi = (uint64_t{kaynak()} << 32) ^ kaynak();
  static constexpr char kHane[] = "0123456789abcdef";
  std::string s(kGeciciHane, '0');
  for (auto& c : s) {
    c = kHane[sayi & 15];
    sayi >>= 4;
  }
  return s;
}

bool gecici_adi_mi(std::string_view ad, std::string_view hedef) {
  // For a target "ayar.json" (9 bytes), a leftover must be 9 + 1 + 16 + 4 = 30 bytes long, as in
  // "ayar.json.<16 digits>.tmp".
  if (ad.size() != hedef.size() + 1 + kGeciciHane + kGeciciSonek.size()) return false;
  if (!ad.starts_with(hedef) || ad[hedef.size()] != '.' || !ad.ends_with(kGeciciSonek)) {
    return false;
  }
  // Only lowercase hex digits count, the set rastgele_onaltilik draws from, so a name merely
  // shaped like one is not taken for a leftover.
  for (char c : ad.substr(hedef.size() + 1, kGeciciHane)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> hepsini_oku(int fd, size_t sinir) {
  std::string icerik;
  char tampon[65536];
  for (;;) {
    ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return icerik;
    // The test subtracts from sinir rather than adding to the size, so it cannot overflow even
    // with sinir at max_size(); the content never exceeds sinir, so the subtraction never wraps.
    // Reaching exactly sinir bytes is allowed.
    if (static_cast<size_t>(n) > sinir - icerik.size()) return std::nullopt;
    icerik.append(tampon, static_cast<size_t>(n));
  }
}

int hepsini_yaz(int fd, std::string_view bayt) {
  while (!bayt.empty()) {
    ssize_t n = ::write(fd, bayt.data(), bayt.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bayt.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

std::optional<std::string> dosya_oku(const fs::path& yol) {
  int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // No limit but the largest size a string can take.
  auto icerik = hepsini_oku(fd, std::string().max_size());
  ::close(fd);
  return icerik;
}

std::optional<std::string> duzenli_dosya_oku(const fs::path& yol, size_t sinir) {
  // Opening a pipe without O_NONBLOCK waits for a writer that may never come; the type is
  // only known once it is open.
  int fd = ::open(yol.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> icerik;
  // A failed fstat, a type other than a regular file, or a size already over the limit gives none
  // without reading; hepsini_oku still enforces the limit in case the file grows during the read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= sinir) {
    icerik = hepsini_oku(fd, sinir);
  }
  ::close(fd);
  return icerik;
}

int dosya_yaz_hata_no(const fs::path& yol, std::string_view bayt) {
  int fd = ::open(yol.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  if (int hata = hepsini_yaz(fd, bayt)) {
    ::close(fd);
    return hata;
  }
  // An interrupted close is taken as success and is not retried.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

Sonuc<void> dosya_yaz(const fs::path& yol, std::string_view bayt) {
  if (int hata = dosya_yaz_hata_no(yol, bayt)) return Hata{os_hatasi(hata)};
  return {};
}

int diske_indir(int fd) {
  for (;;) {
#ifdef __APPLE__
    int r = ::fcntl(fd, F_FULLFSYNC);
#else
    int r = ::fsync(fd);
#endif
    // Returns -1 with errno for any failure other than an interruption, which is retried.
    if (r == 0 || errno != EINTR) return r;
  }
}

int yer_ayir(int fd, uint64_t boyut) {
  // Nothing to reserve for an empty file.
  if (boyut == 0) return 0;
#if defined(__linux__)
  int r;
  while ((r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(boyut))) != 0 &&
         errno == EINTR) {
  }
  if (r == 0) return 0;
  // File systems without fallocate give 0, since the later writes still work.
  return (errno == EOPNOTSUPP || errno == ENOSYS) ? 0 : errno;
#elif defined(__APPLE__)
  // Contiguous if the disk can, anywhere otherwise, from the end of what the file holds; the
  // length stays (F_PREALLOCATE does not move the end of the file).
  struct stat bilgi {};
  if (::fstat(fd, &bilgi) != 0) return errno;
  // A file already this long needs nothing more.
  if (static_cast<uint64_t>(bilgi.st_size) >= boyut) return 0;
  // The request counts from the file's physical end, so only the gap is asked for: a 1 MiB file
  // with boyut 5 MiB asks for 4 MiB.
  fstore_t istek{F_ALLOCATECONTIG | F_ALLOCATEALL, F_PEOFPOSMODE, 0,
                 static_cast<off_t>(boyut - static_cast<uint64_t>(bilgi.st_size)), 0};
  if (::fcntl(fd, F_PREALLOCATE, &istek) == 0) return 0;
  // The second try drops the demand for contiguous space.
  istek.fst_flags = F_ALLOCATEALL;
  if (::fcntl(fd, F_PREALLOCATE, &istek) == 0) return 0;
  return (errno == ENOTSUP || errno == EINVAL) ? 0 : errno;
#else
  (void)fd;
  return 0;
#endif
}

Sonuc<void> atomik_yaz(int klasor_fd, std::string_view ad, std::string_view bayt) {
  const std::string hedef(ad);
  std::string gecici;
  int fd = -1;
  // O_EXCL makes each name a fresh file; only a name that already exists leads to another of the
  // eight tries.
  for (int deneme = 0; fd < 0 && deneme < 8; ++deneme) {
    gecici = hedef + "." + rastgele_onaltilik() + std::string(kGeciciSonek);
    fd = ::openat(klasor_fd, gecici.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
    if (fd < 0 && errno != EEXIST) return Hata{os_hatasi(errno)};
  }
  if (fd < 0) return Hata{os_hatasi(EEXIST)};
  int hata = hepsini_yaz(fd, bayt);
  // Flushed before the rename, so after a power cut the target's name never points at bytes that
  // are not yet on the disk; the first error is kept and the later steps skipped.
  if (!hata && diske_indir(fd) != 0) hata = errno;
  if (::close(fd) != 0 && !hata && errno != EINTR) hata = errno;
  if (!hata && ::renameat(klasor_fd, gecici.c_str(), klasor_fd, hedef.c_str()) != 0) hata = errno;
  if (hata) {
    ::unlinkat(klasor_fd, gecici.c_str(), 0);
    return Hata{os_hatasi(hata)};
  }
  // The rename is done and visible: a folder that cannot be flushed (some file systems
  // refuse it) does not turn the write into a failure.
  (void)diske_indir(klasor_fd);
  return {};
}

Sonuc<void> atomik_yaz(const fs::path& hedef, std::string_view bayt) {
  fs::path klasor = hedef.parent_path();
  // A bare file name lives in the current folder.
  if (klasor.empty()) klasor = ".";
  int kfd = ::open(klasor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (kfd < 0) return Hata{os_hatasi(errno)};
  auto s = atomik_yaz(kfd, hedef.filename().string(), bayt);
  ::close(kfd);
  return s;
}

std::string json_duzenli(const Json& deger) {
  // Invalid UTF-8 in strings is replaced rather than throwing.
  return deger.dump(2, ' ', false, Json::error_handler_t::replace);
}

Sonuc<void> json_atomik_yaz(const fs::path& hedef, const Json& deger) {
  return atomik_yaz(hedef, json_duzenli(deger));
}

Sonuc<void> json_atomik_yaz(int klasor_fd, std::string_view ad, const Json& deger) {
  return atomik_yaz(klasor_fd, ad, json_duzenli(deger));
}

void gecici_artiklari_sil(const fs::path& hedef) {
  const std::string ad = hedef.filename().string();
  fs::path eski = hedef;
  // The older fixed name: "ayar.json" gives "ayar.tmp".
  eski.replace_extension("tmp");
  std::error_code h;
  // An error listing the folder ends the scan quietly, and a failed unlink is ignored.
  for (fs::directory_iterator it(hedef.parent_path(), h), son; !h && it != son; it.increment(h)) {
    const fs::path& yol = it->path();
    if (gecici_adi_mi(yol.filename().string(), ad) || yol == eski) ::unlink(yol.c_str());
  }
}

}  // namespace oskan
