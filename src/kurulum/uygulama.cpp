#include "kurulum/uygulama.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "lib/dosya.hpp"
#include "lib/hata_metni.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

void izin_ver(const fs::path& yol, mode_t kip) {
  while (::chmod(yol.c_str(), kip) != 0 && errno == EINTR) {
  }
}

// Whether the components of `kok` are a proper prefix of those of `yol`.
bool icinde(const fs::path& kok, const fs::path& yol) {
  auto k = kok.begin(), y = yol.begin();
  for (; k != kok.end(); ++k, ++y) {
    if (k->empty() && std::next(k) == kok.end()) break;  // a trailing "/" on the root
    if (y == yol.end() || *k != *y) return false;
  }
  for (; y != yol.end(); ++y) {
    if (!y->empty()) return true;
  }
  return false;
}

}  // namespace

void bos_klasorleri_buda(const fs::path& kok, const fs::path& baslangic) {
  for (fs::path klasor = baslangic; icinde(kok, klasor); klasor = klasor.parent_path()) {
    if (::rmdir(klasor.c_str()) != 0) return;
  }
}

Sonuc<void> uygula(const IsGirdisi& is, const std::vector<size_t>& liste) {
  const fs::path hazirlik = is.hazirlik();
  for (size_t i : liste) {
    const Dosya& d = is.yeni.dosyalar[i];
    fs::path hedef = is.klasor / d.yol;
    std::error_code h;
    fs::create_directories(hedef.parent_path(), h);
    if (h) return Hata{dosya_hatasi("Klasör oluşturulamadı", h)};
    fs::path hazir = hazirlik / d.yol;
    izin_ver(hazir, d.calistirilabilir ? 0755 : 0644);
    if (std::rename(hazir.c_str(), hedef.c_str()) != 0) {
      return Hata{dosya_hatasi("Dosya yerine konamadı (oyun açık olabilir)", errno)};
    }
  }
  for (const Dosya& d : is.yeni.dosyalar) {
    if (d.calistirilabilir) izin_ver(is.klasor / d.yol, 0755);
  }
  if (is.eski) {
    std::set<std::string_view> yeni_yollar;
    for (const Dosya& d : is.yeni.dosyalar) yeni_yollar.insert(d.yol);
    for (const Dosya& d : is.eski->dosyalar) {
      if (yeni_yollar.count(d.yol)) continue;
      fs::path yol = is.klasor / d.yol;
      ::unlink(yol.c_str());
      bos_klasorleri_buda(is.klasor, yol.parent_path());
    }
  }
  const fs::path launcher = is.klasor / ".launcher";
  constexpr const char* kBilgi = "Kurulum bilgisi yazılamadı";
  std::error_code h;
  fs::create_directories(launcher, h);
  if (h) return Hata{dosya_hatasi(kBilgi, h)};
  if (int e = dosya_yaz_hata_no(launcher / "manifest.json.tmp", manifest_yaz(is.yeni))) {
    return Hata{dosya_hatasi(kBilgi, e)};
  }
  if (std::rename((launcher / "manifest.json.tmp").c_str(), (launcher / "manifest.json").c_str()) !=
      0) {
    return Hata{dosya_hatasi(kBilgi, errno)};
  }
  fs::remove_all(hazirlik, h);
  return {};
}

}  // namespace oskan
