#pragma once
// Automatic updates: the player's setting, kept in otomatik_guncelleme.json beside
// ayarlar.json (whose writer replaces it with the install root alone, as older launchers do
// too), and the games a catalog load finds to update.
#include <string>
#include <vector>

#include "temel/json.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

// On unless the file says {"acik": false}; a missing or damaged file means on.
bool otomatik_guncelleme_acik();

// Stores the setting under the file lock.
Sonuc<void> otomatik_guncelleme_yaz(Durum& durum, bool acik);

// The installed games whose complete installation is at another version than the one the
// catalog announces for this platform, and that nothing holds: no job (in any process), no
// program running from their folder, no failed or stopped automatic update in this process.
// In the order of the records. Reads files and the process list: blocking.
std::vector<std::string> guncellenecekler(Durum& durum, const Json& katalog);

}  // namespace oskan
