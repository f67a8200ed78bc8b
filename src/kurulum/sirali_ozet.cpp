#include "kurulum/sirali_ozet.hpp"

#include <asio/experimental/as_tuple.hpp>
#include <asio/use_awaitable.hpp>

namespace oskan {

bool SiraliOzet::hemen_al(uint64_t konum) {
  if (vazgecildi_ || mesgul_ || beslenen_ != konum) return false;
  mesgul_ = true;
  return true;
}

Gorev<bool> SiraliOzet::sira_bekle(uint64_t konum) {
  while (!vazgecildi_ && (mesgul_ || beslenen_ != konum)) {
    auto uyandirma = std::make_shared<Uyandirma>(co_await asio::this_coro::executor, 1);
    bekleyenler_[konum] = uyandirma;
    // A cancelled wait, as when the stage drops the task, ends the turn's wait alike.
    auto [hata, _] =
        co_await uyandirma->async_receive(asio::experimental::as_tuple(asio::use_awaitable));
    if (hata) {
      bekleyenler_.erase(konum);
      vazgec();
      co_return false;
    }
  }
  if (vazgecildi_) co_return false;
  mesgul_ = true;
  co_return true;
}

void SiraliOzet::birak(uint64_t n) {
  mesgul_ = false;
  beslenen_ += n;
  if (auto it = bekleyenler_.find(beslenen_); it != bekleyenler_.end()) {
    it->second->try_send(asio::error_code{}, true);
    bekleyenler_.erase(it);
  }
}

void SiraliOzet::vazgec() {
  vazgecildi_ = true;
  for (auto& [konum, uyandirma] : bekleyenler_) uyandirma->try_send(asio::error_code{}, true);
  bekleyenler_.clear();
}

std::optional<std::string> SiraliOzet::bitir(uint64_t boyut) {
  if (vazgecildi_ || beslenen_ != boyut) return std::nullopt;
  return akis_.bitir();
}

}  // namespace oskan
