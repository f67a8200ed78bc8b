#pragma once
// The kinds of WebKitGTK's load errors for the game window's failure page (its texts and
// template are the shared shell's).
#include <glib.h>

#include <optional>

#include "kabuk/ortak/oyun_hata_sayfasi.hpp"

namespace oskan::kabuk {

// What kind of failure a main-frame load error is; none for an error that is no failure to
// show (the load was cancelled, stopped by the navigation guard, or taken over).
std::optional<YuklemeHatasi> yukleme_hatasi_turu(const GError* hata);

}  // namespace oskan::kabuk
