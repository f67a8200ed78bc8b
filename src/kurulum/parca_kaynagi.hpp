#pragma once
// Where a chunk's bytes come from: an identical chunk already on disk, or the server's
// zstd-compressed object. Either way the bytes are accepted only when their size and SHA-256
// match the manifest.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kurulum/ilerleme.hpp"
#include "kurulum/sirali_ozet.hpp"
#include "temel/ham_bellek.hpp"

namespace oskan {

struct ParcaYeri {
  std::string yol;  // relative to the install folder
  uint64_t konum = 0;
};

// Chunk hash to the places in the install folder that should hold it, in insertion order.
using ParcaDizini = std::map<std::string, std::vector<ParcaYeri>, std::less<>>;

// From the old manifest's files, then the new manifest's, for each file that is a regular
// file of its listed size, reached below the install folder `kok` without links. `liste` is
// the check stage's download list (ascending indices into the new manifest): for a path both
// manifests list, only the places of the version the check stage found there are offered.
ParcaDizini parca_dizini_kur(int kok, const Manifest* eski, const Manifest& yeni,
                             const std::vector<size_t>& liste);

// The bytes of one chunk. They are made at their final size without being zeroed first, as
// the decoder or a read writes every one of them at once: for a game of gigabytes, zeroing
// first would be one more pass over all its bytes.
class ParcaVerisi {
 public:
  ParcaVerisi() = default;
  // n bytes whose memory starts `kayma` bytes past a block boundary (taken modulo the block):
  // given the chunk's place in its file, its whole blocks lie in memory as in the file, and
  // the file's writer sends them to the disk from here.
  explicit ParcaVerisi(size_t n, uint64_t kayma = 0);
  char* data() { return bayt_; }
  const char* data() const { return bayt_; }
  size_t size() const { return n_; }
  operator std::string_view() const { return {bayt_, n_}; }
  // Keeps the first n bytes (n at most the size).
  void kisalt(size_t n) { n_ = n; }

 private:
  HamBellek taban_;
  char* bayt_ = nullptr;
  size_t n_ = 0;
};

struct ParcaOgesi {
  size_t dosya = 0;  // index into the download files
  const Parca* parca = nullptr;
  uint64_t konum = 0;  // where the chunk starts in its file
};

// What every chunk task of a job shares.
struct GetirmeBaglami {
  std::shared_ptr<IsGirdisi> is;
  ParcaDizini dizin;
  // By the item's `dosya`: the whole-file digest its chunks feed in order, for a file of more
  // than one chunk; none for a file whose one chunk's digest is the file's.
  std::vector<std::shared_ptr<SiraliOzet>> ozetler;
};

// The chunk's bytes, or a message: the cancel marker, or "İndirme başarısız oldu. " followed
// by the last error after five attempts.
Gorev<Sonuc<ParcaVerisi>> parca_getir(ParcaOgesi oge, std::shared_ptr<GetirmeBaglami> b);

// Decompresses a zstd body (one or more frames) that must give exactly `n` bytes, into memory
// `kayma` bytes past a block boundary.
std::optional<ParcaVerisi> zstd_ac(std::string_view govde, uint64_t n, uint64_t kayma = 0);

}  // namespace oskan
