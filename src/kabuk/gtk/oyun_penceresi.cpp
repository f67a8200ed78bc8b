#include "kabuk/gtk/oyun_penceresi.hpp"

#include <webkit2/webkit2.h>

#include "kabuk/gtk/ana_is.hpp"
#include "kabuk/gtk/ek_kok.hpp"
#include "kabuk/gtk/oyun_hata_sayfasi.hpp"
#include "kabuk/gtk/varliklar.hpp"
#include "kabuk/gtk/web_baglami.hpp"
#include "uygulama/gezinme.hpp"

namespace oskan::kabuk {

namespace {

constexpr int kGenislik = 1280, kYukseklik = 800;
constexpr int kEnAzGenislik = 800, kEnAzYukseklik = 560;

struct Bekci {
  std::string ev;  // home host, fixed when the window is made
  std::function<void(const std::string&)> tarayicida_ac;
};

gboolean karar_ver(WebKitWebView*, WebKitPolicyDecision* karar, WebKitPolicyDecisionType tur,
                   gpointer veri) {
  auto* bekci = static_cast<Bekci*>(veri);
  switch (tur) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* eylem = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(karar));
      const char* hedef = webkit_uri_request_get_uri(webkit_navigation_action_get_request(eylem));
      std::string adres = hedef ? hedef : "";
      switch (gezinme_karari(bekci->ev, adres)) {
        case GezinmeKarari::izin:
          webkit_policy_decision_use(karar);
          break;
        case GezinmeKarari::reddet:
          webkit_policy_decision_ignore(karar);
          break;
        case GezinmeKarari::tarayicida_ac:
          webkit_policy_decision_ignore(karar);
          bekci->tarayicida_ac(adres);
          break;
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(karar);
      return TRUE;
    default:
      return FALSE;  // responses: WebKit's own handling
  }
}

// Shows the launcher's failure page in place of the page at `adres`. The page takes the
// failed address as its own, so the window's address, its history and a reload stay those of
// the game.
void hata_sayfasi_goster(WebKitWebView* gorunum, const char* adres, YuklemeHatasi tur) {
  std::string a = adres ? adres : "";
  oyun_hata_sayfasi_bildir(a, tur);
  std::string sayfa = oyun_hata_sayfasi(kabuk_metni("oyun-hatasi.html"), a, tur);
  webkit_web_view_load_alternate_html(gorunum, sayfa.c_str(), a.c_str(), nullptr);
}

// How often the current load was started again after the network layer dropped it; cleared
// once a page (the game's or the failure page) is committed.
constexpr char kYenidenDeneme[] = "oskan-yeniden-deneme";
constexpr int kEnCokYenidenDeneme = 3;

// A load that the network layer cancels on its own, with no navigation in its place, says
// nothing about why. WebKit does this now and then to a load whose TLS handshake is refused
// while a connection it opened ahead for the same address fails: the load is started again a
// few times, so the player reads the real reason.
bool yeniden_dene(WebKitWebView* gorunum, const char* adres, const GError* hata) {
  if (!adres || !g_error_matches(hata, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return false;
  int sayi = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(gorunum), kYenidenDeneme));
  if (sayi >= kEnCokYenidenDeneme) return false;
  g_object_set_data(G_OBJECT(gorunum), kYenidenDeneme, GINT_TO_POINTER(sayi + 1));
  webkit_web_view_load_uri(gorunum, adres);
  return true;
}

void yukleme_degisti(WebKitWebView* gorunum, WebKitLoadEvent olay, gpointer) {
  if (olay == WEBKIT_LOAD_COMMITTED) g_object_set_data(G_OBJECT(gorunum), kYenidenDeneme, nullptr);
}

gboolean yuklenemedi(WebKitWebView* gorunum, WebKitLoadEvent, gchar* adres, GError* hata,
                     gpointer) {
  if (yeniden_dene(gorunum, adres, hata)) return TRUE;
  auto tur = yukleme_hatasi_turu(hata);
  if (!tur) return FALSE;  // nothing failed that the player should see
  hata_sayfasi_goster(gorunum, adres, *tur);
  return TRUE;
}

gboolean guvenli_yuklenemedi(WebKitWebView* gorunum, gchar* adres, GTlsCertificate* sertifika,
                             GTlsCertificateFlags, gpointer) {
  // A certificate of the extra authority: allowed for its host, and the load goes again.
  if (ek_kok_ile_izin_ver(webkit_web_view_get_context(gorunum), sertifika, adres)) {
    webkit_web_view_load_uri(gorunum, adres);
    return TRUE;
  }
  hata_sayfasi_goster(gorunum, adres, YuklemeHatasi::guvenlik);
  return TRUE;
}

// All game windows share one context, made with the first of them and kept for good.
WebKitWebContext* oyun_baglami() {
  static WebKitWebContext* baglam = web_baglami_olustur("oyunlar");
  return baglam;
}

}  // namespace

GtkWindow* oyun_penceresi_olustur(GtkApplication* uygulama, const OyunPenceresi& oyun,
                                  std::function<void(const std::string&)> tarayicida_ac) {
  ana_is_parcacigi_sart();
  GtkWindow* pencere = GTK_WINDOW(gtk_application_window_new(uygulama));
  gtk_window_set_title(pencere, oyun.baslik.c_str());
  gtk_window_set_default_size(pencere, kGenislik, kYukseklik);
  gtk_window_set_position(pencere, GTK_WIN_POS_CENTER);

  // A user content manager of its own: no message handler, no bridge script.
  WebKitUserContentManager* icerik = webkit_user_content_manager_new();
  auto* gorunum = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", oyun_baglami(),
                                               "user-content-manager", icerik, nullptr));
  g_object_unref(icerik);
  gtk_widget_set_size_request(GTK_WIDGET(gorunum), kEnAzGenislik, kEnAzYukseklik);
  g_signal_connect_data(
      gorunum, "decide-policy", G_CALLBACK(karar_ver),
      new Bekci{oyun.ev_sahibi, std::move(tarayicida_ac)},
      [](gpointer b, GClosure*) { delete static_cast<Bekci*>(b); }, GConnectFlags{});

  g_signal_connect(gorunum, "load-changed", G_CALLBACK(yukleme_degisti), nullptr);
  g_signal_connect(gorunum, "load-failed", G_CALLBACK(yuklenemedi), nullptr);
  g_signal_connect(gorunum, "load-failed-with-tls-errors", G_CALLBACK(guvenli_yuklenemedi),
                   nullptr);

  gtk_container_add(GTK_CONTAINER(pencere), GTK_WIDGET(gorunum));
  webkit_web_view_load_uri(gorunum, oyun.adres.c_str());
  gtk_widget_show(GTK_WIDGET(gorunum));
  gtk_widget_show(GTK_WIDGET(pencere));
  gtk_window_present(pencere);
  return pencere;
}

}  // namespace oskan::kabuk
