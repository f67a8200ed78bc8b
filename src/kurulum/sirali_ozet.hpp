#pragma once
// The whole-file SHA-256 of a file being assembled, fed by the file's chunk tasks in chunk
// order: each chunk's bytes are hashed once for both digests, the chunk's own and the file's,
// side by side (Sha256Akisi's birlikte_ekle), instead of the file's writer passing over every
// byte a second time. The task whose chunk is next holds the turn; a chunk that comes before
// its turn waits with its bytes, and when the turn reaches it, its check is queued on the
// blocking pool straight from the check before it, without a return to the job's strand.
#include <asio/any_io_executor.hpp>
#include <asio/experimental/channel.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kurulum/ozet.hpp"
#include "temel/calisma.hpp"

namespace oskan {

class SiraliOzet : public std::enable_shared_from_this<SiraliOzet> {
 public:
  // `akis` holds the file's first `beslenen` bytes.
  SiraliOzet(Sha256Akisi akis, uint64_t beslenen, asio::any_io_executor havuz)
      : havuz_(std::move(havuz)), akis_(std::move(akis)), beslenen_(beslenen) {}

  // On the job's strand: whether the chunk at `konum` takes the turn at once. It then checks
  // its bytes with `denetle_ve_ilerle`, or gives the turn back with `birak` when it has none.
  bool hemen_al(uint64_t konum);
  void birak();
  // On the blocking pool, by the task holding the turn: whether `veri` are the chunk's bytes
  // (SHA-256 `h`); right ones feed the file's digest, and the turn passes to the chunk waiting
  // next, if any.
  bool denetle_ve_ilerle(std::string_view veri, std::string_view h);
  // On the job's strand: whether the chunk at `konum` has the bytes `veri`, checked in its
  // turn: at once when the turn is free, else when it reaches the chunk. After `vazgec` it is
  // checked alone.
  Gorev<bool> denetle(Calisma& calisma, uint64_t konum, std::string_view veri, std::string_view h);
  // No turn comes any more: the chunks waiting are checked alone, and the file is read again
  // to be checked. For the stage when it ends early, on a file whose writer will not finish it.
  void vazgec();
  // The whole file's digest, once all of its `boyut` bytes are fed; for the file's writer,
  // after every chunk of the file was taken.
  std::optional<std::string> bitir(uint64_t boyut);

 private:
  using Uyandirma = asio::experimental::channel<void(asio::error_code, bool)>;
  enum class Durum { bekliyor, sirasi_geldi, dogru, yanlis, yalniz };
  // A chunk waiting for its turn, in its task's frame until it is woken.
  struct Bekleyen {
    std::string_view veri, h;
    Durum durum = Durum::bekliyor;
    std::shared_ptr<Uyandirma> uyandirma;
  };

  // Feeds `veri` to the digest if they are the chunk's bytes; else the digest stays as it was.
  bool besle(std::string_view veri, std::string_view h);
  // With the lock and the turn held, `beslenen_` up to date: queues the check of the chunk
  // waiting next, or ends the turn.
  void siradakine_gec();
  // Ends a chunk's wait with `durum`, on its task's strand. Called with the lock held.
  static void uyandir(Bekleyen& b, Durum durum);

  asio::any_io_executor havuz_;
  std::mutex kilit_;
  Sha256Akisi akis_;  // touched only by whoever holds the turn
  uint64_t beslenen_;
  bool mesgul_ = false;
  bool vazgecildi_ = false;
  std::map<uint64_t, Bekleyen*> bekleyenler_;  // by the waiting chunk's place
};

}  // namespace oskan
