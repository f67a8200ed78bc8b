#pragma once
// The system opener: hands a path or an address to the desktop's default handler and waits
// for the handoff. macOS: /usr/bin/open -- TARGET. Elsewhere: xdg-open TARGET from the PATH.
// Never through a shell.
#include <string>

#include "lib/sonuc.hpp"

namespace oskan {

Sonuc<void> sistem_acici(const std::string& hedef);

}  // namespace oskan
