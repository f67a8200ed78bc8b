#pragma once
// A whole install folder put in a new place: every entry of the tree (the game's files, the
// player's own files, ".launcher"), folders made anew, regular files hard-linked where the
// file system allows it and copied otherwise, links recreated as links. The new tree is
// assembled under a hidden name beside its destination, checked against the local manifest,
// and only then renamed to its final name, so a destination folder that exists is complete.
#include <filesystem>

#include "kurulum/manifest.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

// The hidden name the tree is assembled under, beside `hedef`.
std::filesystem::path yapim_klasoru(const std::filesystem::path& hedef);

// Builds the copy of `kaynak` at `hedef` (which must not exist yet). Every file `manifest`
// lists must hash to its SHA-256 in the copy, every other regular file must have its size.
// On failure nothing is left at `hedef` or under the hidden name, and `kaynak` is untouched.
Sonuc<void> klasoru_kopyala(const std::filesystem::path& kaynak, const std::filesystem::path& hedef,
                            const Manifest& manifest);

}  // namespace oskan
