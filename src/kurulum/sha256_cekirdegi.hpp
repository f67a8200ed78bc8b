#pragma once
// SHA-256's compression function over whole 64-byte blocks on the processor's SHA
// instructions, for one stream or for two streams interleaved. The instructions finish one
// round long after they start it, so a single stream leaves the unit waiting; two streams in
// turn keep it busier and hash both in 60 to 85 % of the time of one after the other (85 % on
// bytes in the cache, on the machine this was measured on). No library offers two streams at
// once on these instructions, hence this file.
#include <cstddef>
#include <cstdint>

namespace oskan::sha256_cekirdegi {

// Whether this processor has the instructions; without them nothing below may be called.
bool var();

// Feeds `blok` whole blocks from `p` to the state `h` (the eight words, in SHA-256's order).
void sikistir(uint32_t h[8], const unsigned char* p, size_t blok);

// The same for two states over two runs of equal length, side by side.
void ikisini_sikistir(uint32_t a[8], const unsigned char* pa, uint32_t b[8],
                      const unsigned char* pb, size_t blok);

}  // namespace oskan::sha256_cekirdegi
