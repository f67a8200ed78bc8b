/*
 * Loads the signed catalog. It fetches katalog.json and its signature from the server and, in
 * every outcome, also reads the cached pair, verifying it before parsing. A parsed server catalog
 * whose "yayin" is older than the verified cache gives way to the cache. Otherwise the server's
 * bytes replace the cached pair. When the fetch fails, the verified cache is used and flagged
 * offline. oyun_bul and metin_uye then look up games within the loaded document.
 */
#include "uygulama/katalog.hpp"

#include "sunucu/imza.hpp"
#include "sunucu/imzali_getir.hpp"
#include "temel/dosya.hpp"
#include "temel/gunluk.hpp"
#include "uygulama/onbellek.hpp"

namespace oskan {

namespace {

namespace fs = std::filesystem;

// The cached pair: none when either file cannot be read or the document is not JSON, the
// signature message when they do not verify.
std::optional<Sonuc<Json>> onbellekteki_katalog(const fs::path& klasor) {
  // Both files must be readable, or the result is none.
  auto belge = onbellekten_oku(klasor / "katalog.json");
  auto imza = onbellekten_oku(klasor / "katalog.json.sig");
  if (!belge || !imza) return std::nullopt;
  // The signature is checked over the raw bytes before any parsing.
  if (auto d = sunucu::imza_dogrula(*belge, *imza); !d) {
    gunluk::uyari(
        "belge", "önbellekteki katalog.json reddedildi: " + sunucu::imza_red_nedeni(*belge, *imza));
    // A failed check gives the verification error, which callers tell apart from an absent cache.
    return Sonuc<Json>{std::move(d).hatayi_al()};
  }
  auto ayrisan = json_oku(*belge);
  if (!ayrisan) return std::nullopt;
  return Sonuc<Json>{std::move(ayrisan->deger)};
}

std::optional<uint64_t> yayin_zamani(const Json& katalog) {
  if (!katalog.is_object()) return std::nullopt;
  auto it = katalog.find("yayin");
  // Only an unsigned integer counts; a negative, fractional or textual "yayin" reads as absent.
  if (it == katalog.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<uint64_t>();
}

bool eski_mi(const Json& katalog, const std::optional<Sonuc<Json>>& onbellekte) {
  // A missing cache, or one that failed verification, makes nothing older.
  if (!onbellekte || !*onbellekte) return false;
  auto son = yayin_zamani(onbellekte->deger());
  if (!son) return false;
  auto yeni = yayin_zamani(katalog);
  // Cached 200: a server catalog with 150 is older, 200 is not, and one without "yayin" is older.
  return !yeni || *yeni < *son;
}

}  // namespace

std::string katalog_ozeti(const Json& katalog) {
  size_t n = 0;
  if (katalog.is_object()) {
    // The count is 0 when "oyunlar" is missing or is not an array.
    if (auto it = katalog.find("oyunlar"); it != katalog.end() && it->is_array()) n = it->size();
  }
  std::string ozet = std::to_string(n) + " oyun";
  if (auto y = yayin_zamani(katalog)) ozet += ", yayın " + std::to_string(*y);
  return ozet;
}

bool onbellektekinden_eski(const Json& katalog, const fs::path& onbellek) {
  return eski_mi(katalog, onbellekteki_katalog(onbellek));
}

Gorev<Sonuc<YuklenenKatalog>> katalog_yukle(Baglam& b) {
  auto klasor = onbellek_klasoru(b.kabuk);
  // The server is asked first; the cache is read whatever the fetch's outcome.
  auto s = co_await sunucu::imzali_getir(b.durum.istemci(), "katalog.json");
  auto onbellekte = onbellekteki_katalog(klasor);
  if (s) {
    auto belge = json_oku(s->belge);
    // A server document that does not parse ends the load with an error, without falling back to
    // the cache.
    if (!belge) {
      gunluk::uyari("belge", "katalog.json reddedildi: " + belge.hata());
      co_return Hata{"Katalog okunamadı: " + belge.hata()};
    }
    // An older catalog is handled as a server that cannot be reached: the newer cached copy,
    // which verified (eski_mi says so), and the offline flag.
    if (eski_mi(belge->deger, onbellekte)) {
      // eski_mi returned true only for a verified cached value, so the double dereference finds
      // one.
      gunluk::uyari("katalog", "sunucudaki katalog önbellektekinden eski; önbellekteki (" +
                                   katalog_ozeti(**onbellekte) + ") kullanılıyor");
      co_return YuklenenKatalog{std::move(**onbellekte), true};
    }
    // The cache is overwritten only once the server's catalog is accepted, document and signature
    // together.
    onbellege_yaz(klasor / "katalog.json", s->belge);
    onbellege_yaz(klasor / "katalog.json.sig", s->imza);
    gunluk::bilgi("katalog", "sunucudan yüklendi: " + katalog_ozeti(belge->deger));
    co_return YuklenenKatalog{std::move(belge->deger), false};
  }
  if (!onbellekte || !*onbellekte) {
    gunluk::hata("katalog", "yüklenemedi: " + s.hata());
    // With no cache the server's error is returned; with a cache that failed verification, the
    // signature error is returned.
    if (!onbellekte) co_return std::move(s).hatayi_al();
    co_return std::move(*onbellekte).hatayi_al();
  }
  gunluk::uyari("katalog",
                "önbellekten yüklendi (" + katalog_ozeti(**onbellekte) + "); sunucu: " + s.hata());
  // Server failure with a verified cache: the cached catalog, flagged offline.
  co_return YuklenenKatalog{std::move(**onbellekte), true};
}

const std::string* metin_uye(const Json& nesne, const char* ad) {
  if (!nesne.is_object()) return nullptr;
  auto it = nesne.find(ad);
  if (it == nesne.end() || !it->is_string()) return nullptr;
  // The pointer points into `nesne` and is valid only while that Json lives unchanged.
  return it->get_ptr<const std::string*>();
}

Sonuc<const Json*> oyun_bul(const Json& katalog, const std::string& oyun) {
  if (katalog.is_object()) {
    auto it = katalog.find("oyunlar");
    if (it != katalog.end() && it->is_array()) {
      for (const auto& o : *it) {
        const std::string* id = metin_uye(o, "id");
        // The first match wins; entries without a string "id" are skipped.
        if (id && *id == oyun) return &o;
      }
    }
  }
  return Hata{"Oyun katalogda bulunamadı."};
}

}  // namespace oskan
