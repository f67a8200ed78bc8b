#pragma once
// The shell's folder picker, the bridge command kabuk_klasor_sec.
#include "kabuk/gtk/kabuk_komutlari.hpp"

namespace oskan::kabuk {

inline constexpr const char* kKlasorSecKomutu = "kabuk_klasor_sec";

// Arguments {options: {directory: true, multiple: false, title, defaultPath}}; all optional,
// but `directory` and `multiple` cannot ask for anything else than one folder. Shows the native
// folder chooser over the active window and answers the chosen folder's path, or null when
// the user cancels.
void klasor_sec(Kabuk& kabuk, const Json& argumanlar, CevapIsleyici yanit);

}  // namespace oskan::kabuk
