/*
 * Carries out the folder rules. Device and inode give each folder its identity; two paths are
 * compared by that identity, or by resolved spelling when neither exists, and "lies below" is
 * found by walking a path's parents through that comparison. The other-game lookup and the refusal
 * check build on these, reading the records and local manifests to give the player's reason for
 * refusing a folder. The copy check and the default folder name stand apart: one looks at a
 * folder's files against a manifest, the other at a name's characters.
 */
#include "uygulama/klasor_kurali.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

#include "kurulum/oyun_klasoru.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/ayarlar.hpp"
#include "uygulama/is_kilidi.hpp"

namespace oskan {

namespace fs = std::filesystem;

// The && chain stops before stat, so a path holding a NUL never reaches the system as a shorter
// path.
bool secilen_klasor_mu(const std::string& yol) {
  struct stat bilgi {};
  return !yol.empty() && yol.front() == '/' && yol.find('\0') == std::string::npos &&
         ::stat(yol.c_str(), &bilgi) == 0 && S_ISDIR(bilgi.st_mode);
}

std::optional<KlasorKimligi> klasor_kimligi(const fs::path& yol, bool izle) {
  struct stat st {};
  // With izle, stat reports what a final link leads to; without it, lstat reports a link as a
  // link, so S_ISDIR fails and the answer is none.
  int r = izle ? ::stat(yol.c_str(), &st) : ::lstat(yol.c_str(), &st);
  if (r != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return KlasorKimligi{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

namespace {

// The path with its existing part resolved, without "." and ".." and a trailing "/".
fs::path cozulmus(const fs::path& yol) {
  std::error_code h;
  fs::path c = fs::weakly_canonical(yol, h);
  // On any error the given spelling is kept and only normalised lexically.
  if (h) c = yol;
  c = c.lexically_normal();
  // For example "/a/b/" normalises to "/a/b/" with an empty filename and becomes "/a/b". "/" has
  // no relative part and stays as it is.
  if (c.has_relative_path() && c.filename().empty()) c = c.parent_path();
  return c;
}

// A game's folder known without a record: it holds a local manifest.
bool yerel_manifest_tutar(const fs::path& klasor) {
  struct stat st {};
  // lstat counts any entry at that name, a link or a folder included, and does not follow it.
  return ::lstat((klasor / ".launcher" / "manifest.json").c_str(), &st) == 0;
}

}  // namespace

bool ayni_klasor(const fs::path& a, const fs::path& b) {
  auto ka = klasor_kimligi(a), kb = klasor_kimligi(b);
  // When only one path exists, one side is none and the answer is false.
  if (ka || kb) return ka == kb;
  return cozulmus(a) == cozulmus(b);
}

bool klasorun_icinde(const fs::path& ic, const fs::path& dis) {
  const fs::path c = cozulmus(ic);
  // The walk starts at the parent, so `ic` itself never matches. For "/x/y/z" below "/x" it checks
  // "/x/y", then "/x", which matches.
  for (fs::path ust = c.parent_path(); !ust.empty(); ust = ust.parent_path()) {
    if (ayni_klasor(ust, dis)) return true;
    // The parent of "/" is "/", so the walk ends at the root. A relative path ends when its parent
    // becomes empty.
    if (ust == ust.parent_path()) break;
  }
  return false;
}

std::optional<std::string> baska_oyunun(const fs::path& klasor, const std::string& oyun,
                                        const Kayitlar& kayitlar) {
  // Records are checked in map order, by game id, so the first matching id is the one returned.
  for (const auto& [diger, k] : kayitlar) {
    if (diger != oyun && ayni_klasor(k.klasor, klasor)) return diger;
  }
  auto m = yerel_manifest_oku(klasor);
  if (m && m->oyun != oyun) return m->oyun;
  return std::nullopt;
}

std::optional<std::string> klasor_engeli(const fs::path& klasor, const std::string& oyun,
                                         const Kayitlar& kayitlar) {
  const std::string ad = klasor.string();
  const fs::path c = cozulmus(klasor);
  // The player's own places, and the root every first install goes into (a game's folder
  // there or above it would hold the games installed later).
  const fs::path kok = kurulum_koku_oku();
  std::vector<fs::path> korunan = {"/", kok};
  if (auto ev = ev_klasoru()) korunan.push_back(*ev);
  for (const fs::path& k : korunan) {
    if (ayni_klasor(c, k)) return "Bu klasör bir oyunun klasörü olamaz: " + ad;
  }
  // Refuses a folder that holds the install root. For example, with the root at "/home/u/Oyunlar",
  // the folder "/home" is refused.
  if (klasorun_icinde(kok, c)) return "Bu klasör bir oyunun klasörü olamaz: " + ad;

  // Inside a game's folder (its ".launcher" included): what goes there is that game's.
  for (fs::path ust = c.parent_path(); !ust.empty(); ust = ust.parent_path()) {
    bool oyunun = yerel_manifest_tutar(ust);
    for (auto it = kayitlar.begin(); !oyunun && it != kayitlar.end(); ++it) {
      oyunun = ayni_klasor(it->second.klasor, ust);
    }
    if (oyunun) return "Bu klasör bir oyunun klasörünün içinde: " + ad;
    if (ust == ust.parent_path()) break;
  }

  if (auto diger = baska_oyunun(c, oyun, kayitlar)) {
    // Its job may not have written its local manifest yet; either way the folder is its.
    if (is_kilidi_tutuluyor(*diger)) {
      return "Bu klasörde başka bir oyun için işlem sürüyor: " + ad;
    }
    return "Bu klasörü başka bir oyun kullanıyor: " + ad;
  }
  for (const auto& [diger, k] : kayitlar) {
    if (diger != oyun && klasorun_icinde(k.klasor, c)) {
      return "Bu klasörün içinde başka bir oyunun klasörü var: " + ad;
    }
  }
  return std::nullopt;
}

bool oyunun_kopyasi_var(const fs::path& klasor, const Manifest& manifest) {
  if (auto m = yerel_manifest_oku(klasor); m && m->oyun == manifest.oyun) return true;
  int hata = 0;
  auto kok = OyunKlasoru::ac(klasor, false, hata);
  if (!kok) return false;
  UstKlasorBellegi bellek(kok->fd(), Yurume::oku);
  for (const Dosya& d : manifest.dosyalar) {
    // An empty file would match any empty entry, so only files with content count as evidence.
    if (d.boyut == 0) continue;
    const UstKlasor& u = bellek.bul(d.yol);
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW together with S_ISREG means a link at the file's place does not count,
    // even if its target has the right size.
    if (u && ::fstatat(u.klasor.fd(), u.ad.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == d.boyut) {
      return true;
    }
  }
  return false;
}

std::string varsayilan_klasor_adi(const Json& oyun_girdisi, const std::string& oyun) {
  auto it = oyun_girdisi.find("ad");
  if (it == oyun_girdisi.end() || !it->is_string()) return oyun;
  const std::string* ad = it->get_ptr<const std::string*>();
  // The limit is in bytes, not characters, so a name of multi-byte letters reaches it sooner.
  if (ad->empty() || ad->size() > 59) return oyun;
  const auto* b = reinterpret_cast<const uint8_t*>(ad->data());
  int32_t n = static_cast<int32_t>(ad->size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(b, i, n, c);
    // U8_NEXT gives a negative code point for an ill-formed sequence, and the game id is used
    // instead.
    if (c < 0) return oyun;
    int8_t tur = u_charType(c);
    bool sayi = tur == U_DECIMAL_DIGIT_NUMBER || tur == U_LETTER_NUMBER || tur == U_OTHER_NUMBER;
    // For example "Kar Kuşu 2" is returned as it is, while "Kar_Kuşu" falls back to the id because
    // of the "_".
    if (!(u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || sayi || c == ' ' || c == '-')) return oyun;
  }
  return *ad;
}

}  // namespace oskan
