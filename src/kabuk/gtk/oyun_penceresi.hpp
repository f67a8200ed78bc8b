#pragma once
// Browser-game windows: the game's site in a web view of the game windows' own context (no
// bridge, no access to the launcher's files), kept on the site by the navigation guard.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "uygulama/kabuk.hpp"

namespace oskan::kabuk {

// Builds and shows the window for `oyun`. Every navigation of its web view, in the top frame
// and in sub-frames, is decided by gezinme_karari with the window's home host; an address
// to be shown in the browser goes to `tarayicida_ac`. Requests for new windows open nothing.
GtkWindow* oyun_penceresi_olustur(GtkApplication* uygulama, const OyunPenceresi& oyun,
                                  std::function<void(const std::string&)> tarayicida_ac);

}  // namespace oskan::kabuk
