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
};

struct Baglam {
  Durum& durum;
  Kabuk& kabuk;
  Calisma& calisma;
  IsAyarlari is_ayarlari{};
};

}  // namespace oskan
