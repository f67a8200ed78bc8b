#include "kabuk/gtk/klasor_secici.hpp"

#include <gtk/gtk.h>

#include "kabuk/gtk/ana_is.hpp"

namespace oskan::kabuk {

namespace {

// The picker's options, {options: {...}}: none given is an empty set.
const Json& secenekler(const Json& a) {
  static const Json bos = Json::object();
  if (!a.is_object()) return bos;
  auto s = a.find("options");
  return s == a.end() ? bos : *s;
}

// The refusal text for arguments the picker cannot honour, or empty.
std::string denetle(const Json& a) {
  const std::string k = kKlasorSecKomutu;
  if (!a.is_object()) return "command " + k + ": arguments must be a JSON object";
  if (auto s = a.find("options"); s != a.end() && !s->is_object()) {
    return "command " + k + ": argument 'options' must be an object";
  }
  const Json& o = secenekler(a);
  if (auto d = o.find("directory"); d != o.end() && !(d->is_boolean() && d->get<bool>())) {
    return "command " + k + ": only folders can be chosen ('directory' must be true)";
  }
  if (auto m = o.find("multiple"); m != o.end() && !(m->is_boolean() && !m->get<bool>())) {
    return "command " + k + ": only one folder can be chosen ('multiple' must be false)";
  }
  if (auto t = o.find("title"); t != o.end() && !t->is_string() && !t->is_null()) {
    return "command " + k + ": option 'title' must be a string";
  }
  if (auto p = o.find("defaultPath"); p != o.end() && !p->is_string() && !p->is_null()) {
    return "command " + k + ": option 'defaultPath' must be a string";
  }
  return {};
}

void yanitlandi(GtkNativeDialog* secici, gint yanit, gpointer veri) {
  auto* cevapla = static_cast<CevapIsleyici*>(veri);
  Json secilen = nullptr;
  if (yanit == GTK_RESPONSE_ACCEPT) {
    if (gchar* yol = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(secici))) {
      secilen = yol;
      g_free(yol);
    }
  }
  (*cevapla)(Cevap::basari(std::move(secilen)));
  delete cevapla;
  g_object_unref(secici);
}

}  // namespace

void klasor_sec(Kabuk&, const Json& argumanlar, CevapIsleyici yanit) {
  ana_is_parcacigi_sart();
  if (auto red = denetle(argumanlar); !red.empty()) return yanit(Cevap::reddet(red));
  const Json& o = secenekler(argumanlar);
  std::string baslik;
  if (auto t = o.find("title"); t != o.end() && t->is_string()) {
    baslik = t->get<std::string>();
  }

  GtkWindow* ust = nullptr;
  if (auto* uygulama = g_application_get_default(); uygulama && GTK_IS_APPLICATION(uygulama)) {
    ust = gtk_application_get_active_window(GTK_APPLICATION(uygulama));
  }
  GtkFileChooserNative* secici = gtk_file_chooser_native_new(
      baslik.c_str(), ust, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(secici), TRUE);
  if (auto p = o.find("defaultPath"); p != o.end() && p->is_string()) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(secici),
                                        p->get<std::string>().c_str());
  }
  g_signal_connect(secici, "response", G_CALLBACK(yanitlandi), new CevapIsleyici(std::move(yanit)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(secici));
}

}  // namespace oskan::kabuk
