#pragma once
// One job per game across processes. A job (install, update, repair, uninstall) holds its
// game's job lock for its whole life; a second job for the same game, in this process or in
// another one (the driver beside the launcher, two drivers), is refused while it is held.
//
//   auto kilit = is_kilidi_al(oyun);
//   if (!kilit) return std::move(kilit).hatayi_al();   // "Bu oyun için zaten bir işlem sürüyor."
//   ... keep *kilit (move it into the job) until the job has ended ...
//
// The lock is an flock on isler/<SHA-256 of the game id>.kilit in the application-data folder,
// so any game id makes a safe file name; the lock files stay (they are empty). The lock goes
// when its object goes or the process ends, however it ends.
#include <string>

#include "temel/dosya_kilidi.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

inline constexpr const char* kIsSuruyor = "Bu oyun için zaten bir işlem sürüyor.";
inline constexpr const char* kSurenIs = "Önce süren işlemi durdur.";

class Durum;

class IsKilidi {
 public:
  IsKilidi(IsKilidi&&) noexcept = default;
  IsKilidi& operator=(IsKilidi&&) noexcept = default;

 private:
  friend Sonuc<IsKilidi> is_kilidi_al(const std::string& oyun);
  explicit IsKilidi(DosyaKilidi kilit) : kilit_(std::move(kilit)) {}
  DosyaKilidi kilit_;
};

// Takes the game's job lock without waiting. Fails with kIsSuruyor while another holder has
// it, or with the file error text "İş kilidi alınamadı: ..." when the lock file cannot be made.
Sonuc<IsKilidi> is_kilidi_al(const std::string& oyun);

// For work that must not run beside a job of the game (uninstall, move): the job lock, or
// kSurenIs while a job of this process or another one runs.
Sonuc<IsKilidi> is_yokken_kilitle(Durum& durum, const std::string& oyun);

// Whether a job of this game holds its lock now (in any process, this one included). Creates
// no file or folder; never fails (an unreadable lock counts as free).
bool is_kilidi_tutuluyor(const std::string& oyun);

}  // namespace oskan
