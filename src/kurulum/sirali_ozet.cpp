/*
 * Orders the whole-file digest by a turn. Under kilit_, beslenen_ counts the bytes fed and mesgul_
 * marks the turn as held. A chunk at offset beslenen_ that finds the turn free takes it; any other
 * parks a Bekleyen under its offset and waits on a one-slot channel. After a right chunk,
 * siradakine_gec posts the waiter at the new beslenen_ to the pool, and vazgec wakes every waiter
 * to be checked alone.
 */
#include "kurulum/sirali_ozet.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

namespace oskan {

bool SiraliOzet::hemen_al(uint64_t konum) {
  std::lock_guard k(kilit_);
  if (vazgecildi_ || mesgul_ || beslenen_ != konum) return false;
  mesgul_ = true;
  return true;
}

void SiraliOzet::birak() {
  std::lock_guard k(kilit_);
  mesgul_ = false;
}

bool SiraliOzet::besle(std::string_view veri, std::string_view h) {
  Sha256Akisi parca;
  // The feed happens before the verdict, so the stream is copied first and restored when the
  // chunk's digest differs; the file's digest thus only takes right bytes.
  Sha256Akisi yedek = akis_.kopya();
  birlikte_ekle(parca, veri, akis_, veri);
  if (parca.bitir() == h) return true;
  akis_ = std::move(yedek);
  return false;
}

void SiraliOzet::uyandir(Bekleyen& b, Durum durum) {
  b.durum = durum;
  // Copied out because b lives in the waiting task's frame, which may be gone once the send wakes
  // it.
  auto uyandirma = b.uyandirma;
  asio::post(uyandirma->get_executor(),
             [uyandirma] { uyandirma->try_send(asio::error_code{}, true); });
}

void SiraliOzet::siradakine_gec() {
  // For example, after a right chunk of 4 MiB at offset 0, beslenen_ is 4194304, and the waiter
  // parked at that offset gets the turn.
  auto it = vazgecildi_ ? bekleyenler_.end() : bekleyenler_.find(beslenen_);
  if (it == bekleyenler_.end()) {
    mesgul_ = false;
    return;
  }
  Bekleyen* b = it->second;
  bekleyenler_.erase(it);
  // The task of `b` waits until it is woken below; the digest lives on with this job.
  asio::post(havuz_, [self = shared_from_this(), b] {
    const bool dogru = self->besle(b->veri, b->h);
    std::lock_guard k(self->kilit_);
    if (dogru) self->beslenen_ += b->veri.size();
    uyandir(*b, dogru ? Durum::dogru : Durum::yanlis);
    // A wrong chunk keeps its place: its task fetches it again and takes the turn once more.
    if (dogru) {
      self->siradakine_gec();
    } else {
      self->mesgul_ = false;
    }
  });
}

bool SiraliOzet::denetle_ve_ilerle(std::string_view veri, std::string_view h) {
  const bool dogru = besle(veri, h);
  std::lock_guard k(kilit_);
  if (dogru) {
    beslenen_ += veri.size();
    siradakine_gec();
  } else {
    mesgul_ = false;
  }
  return dogru;
}

Gorev<bool> SiraliOzet::denetle(Calisma& calisma, uint64_t konum, std::string_view veri,
                                std::string_view h) {
  Bekleyen b{veri, h, Durum::bekliyor, nullptr};
  auto durum = co_await asio::this_coro::cancellation_state;
  auto yurutucu = co_await asio::this_coro::executor;
  {
    std::lock_guard k(kilit_);
    if (vazgecildi_ || durum.cancelled() != asio::cancellation_type::none) {
      b.durum = Durum::yalniz;
    } else if (!mesgul_ && beslenen_ == konum) {
      mesgul_ = true;
      b.durum = Durum::sirasi_geldi;
    } else {
      // One slot is enough: a waiter leaves the map before its single wake-up.
      b.uyandirma = std::make_shared<Uyandirma>(yurutucu, 1);
      bekleyenler_[konum] = &b;
    }
  }
  if (b.uyandirma) {
    // Not cancellable: only the check of the chunk before or `vazgec` ends the wait, as the
    // check may be reading the bytes meanwhile.
    co_await b.uyandirma->async_receive(
        asio::bind_cancellation_slot(asio::cancellation_slot(), asio::use_awaitable));
  }
  switch (b.durum) {
    case Durum::sirasi_geldi:
      co_return co_await calisma.engelle([&] { return denetle_ve_ilerle(veri, h); });
    case Durum::dogru:
      co_return true;
    case Durum::yanlis:
      co_return false;
    case Durum::bekliyor:
    case Durum::yalniz:
      break;
  }
  // Checked alone: only the chunk's own digest is compared, and the file's stream is left as it
  // was.
  co_return co_await calisma.engelle([&] { return sha256(veri) == h; });
}

void SiraliOzet::vazgec() {
  std::lock_guard k(kilit_);
  vazgecildi_ = true;
  for (auto& [konum, b] : bekleyenler_) uyandir(*b, Durum::yalniz);
  bekleyenler_.clear();
}

std::optional<std::string> SiraliOzet::bitir(uint64_t boyut) {
  std::lock_guard k(kilit_);
  // An abandoned file, or one fed short (say 8 of its 10 MiB), gives no digest.
  if (vazgecildi_ || beslenen_ != boyut) return std::nullopt;
  return akis_.bitir();
}

}  // namespace oskan
