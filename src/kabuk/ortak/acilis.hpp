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

#include "kabuk/ortak/ana_dongu.hpp"
#include "temel/sonuc.hpp"

namespace oskan::kabuk {

class Kopru;

inline constexpr std::chrono::milliseconds kAcilisSuresi{3000};

class Acilis {
 public:
  using Bitti = std::function<void(const Sonuc<void>&)>;

  explicit Acilis(AnaDongu& dongu) : dongu_(dongu) {}

  // Main thread. Starts the opener for `hedef`; the failure is that it could not be started.
  static Sonuc<std::shared_ptr<Acilis>> baslat(AnaDongu& dongu, const std::string& hedef);

  // Main thread. `bitti` runs on the main thread with the outcome, at once when it is known.
  void bitince(Bitti bitti);

  // Main thread: the outcome; the first one given wins.
  void coz(Sonuc<void> sonuc);

 private:
  AnaDongu& dongu_;
  std::optional<Sonuc<void>> sonuc_;
  Bitti bitti_;
};

// Kabuk::sistem_ac of a window backend. A worker waits for the opener's outcome, at most
// kAcilisSuresi, as the main thread would. The main thread never waits: the page's call that
// runs now gets its answer when the outcome is known (Kopru::cevabi_acilisa_bagla).
Sonuc<void> sistemde_ac(AnaDongu& dongu, Kopru* kopru, const std::string& hedef);

}  // namespace oskan::kabuk
