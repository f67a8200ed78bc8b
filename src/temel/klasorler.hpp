#pragma once
// Where the launcher keeps its files on this platform (bundle id com.oskangames.client).
//   macOS: ~/Library/Application Support/<id> and ~/Library/Caches/<id>
//   Linux: $XDG_DATA_HOME/<id> (~/.local/share/<id>) and $XDG_CACHE_HOME/<id> (~/.cache/<id>)
#include <filesystem>
#include <optional>

namespace oskan {

inline constexpr const char* kPaketKimligi = "com.oskangames.client";
inline constexpr const char* kPlatform = "macos";

// The player's home folder: $HOME when it is absolute, else the user database's entry.
std::optional<std::filesystem::path> ev_klasoru();

// The application-data folder, created (with its parents) at every call; a failure to
// create it is ignored. Stops the process with "uygulama veri klasörü" when no home folder
// is known.
std::filesystem::path uygulama_veri_klasoru();

// The per-user cache folder of the platform, or none; not created here.
std::optional<std::filesystem::path> platform_onbellek_klasoru();

}  // namespace oskan
