/*
 * Builds the floating row of window buttons. A static table pairs each icon and theme style class
 * with a plain function, and each button's click calls that function with the window. The row
 * carries the "oskan-dugmeler" class, by which the dimming code finds it.
 */
#include "kabuk/gtk/pencere_dugmeleri.hpp"

namespace oskan::kabuk {

namespace {

void kapat(GtkWindow* p) { gtk_window_close(p); }
void kucult(GtkWindow* p) { gtk_window_iconify(p); }
// A click on a maximised window restores it; otherwise it maximises.
void buyut(GtkWindow* p) {
  if (gtk_window_is_maximized(p)) {
    gtk_window_unmaximize(p);
  } else {
    gtk_window_maximize(p);
  }
}

}  // namespace

GtkWidget* pencere_dugmeleri(GtkWindow* pencere) {
  struct Dugme {
    const char* simge;
    const char* sinif;
    void (*eylem)(GtkWindow*);
  };
  static constexpr Dugme dugmeler[] = {
      {"window-close-symbolic", "close", kapat},
      {"window-minimize-symbolic", "minimize", kucult},
      {"window-maximize-symbolic", "maximize", buyut},
  };
  GtkWidget* sira = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(sira), "oskan-dugmeler");
  gtk_widget_set_halign(sira, GTK_ALIGN_START);
  gtk_widget_set_valign(sira, GTK_ALIGN_START);
  gtk_widget_set_margin_start(sira, 8);
  gtk_widget_set_margin_top(sira, 8);
  for (const Dugme& d : dugmeler) {
    GtkWidget* dugme = gtk_button_new_from_icon_name(d.simge, GTK_ICON_SIZE_MENU);
    GtkStyleContext* stil = gtk_widget_get_style_context(dugme);
    gtk_style_context_add_class(stil, "titlebutton");
    gtk_style_context_add_class(stil, d.sinif);
    // Not focusable, so clicking a button leaves keyboard focus where it was.
    gtk_widget_set_can_focus(dugme, FALSE);
    gtk_widget_set_valign(dugme, GTK_ALIGN_CENTER);
    // The swapped connection passes the window as the first argument, matching the table's
    // void(GtkWindow*) actions.
    g_signal_connect_swapped(dugme, "clicked", G_CALLBACK(d.eylem), pencere);
    gtk_container_add(GTK_CONTAINER(sira), dugme);
    gtk_widget_show(dugme);
  }
  return sira;
}

}  // namespace oskan::kabuk
