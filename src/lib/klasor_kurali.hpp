#pragma once
// One folder per game: a folder that another game's record names, or that holds another
// game's local manifest, is never taken for a game.
#include <filesystem>
#include <string>

#include "lib/kayitlar.hpp"

namespace oskan {

bool baska_oyunun(const std::filesystem::path& klasor, const std::string& oyun,
                  const Kayitlar& kayitlar);

}  // namespace oskan
