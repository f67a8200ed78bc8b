/*
 * Fetches the signed catalog and rejects it when it is older than the cached one. It then finds
 * the game's entry and its version for kPlatform, fetches that version's manifest and validates it
 * against the id and version. Each failure is logged and returned as the caller's error.
 */
#include "uygulama/sunucu_surumu.hpp"

#include "kurulum/guvenli_yol.hpp"
#include "sunucu/adres.hpp"
#include "sunucu/imzali_getir.hpp"
#include "temel/gunluk.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/katalog.hpp"
#include "uygulama/onbellek.hpp"

namespace oskan {

Gorev<Sonuc<SunucuSurumu>> sunucu_surumu_al(Baglam& b, const std::string& oyun) {
  // The id names the game's folder and its place on the server.
  if (!guvenli_bilesen(oyun)) co_return Hata{kGecersizKimlik};
  auto k = co_await sunucu::imzali_getir(b.durum.istemci(), "katalog.json");
  if (!k) {
    gunluk::hata("katalog", oyun + " için alınamadı: " + k.hata());
    co_return std::move(k).hatayi_al();
  }
  auto katalog = json_oku(k->belge);
  if (!katalog) {
    gunluk::uyari("belge", "katalog.json reddedildi: " + katalog.hata());
    co_return std::move(katalog).hatayi_al();
  }
  // The new catalog is checked against what the cache folder holds; an older one fails with
  // kEskiKatalog.
  if (onbellektekinden_eski(katalog->deger, onbellek_klasoru(b.kabuk))) {
    gunluk::uyari("belge", "katalog.json reddedildi: önbellektekinden eski");
    co_return Hata{kEskiKatalog};
  }
  gunluk::bilgi("katalog", oyun + " için sunucudan alındı: " + katalog_ozeti(katalog->deger));
  auto girdi = oyun_bul(katalog->deger, oyun);
  if (!girdi) co_return std::move(girdi).hatayi_al();
  const Json& o = **girdi;
  const std::string* tur = metin_uye(o, "tur");
  // Games of any other type have nothing to install.
  if (!tur || *tur != "kurulu") co_return Hata{"Bu oyun kurulum gerektirmiyor."};
  const std::string* surum = nullptr;
  if (auto p = o.find("platformlar"); p != o.end() && p->is_object()) {
    // A missing platform, or a "surum" that is not text, leaves surum null and ends in the
    // not-yet-published error.
    if (auto m = p->find(kPlatform); m != p->end()) surum = metin_uye(*m, "surum");
  }
  if (!surum) co_return Hata{"Bu oyun bu işletim sistemi için henüz yayınlanmadı."};

  // The id and the version are each encoded as one path part before the manifest path is built.
  const std::string yol = manifest_yolu(sunucu::bolum_kodla(oyun), sunucu::bolum_kodla(*surum));
  auto mb = co_await sunucu::imzali_getir(b.durum.istemci(), yol);
  if (!mb) {
    gunluk::hata("manifest", yol + " alınamadı: " + mb.hata());
    co_return std::move(mb).hatayi_al();
  }
  // The manifest must match the id and version the catalog announced.
  auto manifest = manifest_dogrula(mb->belge, oyun, *surum);
  if (!manifest) {
    gunluk::uyari("belge", yol + " reddedildi: " + manifest.hata());
    co_return std::move(manifest).hatayi_al();
  }
  gunluk::bilgi("manifest", yol + " yüklendi: " + std::to_string(manifest->dosyalar.size()) +
                                " dosya, " + std::to_string(manifest->boyut) + " bayt, " +
                                std::to_string(manifest->indirme) + " bayt sıkıştırılmış");
  // The result carries a copy of the catalog entry together with the validated manifest.
  co_return SunucuSurumu{o, std::move(manifest).deger()};
}

}  // namespace oskan
