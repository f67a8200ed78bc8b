#pragma once
// SHA-256 of bytes and of files.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "lib/sonuc.hpp"

namespace oskan {

// Lower-case hex SHA-256.
std::string sha256(std::string_view bayt);

// Hashes a file through one 1 MiB buffer, testing the cancel flag before every read and
// adding each read to `sayac` when given. Failures: "Dosya okunamadı" through the file error
// text, or the cancel marker.
Sonuc<std::string> dosya_ozeti(const std::filesystem::path& yol, std::atomic<uint64_t>* sayac,
                               const std::atomic<bool>& iptal);

}  // namespace oskan
