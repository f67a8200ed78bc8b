/*
 * Keeps a label-to-window map whose entries remove themselves. Each added window gets a destroy
 * handler carrying a heap record of the map, label and window, and that record is freed when the
 * handler is disconnected. Every member starts with ana_is_parcacigi_sart.
 */
#include "kabuk/gtk/pencereler.hpp"

#include "kabuk/gtk/ana_is.hpp"

namespace oskan::kabuk {

namespace {

struct Kayit {
  std::map<std::string, GtkWindow*>* pencereler;
  std::string etiket;
  GtkWindow* pencere;
};

void yok_edildi(GtkWidget*, gpointer veri) {
  auto* k = static_cast<Kayit*>(veri);
  auto it = k->pencereler->find(k->etiket);
  // The window is compared too, because a later ekle may have given the label to a newer window;
  // erasing then would lose that one.
  if (it != k->pencereler->end() && it->second == k->pencere) k->pencereler->erase(it);
}

void kaydi_birak(gpointer veri, GClosure*) { delete static_cast<Kayit*>(veri); }

}  // namespace

void Pencereler::ekle(const std::string& etiket, GtkWindow* pencere) {
  ana_is_parcacigi_sart();
  pencereler_[etiket] = pencere;
  g_signal_connect_data(pencere, "destroy", G_CALLBACK(yok_edildi),
                        new Kayit{&pencereler_, etiket, pencere}, kaydi_birak, GConnectFlags{});
}

GtkWindow* Pencereler::bul(const std::string& etiket) const {
  ana_is_parcacigi_sart();
  auto it = pencereler_.find(etiket);
  return it == pencereler_.end() ? nullptr : it->second;
}

std::vector<GtkWindow*> Pencereler::hepsi() const {
  ana_is_parcacigi_sart();
  std::vector<GtkWindow*> liste;
  for (const auto& [etiket, pencere] : pencereler_) liste.push_back(pencere);
  return liste;
}

void Pencereler::one_getir(GtkWindow* pencere) {
  ana_is_parcacigi_sart();
  gtk_window_deiconify(pencere);
  gtk_widget_show(GTK_WIDGET(pencere));
  gtk_window_present(pencere);
}

}  // namespace oskan::kabuk
