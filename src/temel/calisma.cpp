#include "temel/calisma.hpp"

#include <algorithm>
#include <thread>

namespace oskan {

namespace {
// Flushes from several threads at once let the file system commit them together and keep the
// disk's queue full; the download stage has up to sixteen files open for them.
constexpr unsigned kDiskIsParcacigi = 8;

unsigned varsayilan(unsigned istenen, unsigned en_az) {
  if (istenen) return istenen;
  return std::max(en_az, std::thread::hardware_concurrency());
}
}  // namespace

Calisma::Calisma(unsigned isci_sayisi, unsigned engelleyen_sayisi)
    : isciler_(varsayilan(isci_sayisi, 2)),
      engelleyenler_(varsayilan(engelleyen_sayisi, 4)),
      disk_(kDiskIsParcacigi) {}

Calisma::~Calisma() {
  durdur();
}

void Calisma::durdur() {
  isciler_.stop();
  engelleyenler_.stop();
  disk_.stop();
  isciler_.join();
  engelleyenler_.join();
  disk_.join();
}

}  // namespace oskan
