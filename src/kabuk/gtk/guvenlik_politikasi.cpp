#include "kabuk/gtk/guvenlik_politikasi.hpp"

#include <glib.h>

#include "sunucu/adres.hpp"

namespace oskan::kabuk {

std::string https_kokeni(std::string_view adres) {
  std::string metin(adres);
  GUri* uri = g_uri_parse(metin.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  std::string koken;
  if (const char* host = g_uri_get_host(uri); host && *host) {
    koken = "https://" + std::string(host);
    int port = g_uri_get_port(uri);
    if (port > 0 && port != 443) koken += ":" + std::to_string(port);
  }
  g_uri_unref(uri);
  return koken;
}

std::string icerik_guvenlik_politikasi() {
  // Images: the page's own files, inline data, the compiled-in content server and the
  // browser game's site (both over https), and the local development server (the demo's, over
  // https, and a plain one). A server set
  // through FQ_LAUNCHER_SUNUCU at run time is deliberately not added: its images do not
  // load and the page's fallbacks apply.
  std::string resim = "'self' data:";
  for (const std::string& koken :
       {https_kokeni(sunucu::varsayilan_sunucu()), https_kokeni(OSKAN_TARAYICI_OYUN_SITESI)}) {
    if (!koken.empty()) resim += " " + koken;
  }
  resim += " http://127.0.0.1:8787 https://127.0.0.1:8787";

  // connect-src 'none': the bridge travels over WebKit's script message handlers
  // (window.webkit.messageHandlers), which are no fetch, XHR or socket and need no source
  // here; the page itself fetches nothing.
  return "default-src 'self'; img-src " + resim +
         "; style-src 'self' 'unsafe-inline'; script-src 'self'; connect-src 'none'";
}

}  // namespace oskan::kabuk
