/*
 * Shows GTK's native folder chooser, modal over the default application's active window when there
 * is one, and reports the chosen path or nothing through bitti. The callback lives on the heap
 * from the show until the response, where it runs once and is freed together with the chooser.
 */
#include "kabuk/gtk/klasor_secici.hpp"

#include <gtk/gtk.h>

#include "kabuk/gtk/ana_is.hpp"

namespace oskan::kabuk {

namespace {

using Bitti = std::function<void(std::optional<std::string>)>;

void yanitlandi(GtkNativeDialog* secici, gint yanit, gpointer veri) {
  auto* bitti = static_cast<Bitti*>(veri);
  std::optional<std::string> secilen;
  // Cancel, close or any other response, and an accept that yields no local filename, all give an
  // empty optional.
  if (yanit == GTK_RESPONSE_ACCEPT) {
    if (gchar* yol = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(secici))) {
      secilen = yol;
      g_free(yol);
    }
  }
  (*bitti)(std::move(secilen));
  delete bitti;
  g_object_unref(secici);
}

}  // namespace

void klasor_secici_goster(const KlasorSecimi& secim, Bitti bitti) {
  ana_is_parcacigi_sart();
  GtkWindow* ust = nullptr;
  if (auto* uygulama = g_application_get_default(); uygulama && GTK_IS_APPLICATION(uygulama)) {
    ust = gtk_application_get_active_window(GTK_APPLICATION(uygulama));
  }
  GtkFileChooserNative* secici = gtk_file_chooser_native_new(
      secim.baslik.c_str(), ust, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(secici), TRUE);
  if (secim.baslangic) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(secici), secim.baslangic->c_str());
  }
  g_signal_connect(secici, "response", G_CALLBACK(yanitlandi), new Bitti(std::move(bitti)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(secici));
}

}  // namespace oskan::kabuk
