/*
 * SHA-256's compression step on the x86 SHA instructions. yukle puts a state into the two
 * registers the instructions use. Each block then runs sixteen dort_tur calls of four rounds
 * between blok_basi and blok_sonu, and sakla writes the state back. Serit holds all that one
 * stream needs, so ikisini_sikistir can interleave two streams call by call. Off x86-64, only
 * stubs are built and var reports false.
 */
#include "kurulum/sha256_cekirdegi.hpp"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace oskan::sha256_cekirdegi {

#if defined(__x86_64__)

namespace {

// The round constants, read four at a time by an aligned 16-byte load in dort_tur; that load is
// why the table needs alignas(16).
alignas(16) constexpr uint32_t kSabitler[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Enables the instructions per function, so the rest of the program builds without them and var
// decides at run time whether these may run.
#define OSKAN_SHA_HEDEF __attribute__((target("sha,sse4.1,ssse3")))

// One stream's working state: the eight words in the order the instructions take them
// (ABEF and CDGH), the message schedule's last sixteen words and the state at the block's start.
struct Serit {
  __m128i abef, cdgh, abef_bas, cdgh_bas;
  __m128i w[4];
  const unsigned char* p;
};

// Turns h from SHA-256's word order into the ABEF and CDGH registers. sakla undoes the same
// shuffles, so a load and a store with no block between leave h as it was.
OSKAN_SHA_HEDEF inline void yukle(Serit& s, const uint32_t h[8], const unsigned char* p) {
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4]));
  __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  s.abef = _mm_alignr_epi8(cdab, efgh, 8);
  s.cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  s.p = p;
}

OSKAN_SHA_HEDEF inline void sakla(const Serit& s, uint32_t h[8]) {
  __m128i feba = _mm_shuffle_epi32(s.abef, 0x1B);
  __m128i dchg = _mm_shuffle_epi32(s.cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), _mm_alignr_epi8(dchg, feba, 8));
}

OSKAN_SHA_HEDEF inline void blok_basi(Serit& s) {
  s.abef_bas = s.abef;
  s.cdgh_bas = s.cdgh;
}

// Rounds 4i to 4i+3 of the block at s.p: the schedule's next four words, then four rounds.
OSKAN_SHA_HEDEF inline void dort_tur(Serit& s, int i) {
  const __m128i kBayt = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // w[i & 3] is a ring of four. The first four calls fill it from the block's 64 bytes, 16 per
  // call; later calls overwrite the oldest entry with the next four schedule words, derived from
  // it and the other three.
  __m128i& w = s.w[i & 3];
  if (i < 4) {
    w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.p + 16 * i)), kBayt);
  } else {
    const __m128i& w1 = s.w[(i + 1) & 3];
    const __m128i& w2 = s.w[(i + 2) & 3];
    const __m128i& w3 = s.w[(i + 3) & 3];
    w = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w, w1), _mm_alignr_epi8(w3, w2, 4)),
                             w3);
  }
  __m128i m = _mm_add_epi32(w, _mm_load_si128(reinterpret_cast<const __m128i*>(&kSabitler[4 * i])));
  // Each sha256rnds2 runs two rounds; the second takes the upper two of m's four words, so the
  // pair covers rounds 4i to 4i+3.
  s.cdgh = _mm_sha256rnds2_epu32(s.cdgh, s.abef, m);
  s.abef = _mm_sha256rnds2_epu32(s.abef, s.cdgh, _mm_shuffle_epi32(m, 0x0E));
}

OSKAN_SHA_HEDEF inline void blok_sonu(Serit& s) {
  // Adds back the state the block started with, as SHA-256 does after its 64 rounds, then steps to
  // the next 64 bytes.
  s.abef = _mm_add_epi32(s.abef, s.abef_bas);
  s.cdgh = _mm_add_epi32(s.cdgh, s.cdgh_bas);
  s.p += 64;
}

}  // namespace

bool var() {
  // Asked once per process: the static's initializer tests SSSE3 and SSE4.1 in leaf 1 and SHA in
  // leaf 7, and a leaf that cannot be read gives false.
  static const bool v = [] {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = c & bit_SSSE3, sse41 = c & bit_SSE4_1;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & bit_SHA);
  }();
  return v;
}

OSKAN_SHA_HEDEF void sikistir(uint32_t h[8], const unsigned char* p, size_t blok) {
  Serit s;
  yukle(s, h, p);
  // For example, 128 bytes give blok 2 and so 32 calls of dort_tur; blok 0 loads h and stores it
  // back unchanged.
  while (blok--) {
    blok_basi(s);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) dort_tur(s, i);
    blok_sonu(s);
  }
  sakla(s, h);
}

OSKAN_SHA_HEDEF void ikisini_sikistir(uint32_t a[8], const unsigned char* pa, uint32_t b[8],
                                      const unsigned char* pb, size_t blok) {
  Serit x, y;
  yukle(x, a, pa);
  yukle(y, b, pb);
  while (blok--) {
    blok_basi(x);
    blok_basi(y);
#pragma GCC unroll 16
    // The two streams' rounds alternate, so one stream's instructions run while the other's are
    // still in flight; both runs must be blok blocks long.
    for (int i = 0; i < 16; ++i) {
      dort_tur(x, i);
      dort_tur(y, i);
    }
    blok_sonu(x);
    blok_sonu(y);
  }
  sakla(x, a);
  sakla(y, b);
}

#else

bool var() {
  return false;
}
void sikistir(uint32_t*, const unsigned char*, size_t) {}
void ikisini_sikistir(uint32_t*, const unsigned char*, uint32_t*, const unsigned char*, size_t) {}

#endif

}  // namespace oskan::sha256_cekirdegi
