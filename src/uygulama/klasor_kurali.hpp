#pragma once
// One folder per game: a folder that another game's record names, or that holds another
// game's local manifest, is never taken for a game.
#include <filesystem>
#include <string>

#include "temel/json.hpp"
#include "uygulama/kayitlar.hpp"

namespace oskan {

inline constexpr const char* kGecersizKlasor = "Geçerli bir klasör seç.";

// A folder the player chose: an absolute path to an existing folder. A NUL would cut the path
// short at the system's door, so the folder checked would not be the one used.
bool secilen_klasor_mu(const std::string& yol);

// The folder name of a first install: the game's name when it is 1 to 59 bytes of letters,
// digits, spaces and "-", else the game id.
std::string varsayilan_klasor_adi(const Json& oyun_girdisi, const std::string& oyun);

bool baska_oyunun(const std::filesystem::path& klasor, const std::string& oyun,
                  const Kayitlar& kayitlar);

}  // namespace oskan
