#pragma once
// The GTK main thread. GTK and WebKit are touched only there; other threads hand work over.
#include <glib.h>

#include <functional>

#include "kabuk/ortak/ana_dongu.hpp"

namespace oskan::kabuk {

// The GLib main loop as the shared shell logic sees it.
AnaDongu& ana_dongu();

// True on the thread that runs the main loop (while it runs).
inline bool ana_is_parcaciginda_mi() {
  return g_main_context_is_owner(g_main_context_default());
}

// Stops the process when called off the main thread: GTK and WebKit calls made from a worker
// can seem to work and still corrupt state, so this is checked, not assumed.
inline void ana_is_parcacigi_sart() {
  g_assert(ana_is_parcaciginda_mi());
}

// Queues `is` for the main loop. Never runs it on the calling thread, even when the caller
// could take the main context (GLib's g_main_context_invoke would).
void ana_is_parcacigina_gonder(std::function<void()> is);

}  // namespace oskan::kabuk
