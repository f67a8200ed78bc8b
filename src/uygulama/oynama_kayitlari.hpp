#pragma once
// Play time: oynama.json in the application-data folder, one entry per game the launcher has
// started, with when it was last played, the time of its finished sessions and the session
// still open. Kept apart from kurulumlar.json: an uninstall does not forget it, and the
// records' format stays as it is.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

// A session the launcher opened by starting the game, in milliseconds since the epoch. It
// stays open while a program runs from the game's folder; `gorulme` is the last moment one
// was seen running, written now and then, so a session whose end nobody saw (the launcher
// was closed or killed) still counts up to there.
struct OynamaOturumu {
  int64_t baslangic = 0;
  int64_t gorulme = 0;
  bool operator==(const OynamaOturumu&) const = default;
};

struct OynamaKaydi {
  int64_t son = 0;     // last played: the end of the last session, or the open one's `gorulme`
  int64_t toplam = 0;  // milliseconds of the finished sessions
  std::optional<OynamaOturumu> oturum;
  bool operator==(const OynamaKaydi&) const = default;

  // The whole play time up to the open session's last sighting.
  int64_t tum_sure() const { return toplam + (oturum ? oturum->gorulme - oturum->baslangic : 0); }
};

using OynamaKayitlari = std::map<std::string, OynamaKaydi>;

// Read afresh, no lock. A missing or damaged file reads as empty; a damaged entry as absent.
OynamaKayitlari oynama_kayitlarini_oku();

// Under the file lock (Durum::dosya_kilidi_al, across processes): re-reads the file, lets
// `degistir` change the entries and writes them atomically when it returns true. Fails with
// the error's own text when the lock cannot be taken or the file cannot be written.
Sonuc<void> oynama_kayitlarini_guncelle(Durum& durum,
                                        const std::function<bool(OynamaKayitlari&)>& degistir);

}  // namespace oskan
