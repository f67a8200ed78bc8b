#pragma once
// Whole-file reads and the atomic JSON write of the state files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.hpp"
#include "lib/sonuc.hpp"

namespace oskan {

// The file's bytes, or none when it cannot be opened or read.
std::optional<std::string> dosya_oku(const std::filesystem::path& yol);

// Creates or truncates the file (0666 before the umask) and writes the bytes; the failure is
// the error's own text.
Sonuc<void> dosya_yaz(const std::filesystem::path& yol, std::string_view bayt);
// The same, giving the errno of the failure (0 on success).
int dosya_yaz_hata_no(const std::filesystem::path& yol, std::string_view bayt);

// Pretty-printed JSON: two spaces per level, "{}" for an empty object, no final newline.
std::string json_duzenli(const Json& deger);

// Writes the value through "<name>.tmp" beside the target and renames it over the target, so
// readers see the old or the new file, never a part of one.
Sonuc<void> json_atomik_yaz(const std::filesystem::path& hedef, const Json& deger);

}  // namespace oskan
