#include "uygulama/katalog.hpp"

#include "sunucu/imza.hpp"
#include "sunucu/imzali_getir.hpp"
#include "temel/dosya.hpp"
#include "uygulama/onbellek.hpp"

namespace oskan {

Gorev<Sonuc<YuklenenKatalog>> katalog_yukle(Baglam& b) {
  auto klasor = onbellek_klasoru(b.kabuk);
  auto s = co_await sunucu::imzali_getir(b.durum.istemci(), "katalog.json");
  if (s) {
    auto belge = json_oku(s->belge);
    if (!belge) co_return Hata{"Katalog okunamadı: " + belge.hata()};
    onbellege_yaz(klasor / "katalog.json", s->belge);
    onbellege_yaz(klasor / "katalog.json.sig", s->imza);
    co_return YuklenenKatalog{std::move(belge->deger), false};
  }
  auto belge = onbellekten_oku(klasor / "katalog.json");
  auto imza = onbellekten_oku(klasor / "katalog.json.sig");
  if (!belge || !imza) co_return std::move(s).hatayi_al();
  if (auto d = sunucu::imza_dogrula(*belge, *imza); !d) co_return std::move(d).hatayi_al();
  auto ayrisan = json_oku(*belge);
  if (!ayrisan) co_return std::move(s).hatayi_al();
  co_return YuklenenKatalog{std::move(ayrisan->deger), true};
}

const std::string* metin_uye(const Json& nesne, const char* ad) {
  if (!nesne.is_object()) return nullptr;
  auto it = nesne.find(ad);
  if (it == nesne.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

Sonuc<const Json*> oyun_bul(const Json& katalog, const std::string& oyun) {
  if (katalog.is_object()) {
    auto it = katalog.find("oyunlar");
    if (it != katalog.end() && it->is_array()) {
      for (const auto& o : *it) {
        const std::string* id = metin_uye(o, "id");
        if (id && *id == oyun) return &o;
      }
    }
  }
  return Hata{"Oyun katalogda bulunamadı."};
}

}  // namespace oskan
