#pragma once
// The launcher's window process from start to the running main loop.
#include "kabuk/ortak/kabuk_komutlari.hpp"

namespace oskan::kabuk {

// Starts the launcher and runs it until its last window closes; returns only from a second
// start, which hands over to the running instance (status 0). Fatal start-up failures end
// the process with their text on stderr. `ek_komutlar` joins the shell's own commands.
int calistir(int argc, char** argv, KabukKomutlari ek_komutlar = {});

}  // namespace oskan::kabuk
