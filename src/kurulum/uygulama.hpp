#pragma once
// The apply stage: moves the finished files into place, sets permissions, deletes the files
// the new version dropped and stores the new local manifest.
#include <vector>

#include "kurulum/ilerleme.hpp"

namespace oskan {

// Runs on the blocking pool; never cancelled.
Sonuc<void> uygula(const IsGirdisi& is, const std::vector<size_t>& liste);

}  // namespace oskan
