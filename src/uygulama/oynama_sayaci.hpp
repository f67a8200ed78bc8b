#pragma once
// Counting play time: a session opens when the launcher starts a desktop game, stays open
// while a program runs from the game's folder, and closes at the last moment one was seen
// running. The window's watcher looks every second; a process that does not watch (the
// driver) looks once when it starts. A game that outlives the launcher is therefore still
// counted: the next look finds it running on, or ended, and counts up to its last sighting.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

// Milliseconds since the epoch, as play time is written.
int64_t simdi_ms();

// A session younger than this is not closed for want of a running program: a game started
// through a bundle runner may take a moment to show up.
inline constexpr int64_t kAcilisPayiMs = 5'000;
// How often a running game's sighting is written while it stays open.
inline constexpr int64_t kGorulmeYazmaMs = 30'000;

// The game was started now: opens its session, or keeps the one already open (two copies of
// a game are one session).
Sonuc<void> oynama_oturumu_ac(Durum& durum, const std::string& oyun, int64_t simdi);

// The sessions as one process follows them, with the sightings it has made.
class OynamaSayaci {
 public:
  // One look: `calisanlar` are the games a program runs from now. Notes their sighting
  // (written at the first look and then every kGorulmeYazmaMs) and closes the sessions of the
  // others. Blocking: reads and writes the state file.
  void bak(Durum& durum, const std::set<std::string>& calisanlar, int64_t simdi);

 private:
  std::map<std::string, int64_t> gorulen_;  // last sighting of a game with an open session
  std::set<std::string> yazilan_;           // games whose sighting this process has written
};

// The look of a process that does not watch: reads the process list only when a session is
// open.
void oynama_oturumlarini_denetle(Durum& durum);

}  // namespace oskan
