/*
 * POSIX file helpers: whole-file reads and writes that retry on EINTR, and a JSON write through a
 * temporary file that is then renamed over the target.
 */
#include "lib/dosya.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "lib/hata_metni.hpp"

namespace oskan {

namespace fs = std::filesystem;

std::optional<std::string> dosya_oku(const fs::path& yol) {
  int fd = ::open(yol.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string icerik;
  char tampon[65536];
  for (;;) {
    ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    icerik.append(tampon, static_cast<size_t>(n));
  }
  ::close(fd);
  return icerik;
}

int dosya_yaz_hata_no(const fs::path& yol, std::string_view bayt) {
  int fd = ::open(yol.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  while (!bayt.empty()) {
    ssize_t n = ::write(fd, bayt.data(), bayt.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int hata = errno;
      ::close(fd);
      return hata;
    }
    // A short write is not an error: the written prefix is dropped and the rest sent again, so
    // 65536 written of 100000 bytes leaves 34464.
    bayt.remove_prefix(static_cast<size_t>(n));
  }
  // An EINTR from close counts as success.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

Sonuc<void> dosya_yaz(const fs::path& yol, std::string_view bayt) {
  if (int hata = dosya_yaz_hata_no(yol, bayt)) return Hata{os_hatasi(hata)};
  return {};
}

std::string json_duzenli(const Json& deger) {
  return deger.dump(2, ' ', false, Json::error_handler_t::replace);
}

Sonuc<void> json_atomik_yaz(const fs::path& hedef, const Json& deger) {
  fs::path gecici = hedef;
  // The extension is replaced, not appended: ayarlar.json gets ayarlar.tmp.
  gecici.replace_extension("tmp");
  if (auto s = dosya_yaz(gecici, json_duzenli(deger)); !s) return s;
  // When the rename fails, the temporary file stays where it was written.
  if (std::rename(gecici.c_str(), hedef.c_str()) != 0) return Hata{os_hatasi(errno)};
  return {};
}

}  // namespace oskan
