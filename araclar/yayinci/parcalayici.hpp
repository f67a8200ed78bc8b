#pragma once
// Content-defined chunking: cut points depend on the bytes around them, not on their offset,
// so bytes inserted or removed in the middle of a file change only the chunks around the
// edit and every other chunk keeps its hash. A gear hash in the FastCDC style with normalized
// chunking (a harder mask before the average size, an easier one after it).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "temel/sonuc.hpp"

namespace oskan::yayinci {

struct ParcaBoyutlari {
  size_t en_az = 256 * 1024;
  size_t ortalama = 1024 * 1024;
  size_t en_cok = 4 * 1024 * 1024;
};

// 64 bytes <= en_az <= ortalama <= en_cok <= 64 MiB; the failure is a Turkish sentence.
Sonuc<void> boyutlari_denetle(const ParcaBoyutlari& b);

class Parcalayici {
 public:
  // The sizes must have passed boyutlari_denetle.
  explicit Parcalayici(const ParcaBoyutlari& b);

  // Length of the chunk that starts at veri[0]. `veri` is either everything up to the end of
  // the input or at least en_cok bytes of it; the result is 1..en_cok (veri.size() when that
  // is at most en_az) and 0 only for empty input.
  size_t kes(std::string_view veri) const;

  // The chunk lengths of a whole input, in order.
  std::vector<size_t> parcala(std::string_view veri) const;

  const ParcaBoyutlari& boyutlar() const { return b_; }

 private:
  ParcaBoyutlari b_;
  uint64_t zor_maske_ = 0;    // before the average size: more bits, fewer cut points
  uint64_t kolay_maske_ = 0;  // after it: fewer bits
};

}  // namespace oskan::yayinci
