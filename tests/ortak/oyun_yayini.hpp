#pragma once
// Publishes small games into a server tree for the tests: chunks of a fixed size, each a
// zstd object named after its SHA-256, a signed manifest and a signed catalog.
#include <filesystem>
#include <string>
#include <vector>

#include "kurulum/manifest.hpp"
#include "temel/json.hpp"

namespace oskan::test {

struct OyunDosyasi {
  std::string yol;
  std::string icerik;
  bool calistirilabilir = false;
};

// Writes the game's chunk objects and its signed manifest; returns the manifest.
Manifest surum_yayinla(const std::filesystem::path& agac, const std::string& oyun,
                       const std::string& surum, const std::vector<OyunDosyasi>& dosyalar,
                       uint64_t parca_boyutu = 64 * 1024, const std::string& calistir = "");

// A catalog entry of an installable game at a version.
Json kurulu_oyun(const std::string& oyun, const std::string& surum, const std::string& ad = "");

// Writes and signs katalog.json.
void katalog_yaz(const std::filesystem::path& agac, const Json& oyunlar);

// Path of a chunk object in the tree.
std::filesystem::path parca_yolu(const std::filesystem::path& agac, const std::string& oyun,
                                 const std::string& h);

// zstd of bytes (one frame).
std::string sikistir(std::string_view bayt);

// Deterministic bytes that do not compress well.
std::string rastgele(size_t n, uint32_t tohum);

}  // namespace oskan::test
