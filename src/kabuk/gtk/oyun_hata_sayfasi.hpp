#pragma once
// The launcher's own page that a game window shows when the game's page cannot load: the
// reason in Turkish, in the launcher's look, and "Tekrar dene", which loads the address again
// (through the window's navigation guard like any other navigation). WebKit's own error page
// is never shown.
#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

namespace oskan::kabuk {

enum class YuklemeHatasi {
  bulunamadi,     // the host name does not resolve (offline, unknown host)
  baglanilamadi,  // no connection to the host
  guvenlik,       // the TLS connection could not be trusted
  diger,
};

// What kind of failure a main-frame load error is; none for an error that is no failure to
// show (the load was cancelled, stopped by the navigation guard, or taken over).
std::optional<YuklemeHatasi> yukleme_hatasi_turu(const GError* hata);

// The reason as the player reads it.
std::string yukleme_hatasi_metni(YuklemeHatasi tur);

// The page for `adres`; every text in it is escaped.
std::string oyun_hata_sayfasi(std::string_view adres, YuklemeHatasi tur);

}  // namespace oskan::kabuk
