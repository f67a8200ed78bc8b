#pragma once
// The download speed limit: one budget for every chunk download of every job of the process,
// and the setting behind it, kept in hiz_siniri.json beside ayarlar.json so that file stays
// exactly as it is.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "lib/calisma.hpp"
#include "lib/sonuc.hpp"

namespace oskan {

class Durum;

// A megabyte of the limit is the page's: 1 048 576 bytes.
inline constexpr double kMegabayt = 1048576.0;

class HizSiniri {
 public:
  using Saat = std::chrono::steady_clock;

  // Bytes per second, none for no limit. Takes effect at once, also for downloads waiting.
  void ayarla(std::optional<double> bayt_sn);

  // Waits until `bayt` more bytes fit the budget (at once without a limit or when cancelled).
  // The setting file is read again at most once a second, so a change another process makes
  // (the window beside the driver) is followed without a restart.
  Gorev<void> bekle(uint64_t bayt, const std::atomic<bool>& iptal);

 private:
  void ayarla_kilitli(std::optional<double> bayt_sn, Saat::time_point simdi);

  std::mutex kilit_;
  std::optional<double> hiz_;   // bytes per second
  Saat::time_point sonraki_{};  // when the budget is free again
  Saat::time_point okundu_{};   // last read of the setting file
};

// The stored limit in MB/sn, or none: no file, a damaged one, or no positive number in it.
std::optional<double> hiz_siniri_oku();

// The player's text: empty (after trimming) for none, else a positive number of MB/sn with a
// decimal comma or point. Anything else: "Hız sınırı için 0'dan büyük bir sayı yaz (MB/sn) ya
// da alanı boş bırak.".
Sonuc<std::optional<double>> hiz_siniri_coz(const std::string& metin);

// Stores the limit under the file lock (none removes it) and hands it to the process's budget.
Sonuc<void> hiz_siniri_yaz(Durum& durum, std::optional<double> mb_sn);

}  // namespace oskan
