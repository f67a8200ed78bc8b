#pragma once
// Staged files made ahead of their writers. Writers that make their files in one folder side
// by side wait on the folder in the kernel, each in turn, while it finds a free inode for the
// other's file. One task makes the files the stage will write, empty and in the order their
// writers start, so that a writer finds its file there and only opens it.
#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

#include "kurulum/manifest.hpp"

namespace oskan {

// What the stage and the making task share.
struct OndenOlusturma {
  std::atomic<bool> dur{false};     // the stage has ended or no longer needs the files
  std::atomic<size_t> baslanan{0};  // files with a number below this have their writer
};

// Makes each file of `dosyalar` (a number in the stage's order with the file) below the
// staging folder `hazirlik`, empty, with the folders it needs. Only what is missing is made:
// a file or anything else already at the place, or in the way of a folder, is left for the
// file's writer, which alone removes what does not belong there. A file whose writer has
// started is passed over; the task ends when `dur` is set.
void hazirlik_dosyalarini_olustur(int hazirlik,
                                  const std::vector<std::pair<size_t, const Dosya*>>& dosyalar,
                                  const OndenOlusturma& durum);

}  // namespace oskan
