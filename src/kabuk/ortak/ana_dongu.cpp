/*
 * Aborts with a stderr message when window work runs off the main thread.
 */
#include "kabuk/ortak/ana_dongu.hpp"

#include <cstdio>
#include <cstdlib>

namespace oskan::kabuk {

void AnaDongu::sart() const {
  if (burada_mi()) return;
  std::fputs("ana iş parçacığı dışında pencere işi\n", stderr);
  std::abort();
}

}  // namespace oskan::kabuk
