#pragma once
// Moving a game's folder, journaled in its record so that a move killed at any moment is
// finished or undone later: at every moment the record names one complete copy, and the
// launcher deletes only what the journal proves it made (the work folder, or the copy it
// renamed) and the old folder once the record names the new one.
//
// The steps, each record write under the file lock:
//   1. the journal {eski, yeni, gecici, eski's identity} is written; the record still names
//      eski;
//   2. the work folder `gecici` (".<name>.tasiniyor-<random>" beside `yeni`) is made with
//      mkdir, never a folder that was there; its identity goes into the journal;
//   3. the copy is built in it and checked against the local manifest;
//   4. the swap: `gecici` is renamed to `yeni` (never replacing anything);
//   5. the record names `yeni`;
//   6. `eski` is removed; 7. the journal is removed.
// A journal found later (at start-up, or by the next command for the game under its job
// lock): once the record names `yeni`, or `yeni` is the launcher's renamed copy, the move is
// finished (record to `yeni`, `eski` removed); otherwise it is undone (the work folder, if it
// is the launcher's own, removed; the record keeps `eski`).
#include <filesystem>
#include <string>

#include "kurulum/manifest.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

// Moves the folder of `oyun` from `eski` (the folder its record names) to `yeni` (which must
// not exist), checking the copy against `manifest`. The caller holds the game's job lock. On
// failure the record names `eski`, which is whole, and nothing the move made is left.
Sonuc<void> klasoru_tasi(Durum& durum, const std::string& oyun, const std::filesystem::path& eski,
                         const std::filesystem::path& yeni, const Manifest& manifest);

// Finishes or undoes the journaled move of `oyun`, if its record holds one; the caller holds
// the game's job lock. A step that fails leaves the journal for the next attempt.
void yarim_tasimayi_bitir(Durum& durum, const std::string& oyun);

// At start-up: the same for every game whose record holds a journal and whose job lock is
// free (a held lock means its move still runs, in this process or another).
void yarim_tasimalari_bitir(Durum& durum);

}  // namespace oskan
