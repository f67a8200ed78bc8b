#pragma once
// The manifest of one game version: the file to start and every file with its size, SHA-256
// and chunks. The server's copy is signed; the local copy lives in the install folder's
// ".launcher" folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temel/json.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

inline constexpr uint64_t kEnBuyukParca = 64ull * 1024 * 1024;

struct Parca {
  std::string h;   // SHA-256 of the uncompressed bytes, lower-case hex
  uint64_t n = 0;  // uncompressed size, 1 .. 64 MiB
  uint64_t z = 0;  // size of the compressed object on the server
  bool operator==(const Parca&) const = default;
};

struct Dosya {
  std::string yol;
  uint64_t boyut = 0;
  std::string sha256;
  std::vector<Parca> parcalar;
  bool calistirilabilir = false;
  bool operator==(const Dosya&) const = default;
};

struct Manifest {
  uint32_t bicim = 1;
  std::string oyun;
  std::string platform;
  std::string surum;
  std::string calistir;
  uint64_t boyut = 0;
  uint64_t indirme = 0;
  std::vector<Dosya> dosyalar;
  bool operator==(const Manifest&) const = default;
};

// Reads a manifest by the reading rules (required fields, exact types, no field twice). The
// failure is the reader's description.
Sonuc<Manifest> manifest_oku(std::string_view bayt);

// Reads and validates a server manifest for a game at the announced version; the failure is
// the message for the user.
Sonuc<Manifest> manifest_dogrula(std::string_view bayt, const std::string& oyun,
                                 const std::string& surum);

// The compact JSON of the local manifest file (keys in their fixed order).
std::string manifest_yaz(const Manifest& m);

// The local manifest of an install folder, or none when missing or unreadable.
std::optional<Manifest> yerel_manifest_oku(const std::filesystem::path& kurulum_klasoru);

// Relative path of a game version's manifest on the server: id/macos/surum.json
std::string manifest_yolu(const std::string& oyun, const std::string& surum);

bool sha256_metni_mi(std::string_view s);

}  // namespace oskan
