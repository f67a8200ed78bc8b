#pragma once
// Commands the shell answers itself, beside the launcher's command table (the folder picker, the
// dimming of the window buttons).
#include <functional>
#include <map>
#include <string>

#include "uygulama/kabuk.hpp"
#include "uygulama/komutlar/komut_tablosu.hpp"

namespace oskan::kabuk {

// Called on the main thread; answers through `yanit` exactly once, at once or later from any
// thread. A refusal (bad arguments) is a Cevap::reddet.
using KabukKomutu = std::function<void(Kabuk& kabuk, const Json& argumanlar, CevapIsleyici yanit)>;
using KabukKomutlari = std::map<std::string, KabukKomutu, std::less<>>;

}  // namespace oskan::kabuk
