#pragma once
// The catalog: the signed list of games, with the last verified copy on disk for when the
// server cannot be reached.
#include <filesystem>
#include <string>

#include "temel/json.hpp"
#include "uygulama/baglam.hpp"

namespace oskan {

struct YuklenenKatalog {
  Json katalog;
  bool cevrimdisi = false;  // true when it came from the cache
};

inline constexpr const char* kEskiKatalog =
    "Sunucudan gelen katalog, daha önce alınandan eski. Güvenlik için işlem durduruldu.";

// Signed fetch of katalog.json; on any failure, and when the server's catalog is older than
// the cached one, the verified cached copy.
Gorev<Sonuc<YuklenenKatalog>> katalog_yukle(Baglam& b);

// A catalog as the support log names it: its number of games and its signing time.
std::string katalog_ozeti(const Json& katalog);

// Whether a verified catalog from the server is older than the verified copy in the cache
// folder `onbellek`, by their "yayin" members (the signing time in whole seconds). A server
// that answers with a catalog the maker signed earlier would otherwise take players back to
// a version the maker has since replaced. Once the cache holds a catalog with "yayin", one
// without it counts as older (every catalog signed since carries it); while the cache holds
// none, nothing is older. An equal time is not older.
bool onbellektekinden_eski(const Json& katalog, const std::filesystem::path& onbellek);

// The first entry of "oyunlar" whose "id" is the string `oyun`; fails with
// "Oyun katalogda bulunamadı.".
Sonuc<const Json*> oyun_bul(const Json& katalog, const std::string& oyun);

// A member of an object when it is a string; none for anything else.
const std::string* metin_uye(const Json& nesne, const char* ad);

}  // namespace oskan
