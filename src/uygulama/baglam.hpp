#pragma once
// What every command receives: the shared state, the shell, the runtime and the tunables of
// the jobs it starts.
#include <chrono>

#include "temel/calisma.hpp"
#include "uygulama/durum.hpp"
#include "uygulama/kabuk.hpp"

namespace oskan {

// The tunables of the install jobs the commands start; the defaults are the product's.
struct IsAyarlari {
  // Base of the waits between attempts of a chunk download (doubled per attempt, up to 16x).
  std::chrono::milliseconds yeniden_deneme_tabani{800};
  // Whether the process starts jobs of its own accord: it takes over the queue a stopped
  // launcher left (baslangic) and queues automatic updates (katalog_al). The window does; the
  // driver, which ends with its one command, does not.
  bool kendiliginden_isler = true;
};

struct Baglam {
  Durum& durum;
  Kabuk& kabuk;
  Calisma& calisma;
  IsAyarlari is_ayarlari{};
};

}  // namespace oskan
