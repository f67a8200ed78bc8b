#include "kurulum/onden_olusturma.hpp"

#include <fcntl.h>

#include "kurulum/oyun_klasoru.hpp"

namespace oskan {

void hazirlik_dosyalarini_olustur(int hazirlik,
                                  const std::vector<std::pair<size_t, const Dosya*>>& dosyalar,
                                  const OndenOlusturma& durum) {
  // The files of one folder follow each other: the folder stays open between them.
  UstKlasorBellegi klasorler(hazirlik, Yurume::olustur);
  for (const auto& [sira, d] : dosyalar) {
    if (durum.dur.load(std::memory_order_relaxed)) return;
    if (sira < durum.baslanan.load(std::memory_order_relaxed)) continue;
    const UstKlasor& u = klasorler.bul(d->yol);
    if (!u) continue;
    Tutamac fd;
    (void)dosya_ac(u.klasor.fd(), u.ad, O_WRONLY | O_CREAT | O_EXCL, fd);
  }
}

}  // namespace oskan
