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
    GtkStyleContext* stil = gtk_widget_get_style_context(w);
    if (acik) {
      gtk_style_context_add_class(stil, "perde-altinda");
    } else {
      gtk_style_context_remove_class(stil, "perde-altinda");
    }
    gtk_widget_set_sensitive(w, !acik);
    return;
  }
  if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), dugmeleri_ayarla, acik);
}

}  // namespace

void perde_bildir(Kabuk&, const Json& argumanlar, CevapIsleyici yanit) {
  ana_is_parcacigi_sart();
  auto a = argumanlar.is_object() ? argumanlar.find("acik") : argumanlar.end();
  if (a == argumanlar.end() || !a->is_boolean()) {
    return yanit(Cevap::reddet(std::string("command ") + kPerdeKomutu + ": argument 'acik' must be a boolean"));
  }
  gpointer acik = a->get<bool>() ? GINT_TO_POINTER(1) : nullptr;
  if (auto* uygulama = g_application_get_default(); uygulama && GTK_IS_APPLICATION(uygulama)) {
    for (GList* p = gtk_application_get_windows(GTK_APPLICATION(uygulama)); p; p = p->next) {
      GtkWidget* pencere = GTK_WIDGET(p->data);
      if (sinifi_var(pencere, "oskan-ana")) dugmeleri_ayarla(pencere, acik);
    }
  }
  yanit(Cevap::basari(nullptr));
}

}  // namespace oskan::kabuk
