#pragma once
// The dimming of kabuk_perde on GTK: the main window's button row.
#include "kabuk/ortak/perde.hpp"

namespace oskan::kabuk {

// Dims the button row of every main window ("oskan-ana") and takes its clicks while `acik`;
// false gives them back. Main thread.
void perde_dugmeleri(bool acik);

}  // namespace oskan::kabuk
