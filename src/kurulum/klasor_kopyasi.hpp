#pragma once
// A whole install folder put in a new place: every entry of the tree (the game's files, the
// player's own files, ".launcher"), folders made anew, regular files hard-linked where the
// file system allows it and copied otherwise, links recreated as links. The new tree is
// assembled in a work folder the caller made beside its destination, checked against the
// local manifest, and only then renamed to its final name, so a destination folder that
// exists is complete. A pipe, socket or device cannot be carried along: the move is refused
// before anything is copied.
#include <filesystem>

#include "kurulum/manifest.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

// Fails naming (relative to `kaynak`) the first entry that is neither a folder, a regular
// file nor a link.
Sonuc<void> tasinabilir_mi(const std::filesystem::path& kaynak);

// Fills the empty folder `yapim` with a copy of `kaynak` and gives it `kaynak`'s mode. Every
// file `manifest` lists must hash to its SHA-256 in the copy, every other regular file must
// have its size; the copy is flushed to the disk. `kaynak` is never changed; on failure `yapim`
// keeps what was made, for the caller to remove.
Sonuc<void> kopyasini_kur(const std::filesystem::path& kaynak, const std::filesystem::path& yapim,
                          const Manifest& manifest);

// Renames the finished copy to `hedef`, which must not exist (nothing is ever replaced), and
// flushes the folder that holds it.
Sonuc<void> kopyayi_adlandir(const std::filesystem::path& yapim,
                             const std::filesystem::path& hedef);

}  // namespace oskan
