#include "kabuk/gtk/ana_pencere.hpp"

#include "kabuk/gtk/ana_is.hpp"
#include "kabuk/gtk/ek_kok.hpp"
#include "kabuk/gtk/pencere_dugmeleri.hpp"
#include "kabuk/gtk/sayfa_semasi.hpp"
#include "kabuk/gtk/varliklar.hpp"
#include "kabuk/gtk/web_baglami.hpp"

namespace oskan::kabuk {

namespace {

constexpr int kGenislik = 1180, kYukseklik = 720;
constexpr int kEnAzGenislik = 960, kEnAzYukseklik = 600;
constexpr GdkRGBA kArkaPlan = {8 / 255.0, 9 / 255.0, 11 / 255.0, 1.0};  // #08090b

// The last primary-button press in the page that has not been released yet: a drag asked
// for by the page starts from it.
struct Basma {
  bool var = false;
  guint dugme = 0;
  gint x = 0, y = 0;  // root coordinates
  guint32 zaman = 0;
};

gboolean basildi(GtkWidget*, GdkEventButton* olay, gpointer veri) {
  auto* b = static_cast<Basma*>(veri);
  if (olay->type == GDK_BUTTON_PRESS && olay->button == GDK_BUTTON_PRIMARY) {
    *b = {true, olay->button, static_cast<gint>(olay->x_root), static_cast<gint>(olay->y_root),
          olay->time};
  }
  return FALSE;
}

gboolean birakildi(GtkWidget*, GdkEventButton*, gpointer veri) {
  static_cast<Basma*>(veri)->var = false;
  return FALSE;
}

void stili_yukle() {
  static bool yuklendi = false;
  if (yuklendi) return;
  yuklendi = true;
  GBytes* css = kabuk_dosyasi("pencere.css");
  GtkCssProvider* saglayici = gtk_css_provider_new();
  gtk_css_provider_load_from_data(saglayici,
                                  static_cast<const gchar*>(g_bytes_get_data(css, nullptr)),
                                  static_cast<gssize>(g_bytes_get_size(css)), nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(saglayici),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(saglayici);
  g_bytes_unref(css);
}

}  // namespace

GtkWindow* ana_pencere_olustur(GtkApplication* uygulama, GtkKoprusu& kopru) {
  ana_is_parcacigi_sart();
  stili_yukle();

  GtkWindow* pencere = GTK_WINDOW(gtk_application_window_new(uygulama));
  gtk_window_set_title(pencere, "Oskan Client");
  gtk_window_set_default_size(pencere, kGenislik, kYukseklik);
  gtk_window_set_position(pencere, GTK_WIN_POS_CENTER);
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(pencere)), "oskan-ana");

  // Overlay title bar, GTK's way: the window draws its own decorations (an empty titlebar
  // widget that is never shown turns the system title bar off), the page fills the whole
  // window, and the close, minimise and maximise buttons float over the page's top left
  // corner, where the page leaves room for them. No title text is shown. The window is moved
  // by the page's drag regions (data-surukle), which ask for a move through the bridge.
  gtk_window_set_titlebar(pencere, gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  GtkWidget* dugmeler = pencere_dugmeleri(pencere);

  // The page's context lives as long as the process.
  WebKitWebContext* baglam = web_baglami_olustur("sayfa");
  // One local page that is never navigated away from: no memory cache for other pages, no
  // back-forward cache.
  webkit_web_context_set_cache_model(baglam, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  sayfa_semasini_kaydet(baglam);
  WebKitUserContentManager* icerik = webkit_user_content_manager_new();
  auto* gorunum = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", baglam,
                                               "user-content-manager", icerik, nullptr));
  g_object_unref(icerik);
  webkit_web_view_set_background_color(gorunum, &kArkaPlan);
  // The minimum inner size is the page's: the window cannot shrink below it.
  gtk_widget_set_size_request(GTK_WIDGET(gorunum), kEnAzGenislik, kEnAzYukseklik);
  kopru.bagla(gorunum);
  ek_kok_resimlerini_izle(gorunum);

  auto* basma = new Basma;
  g_object_set_data_full(G_OBJECT(pencere), "oskan-basma", basma,
                         [](gpointer b) { delete static_cast<Basma*>(b); });
  g_signal_connect(gorunum, "button-press-event", G_CALLBACK(basildi), basma);
  g_signal_connect(gorunum, "button-release-event", G_CALLBACK(birakildi), basma);
  kopru.surukle_isleyicisi([pencere, basma] {
    if (!basma->var) return;  // released already: it was a click
    basma->var = false;
    gtk_window_begin_move_drag(pencere, static_cast<gint>(basma->dugme), basma->x, basma->y,
                               basma->zaman);
  });

  GtkWidget* ust = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(ust), GTK_WIDGET(gorunum));
  gtk_overlay_add_overlay(GTK_OVERLAY(ust), dugmeler);
  gtk_container_add(GTK_CONTAINER(pencere), ust);

  webkit_web_view_load_uri(gorunum, kSayfaAdresi);
  gtk_widget_show(GTK_WIDGET(gorunum));
  gtk_widget_show(dugmeler);
  gtk_widget_show(ust);
  gtk_widget_show(GTK_WIDGET(pencere));
  gtk_widget_grab_focus(GTK_WIDGET(gorunum));
  return pencere;
}

}  // namespace oskan::kabuk
