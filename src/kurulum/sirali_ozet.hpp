#pragma once
// The whole-file SHA-256 of a file being assembled, fed by the file's chunk tasks in chunk
// order: the task whose chunk comes next hashes the chunk's bytes once for both digests, the
// chunk's own and the file's, side by side (Sha256Akisi's birlikte_ekle), instead of the
// file's writer passing over every byte a second time. Tasks take turns on the job's strand;
// only the task holding the turn touches the digest, on the blocking pool.
#include <asio/any_io_executor.hpp>
#include <asio/experimental/channel.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kurulum/ozet.hpp"
#include "temel/calisma.hpp"

namespace oskan {

class SiraliOzet {
 public:
  // `akis` holds the file's first `beslenen` bytes.
  SiraliOzet(Sha256Akisi akis, uint64_t beslenen) : akis_(std::move(akis)), beslenen_(beslenen) {}

  // Waits for the turn of the chunk starting at `konum`: until every byte before it is fed and
  // no other task holds the turn. False when the turn will not come (`vazgec`, also when the
  // wait is cancelled); the chunk is then checked alone.
  Gorev<bool> sira_bekle(uint64_t konum);
  // Whether the chunk at `konum` can take its turn at once; it then holds it.
  bool hemen_al(uint64_t konum);
  // The digest being fed, for the task holding the turn.
  Sha256Akisi& akis() { return akis_; }
  // Ends the turn: `n` bytes were fed (0 when the chunk failed its check and the digest was
  // put back as it was), and wakes the task whose chunk comes next.
  void birak(uint64_t n);
  // No turn comes any more: the tasks waiting go on alone, and the file is read again to be
  // checked. For the stage when it ends early, on a file whose writer will not finish it.
  void vazgec();
  // The whole file's digest, once all of its `boyut` bytes are fed; for the file's writer,
  // after every chunk of the file was taken.
  std::optional<std::string> bitir(uint64_t boyut);

 private:
  using Uyandirma = asio::experimental::channel<void(asio::error_code, bool)>;
  Sha256Akisi akis_;
  uint64_t beslenen_;
  bool mesgul_ = false;
  bool vazgecildi_ = false;
  std::map<uint64_t, std::shared_ptr<Uyandirma>> bekleyenler_;  // by the waiting chunk's place
};

}  // namespace oskan
