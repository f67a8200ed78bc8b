#pragma once
// The settings file ayarlar.json and the install root derived from it.
#include <filesystem>
#include <string>

#include "temel/sonuc.hpp"

namespace oskan {

class Durum;

// The configured install root, or Oyunlar in the application-data folder. Read afresh, no
// lock; a missing or damaged file, or anything but a regular file, means the default.
std::filesystem::path kurulum_koku_oku();

// Checks the folder and stores it as the new root under the file lock.
Sonuc<void> kurulum_koku_yaz(Durum& durum, const std::string& yol);

}  // namespace oskan
