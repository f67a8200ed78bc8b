/*
 * Loads the extra authority's certificate once and uses it to allow, per host, certificates that
 * WebKit refused. ek_kok_ile_izin_ver verifies a certificate against that authority for the
 * address's host and allows it in the context on success. For the page, each started resource gets
 * a TLS-failure handler; when a refused certificate is allowed, the view reloads.
 */
#include "kabuk/gtk/ek_kok.hpp"

#include <cstdio>

#include "sunucu/ek_kok_sertifika.hpp"

namespace oskan::kabuk {

namespace {

// The extra authority's certificate, read once; null without the variable or on a bad file.
GTlsCertificate* ek_kok() {
  // The static lambda runs once; a failed read is printed and then cached as null, which turns
  // every later check off.
  static GTlsCertificate* kok = []() -> GTlsCertificate* {
    auto yol = sunucu::ek_kok_sertifika_yolu();
    if (!yol) return nullptr;
    GError* hata = nullptr;
    GTlsCertificate* s = g_tls_certificate_new_from_file(yol->c_str(), &hata);
    if (!s) {
      std::fprintf(stderr, "Ek kök sertifika okunamadı (%s): %s\n",
                   sunucu::kEkKokSertifikaDegiskeni, hata->message);
      g_error_free(hata);
    }
    return s;
  }();
  return kok;
}

constexpr char kYenidenYuklendi[] = "oskan-ek-kok-yeniden-yuklendi";

void resim_guvenli_yuklenemedi(WebKitWebResource* kaynak, GTlsCertificate* sertifika,
                               GTlsCertificateFlags, gpointer gorunum_ptr) {
  auto* gorunum = WEBKIT_WEB_VIEW(gorunum_ptr);
  if (!ek_kok_ile_izin_ver(webkit_web_view_get_context(gorunum), sertifika,
                           webkit_web_resource_get_uri(kaynak))) {
    return;
  }
  // The mark is never cleared, so a view reloads at most once, however many pictures fail after
  // it.
  if (g_object_get_data(G_OBJECT(gorunum), kYenidenYuklendi)) return;
  g_object_set_data(G_OBJECT(gorunum), kYenidenYuklendi, GINT_TO_POINTER(1));
  webkit_web_view_reload(gorunum);
}

void kaynak_basladi(WebKitWebView* gorunum, WebKitWebResource* kaynak, WebKitURIRequest*,
                    gpointer) {
  // connect_object ties the handler to the view, so it is disconnected once the view is finalized.
  g_signal_connect_object(kaynak, "failed-with-tls-errors", G_CALLBACK(resim_guvenli_yuklenemedi),
                          gorunum, GConnectFlags{});
}

}  // namespace

bool ek_kok_ile_izin_ver(WebKitWebContext* baglam, GTlsCertificate* sertifika, const char* adres) {
  GTlsCertificate* kok = ek_kok();
  if (!kok || !sertifika || !adres) return false;
  GUri* uri = g_uri_parse(adres, G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const char* ev = g_uri_get_host(uri);
  bool izin = false;
  if (ev && *ev) {
    GSocketConnectable* kimlik = g_network_address_new(ev, 0);
    // Zero flags means no problem was found: signed by the authority, valid now, and issued for
    // this host.
    izin = g_tls_certificate_verify(sertifika, kimlik, kok) == 0;
    g_object_unref(kimlik);
    if (izin) webkit_web_context_allow_tls_certificate_for_host(baglam, sertifika, ev);
  }
  g_uri_unref(uri);
  return izin;
}

void ek_kok_resimlerini_izle(WebKitWebView* gorunum) {
  if (!ek_kok()) return;
  g_signal_connect(gorunum, "resource-load-started", G_CALLBACK(kaynak_basladi), nullptr);
}

}  // namespace oskan::kabuk
