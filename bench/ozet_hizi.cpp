// ozet_hizi: SHA-256 on one core as the launcher hashes, the hashing side of the install and
// repair ceilings. Prints "BIR IKI": MB/s of one stream alone and of two streams side by side
// (bytes of both streams counted), each over 1 MiB pieces for about a second. Built with the
// launcher's own SHA instructions code (src/kurulum/sha256_cekirdegi.cpp); on a processor
// without them the launcher hashes through OpenSSL, one stream at a time, and so does this.
//   ozet_hizi
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "kurulum/sha256_cekirdegi.hpp"

namespace {

namespace ck = oskan::sha256_cekirdegi;

// MB/s of `f`, which hashes `bayt` bytes a call, over the best of three runs of about a third
// of a second.
template <class F>
double hiz(F f, size_t bayt) {
  double en_iyi = 0;
  for (int tur = 0; tur < 3; ++tur) {
    const auto bas = std::chrono::steady_clock::now();
    size_t n = 0;
    double s = 0;
    do {
      f();
      n += bayt;
      s = std::chrono::duration<double>(std::chrono::steady_clock::now() - bas).count();
    } while (s < 0.33);
    en_iyi = std::max(en_iyi, n / s / 1e6);
  }
  return en_iyi;
}

}  // namespace

int main() {
  constexpr size_t kParca = 1 << 20;
  std::vector<unsigned char> a(kParca), b(kParca);
  std::mt19937 r(1);
  for (auto& c : a) c = static_cast<unsigned char>(r());
  for (auto& c : b) c = static_cast<unsigned char>(r());
  uint32_t x[8] = {}, y[8] = {};
  double bir, iki;
  if (ck::var()) {
    bir = hiz([&] { ck::sikistir(x, a.data(), kParca / 64); }, kParca);
    iki = hiz([&] { ck::ikisini_sikistir(x, a.data(), y, b.data(), kParca / 64); }, 2 * kParca);
  } else {
    unsigned char ozet[32];
    bir = iki = hiz([&] { EVP_Digest(a.data(), kParca, ozet, nullptr, EVP_sha256(), nullptr); },
                    kParca);
  }
  std::printf("%.0f %.0f\n", bir, iki);
}
