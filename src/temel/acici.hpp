#pragma once
// The system opener: hands a path or an address to the desktop's default handler.
// macOS: /usr/bin/open -- TARGET. Elsewhere: xdg-open TARGET from the PATH. Never through a
// shell. Failures are told in words a player understands, never as an exit code.
#include <functional>
#include <string>

#include "temel/sonuc.hpp"

namespace oskan {

// Starts the opener and returns at once; the failure is that it could not be started. A
// helper thread collects the opener's exit, so no zombie stays behind, and then gives
// `bitti` (when set), on that thread, the outcome of the handoff. The opener may take long
// to end (xdg-open often runs the browser in the foreground): nobody should wait for it
// without a bound.
Sonuc<void> sistem_acici_baslat(const std::string& hedef,
                                std::function<void(Sonuc<void>)> bitti = {});

// Starts the opener and waits for it to end. For callers that can wait (the headless driver).
Sonuc<void> sistem_acici(const std::string& hedef);

}  // namespace oskan
