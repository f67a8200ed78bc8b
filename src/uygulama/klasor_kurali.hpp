#pragma once
// One folder per game: a folder that another game's record names, or that holds another
// game's local manifest, is never taken for a game; nor is "/", the home folder, the install
// root, a folder inside a game's folder or one that holds another game's folder. Folders are
// compared by identity (device and inode of the folder a path resolves to) wherever they
// exist, so no other spelling ("a/./b", "a/b/", a link) passes for another folder; a path that
// does not exist yet is compared by its spelling after the existing part is resolved.
#include <filesystem>
#include <optional>
#include <string>

#include "kurulum/manifest.hpp"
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

// The identity of the folder at `yol` (the folder a link there leads to with `izle`, else the
// entry itself); none when there is no folder.
std::optional<KlasorKimligi> klasor_kimligi(const std::filesystem::path& yol, bool izle = true);

// Whether two paths name one folder: by identity when both exist, by resolved spelling when
// neither does.
bool ayni_klasor(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether `ic` lies below `dis` (not `dis` itself).
bool klasorun_icinde(const std::filesystem::path& ic, const std::filesystem::path& dis);

// The other game whose record names `klasor`, or whose local manifest it holds.
std::optional<std::string> baska_oyunun(const std::filesystem::path& klasor,
                                        const std::string& oyun, const Kayitlar& kayitlar);

// Why `klasor` cannot become the folder of `oyun` (a move's destination, an adopted copy):
// the message for the player, naming `klasor`, or none.
std::optional<std::string> klasor_engeli(const std::filesystem::path& klasor,
                                         const std::string& oyun, const Kayitlar& kayitlar);

// Whether `klasor` holds a copy of the game: its local manifest, or at least one of the
// manifest's non-empty files at its size (reached without following a link).
bool oyunun_kopyasi_var(const std::filesystem::path& klasor, const Manifest& manifest);

}  // namespace oskan
