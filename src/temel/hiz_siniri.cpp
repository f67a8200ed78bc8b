#include "temel/hiz_siniri.hpp"

#include <algorithm>

namespace oskan {

namespace {

// An idle budget lends this much time to the next download, so the moments a waiting task
// oversleeps are not lost from the rate.
constexpr auto kBosluk = std::chrono::milliseconds(250);
constexpr auto kEnUzunUyku = std::chrono::milliseconds(100);

}  // namespace

void HizSiniri::ayarla(std::optional<double> bayt_sn) {
  std::lock_guard k(kilit_);
  ayarla_kilitli(bayt_sn, Saat::now());
}

void HizSiniri::ayarla_kilitli(std::optional<double> bayt_sn, Saat::time_point simdi) {
  okundu_ = simdi;
  if (bayt_sn == hiz_) return;
  hiz_ = bayt_sn;
  // What was reserved at the old rate is forgiven: the new one holds from now on.
  sonraki_ = simdi;
}

Gorev<void> HizSiniri::bekle(uint64_t bayt, const std::atomic<bool>& iptal) {
  for (;;) {
    if (iptal.load(std::memory_order_relaxed)) co_return;
    auto simdi = Saat::now();
    bool oku;
    {
      std::lock_guard k(kilit_);
      oku = simdi - okundu_ >= std::chrono::seconds(1);
      if (oku) okundu_ = simdi;  // one reader at a time
    }
    std::optional<double> okunan;
    if (oku) okunan = oku_();
    Saat::duration kalan{};
    {
      std::lock_guard k(kilit_);
      if (oku) ayarla_kilitli(okunan, simdi);
      if (!hiz_) co_return;
      if (sonraki_ <= simdi) {
        auto baslangic = std::max(sonraki_, simdi - kBosluk);
        auto sure = std::chrono::duration<double>(static_cast<double>(bayt) / *hiz_);
        sonraki_ = baslangic + std::chrono::duration_cast<Saat::duration>(sure);
        co_return;
      }
      kalan = sonraki_ - simdi;
    }
    co_await uyu(
        std::chrono::ceil<std::chrono::milliseconds>(std::min<Saat::duration>(kalan, kEnUzunUyku)));
  }
}

}  // namespace oskan
