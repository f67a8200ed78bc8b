#include "kabuk/ortak/guvenlik_politikasi.hpp"

#include "sunucu/adres.hpp"
#include "uygulama/gezinme.hpp"

namespace oskan::kabuk {

std::string https_kokeni(std::string_view adres) {
  auto c = adres_coz(adres);
  if (!c || c->ev.empty()) return {};
  std::string koken = "https://" + c->ev;
  if (c->port && *c->port > 0 && *c->port != 443) koken += ":" + std::to_string(*c->port);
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

  // connect-src 'none': the bridge travels over the web view's script message handlers
  // (window.webkit.messageHandlers), which are no fetch, XHR or socket and need no source
  // here; the page itself fetches nothing.
  return "default-src 'self'; img-src " + resim +
         "; style-src 'self' 'unsafe-inline'; script-src 'self'; connect-src 'none'";
}

}  // namespace oskan::kabuk
