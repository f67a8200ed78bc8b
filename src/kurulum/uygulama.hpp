#pragma once
// The apply stage: moves the finished files into place, sets permissions, deletes the files
// the new version dropped and stores the new local manifest.
#include <filesystem>
#include <vector>

#include "kurulum/ilerleme.hpp"

namespace oskan {

// Runs on the blocking pool; never cancelled.
Sonuc<void> uygula(const IsGirdisi& is, const std::vector<size_t>& liste);

// Removes `baslangic` and its parents while they are empty and lie strictly inside `kok`.
void bos_klasorleri_buda(const std::filesystem::path& kok, const std::filesystem::path& baslangic);

}  // namespace oskan
