#pragma once
// The cache folder for the catalog and the pass-through documents.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace oskan {

class Kabuk;

// The largest cached document read back; a bigger file counts as missing. As large as any
// document the server may send.
inline constexpr size_t kOnbellekSiniri = size_t{64} << 20;

// The platform's cache folder, or "onbellek" in the application-data folder; created (with
// its parents) at every call, failures ignored.
std::filesystem::path onbellek_klasoru(Kabuk& kabuk);

// Replaces a cache file whole through the atomic writer; concurrent loads may write the same
// file, and the last rename wins whole. Failures are ignored.
void onbellege_yaz(const std::filesystem::path& dosya, std::string_view bayt);

// A cache file's bytes, or none when it is missing, unreadable, not a regular file or over
// kOnbellekSiniri.
std::optional<std::string> onbellekten_oku(const std::filesystem::path& dosya);

}  // namespace oskan
