#pragma once
// The cache folder for the catalog and the pass-through documents.
#include <filesystem>
#include <string_view>

namespace oskan {

class Kabuk;

// The platform's cache folder, or "onbellek" in the application-data folder; created (with
// its parents) at every call, failures ignored.
std::filesystem::path onbellek_klasoru(Kabuk& kabuk);

// Replaces a cache file whole (through a temporary file of its own and a rename); failures
// are ignored.
void onbellege_yaz(const std::filesystem::path& dosya, std::string_view bayt);

}  // namespace oskan
