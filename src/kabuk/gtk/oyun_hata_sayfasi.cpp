#include "kabuk/gtk/oyun_hata_sayfasi.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <map>

#include "kabuk/gtk/varliklar.hpp"

namespace oskan::kabuk {

namespace {

std::string kacir(std::string_view metin) {
  gchar* k = g_markup_escape_text(metin.data(), static_cast<gssize>(metin.size()));
  std::string s(k);
  g_free(k);
  return s;
}

// Fills the template's {{NAME}} places in one pass, so that no filled-in text is read as a
// place itself.
std::string doldur(std::string_view sablon, const std::map<std::string, std::string, std::less<>>& degerler) {
  std::string sonuc;
  for (;;) {
    auto bas = sablon.find("{{");
    auto son = bas == std::string_view::npos ? bas : sablon.find("}}", bas + 2);
    if (son == std::string_view::npos) break;
    sonuc.append(sablon.substr(0, bas));
    auto it = degerler.find(sablon.substr(bas + 2, son - bas - 2));
    if (it != degerler.end()) sonuc += it->second;
    sablon.remove_prefix(son + 2);
  }
  sonuc.append(sablon);
  return sonuc;
}

}  // namespace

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

std::string yukleme_hatasi_metni(YuklemeHatasi tur) {
  switch (tur) {
    case YuklemeHatasi::bulunamadi:
      return "Oyunun sunucusu bulunamadı. İnternet bağlantını denetleyip tekrar dene.";
    case YuklemeHatasi::baglanilamadi:
      return "Oyunun sunucusuna bağlanılamadı. İnternet bağlantını denetleyip tekrar dene.";
    case YuklemeHatasi::guvenlik:
      return "Oyunun sitesinin güvenlik sertifikası doğrulanamadı. Bağlantı güvenli olmadığı "
             "için sayfa açılmadı.";
    case YuklemeHatasi::diger:
      break;
  }
  return "Oyunun sayfası yüklenemedi. Biraz sonra tekrar dene.";
}

std::string oyun_hata_sayfasi(std::string_view adres, YuklemeHatasi tur) {
  GBytes* b = kabuk_dosyasi("oyun-hatasi.html");
  std::string sablon(static_cast<const char*>(g_bytes_get_data(b, nullptr)), g_bytes_get_size(b));
  g_bytes_unref(b);
  // The retry is a new load of the address: without its fragment, since a link to the same
  // address with a fragment would only scroll the page that is shown.
  std::string_view tekrar = adres.substr(0, adres.find('#'));
  return doldur(sablon, {{"NEDEN", kacir(yukleme_hatasi_metni(tur))},
                         {"ADRES", kacir(adres)},
                         {"TEKRAR", kacir(tekrar)}});
}

}  // namespace oskan::kabuk
