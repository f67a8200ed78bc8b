/*
 * Answers the page's custom-scheme requests from the compiled-in bundle. The address becomes a
 * bundle path, the file's bytes become a memory stream, and the response carries status 200, the
 * path's content type and the shared Content-Security-Policy header. An address with no path or no
 * file ends as a not-found error.
 */
#include "kabuk/gtk/sayfa_semasi.hpp"

#include <libsoup/soup.h>

#include <string>

#include "kabuk/gtk/varliklar.hpp"
#include "kabuk/ortak/guvenlik_politikasi.hpp"

namespace oskan::kabuk {

namespace {

void bulunamadi(WebKitURISchemeRequest* istek) {
  GError* hata = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Bulunamadı: %s",
                             webkit_uri_scheme_request_get_uri(istek));
  webkit_uri_scheme_request_finish_error(istek, hata);
  g_error_free(hata);
}

void sayfa_istegi(WebKitURISchemeRequest* istek, gpointer) {
  auto yol = sayfa_dosya_yolu(webkit_uri_scheme_request_get_uri(istek));
  if (!yol) return bulunamadi(istek);
  GBytes* veri = sayfa_dosyasi(*yol);
  if (!veri) return bulunamadi(istek);

  // Built on the first request and reused for every later response.
  static const std::string politika = icerik_guvenlik_politikasi();
  GInputStream* akis = g_memory_input_stream_new_from_bytes(veri);
  WebKitURISchemeResponse* yanit =
      webkit_uri_scheme_response_new(akis, static_cast<gint64>(g_bytes_get_size(veri)));
  webkit_uri_scheme_response_set_status(yanit, 200, "OK");
  webkit_uri_scheme_response_set_content_type(yanit, icerik_turu(*yol));
  SoupMessageHeaders* basliklar = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(basliklar, "Content-Security-Policy", politika.c_str());
  webkit_uri_scheme_response_set_http_headers(yanit, basliklar);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(istek, yanit);
  // Releases only this function's own references; the memory stream took its own reference to the
  // bytes when it was made.
  g_object_unref(yanit);
  g_object_unref(akis);
  g_bytes_unref(veri);
}

}  // namespace

void sayfa_semasini_kaydet(WebKitWebContext* baglam) {
  webkit_web_context_register_uri_scheme(baglam, kSayfaSemasi, sayfa_istegi, nullptr, nullptr);
}

}  // namespace oskan::kabuk
