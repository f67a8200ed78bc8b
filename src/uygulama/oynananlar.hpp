#pragma once
// Which installed games are being played: a program runs from the game's folder, whoever
// started it (the launcher, the driver, the player). The page hears of every change through
// the event "oynanan".
#include "temel/calisma.hpp"
#include "temel/json.hpp"
#include "uygulama/baglam.hpp"

namespace oskan {

// Game id -> when its earliest running program started (ms since the epoch), for every
// recorded game with one. Reads the records and the process list: blocking.
Json oynananlar();

// Sends "oynanan" with oynananlar() whenever it changes, looking once a second, until `dur`
// is set. The first look is sent as well. Each look also counts play time (oynama_sayaci.hpp).
Gorev<void> oynananlari_izle(Baglam b, IptalBayragi dur);

}  // namespace oskan
