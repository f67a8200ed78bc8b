#pragma once
// The bridge command kabuk_perde: the page says when one of its dialogs covers the window, so
// the window buttons floating over the page go under the dialog's backdrop with the rest.
#include <functional>

#include "kabuk/ortak/kabuk_komutlari.hpp"

namespace oskan::kabuk {

inline constexpr const char* kPerdeKomutu = "kabuk_perde";

// How dim the main window's buttons are under a dialog's backdrop: as dim as the page behind
// them.
inline constexpr double kPerdeAltindaSaydamlik = 0.35;

// The command, with argument {acik: bool}; anything else is refused. While `acik` is true the
// main window's buttons are dimmed to kPerdeAltindaSaydamlik and take no clicks; false gives
// them back. `dugmeleri_soldur(acik)` does that on the main thread. Answers null.
KabukKomutu perde_komutu(std::function<void(bool acik)> dugmeleri_soldur);

}  // namespace oskan::kabuk
