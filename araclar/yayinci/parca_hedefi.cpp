#include "yayinci/parca_hedefi.hpp"

#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

namespace oskan::yayinci {

namespace {

// Samples of 128 KiB at the start of every 4 MiB, the first 64 of them: fixed places, so an
// edit elsewhere leaves the estimate alone.
constexpr size_t kOrnek = 128 << 10;
constexpr uint64_t kAralik = 4 << 20;
constexpr int kEnCokOrnek = 64;

// Raw bytes per compressed byte over the samples; 1 when nothing could be read.
double sikisma_orani(int fd, uint64_t boyut) {
  std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> ctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
  if (!ctx) return 1;
  std::string ham(kOrnek, '\0'), sikisik(ZSTD_compressBound(kOrnek), '\0');
  uint64_t toplam_ham = 0, toplam_sikisik = 0;
  for (int i = 0; i < kEnCokOrnek && i * kAralik < boyut; ++i) {
    ssize_t n = ::pread(fd, ham.data(), kOrnek, static_cast<off_t>(i * kAralik));
    if (n < 0 && errno == EINTR) {
      --i;
      continue;
    }
    if (n <= 0) break;
    size_t z = ZSTD_compressCCtx(ctx.get(), sikisik.data(), sikisik.size(), ham.data(),
                                 static_cast<size_t>(n), 1);
    if (ZSTD_isError(z)) return 1;
    toplam_ham += static_cast<uint64_t>(n);
    toplam_sikisik += z;
  }
  if (toplam_sikisik == 0) return 1;
  return std::max(1.0, static_cast<double>(toplam_ham) / static_cast<double>(toplam_sikisik));
}

}  // namespace

ParcaBoyutlari hedefli_boyutlar(int fd, uint64_t boyut, const ParcaBoyutlari& taban, size_t hedef) {
  // A file that fits in one chunk of the base bounds is one chunk either way.
  if (hedef == 0 || boyut <= taban.en_cok) return taban;
  const double oran = sikisma_orani(fd, boyut);
  size_t kat = 1;
  while (static_cast<double>(taban.ortalama * kat * 2) / oran <= static_cast<double>(hedef) &&
         taban.en_cok * kat * 2 <= std::max(kHedefliEnCok, taban.en_cok)) {
    kat *= 2;
  }
  return {taban.en_az * kat, taban.ortalama * kat, taban.en_cok * kat};
}

}  // namespace oskan::yayinci
