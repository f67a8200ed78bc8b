#pragma once
// SHA-256 of bytes and of files.
#include <openssl/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "temel/sonuc.hpp"

namespace oskan {

// Lower-case hex SHA-256.
std::string sha256(std::string_view bayt);

// SHA-256 fed piece by piece.
class Sha256Akisi {
 public:
  Sha256Akisi();
  ~Sha256Akisi();
  Sha256Akisi(Sha256Akisi&& o) noexcept : ctx_(o.ctx_) { o.ctx_ = nullptr; }
  Sha256Akisi& operator=(Sha256Akisi&& o) noexcept;
  Sha256Akisi(const Sha256Akisi&) = delete;
  Sha256Akisi& operator=(const Sha256Akisi&) = delete;

  void ekle(std::string_view bayt);
  // Lower-case hex digest of everything fed so far; the object starts over afterwards.
  std::string bitir();

 private:
  EVP_MD_CTX* ctx_;
};

// Hashes a file through one 1 MiB buffer, testing the cancel flag before every read and
// adding each read to `sayac` when given. Failures: "Dosya okunamadı" through the file error
// text, or the cancel marker.
Sonuc<std::string> dosya_ozeti(const std::filesystem::path& yol, std::atomic<uint64_t>* sayac,
                               const std::atomic<bool>& iptal);
// The same for a file already open, read from its current offset.
Sonuc<std::string> dosya_ozeti(int fd, std::atomic<uint64_t>* sayac,
                               const std::atomic<bool>& iptal);

}  // namespace oskan
