#pragma once
// What the server offers for one desktop game on this platform: its catalog entry and the
// signed, validated manifest of the announced version.
#include <string>

#include "kurulum/manifest.hpp"
#include "temel/json.hpp"
#include "uygulama/baglam.hpp"

namespace oskan {

inline constexpr const char* kGecersizKimlik = "Bu oyunun kimliği geçersiz; oyun kurulamaz.";

struct SunucuSurumu {
  Json girdi;  // the game's catalog entry
  Manifest manifest;
};

// Fails with the message for the user: an unsafe id, the fetch or signature failures, a game
// not in the catalog, one without installation or without a build for this platform, a bad
// manifest.
Gorev<Sonuc<SunucuSurumu>> sunucu_surumu_al(Baglam& b, const std::string& oyun);

}  // namespace oskan
