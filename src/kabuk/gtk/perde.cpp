/*
 * Finds each application window with the "oskan-ana" class and walks its widget tree, internal
 * children included, down to the row with the "oskan-dugmeler" class. That row is dimmed and made
 * insensitive, or restored.
 */
#include "kabuk/gtk/perde.hpp"

#include <gtk/gtk.h>

#include "kabuk/gtk/ana_is.hpp"

namespace oskan::kabuk {

namespace {

bool sinifi_var(GtkWidget* w, const char* sinif) {
  return gtk_style_context_has_class(gtk_widget_get_style_context(w), sinif);
}

// The button row is an overlay child of the main window ("oskan-dugmeler").
void dugmeleri_ayarla(GtkWidget* w, gpointer acik) {
  if (sinifi_var(w, "oskan-dugmeler")) {
    gtk_widget_set_opacity(w, acik ? kPerdeAltindaSaydamlik : 1.0);
    gtk_widget_set_sensitive(w, !acik);
    return;
  }
  if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), dugmeleri_ayarla, acik);
}

}  // namespace

void perde_dugmeleri(bool acik) {
  ana_is_parcacigi_sart();
  // The flag travels as the callback's gpointer: non-null means dimmed, null means restored.
  gpointer a = acik ? GINT_TO_POINTER(1) : nullptr;
  if (auto* uygulama = g_application_get_default(); uygulama && GTK_IS_APPLICATION(uygulama)) {
    for (GList* p = gtk_application_get_windows(GTK_APPLICATION(uygulama)); p; p = p->next) {
      GtkWidget* pencere = GTK_WIDGET(p->data);
      if (sinifi_var(pencere, "oskan-ana")) dugmeleri_ayarla(pencere, a);
    }
  }
}

}  // namespace oskan::kabuk
