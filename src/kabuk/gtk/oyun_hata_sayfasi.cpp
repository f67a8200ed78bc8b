/*
 * Sorts a WebKit main-frame load error into a failure kind for the game window's error page, or
 * into none when nothing should be shown. The three "not a failure" cases are tested before any
 * domain-wide mapping, so they never turn into a page.
 */
#include "kabuk/gtk/oyun_hata_sayfasi.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace oskan::kabuk {

std::optional<YuklemeHatasi> yukleme_hatasi_turu(const GError* hata) {
  if (!hata) return YuklemeHatasi::diger;
  if (g_error_matches(hata, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(hata, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(hata, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)) {
    return std::nullopt;
  }
  if (hata->domain == G_RESOLVER_ERROR) return YuklemeHatasi::bulunamadi;
  if (hata->domain == G_TLS_ERROR) return YuklemeHatasi::guvenlik;
  if (hata->domain == G_IO_ERROR) {
    // Only these five I/O codes count as a connection failure. Any other I/O code,
    // G_IO_ERROR_CANCELLED included, falls through to diger.
    switch (hata->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_TIMED_OUT:
      case G_IO_ERROR_CONNECTION_CLOSED:
        return YuklemeHatasi::baglanilamadi;
      default:
        break;
    }
  }
  return YuklemeHatasi::diger;
}

}  // namespace oskan::kabuk
