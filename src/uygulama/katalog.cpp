#include "uygulama/katalog.hpp"

#include "sunucu/imza.hpp"
#include "sunucu/imzali_getir.hpp"
#include "temel/dosya.hpp"
#include "uygulama/onbellek.hpp"

namespace oskan {

namespace {

namespace fs = std::filesystem;

// The cached pair: none when either file cannot be read or the document is not JSON, the
// signature message when they do not verify.
std::optional<Sonuc<Json>> onbellekteki_katalog(const fs::path& klasor) {
  auto belge = onbellekten_oku(klasor / "katalog.json");
  auto imza = onbellekten_oku(klasor / "katalog.json.sig");
  if (!belge || !imza) return std::nullopt;
  if (auto d = sunucu::imza_dogrula(*belge, *imza); !d)
    return Sonuc<Json>{std::move(d).hatayi_al()};
  auto ayrisan = json_oku(*belge);
  if (!ayrisan) return std::nullopt;
  return Sonuc<Json>{std::move(ayrisan->deger)};
}

std::optional<uint64_t> yayin_zamani(const Json& katalog) {
  if (!katalog.is_object()) return std::nullopt;
  auto it = katalog.find("yayin");
  if (it == katalog.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<uint64_t>();
}

bool eski_mi(const Json& katalog, const std::optional<Sonuc<Json>>& onbellekte) {
  if (!onbellekte || !*onbellekte) return false;
  auto son = yayin_zamani(onbellekte->deger());
  if (!son) return false;
  auto yeni = yayin_zamani(katalog);
  return !yeni || *yeni < *son;
}

}  // namespace

bool onbellektekinden_eski(const Json& katalog, const fs::path& onbellek) {
  return eski_mi(katalog, onbellekteki_katalog(onbellek));
}

Gorev<Sonuc<YuklenenKatalog>> katalog_yukle(Baglam& b) {
  auto klasor = onbellek_klasoru(b.kabuk);
  auto s = co_await sunucu::imzali_getir(b.durum.istemci(), "katalog.json");
  auto onbellekte = onbellekteki_katalog(klasor);
  if (s) {
    auto belge = json_oku(s->belge);
    if (!belge) co_return Hata{"Katalog okunamadı: " + belge.hata()};
    // An older catalog is handled as a server that cannot be reached: the newer cached copy,
    // which verified (eski_mi says so), and the offline flag.
    if (eski_mi(belge->deger, onbellekte)) {
      co_return YuklenenKatalog{std::move(**onbellekte), true};
    }
    onbellege_yaz(klasor / "katalog.json", s->belge);
    onbellege_yaz(klasor / "katalog.json.sig", s->imza);
    co_return YuklenenKatalog{std::move(belge->deger), false};
  }
  if (!onbellekte) co_return std::move(s).hatayi_al();
  if (!*onbellekte) co_return std::move(*onbellekte).hatayi_al();
  co_return YuklenenKatalog{std::move(**onbellekte), true};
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
