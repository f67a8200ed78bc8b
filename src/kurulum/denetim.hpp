#pragma once
// The check stage: decides which files can stay and lists the ones to assemble.
#include <memory>
#include <vector>

#include "kurulum/ilerleme.hpp"

namespace oskan {

// Creates the staging folder, classifies every file of the new manifest and hashes those
// that need it. The result is the download list: ascending indices into the new manifest.
Gorev<Sonuc<std::vector<size_t>>> denetim_asamasi(std::shared_ptr<IsGirdisi> is);

}  // namespace oskan
