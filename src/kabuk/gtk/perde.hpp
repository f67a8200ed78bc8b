#pragma once
// The bridge command kabuk_perde: the page says when one of its dialogs covers the window, so
// the window buttons floating over the page go under the dialog's backdrop with the rest.
#include "kabuk/gtk/kabuk_komutlari.hpp"

namespace oskan::kabuk {

inline constexpr const char* kPerdeKomutu = "kabuk_perde";

// Argument {acik: bool}. While `acik` is true the main window's buttons are dimmed and do not
// take clicks; false gives them back. Answers null.
void perde_bildir(Kabuk& kabuk, const Json& argumanlar, CevapIsleyici yanit);

}  // namespace oskan::kabuk
