#include "kurulum/uygulama.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>

#include "temel/dosya.hpp"
#include "temel/hata_metni.hpp"

namespace oskan {

namespace {

constexpr const char* kKlasorYok = "Klasör oluşturulamadı";
constexpr const char* kYerineKonamadi = "Dosya yerine konamadı (oyun açık olabilir)";
constexpr const char* kBilgi = "Kurulum bilgisi yazılamadı";

using Yollar = std::set<std::string_view>;

std::string_view ust_yol(std::string_view yol) {
  size_t bolu = yol.rfind('/');
  return bolu == std::string_view::npos ? std::string_view() : yol.substr(0, bolu);
}

// Sets the permission bits of a file without following a link; failures are ignored.
void izin_ver(const UstKlasor& u, mode_t kip) {
  while (::fchmodat(u.klasor.fd(), u.ad.c_str(), kip, AT_SYMLINK_NOFOLLOW) != 0 && errno == EINTR) {
  }
}

// Deletes an old version's file and prunes the folders it leaves empty. Nothing is followed:
// a file behind a link is not the install folder's and stays.
void eskiyi_sil(int kok, std::string_view yol) {
  if (UstKlasor u = ust_klasor(kok, yol, Yurume::oku)) ::unlinkat(u.klasor.fd(), u.ad.c_str(), 0);
  bos_klasorleri_buda(kok, ust_yol(yol));
}

// On a disk that takes two spellings for one name, a file the new version names in another
// spelling than the old one (only case or Unicode form changed) is the same file: it stays,
// and its name on disk takes the new spelling. The rename goes through the staging folder, as
// some disks do nothing for a rename between two spellings of one name.
void yazimi_duzelt(const IsGirdisi& is, const std::string& yol) {
  UstKlasor u = ust_klasor(is.kok->fd(), yol, Yurume::oku);
  std::vector<std::string> adlar;
  if (!u || !klasoru_listele(u.klasor.fd(), adlar)) return;
  const std::string anahtar = is.ad_kurali.anahtar(u.ad);
  for (const std::string& ad : adlar) {
    if (ad == u.ad || is.ad_kurali.anahtar(ad) != anahtar) continue;
    constexpr const char* kAra = "yazim-degisimi";
    agaci_sil(is.hazirlik.fd(), kAra);
    if (::renameat(u.klasor.fd(), ad.c_str(), is.hazirlik.fd(), kAra) == 0) {
      ::renameat(is.hazirlik.fd(), kAra, u.klasor.fd(), u.ad.c_str());
    }
    return;
  }
}

// A file of the old version that stands where the new version needs a folder gives way.
bool dosya_yol_versin(int kok, const std::string& engel, const Yollar& eski) {
  if (!eski.count(engel)) return false;
  UstKlasor u = ust_klasor(kok, engel, Yurume::oku);
  return u && ::unlinkat(u.klasor.fd(), u.ad.c_str(), 0) == 0;
}

// Whether everything in the open folder `klasor` (at `yol`) is a folder or a file the old
// version listed.
bool yalniz_eskiler(int klasor, const std::string& yol, const Yollar& eski) {
  std::vector<std::string> adlar;
  if (!klasoru_listele(klasor, adlar)) return false;
  for (const std::string& ad : adlar) {
    const std::string alt = yol + "/" + ad;
    Tutamac ic;
    int hata = klasor_ac(klasor, ad, ic);
    if (hata == 0) {
      if (!yalniz_eskiler(ic.fd(), alt, eski)) return false;
    } else if (!eski.count(alt)) {
      return false;
    }
  }
  return true;
}

// A folder where the new version has a file gives way when the old version had files in it
// and nothing else is in it: a file the game wrote itself keeps it in place, untouched.
bool klasor_yol_versin(int kok, const std::string& yol, const Yollar& eski) {
  const std::string onek = yol + "/";
  auto ilk = eski.lower_bound(onek);
  if (ilk == eski.end() || !ilk->starts_with(onek)) return false;
  UstKlasor u = ust_klasor(kok, yol, Yurume::oku);
  Tutamac klasor;
  if (!u || klasor_ac(u.klasor.fd(), u.ad, klasor) != 0) return false;
  if (!yalniz_eskiler(klasor.fd(), yol, eski)) return false;
  return agaci_sil(u.klasor.fd(), u.ad) == 0;
}

Sonuc<void> yerine_koy(const IsGirdisi& is, const Dosya& d, const Yollar& eski) {
  const int kok = is.kok->fd();
  UstKlasor hazir = ust_klasor(is.hazirlik.fd(), d.yol, Yurume::oku);
  if (!hazir) return Hata{dosya_hatasi(kYerineKonamadi, hazir.hata_no)};
  izin_ver(hazir, d.calistirilabilir ? 0755 : 0644);
  // A path that changed its kind between the versions takes one more round for each change.
  for (int tur = 0;; ++tur) {
    UstKlasor hedef = ust_klasor(kok, d.yol, Yurume::olustur);
    if (!hedef) {
      if (hedef.hata_no == ENOTDIR && tur < 2 && dosya_yol_versin(kok, hedef.engel, eski)) continue;
      return Hata{yol_hatasi(kKlasorYok, hedef)};
    }
    if (::renameat(hazir.klasor.fd(), hazir.ad.c_str(), hedef.klasor.fd(), hedef.ad.c_str()) == 0) {
      return {};
    }
    int hata = errno;
    bool klasor = hata == EISDIR || hata == ENOTEMPTY || hata == EEXIST;
    if (klasor && tur < 2 && klasor_yol_versin(kok, d.yol, eski)) continue;
    return Hata{dosya_hatasi(kYerineKonamadi, hata)};
  }
}

Sonuc<void> yerel_manifesti_yaz(int kok, const Manifest& m) {
  UstKlasor l = ust_klasor(kok, ".launcher/manifest.json", Yurume::olustur);
  if (!l) return Hata{yol_hatasi(kBilgi, l)};
  const int launcher = l.klasor.fd();
  // A leftover temporary file (or anything planted in its place) goes first, so the new one
  // is created here and nothing is followed.
  agaci_sil(launcher, "manifest.json.tmp");
  int fd = ::openat(launcher, "manifest.json.tmp",
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Hata{dosya_hatasi(kBilgi, errno)};
  int hata = hepsini_yaz(fd, manifest_yaz(m));
  if (hata == 0 && diske_indir(fd) != 0) hata = errno;
  if (::close(fd) != 0 && hata == 0 && errno != EINTR) hata = errno;
  if (hata == 0 && ::renameat(launcher, "manifest.json.tmp", launcher, "manifest.json") != 0) {
    hata = errno;
  }
  if (hata) return Hata{dosya_hatasi(kBilgi, hata)};
  (void)diske_indir(launcher);
  return {};
}

// Makes the renames into `klasorler` durable, so the local manifest written after
// them never names a version whose files a power cut could still take back.
void klasorleri_diske_indir(int kok, const std::set<std::string_view>& klasorler) {
  for (std::string_view k : klasorler) {
    if (k.empty()) {
      (void)diske_indir(kok);
      continue;
    }
    UstKlasor u = ust_klasor(kok, std::string(k), Yurume::oku);
    Tutamac klasor;
    if (u && klasor_ac(u.klasor.fd(), u.ad, klasor) == 0) (void)diske_indir(klasor.fd());
  }
}

}  // namespace

Sonuc<void> uygula(const IsGirdisi& is, const std::vector<size_t>& liste) {
  const int kok = is.kok->fd();
  Yollar eski;
  if (is.eski) {
    for (const Dosya& d : is.eski->dosyalar) eski.insert(d.yol);
  }
  std::set<std::string_view> klasorler;
  for (size_t i : liste) {
    if (auto s = yerine_koy(is, is.yeni.dosyalar[i], eski); !s) return s;
    // The file's folder and every folder above it: any of them may be new.
    for (std::string_view k = ust_yol(is.yeni.dosyalar[i].yol); klasorler.insert(k).second;) {
      if (k.empty()) break;
      k = ust_yol(k);
    }
  }
  for (const Dosya& d : is.yeni.dosyalar) {
    if (!d.calistirilabilir) continue;
    if (UstKlasor u = ust_klasor(kok, d.yol, Yurume::oku)) izin_ver(u, 0755);
  }
  if (is.eski) {
    Yollar yeni;
    // The new version's paths under the keys this disk finds them by.
    std::map<std::string, std::string_view> anahtarlar;
    for (const Dosya& d : is.yeni.dosyalar) {
      yeni.insert(d.yol);
      if (is.ad_kurali.duyarsiz()) anahtarlar.emplace(is.ad_kurali.anahtar(d.yol), d.yol);
    }
    for (const Dosya& d : is.eski->dosyalar) {
      if (yeni.count(d.yol)) continue;
      // Removing it would remove the new version's file of the same name on this disk.
      if (auto it = anahtarlar.find(is.ad_kurali.anahtar(d.yol)); it != anahtarlar.end()) {
        yazimi_duzelt(is, std::string(it->second));
        continue;
      }
      eskiyi_sil(kok, d.yol);
    }
  }
  klasorleri_diske_indir(kok, klasorler);
  if (auto s = yerel_manifesti_yaz(kok, is.yeni); !s) return s;
  if (UstKlasor l = ust_klasor(kok, ".launcher/yeni", Yurume::oku)) agaci_sil(l.klasor.fd(), l.ad);
  return {};
}

}  // namespace oskan
