#pragma once
// One handoff to the system opener as the main thread follows it. The opener starts at once
// and is never waited for on the main thread; its outcome is known when it ends, or, when it
// still runs after kAcilisSuresi, taken as success: the desktop has the target by then (a
// browser started by xdg-open may run in the foreground for hours).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "temel/sonuc.hpp"

namespace oskan::kabuk {

inline constexpr std::chrono::milliseconds kAcilisSuresi{3000};

class Acilis {
 public:
  using Bitti = std::function<void(const Sonuc<void>&)>;

  // Main thread. Starts the opener for `hedef`; the failure is that it could not be started.
  static Sonuc<std::shared_ptr<Acilis>> baslat(const std::string& hedef);

  // Main thread. `bitti` runs on the main thread with the outcome, at once when it is known.
  void bitince(Bitti bitti);

 private:
  void coz(Sonuc<void> sonuc);  // main thread; the first outcome wins

  std::optional<Sonuc<void>> sonuc_;
  Bitti bitti_;
};

}  // namespace oskan::kabuk
