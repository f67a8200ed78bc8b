#pragma once
// Chunk bounds that aim at a compressed size: a file whose bytes compress well gets its base
// bounds scaled up by a power of two, so its chunks stay near the target once compressed and
// a download needs fewer, fuller requests. Powers of two keep a file's bounds, and so its cut
// points, the same from version to version unless its ratio moves a lot.
#include <cstddef>
#include <cstdint>

#include "yayinci/parcalayici.hpp"

namespace oskan::yayinci {

// The largest bound a scaled file may reach: six chunks in flight stay within a launcher's
// memory budget.
inline constexpr size_t kHedefliEnCok = 16u << 20;

// The bounds for the file open at `fd` (of `boyut` bytes): `taban` times the largest power of
// two that keeps the expected compressed chunk, ortalama / ratio, at or under `hedef`. The
// ratio comes from zstd's fastest level on fixed samples of the file. `hedef` 0 keeps `taban`.
ParcaBoyutlari hedefli_boyutlar(int fd, uint64_t boyut, const ParcaBoyutlari& taban, size_t hedef);

}  // namespace oskan::yayinci
