/*
 * Runs a scriptable HTTP/1.1 server on a loopback port, driven by one io_context thread. Each
 * connection coroutine reads request heads in a loop, logs the path and lower-cased headers, and
 * picks an answer with cevap_bul: the handler first, then fixed answers by exact path, then a file
 * under the root folder, else 404. An answer can be held by a shared flag, delayed, or cut short
 * before the connection closes. Tests change the handler, answers and root and read the log from
 * other threads, so all of these are guarded by kilit.
 */
#include "ortak/test_sunucusu.hpp"

#include <asio.hpp>
#include <fstream>
#include <sstream>
#include <thread>

namespace oskan::test {

namespace fs = std::filesystem;
using asio::ip::tcp;

namespace {
std::string neden(int kod) {
  switch (kod) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Any other code gets a generic reason phrase; only the number carries meaning.
    default: return "Status";
  }
}

std::string kucuk(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

struct TestSunucusu::Ic {
  asio::io_context io;
  tcp::acceptor kabul{io};
  std::thread is;
  mutable std::mutex kilit;
  fs::path kok;
  std::map<std::string, TestYaniti> sabitler;
  Isleyici isleyici;
  std::vector<GelenIstek> kayit;

  TestYaniti cevap_bul(const std::string& yol) {
    Isleyici i;
    {
      std::lock_guard k(kilit);
      // The handler is copied out under the lock and called without it, so it may call back into
      // the server without deadlocking on kilit.
      i = isleyici;
    }
    if (i) {
      if (auto y = i(yol)) return *y;
    }
    std::lock_guard k(kilit);
    if (auto it = sabitler.find(yol); it != sabitler.end()) return it->second;
    if (!kok.empty()) {
      // The query is dropped and leading slashes are trimmed, so "/a/b?x=1" maps to kok/a/b, while
      // fixed answers still match the full path.
      std::string goreli = yol.substr(0, yol.find('?'));
      while (!goreli.empty() && goreli.front() == '/') goreli.erase(0, 1);
      fs::path dosya = kok / goreli;
      std::error_code h;
      // Paths containing ".." or naming no regular file fall through to 404; the error_code keeps
      // is_regular_file from throwing.
      if (!goreli.empty() && goreli.find("..") == std::string::npos &&
          fs::is_regular_file(dosya, h)) {
        std::ifstream f(dosya, std::ios::binary);
        std::ostringstream o;
        o << f.rdbuf();
        return TestYaniti{200, o.str()};
      }
    }
    return TestYaniti{404, "yok"};
  }

  asio::awaitable<void> baglanti(tcp::socket soket) {
    // Read or write errors, including the client hanging up, land in the empty catch and end only
    // this connection.
    try {
      asio::streambuf tampon;
      for (;;) {
        // n counts up to and including the blank line; bytes read beyond it stay in tampon for the
        // next request.
        size_t n = co_await asio::async_read_until(soket, tampon, "\r\n\r\n", asio::use_awaitable);
        std::string baslik(asio::buffers_begin(tampon.data()),
                           asio::buffers_begin(tampon.data()) + static_cast<long>(n));
        tampon.consume(n);
        std::istringstream satirlar(baslik);
        std::string yontem, yol, surum, satir;
        satirlar >> yontem >> yol >> surum;
        // Discards the rest of the request line so header parsing starts on the next line.
        std::getline(satirlar, satir);
        GelenIstek gelen{yol, {}};
        // getline keeps the trailing '\r', so the blank line that ends the head reads as "\r".
        while (std::getline(satirlar, satir) && satir != "\r") {
          auto iki = satir.find(':');
          if (iki == std::string::npos) continue;
          std::string deger = satir.substr(iki + 1);
          while (!deger.empty() && (deger.front() == ' ')) deger.erase(0, 1);
          while (!deger.empty() && (deger.back() == '\r')) deger.pop_back();
          // A repeated header name keeps only its last value.
          gelen.basliklar[kucuk(satir.substr(0, iki))] = deger;
        }
        {
          std::lock_guard k(kilit);
          kayit.push_back(gelen);
        }
        TestYaniti y = cevap_bul(yol);
        // The flag is read through the answer's own shared_ptr copy, so a test can clear it from
        // its thread without taking the server lock.
        while (y.tut && y.tut->load()) {
          asio::steady_timer t(soket.get_executor(), std::chrono::milliseconds(10));
          co_await t.async_wait(asio::use_awaitable);
        }
        if (y.once_bekle.count()) {
          asio::steady_timer t(soket.get_executor(), y.once_bekle);
          co_await t.async_wait(asio::use_awaitable);
        }
        std::string cikti = "HTTP/1.1 " + std::to_string(y.durum) + " " + neden(y.durum) + "\r\n";
        // Content-Length always states the full body, even when kesik sends less, so the client
        // sees a short body.
        cikti += "Content-Length: " + std::to_string(y.govde.size()) + "\r\n";
        for (auto& [ad, deger] : y.basliklar) cikti += ad + ": " + deger + "\r\n";
        cikti += "\r\n";
        // E.g. a 1000-byte body with kesik 100 sends headers claiming 1000 plus 100 body bytes,
        // waits bekleme, then returns, which destroys the socket and closes the connection.
        if (y.kesik) {
          cikti += y.govde.substr(0, *y.kesik);
          co_await asio::async_write(soket, asio::buffer(cikti), asio::use_awaitable);
          asio::steady_timer t(soket.get_executor(), y.bekleme);
          co_await t.async_wait(asio::use_awaitable);
          co_return;
        }
        cikti += y.govde;
        // Headers and body go out in one write; the loop then waits for another request on the
        // same connection.
        co_await asio::async_write(soket, asio::buffer(cikti), asio::use_awaitable);
      }
    } catch (...) {
    }
  }

  asio::awaitable<void> dinle() {
    for (;;) {
      tcp::socket s = co_await kabul.async_accept(asio::use_awaitable);
      asio::co_spawn(io, baglanti(std::move(s)), asio::detached);
    }
  }
};

TestSunucusu::TestSunucusu(fs::path kok) : ic_(std::make_unique<Ic>()) {
  ic_->kok = std::move(kok);
  tcp::endpoint uc(asio::ip::make_address("127.0.0.1"), 0);
  ic_->kabul.open(uc.protocol());
  // reuse_address lets the acceptor bind even when an address is still in TIME_WAIT.
  ic_->kabul.set_option(tcp::acceptor::reuse_address(true));
  ic_->kabul.bind(uc);
  ic_->kabul.listen();
  asio::co_spawn(ic_->io, ic_->dinle(), asio::detached);
  ic_->is = std::thread([this] { ic_->io.run(); });
}

TestSunucusu::~TestSunucusu() {
  // Stopping the context abandons pending accepts and connections; the join waits for run() to
  // return before ic_ is destroyed.
  ic_->io.stop();
  ic_->is.join();
}

uint16_t TestSunucusu::port() const { return ic_->kabul.local_endpoint().port(); }

std::string TestSunucusu::adres(const std::string& onek) const {
  return "http://127.0.0.1:" + std::to_string(port()) + "/" + onek;
}

void TestSunucusu::klasor(fs::path kok) {
  std::lock_guard k(ic_->kilit);
  // Takes effect from the next request; an empty root turns file serving off.
  ic_->kok = std::move(kok);
}

void TestSunucusu::yanit(const std::string& yol, TestYaniti y) {
  std::lock_guard k(ic_->kilit);
  // Replaces any answer already set for the same path.
  ic_->sabitler[yol] = std::move(y);
}

void TestSunucusu::yaniti_kaldir(const std::string& yol) {
  std::lock_guard k(ic_->kilit);
  ic_->sabitler.erase(yol);
}

void TestSunucusu::isleyici(Isleyici i) {
  std::lock_guard k(ic_->kilit);
  ic_->isleyici = std::move(i);
}

std::vector<GelenIstek> TestSunucusu::istekler() const {
  std::lock_guard k(ic_->kilit);
  return ic_->kayit;
}

size_t TestSunucusu::istek_sayisi(const std::string& yol) const {
  std::lock_guard k(ic_->kilit);
  size_t n = 0;
  for (const auto& i : ic_->kayit) n += i.yol == yol;
  return n;
}

void TestSunucusu::kaydi_temizle() {
  std::lock_guard k(ic_->kilit);
  // Clears only the log; answers, handler and root stay.
  ic_->kayit.clear();
}

// Binds a system-chosen port and closes it before returning, so nothing listens there on return.
uint16_t TestSunucusu::kapali_port() {
  asio::io_context io;
  tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  uint16_t p = a.local_endpoint().port();
  a.close();
  return p;
}

}  // namespace oskan::test
