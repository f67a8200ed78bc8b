#pragma once
// Publishing one version of a desktop game into a server tree: the build folder's files are
// cut into content-defined chunks, each chunk the tree does not hold yet is stored once as a
// zstd object, and the signed manifest and the re-signed catalog announce the version.
//
// The tree, as the launcher reads it below its server address:
//   katalog.json(.sig)                     the catalog
//   <id>/macos/<surum>.json(.sig)          the manifest of one version
//   <id>/parca/<h[0:2]>/<h>.zst            one chunk, named by the SHA-256 of its bytes
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temel/sonuc.hpp"
#include "yayinci/imzalayici.hpp"
#include "yayinci/parcalayici.hpp"

namespace oskan::yayinci {

struct YayinAyarlari {
  std::filesystem::path sunucu;  // the server tree
  std::string oyun;
  std::string surum;
  std::filesystem::path kaynak;  // the build folder
  std::string calistir;
  std::optional<std::string> ad;  // the game's name in the catalog
  // zstd level: 12 makes downloads a few percent smaller than 3 does, costs only the
  // publisher time, and decompresses as fast.
  int seviye = 12;
  ParcaBoyutlari boyutlar;
  // A compressed size for chunks to aim at (0: none): files that compress well get their
  // bounds scaled up by a power of two, at most to 16 MiB.
  size_t hedef = 0;
  bool uzerine_yaz = false;   // replace a published version whose content differs
  unsigned is_parcacigi = 0;  // 0: one per core
};

struct YayinOzeti {
  size_t dosya = 0;
  size_t parca = 0;         // chunk occurrences
  size_t farkli_parca = 0;  // distinct chunks
  size_t yeni_nesne = 0;    // objects written by this run
  uint64_t yazilan = 0;     // their compressed bytes
  uint64_t boyut = 0;
  uint64_t indirme = 0;
  bool ayni_surum = false;  // the version was already published with this very content
  std::vector<std::string> uyarilar;
};

// A game id or version as it may appear in the launcher's addresses: ASCII letters, digits,
// ".", "_", "-" and "+", beginning with a letter or digit.
bool yayin_adi_gecerli(std::string_view ad);

// The object path of a chunk in the tree.
std::filesystem::path nesne_yolu(const std::filesystem::path& agac, const std::string& oyun,
                                 const std::string& h);

// Writes through a temporary file beside the target and a rename, so readers see the old or
// the new file, never a part of one.
Sonuc<void> atomik_yaz(const std::filesystem::path& hedef, std::string_view bayt);

// Publishes the version. Everything that can be refused is checked before anything is
// written; the manifest and the catalog are only ever replaced whole.
Sonuc<YayinOzeti> yayinla(const YayinAyarlari& a, const Imzalayici& imzalayici);

}  // namespace oskan::yayinci
