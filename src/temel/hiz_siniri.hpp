#pragma once
// A download speed limit: one budget of bytes per second that every download waiting on it
// shares. The limit follows a setting that may change under the process (read again at most
// once a second) and can be set directly when the setting is written.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "temel/calisma.hpp"

namespace oskan {

class HizSiniri {
 public:
  using Saat = std::chrono::steady_clock;
  // The setting's current limit in bytes per second, none for no limit.
  using AyarOkuyucu = std::function<std::optional<double>()>;

  explicit HizSiniri(AyarOkuyucu oku) : oku_(std::move(oku)) {}

  // Bytes per second, none for no limit. Takes effect at once, also for downloads waiting.
  void ayarla(std::optional<double> bayt_sn);

  // Waits until `bayt` more bytes fit the budget (at once without a limit or when cancelled).
  // The setting is read again at most once a second, so a change another process makes (the
  // window beside the driver) is followed without a restart.
  Gorev<void> bekle(uint64_t bayt, const std::atomic<bool>& iptal);

 private:
  void ayarla_kilitli(std::optional<double> bayt_sn, Saat::time_point simdi);

  AyarOkuyucu oku_;
  std::mutex kilit_;
  std::optional<double> hiz_;   // bytes per second
  Saat::time_point sonraki_{};  // when the budget is free again
  Saat::time_point okundu_{};   // last read of the setting
};

}  // namespace oskan
