#pragma once
// SHA-256 of bytes and of files.
#include <openssl/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "temel/sonuc.hpp"

namespace oskan {

// Lower-case hex SHA-256.
std::string sha256(std::string_view bayt);

// SHA-256 fed piece by piece: on the processor's SHA instructions where it has them, else
// through OpenSSL.
class Sha256Akisi {
 public:
  // `komutlarla` false: through OpenSSL even where the instructions are there.
  explicit Sha256Akisi(bool komutlarla = true);
  ~Sha256Akisi();
  Sha256Akisi(Sha256Akisi&& o) noexcept;
  Sha256Akisi& operator=(Sha256Akisi&& o) noexcept;
  Sha256Akisi(const Sha256Akisi&) = delete;
  Sha256Akisi& operator=(const Sha256Akisi&) = delete;

  void ekle(std::string_view bayt);
  // A second stream holding the same bytes.
  Sha256Akisi kopya() const;
  // Lower-case hex digest of everything fed so far; the object starts over afterwards.
  std::string bitir();

  // Feeds `a` to `x` and `b` to `y`, the two side by side where the instructions allow it: in
  // 60 to 85 % of the time of one after the other (the less, the less of the bytes are in the
  // cache). `a` and `b` may be the same bytes.
  friend void birlikte_ekle(Sha256Akisi& x, std::string_view a, Sha256Akisi& y, std::string_view b);

 private:
  void sifirla();
  // Fills the partial block from the front of `bayt`, hashing it once full.
  void tamamla(std::string_view& bayt);
  // Keeps the bytes after the last whole block for the next call.
  void artani_tut(std::string_view bayt);

  // The stream on the instructions: the eight words, the bytes after the last whole block,
  // and the bytes fed.
  struct Durum {
    std::array<uint32_t, 8> h{};
    std::array<unsigned char, 64> tampon{};
    size_t tampondaki = 0;
    uint64_t toplam = 0;
  };

  bool komutlu_;
  EVP_MD_CTX* ctx_ = nullptr;  // without the instructions; none once moved from
  Durum d_;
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
