#pragma once
// The launcher's own page that a game window shows when the game's page cannot load: the
// reason in Turkish, in the launcher's look, and "Tekrar dene", which loads the address again
// (through the window's navigation guard like any other navigation). The web view's own error
// page is never shown. The backend sorts its load errors into the kinds below.
#include <string>
#include <string_view>

namespace oskan::kabuk {

enum class YuklemeHatasi {
  bulunamadi,     // the host name does not resolve (offline, unknown host)
  baglanilamadi,  // no connection to the host
  guvenlik,       // the TLS connection could not be trusted
  diger,
};

// The reason as the player reads it.
std::string yukleme_hatasi_metni(YuklemeHatasi tur);

// `metin` as HTML text and attribute value: &, <, >, ' and " and the control characters but
// tab, newline and carriage return as references, as GLib's g_markup_escape_text writes them.
std::string html_kacir(std::string_view metin);

// The page for `adres` from the template (the shell's oyun-hatasi.html), whose {{NEDEN}},
// {{ADRES}} and {{TEKRAR}} are filled in; every text in it is escaped.
std::string oyun_hata_sayfasi(std::string_view sablon, std::string_view adres, YuklemeHatasi tur);

// Under OSKAN_DENEME, tells stderr that the failure page was shown for `adres` and why.
void oyun_hata_sayfasi_bildir(std::string_view adres, YuklemeHatasi tur);

}  // namespace oskan::kabuk
