/*
 * Measures free disk room and the bytes an install job would still add, and turns a shortfall into
 * a refusal. gereken_yer reads only file status, through dosya_boyutu, both in place and in
 * ".launcher/yeni".
 */
#include "kurulum/bos_yer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <map>
#include <string_view>

#include "kurulum/oyun_klasoru.hpp"
#include "temel/boyut_metni.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

// The size of a regular file at `goreli` below `kok`, reached without links.
std::optional<uint64_t> dosya_boyutu(int kok, std::string_view goreli) {
  UstKlasor u = ust_klasor(kok, goreli, Yurume::oku);
  if (!u) return std::nullopt;
  struct stat st {};
  if (::fstatat(u.klasor.fd(), u.ad.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace

std::optional<uint64_t> bos_yer(int klasor) {
  struct statvfs s {};
  if (::fstatvfs(klasor, &s) != 0) return std::nullopt;
  // f_bavail counts blocks free to unprivileged writers; multiplying by the fragment size f_frsize
  // gives bytes.
  return static_cast<uint64_t>(s.f_bavail) * static_cast<uint64_t>(s.f_frsize);
}

std::optional<uint64_t> bos_yer(const fs::path& yol) {
  fs::path p = yol.lexically_normal();
  for (;;) {
    struct statvfs s {};
    if (::statvfs(p.c_str(), &s) == 0) {
      return static_cast<uint64_t>(s.f_bavail) * static_cast<uint64_t>(s.f_frsize);
    }
    // For "/data/oyun/yeni" with only "/data" present, "/data/oyun/yeni", "/data/oyun" and "/data"
    // are tried; a relative path whose parts are all missing ends at "" and gives nullopt.
    if (!p.has_relative_path() || p.parent_path() == p) return std::nullopt;
    p = p.parent_path();
  }
}

Sonuc<void> yer_denetle(uint64_t gerekli, std::optional<uint64_t> bos) {
  if (!bos || gerekli <= *bos) return {};
  return Hata{"Diskte yeterli boş yer yok: " + boyut_metni(gerekli) + " gerekli, " +
              boyut_metni(*bos) + " boş."};
}

uint64_t gereken_yer(const fs::path& klasor, const Manifest& yeni, const Manifest* eski) {
  int hata = 0;
  // false means the folder is not made; when it cannot be opened every file counts at its full
  // size.
  auto kok = OyunKlasoru::ac(klasor, false, hata);
  std::map<std::string_view, std::string_view> eski_ozetler;
  if (eski) {
    for (const Dosya& d : eski->dosyalar) eski_ozetler.emplace(d.yol, d.sha256);
  }
  uint64_t toplam = 0;
  for (const Dosya& d : yeni.dosyalar) {
    if (kok) {
      auto yerinde = dosya_boyutu(kok->fd(), d.yol);
      auto it = eski_ozetler.find(d.yol);
      if (yerinde == d.boyut && it != eski_ozetler.end() && it->second == d.sha256) continue;
    }
    uint64_t hazir = 0;
    if (kok) hazir = dosya_boyutu(kok->fd(), ".launcher/yeni/" + d.yol).value_or(0);
    // min keeps the subtraction from wrapping when the staged copy is longer than listed; a 10 MiB
    // file with 4 MiB staged adds 6 MiB.
    toplam += d.boyut - std::min(hazir, d.boyut);
  }
  return toplam;
}

}  // namespace oskan
