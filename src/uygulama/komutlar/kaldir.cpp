// kaldir: removes the files the launcher installed for a game (those its local manifest
// lists), its ".launcher" folder, the install folder when nothing else is left in it, and the
// game's record. Files the game wrote itself (saves, settings) stay where they are.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "kurulum/manifest.hpp"
#include "kurulum/oyun_klasoru.hpp"
#include "temel/hata_metni.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/tasima.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

// Deletes the listed files in the manifest's order, pruning the folders they leave empty. The
// first file that cannot be deleted stops the walk: later files stay, and so does the rest.
// Nothing is followed: a file behind a link is not in the install folder and stays.
Sonuc<void> oyun_dosyalarini_sil(int kok, const Manifest& m) {
  for (const Dosya& d : m.dosyalar) {
    // A file already gone counts as deleted, also when a folder on its way has become a file.
    UstKlasor u = ust_klasor(kok, d.yol, Yurume::oku);
    if (u && ::unlinkat(u.klasor.fd(), u.ad.c_str(), 0) != 0 && errno != ENOENT) {
      return Hata{dosya_hatasi("Dosya silinemedi (oyun açık olabilir)", errno)};
    }
    size_t bolu = d.yol.rfind('/');
    if (bolu != std::string::npos)
      bos_klasorleri_buda(kok, std::string_view(d.yol).substr(0, bolu));
  }
  return {};
}

}  // namespace

Sonuc<Json> kaldir(Baglam& b, const Json& arg) {
  const std::string oyun = arg.at("oyun").get<std::string>();
  // Held to the end, so no job of another process starts on the folder meanwhile.
  auto kilit = is_yokken_kilitle(b.durum, oyun);
  if (!kilit) return std::move(kilit).hatayi_al();
  // A stopped move first: its work folder is the launcher's, and the record says where the
  // game is.
  yarim_tasimayi_bitir(b.durum, oyun);

  Kayitlar kayitlar = kayitlari_oku();
  if (auto it = kayitlar.find(oyun); it != kayitlar.end()) {
    const fs::path klasor = it->second.klasor;
    int hata = 0;
    if (auto kok = OyunKlasoru::ac(klasor, false, hata)) {
      // Without a readable local manifest nothing says which files are the game's: they stay.
      if (auto m = yerel_manifest_oku(klasor)) {
        if (auto s = oyun_dosyalarini_sil(kok->fd(), *m); !s) return std::move(s).hatayi_al();
      }
      agaci_sil(kok->fd(), ".launcher");
      ::rmdir(klasor.c_str());
    }
  }

  // Written even without an entry to remove: a damaged file becomes a valid, empty one.
  auto s = kayitlari_guncelle(b.durum, [&](Kayitlar& k) { k.erase(oyun); });
  if (!s) return std::move(s).hatayi_al();
  return Json(nullptr);
}

}  // namespace oskan
