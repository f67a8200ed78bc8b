#pragma once
// A real HTTP/1.1 server on 127.0.0.1 that answers every request with status 200 and a body
// it streams as long as the client reads (or up to a set length, then it closes), with any
// Content-Length it is told to claim. It counts the body bytes it managed to send.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace oskan::test {

struct AkisAyari {
  std::optional<uint64_t> uzunluk_basligi;  // the Content-Length sent, none for no header
  std::optional<uint64_t> govde_boyu;       // bytes sent before closing, none for no end
};

// What a socket may hold beyond what the client read before it stopped reading: the kernel's
// largest buffers on both ends, as this machine sets them, and room for libcurl's own.
uint64_t soket_payi();

class AkisSunucusu {
 public:
  explicit AkisSunucusu(AkisAyari ayar = {});
  ~AkisSunucusu();

  // "http://127.0.0.1:PORT/" + onek
  std::string adres(const std::string& onek = "") const;
  // Body bytes the sockets took, per connection, in the order of the connections.
  std::vector<uint64_t> gonderilenler() const;
  std::vector<std::string> yollar() const;

 private:
  struct Ic;
  std::unique_ptr<Ic> ic_;
};

}  // namespace oskan::test
