#pragma once
// The catalog: the signed list of games, with the last verified copy on disk for when the
// server cannot be reached.
#include <string>

#include "temel/json.hpp"
#include "uygulama/baglam.hpp"

namespace oskan {

struct YuklenenKatalog {
  Json katalog;
  bool cevrimdisi = false;  // true when it came from the cache
};

// Signed fetch of katalog.json; on any failure the verified cached copy.
Gorev<Sonuc<YuklenenKatalog>> katalog_yukle(Baglam& b);

// The first entry of "oyunlar" whose "id" is the string `oyun`; fails with
// "Oyun katalogda bulunamadı.".
Sonuc<const Json*> oyun_bul(const Json& katalog, const std::string& oyun);

// A member of an object when it is a string; none for anything else.
const std::string* metin_uye(const Json& nesne, const char* ad);

}  // namespace oskan
