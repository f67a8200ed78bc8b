// baglanti: a link simulator for the benchmark, a TCP proxy on 127.0.0.1 that makes a local
// server look like one across a real network: every byte reaches the other side half a round
// trip after it was sent, each direction is capped at one rate shared by all connections, and
// a new connection costs a round trip before its first bytes go out (the TCP handshake).
//   baglanti --dinle PORT --hedef PORT [--rtt-ms 40] [--mbit 500]
// Prints "dinleniyor PORT" once it accepts connections (PORT 0 takes a free one) and runs
// until SIGINT or SIGTERM.
//
// Each direction of a connection is a pipe with latency, not stop-and-wait: a reader takes
// what has arrived, waits for the shared token bucket to let it pass (that wait paces the
// reads, so nothing piles up faster than the link allows), stamps it with the moment it is
// due on the far side and queues it; a writer sends each piece when it is due. Many pieces
// are in flight at once, so the delay costs no throughput once a transfer is under way.
#include <signal.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;
using Saat = std::chrono::steady_clock;

// One piece of data on its way, due on the far side at `varis`; empty means the sender
// closed its side.
struct Parca {
  Saat::time_point varis;
  std::vector<char> veri;
};

// One direction of a connection: the pieces in flight, and a timer each side cancels to wake
// the other (the writer when a piece comes, the reader when the queue has drained).
struct Yon {
  std::deque<Parca> kuyruk;
  size_t bayt = 0;
  asio::steady_timer geldi, bosaldi;
  explicit Yon(const asio::any_io_executor& ex)
      : geldi(ex, Saat::time_point::max()), bosaldi(ex, Saat::time_point::max()) {}
};

// Waits until `z` is cancelled (the wake-up) or expires; an error only if the wait failed.
awaitable<void> uyanmayi_bekle(asio::steady_timer& z) {
  z.expires_at(Saat::time_point::max());
  asio::error_code h;
  co_await z.async_wait(asio::redirect_error(use_awaitable, h));
}

// A token bucket with debt: a reservation always succeeds and says when its bytes may pass,
// so the callers of one bucket share its rate in the order they asked.
class Kova {
 public:
  Kova(double bayt_saniye, double derinlik) : hiz_(bayt_saniye), derinlik_(derinlik) {}

  Saat::time_point ayir(size_t n) {
    auto simdi = Saat::now();
    jeton_ = std::min(derinlik_, jeton_ + std::chrono::duration<double>(simdi - son_).count() * hiz_);
    son_ = simdi;
    jeton_ -= static_cast<double>(n);
    if (jeton_ >= 0) return simdi;
    return simdi + std::chrono::duration_cast<Saat::duration>(
                       std::chrono::duration<double>(-jeton_ / hiz_));
  }

 private:
  double hiz_, derinlik_;
  double jeton_ = 0;
  Saat::time_point son_ = Saat::now();
};

struct Ayarlar {
  Saat::duration rtt = std::chrono::milliseconds(40);
  double bayt_saniye = 500e6 / 8;
};

// Both sockets of one proxied connection and the queue of each direction.
struct Baglanti {
  tcp::socket istemci, sunucu;
  Yon yukari, asagi;  // client -> server, server -> client
  bool kapali = false;
  explicit Baglanti(tcp::socket s)
      : istemci(std::move(s)),
        sunucu(istemci.get_executor()),
        yukari(istemci.get_executor()),
        asagi(istemci.get_executor()) {}

  // On any failure the whole connection goes, as a reset would take it.
  void kapat() {
    asio::error_code h;
    istemci.close(h);
    sunucu.close(h);
    kapali = true;
    for (Yon* y : {&yukari, &asagi}) y->geldi.cancel(), y->bosaldi.cancel();
  }
};

awaitable<void> bekle(Saat::time_point t) {
  if (t <= Saat::now()) co_return;
  asio::steady_timer z(co_await asio::this_coro::executor, t);
  co_await z.async_wait(use_awaitable);
}

// At most this much waits in one direction's queue (a client slow to read holds back the
// reads from its server); well above what the link keeps in flight.
constexpr size_t kEnCokBekleyen = 16 << 20;

// Reads one direction from `kaynak` into `yon`, not before `ilk`, paced by `kova`.
awaitable<void> oku(std::shared_ptr<Baglanti> b, tcp::socket& kaynak, Yon& yon, Kova& kova,
                    Saat::duration yarim, Saat::time_point ilk) {
  try {
    co_await bekle(ilk);
    for (;;) {
      while (yon.bayt > kEnCokBekleyen && !b->kapali) co_await uyanmayi_bekle(yon.bosaldi);
      if (b->kapali) co_return;
      std::vector<char> veri(64 * 1024);
      asio::error_code h;
      size_t n = co_await kaynak.async_read_some(asio::buffer(veri),
                                                 asio::redirect_error(use_awaitable, h));
      if (h && h != asio::error::eof) throw asio::system_error(h);
      veri.resize(h ? 0 : n);
      auto gecis = h ? Saat::now() : kova.ayir(n);
      yon.bayt += veri.size();
      yon.kuyruk.push_back(Parca{gecis + yarim, std::move(veri)});
      yon.geldi.cancel();
      if (h) co_return;
      co_await bekle(gecis);
    }
  } catch (const std::exception&) {
    b->kapat();
  }
}

// Sends what `yon` holds to `hedef`, each piece when it is due.
awaitable<void> yaz(std::shared_ptr<Baglanti> b, tcp::socket& hedef, Yon& yon) {
  try {
    for (;;) {
      while (yon.kuyruk.empty() && !b->kapali) co_await uyanmayi_bekle(yon.geldi);
      if (b->kapali) co_return;
      co_await bekle(yon.kuyruk.front().varis);
      if (yon.kuyruk.front().veri.empty()) {
        hedef.shutdown(tcp::socket::shutdown_send);
        co_return;
      }
      co_await asio::async_write(hedef, asio::buffer(yon.kuyruk.front().veri), use_awaitable);
      yon.bayt -= yon.kuyruk.front().veri.size();
      yon.kuyruk.pop_front();
      yon.bosaldi.cancel();
    }
  } catch (const std::exception&) {
    b->kapat();
  }
}

struct Vekil {
  Ayarlar ayar;
  tcp::endpoint hedef;
  Kova yukari_kova, asagi_kova;

  awaitable<void> hizmet(tcp::socket s) {
    auto b = std::make_shared<Baglanti>(std::move(s));
    // The client's first bytes leave one round trip after it connected: its handshake.
    auto ilk = Saat::now() + ayar.rtt;
    asio::error_code h;
    co_await b->sunucu.async_connect(hedef, asio::redirect_error(use_awaitable, h));
    if (h) {
      b->kapat();
      co_return;
    }
    b->istemci.set_option(tcp::no_delay(true), h);
    b->sunucu.set_option(tcp::no_delay(true), h);
    auto ex = co_await asio::this_coro::executor;
    auto yarim = ayar.rtt / 2;
    asio::co_spawn(ex, oku(b, b->istemci, b->yukari, yukari_kova, yarim, ilk), asio::detached);
    asio::co_spawn(ex, yaz(b, b->sunucu, b->yukari), asio::detached);
    asio::co_spawn(ex, oku(b, b->sunucu, b->asagi, asagi_kova, yarim, Saat::now()),
                   asio::detached);
    asio::co_spawn(ex, yaz(b, b->istemci, b->asagi), asio::detached);
  }

  awaitable<void> dinle(tcp::acceptor a) {
    for (;;) {
      tcp::socket s = co_await a.async_accept(use_awaitable);
      asio::co_spawn(a.get_executor(), hizmet(std::move(s)), asio::detached);
    }
  }
};

int kullanim() {
  std::fprintf(stderr, "kullanım: baglanti --dinle PORT --hedef PORT [--rtt-ms 40] [--mbit 500]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long dinle = -1, hedef = -1;
  double rtt_ms = 40, mbit = 500;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string ad = argv[i];
    char* son = nullptr;
    double d = std::strtod(argv[i + 1], &son);
    if (*son != '\0' || d < 0) return kullanim();
    if (ad == "--dinle") {
      dinle = static_cast<long>(d);
    } else if (ad == "--hedef") {
      hedef = static_cast<long>(d);
    } else if (ad == "--rtt-ms") {
      rtt_ms = d;
    } else if (ad == "--mbit") {
      mbit = d;
    } else {
      return kullanim();
    }
  }
  if (argc % 2 == 0 || dinle < 0 || dinle > 65535 || hedef < 1 || hedef > 65535 || mbit <= 0) {
    return kullanim();
  }
  Ayarlar ayar;
  ayar.rtt = std::chrono::duration_cast<Saat::duration>(std::chrono::duration<double, std::milli>(rtt_ms));
  ayar.bayt_saniye = mbit * 1e6 / 8;
  // A burst of at most about a millisecond's worth, so the cap holds over short spans too.
  double derinlik = std::max(16384.0, ayar.bayt_saniye / 1000);
  auto yerel = asio::ip::make_address("127.0.0.1");
  Vekil vekil{ayar, tcp::endpoint(yerel, static_cast<unsigned short>(hedef)),
              Kova(ayar.bayt_saniye, derinlik), Kova(ayar.bayt_saniye, derinlik)};

  asio::io_context io;
  tcp::acceptor a(io);
  try {
    a = tcp::acceptor(io, tcp::endpoint(yerel, static_cast<unsigned short>(dinle)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "baglanti: %ld dinlenemedi: %s\n", dinle, e.what());
    return 1;
  }
  std::printf("dinleniyor %u\n", a.local_endpoint().port());
  std::fflush(stdout);
  asio::signal_set sinyaller(io, SIGINT, SIGTERM);
  sinyaller.async_wait([&](const asio::error_code&, int) { io.stop(); });
  asio::co_spawn(io, vekil.dinle(std::move(a)), asio::detached);
  io.run();
  return 0;
}
