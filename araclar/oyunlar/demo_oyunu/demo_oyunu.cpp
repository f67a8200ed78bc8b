// The demo's desktop game: a small GTK 3 window that shows the installed game's art, name,
// version and the data it was installed with, and ends when its window closes. The demo
// publishes it as the game's program (bin/fernquarry); it reads the rest from the game's own
// files (oyun.ini and veri/ beside bin/), so each published version shows itself.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "oyun_bilgisi.hpp"

namespace {

using oskan::demo::OyunBilgisi;

// This is the default window size; the drawing area sets the smallest size at 640 by 400.
constexpr int kGenislik = 1024;
constexpr int kYukseklik = 600;

// #08090b is the same 8, 9, 11 that ciz paints and fades the art into, so the picture blends into
// the window. The window gets class demo-oyunu in pencere_kur, the labels get their classes from
// etiket, and the quit button gets cik.
constexpr const char* kStil = R"css(
window.demo-oyunu { background-color: #08090b; }
.demo-oyunu label { color: #efede8; }
.demo-oyunu .ust-yazi { font-size: 12px; font-weight: 700; letter-spacing: 3px; }
.demo-oyunu .ad { font-size: 64px; font-weight: 900; letter-spacing: -2px; }
.demo-oyunu .slogan { font-size: 16px; color: #c9c7c1; }
.demo-oyunu .veri { font-size: 13px; color: #8d929a; }
.demo-oyunu button.cik {
  padding: 10px 22px; border-radius: 12px; border: 0; box-shadow: none;
  background-image: none; background-color: #ffce1f; color: #140f04; font-weight: 800;
}
.demo-oyunu button.cik:hover { background-color: #ffe27a; }
.demo-oyunu button.cik label { color: #140f04; }
)css";

// The art fills the window's width at its own proportions, anchored to the top, and fades
// into the background towards the bottom, where the text sits. A window much wider than
// the art is covered instead (cropped at the sides of the picture's height).
gboolean ciz(GtkWidget* alan, cairo_t* cr, gpointer veri) {
  // veri is the cover pixbuf given when the handler was connected. It may be null, and then only
  // the background is painted.
  auto* resim = static_cast<GdkPixbuf*>(veri);
  const double w = gtk_widget_get_allocated_width(alan);
  const double h = gtk_widget_get_allocated_height(alan);
  cairo_set_source_rgb(cr, 8 / 255.0, 9 / 255.0, 11 / 255.0);
  cairo_paint(cr);
  if (!resim) return FALSE;
  const double iw = gdk_pixbuf_get_width(resim), ih = gdk_pixbuf_get_height(resim);
  // The art is scaled to the window's width, but never below 62 % of the window's height. A
  // 1600×900 picture in a 1024×600 window takes 0.64 over 0.41, so it is drawn 1024×576 at x = 0.
  // In an 800×1000 window 0.69 wins, the art is about 1102 wide, and x ≈ −151 crops both sides
  // equally.
  const double olcek = std::max(w / iw, h * 0.62 / ih);
  const double x = (w - iw * olcek) / 2;
  cairo_save(cr);
  cairo_scale(cr, olcek, olcek);
  // The context is already scaled, so the offset is given in picture units; y = 0 keeps the art at
  // the top.
  gdk_cairo_set_source_pixbuf(cr, resim, x / olcek, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);

  const double alt = ih * olcek;
  // The shade is clear down to 35 % of the art's drawn height and opaque at its bottom edge: from
  // about 202 to 576 pixels in the 1024×576 case.
  cairo_pattern_t* golge = cairo_pattern_create_linear(0, alt * 0.35, 0, alt);
  cairo_pattern_add_color_stop_rgba(golge, 0, 8 / 255.0, 9 / 255.0, 11 / 255.0, 0);
  cairo_pattern_add_color_stop_rgba(golge, 1, 8 / 255.0, 9 / 255.0, 11 / 255.0, 1);
  // The rectangle reaches one pixel past the art, so the art's bottom row is covered too.
  cairo_rectangle(cr, 0, 0, w, alt + 1);
  cairo_set_source(cr, golge);
  cairo_fill(cr);
  cairo_pattern_destroy(golge);
  return FALSE;
}

// With isaretli, the text is Pango markup and must already be escaped, as ad_isareti returns it.
// Otherwise it is shown literally.
GtkWidget* etiket(const std::string& yazi, const char* sinif, bool isaretli = false) {
  GtkWidget* e = gtk_label_new(nullptr);
  if (isaretli) {
    gtk_label_set_markup(GTK_LABEL(e), yazi.c_str());
  } else {
    gtk_label_set_text(GTK_LABEL(e), yazi.c_str());
  }
  gtk_label_set_xalign(GTK_LABEL(e), 0);
  gtk_label_set_line_wrap(GTK_LABEL(e), TRUE);
  gtk_style_context_add_class(gtk_widget_get_style_context(e), sinif);
  return e;
}

std::string ad_isareti(const OyunBilgisi& b) {
  auto [bas, son] = oskan::demo::adi_bol(b.ad);
  GdkRGBA renk;
  // Without a second word, or with a colour GDK cannot parse, the whole name is returned escaped
  // and uncoloured.
  if (son.empty() || !gdk_rgba_parse(&renk, b.renk.c_str())) {
    gchar* m = g_markup_printf_escaped("%s", b.ad.c_str());
    std::string s = m;
    g_free(m);
    return s;
  }
  // Pango reads #rrggbb, not the rgb() form GDK writes.
  char renk_yazisi[8];
  // Each channel runs from 0 to 1 and is rounded to 0–255, so the default #ffce1f prints back
  // unchanged. The buffer fits '#', six hex digits and the terminator.
  std::snprintf(renk_yazisi, sizeof renk_yazisi, "#%02x%02x%02x", static_cast<int>(renk.red * 255 + 0.5),
                static_cast<int>(renk.green * 255 + 0.5), static_cast<int>(renk.blue * 255 + 0.5));
  gchar* m = g_markup_printf_escaped("%s<span foreground=\"%s\">%s</span>", bas.c_str(), renk_yazisi,
                                     son.c_str());
  std::string s = m;
  g_free(m);
  return s;
}

gboolean tus(GtkWidget* pencere, GdkEventKey* olay, gpointer) {
  // Only Escape is handled here; returning TRUE stops it there, and any other key passes on.
  if (olay->keyval != GDK_KEY_Escape) return FALSE;
  gtk_window_close(GTK_WINDOW(pencere));
  return TRUE;
}

GtkWidget* pencere_kur(const OyunBilgisi& b, GdkPixbuf* kapak) {
  GtkCssProvider* stil = gtk_css_provider_new();
  gtk_css_provider_load_from_data(stil, kStil, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(stil),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen keeps its own reference to the provider, so dropping ours leaves the style in
  // place.
  g_object_unref(stil);

  GtkWidget* pencere = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(pencere), b.ad.c_str());
  gtk_window_set_default_size(GTK_WINDOW(pencere), kGenislik, kYukseklik);
  gtk_window_set_position(GTK_WINDOW(pencere), GTK_WIN_POS_CENTER);
  gtk_style_context_add_class(gtk_widget_get_style_context(pencere), "demo-oyunu");
  if (kapak) gtk_window_set_icon(GTK_WINDOW(pencere), kapak);

  GtkWidget* alan = gtk_drawing_area_new();
  gtk_widget_set_size_request(alan, 640, 400);
  // The cover pointer stays valid while the window can draw, because main releases it only after
  // gtk_main returns.
  g_signal_connect(alan, "draw", G_CALLBACK(ciz), kapak);

  GtkWidget* yazilar = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_widget_set_halign(yazilar, GTK_ALIGN_START);
  gtk_widget_set_valign(yazilar, GTK_ALIGN_END);
  gtk_widget_set_margin_start(yazilar, 48);
  gtk_widget_set_margin_end(yazilar, 48);
  gtk_widget_set_margin_bottom(yazilar, 40);
  std::string ust = "MASAÜSTÜ OYUNU";
  if (!b.surum.empty()) ust += "  ·  SÜRÜM " + b.surum;
  gtk_container_add(GTK_CONTAINER(yazilar), etiket(ust, "ust-yazi"));
  gtk_container_add(GTK_CONTAINER(yazilar), etiket(ad_isareti(b), "ad", true));
  if (!b.slogan.empty()) gtk_container_add(GTK_CONTAINER(yazilar), etiket(b.slogan, "slogan"));
  gtk_container_add(GTK_CONTAINER(yazilar),
                    etiket(oskan::demo::boyut_yazisi(b.veri_bayti) + " oyun verisi, " +
                               std::to_string(b.veri_dosyasi) + " dosya yüklendi.",
                           "veri"));
  GtkWidget* cik = gtk_button_new_with_label("Oyundan çık");
  gtk_style_context_add_class(gtk_widget_get_style_context(cik), "cik");
  gtk_widget_set_halign(cik, GTK_ALIGN_START);
  gtk_widget_set_margin_top(cik, 14);
  // The swapped connection makes gtk_window_close receive the window rather than the button.
  g_signal_connect_swapped(cik, "clicked", G_CALLBACK(gtk_window_close), pencere);
  gtk_container_add(GTK_CONTAINER(yazilar), cik);

  GtkWidget* ust_katman = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(ust_katman), alan);
  // The drawing area is the overlay's main child and sets its size; the text box floats over its
  // bottom-left corner.
  gtk_overlay_add_overlay(GTK_OVERLAY(ust_katman), yazilar);
  gtk_container_add(GTK_CONTAINER(pencere), ust_katman);

  g_signal_connect(pencere, "key-press-event", G_CALLBACK(tus), nullptr);
  // Closing the window by the button, by Escape or by the window manager ends gtk_main.
  g_signal_connect(pencere, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(pencere);
  // With focus on the button, Enter or Space also quits.
  gtk_widget_grab_focus(cik);
  return pencere;
}

}  // namespace

int main(int argc, char** argv) {
  // The game's details are read before GTK starts, so even the no-display message can name the
  // game and its version.
  const auto klasor = oskan::demo::oyun_klasoru();
  gchar* program_adi = g_path_get_basename(argc > 0 ? argv[0] : "oyun");
  const OyunBilgisi bilgi = oskan::demo::oyun_bilgisi_oku(klasor, program_adi);
  // bilgi holds its own copy of the name, so the GLib string can be freed now.
  g_free(program_adi);

  // gtk_init_check returns false when there is no display, instead of ending the process.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "%s %s: ekran bulunamadı, oyun penceresi açılamadı.\n", bilgi.ad.c_str(),
                 bilgi.surum.c_str());
    return 1;
  }
  GdkPixbuf* kapak = nullptr;
  if (!bilgi.kapak.empty()) {
    GError* hata = nullptr;
    kapak = gdk_pixbuf_new_from_file(bilgi.kapak.c_str(), &hata);
    // A cover that cannot be read is reported, and the game runs without art or a window icon.
    if (!kapak) {
      std::fprintf(stderr, "%s: kapak resmi okunamadı: %s\n", bilgi.ad.c_str(), hata->message);
      g_error_free(hata);
    }
  }
  pencere_kur(bilgi, kapak);
  gtk_main();
  if (kapak) g_object_unref(kapak);
  return 0;
}
