#pragma once
// The close, minimise and maximise buttons that float over the main window's page.
#include <gtk/gtk.h>

namespace oskan::kabuk {

// A row of the three window buttons for `pencere`, in the theme's title-button style, no
// larger than the buttons themselves. (GtkHeaderBar would draw the same buttons, but it
// claims as much room again to centre a title, and in an overlay that room would swallow
// the page's clicks.)
GtkWidget* pencere_dugmeleri(GtkWindow* pencere);

}  // namespace oskan::kabuk
