#pragma once
// The shell's windows by label ("main", "oyun-" + game id). Main thread only.
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

namespace oskan::kabuk {

class Pencereler {
 public:
  // Records the window under its label; the label is forgotten when the window is destroyed.
  void ekle(const std::string& etiket, GtkWindow* pencere);
  GtkWindow* bul(const std::string& etiket) const;
  // Every window still open.
  std::vector<GtkWindow*> hepsi() const;

  // Un-minimises, shows and focuses the window; each step is tried whatever the others did.
  static void one_getir(GtkWindow* pencere);

 private:
  std::map<std::string, GtkWindow*> pencereler_;
};

}  // namespace oskan::kabuk
