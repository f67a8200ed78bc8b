#pragma once
// The download stage: assembles every file of the download list in the staging folder,
// resuming what an earlier job left there, six chunks at a time, each file's chunks written
// strictly in order and several files at once, and checks every finished file against its
// SHA-256.
#include <memory>
#include <vector>

#include "kurulum/ilerleme.hpp"

namespace oskan {

inline constexpr size_t kAyniAndaParca = 6;

Gorev<Sonuc<void>> indirme_asamasi(std::shared_ptr<IsGirdisi> is, std::vector<size_t> liste);

}  // namespace oskan
