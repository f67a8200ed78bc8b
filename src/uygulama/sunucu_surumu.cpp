#include "uygulama/sunucu_surumu.hpp"

#include "kurulum/guvenli_yol.hpp"
#include "sunucu/adres.hpp"
#include "sunucu/imzali_getir.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/katalog.hpp"
#include "uygulama/onbellek.hpp"

namespace oskan {

Gorev<Sonuc<SunucuSurumu>> sunucu_surumu_al(Baglam& b, const std::string& oyun) {
  // The id names the game's folder and its place on the server.
  if (!guvenli_bilesen(oyun)) co_return Hata{kGecersizKimlik};
  auto k = co_await sunucu::imzali_getir(b.durum.istemci(), "katalog.json");
  if (!k) co_return std::move(k).hatayi_al();
  auto katalog = json_oku(k->belge);
  if (!katalog) co_return std::move(katalog).hatayi_al();
  if (onbellektekinden_eski(katalog->deger, onbellek_klasoru(b.kabuk))) {
    co_return Hata{kEskiKatalog};
  }
  auto girdi = oyun_bul(katalog->deger, oyun);
  if (!girdi) co_return std::move(girdi).hatayi_al();
  const Json& o = **girdi;
  const std::string* tur = metin_uye(o, "tur");
  if (!tur || *tur != "kurulu") co_return Hata{"Bu oyun kurulum gerektirmiyor."};
  const std::string* surum = nullptr;
  if (auto p = o.find("platformlar"); p != o.end() && p->is_object()) {
    if (auto m = p->find(kPlatform); m != p->end()) surum = metin_uye(*m, "surum");
  }
  if (!surum) co_return Hata{"Bu oyun bu işletim sistemi için henüz yayınlanmadı."};

  auto mb = co_await sunucu::imzali_getir(
      b.durum.istemci(), manifest_yolu(sunucu::bolum_kodla(oyun), sunucu::bolum_kodla(*surum)));
  if (!mb) co_return std::move(mb).hatayi_al();
  auto manifest = manifest_dogrula(mb->belge, oyun, *surum);
  if (!manifest) co_return std::move(manifest).hatayi_al();
  co_return SunucuSurumu{o, std::move(manifest).deger()};
}

}  // namespace oskan
