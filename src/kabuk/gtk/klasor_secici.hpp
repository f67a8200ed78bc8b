#pragma once
// The folder picker of kabuk_klasor_sec on GTK: the native folder chooser.
#include "kabuk/ortak/klasor_secici.hpp"

namespace oskan::kabuk {

// A KlasorSecici: GTK's native folder chooser, modal over the active window.
void klasor_secici_goster(const KlasorSecimi& secim,
                          std::function<void(std::optional<std::string>)> bitti);

}  // namespace oskan::kabuk
