#include "kabuk/gtk/sayfa_semasi.hpp"

#include <libsoup/soup.h>

#include <string>
#include <string_view>

#include "kabuk/gtk/guvenlik_politikasi.hpp"
#include "kabuk/gtk/varliklar.hpp"

namespace oskan::kabuk {

namespace {

constexpr const char* kSema = "oskan";

const char* icerik_turu(std::string_view yol) {
  struct Tur {
    std::string_view uzanti;
    const char* tur;
  };
  static constexpr Tur turler[] = {
      {".html", "text/html; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"}, {".json", "application/json"},
      {".svg", "image/svg+xml"}, {".png", "image/png"}, {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"}, {".webp", "image/webp"}, {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
  };
  for (const auto& t : turler) {
    if (yol.size() >= t.uzanti.size() &&
        yol.compare(yol.size() - t.uzanti.size(), t.uzanti.size(), t.uzanti) == 0) {
      return t.tur;
    }
  }
  return "application/octet-stream";
}

void bulunamadi(WebKitURISchemeRequest* istek) {
  GError* hata = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Bulunamadı: %s",
                             webkit_uri_scheme_request_get_uri(istek));
  webkit_uri_scheme_request_finish_error(istek, hata);
  g_error_free(hata);
}

void sayfa_istegi(WebKitURISchemeRequest* istek, gpointer) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(istek), G_URI_FLAGS_NONE, nullptr);
  std::string ev, yol;
  if (uri) {
    ev = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    yol = g_uri_get_path(uri);
    g_uri_unref(uri);
  }
  if (ev != "app" || yol.empty() || yol.front() != '/') return bulunamadi(istek);
  yol.erase(0, 1);
  if (yol.empty()) yol = "index.html";

  GBytes* veri = sayfa_dosyasi(yol);
  if (!veri) return bulunamadi(istek);

  static const std::string politika = icerik_guvenlik_politikasi();
  GInputStream* akis = g_memory_input_stream_new_from_bytes(veri);
  WebKitURISchemeResponse* yanit =
      webkit_uri_scheme_response_new(akis, static_cast<gint64>(g_bytes_get_size(veri)));
  webkit_uri_scheme_response_set_status(yanit, 200, "OK");
  webkit_uri_scheme_response_set_content_type(yanit, icerik_turu(yol));
  SoupMessageHeaders* basliklar = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(basliklar, "Content-Security-Policy", politika.c_str());
  webkit_uri_scheme_response_set_http_headers(yanit, basliklar);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(istek, yanit);
  g_object_unref(yanit);
  g_object_unref(akis);
  g_bytes_unref(veri);
}

}  // namespace

void sayfa_semasini_kaydet(WebKitWebContext* baglam) {
  webkit_web_context_register_uri_scheme(baglam, kSema, sayfa_istegi, nullptr, nullptr);
}

bool sayfa_adresi_mi(const char* adres) { return adres && g_str_has_prefix(adres, kSayfaKoku); }

}  // namespace oskan::kabuk
