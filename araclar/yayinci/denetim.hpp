#pragma once
// Checks a server tree the way the launcher will read it: the catalog's signature, every
// manifest the catalog announces and every manifest in the tree (signature and the
// launcher's own validation), and every chunk object those manifests name (present,
// decompressing to its size, hashing to its name).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sunucu/imza.hpp"

namespace oskan::yayinci {

struct DenetimSonucu {
  size_t oyun = 0;      // games in the catalog
  size_t manifest = 0;  // manifests checked
  size_t nesne = 0;     // chunk objects checked
  uint64_t nesne_bayti = 0;
  std::vector<std::string> sorunlar;  // one sentence each, naming the file at fault
};

DenetimSonucu agaci_denetle(const std::filesystem::path& agac, const sunucu::AcikAnahtar& anahtar,
                            unsigned is_parcacigi = 0);

}  // namespace oskan::yayinci
