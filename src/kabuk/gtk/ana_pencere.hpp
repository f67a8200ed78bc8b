#pragma once
// The launcher's main window, label "main": the page in a web view that fills the window.
#include <gtk/gtk.h>

#include "kabuk/gtk/kopru.hpp"

namespace oskan::kabuk {

// Builds and shows the window with the page loading; the bridge is attached to its web view.
GtkWindow* ana_pencere_olustur(GtkApplication* uygulama, GtkKoprusu& kopru);

}  // namespace oskan::kabuk
