/*
 * Runs a one-shot HTTP responder on a loopback port, driven by its own io_context thread. The
 * constructor binds a free port and spawns the accept loop. Each accepted connection gets a
 * coroutine that reads the request head, records its path with a zero byte count, then writes the
 * headers and a body of 'x' in 64 KiB writes. Per-connection byte counts and paths live in two
 * vectors under one mutex, indexed in the order request heads were parsed, and the accessors
 * return copies. The destructor stops the context and joins the thread.
 */
#include "ortak/akis_sunucusu.hpp"

#include <algorithm>
#include <asio.hpp>
#include <fstream>
#include <mutex>
#include <thread>

namespace oskan::test {

using asio::ip::tcp;

uint64_t soket_payi() {
  // The third figure of each is the most the kernel grows a socket's buffer to.
  auto en_cok = [](const char* yol) {
    std::ifstream f(yol);
    uint64_t en_az, ilk, en_buyuk;
    // When the file cannot be read or parsed, 8 << 20 bytes (8 MiB) is used instead.
    return f >> en_az >> ilk >> en_buyuk ? en_buyuk : uint64_t{8} << 20;
  };
  // Sum of both largest buffer sizes plus another 8 MiB; e.g. with 6291456 and 4194304 read, the
  // result is 18874368.
  return en_cok("/proc/sys/net/ipv4/tcp_rmem") + en_cok("/proc/sys/net/ipv4/tcp_wmem") +
         (uint64_t{8} << 20);
}

struct AkisSunucusu::Ic {
  AkisAyari ayar;
  asio::io_context io;
  tcp::acceptor kabul{io};
  std::thread is;
  mutable std::mutex kilit;
  std::vector<uint64_t> gonderilen;  // guarded by kilit
  std::vector<std::string> yollar;   // guarded by kilit

  asio::awaitable<void> baglanti(tcp::socket soket) {
    size_t sira = 0;
    try {
      asio::streambuf tampon;
      co_await asio::async_read_until(soket, tampon, "\r\n\r\n", asio::use_awaitable);
      std::istream satir(&tampon);
      std::string yontem, yol;
      satir >> yontem >> yol;
      {
        std::lock_guard k(kilit);
        // The slot index is taken under the lock together with both push_backs, so gonderilen and
        // yollar stay the same length and slot sira matches this connection's path.
        sira = gonderilen.size();
        gonderilen.push_back(0);
        yollar.push_back(yol);
      }
      std::string baslik = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
      if (ayar.uzunluk_basligi) {
        baslik += "Content-Length: " + std::to_string(*ayar.uzunluk_basligi) + "\r\n";
      }
      baslik += "\r\n";
      co_await asio::async_write(soket, asio::buffer(baslik), asio::use_awaitable);
      const std::string parca(64 * 1024, 'x');
      // With no length set, UINT64_MAX keeps the loop going until a write fails once the client
      // goes away; that exception is swallowed by the catch below.
      uint64_t kalan = ayar.govde_boyu.value_or(UINT64_MAX);
      while (kalan > 0) {
        // Each write is at most one chunk: with 100000 left, the first write sends 65536 bytes and
        // the next 34464.
        size_t n = static_cast<size_t>(std::min<uint64_t>(kalan, parca.size()));
        n = co_await asio::async_write(soket, asio::buffer(parca.data(), n), asio::use_awaitable);
        kalan -= n;
        std::lock_guard k(kilit);
        // Counted after each completed write, so gonderilenler reports bytes the socket accepted,
        // not bytes the client has read.
        gonderilen[sira] += n;
      }
      // Reached only after a finite body; the half-close gives the client end of stream.
      soket.shutdown(tcp::socket::shutdown_send);
    } catch (...) {
    }
  }

  asio::awaitable<void> dinle() {
    for (;;) {
      tcp::socket s = co_await kabul.async_accept(asio::use_awaitable);
      // Each connection runs detached on the same single thread, and the accept loop resumes at
      // once.
      asio::co_spawn(io, baglanti(std::move(s)), asio::detached);
    }
  }
};

AkisSunucusu::AkisSunucusu(AkisAyari ayar) : ic_(std::make_unique<Ic>()) {
  ic_->ayar = ayar;
  // Port 0 lets the system pick a free port; adres reads it back from the acceptor.
  tcp::endpoint uc(asio::ip::make_address("127.0.0.1"), 0);
  ic_->kabul.open(uc.protocol());
  ic_->kabul.bind(uc);
  ic_->kabul.listen();
  asio::co_spawn(ic_->io, ic_->dinle(), asio::detached);
  // The lambda captures this, so ic_ must stay valid until the destructor has joined the thread.
  ic_->is = std::thread([this] { ic_->io.run(); });
}

AkisSunucusu::~AkisSunucusu() {
  // Stopping the context abandons the pending accept and body loops; the join waits for run() to
  // return before ic_ is destroyed.
  ic_->io.stop();
  ic_->is.join();
}

std::string AkisSunucusu::adres(const std::string& onek) const {
  return "http://127.0.0.1:" + std::to_string(ic_->kabul.local_endpoint().port()) + "/" + onek;
}

std::vector<uint64_t> AkisSunucusu::gonderilenler() const {
  std::lock_guard k(ic_->kilit);
  return ic_->gonderilen;
}

std::vector<std::string> AkisSunucusu::yollar() const {
  std::lock_guard k(ic_->kilit);
  return ic_->yollar;
}

}  // namespace oskan::test
