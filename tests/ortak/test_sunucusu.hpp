#pragma once
// A real HTTP/1.1 server on 127.0.0.1 (a free port) for the tests: serves a folder, and any
// path can be given a scripted answer (status, stalled or cut bodies, redirect chains).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace oskan::test {

struct TestYaniti {
  TestYaniti(int d = 200, std::string g = {},
             std::vector<std::pair<std::string, std::string>> b = {})
      : durum(d), govde(std::move(g)), basliklar(std::move(b)) {}

  int durum = 200;
  std::string govde;
  std::vector<std::pair<std::string, std::string>> basliklar;
  // Sends the headers and this many body bytes, then stalls for `bekleme` and closes.
  std::optional<size_t> kesik;
  std::chrono::milliseconds bekleme{0};
  // Waits before sending anything.
  std::chrono::milliseconds once_bekle{0};
  // While it is set, the answer waits (looked at every 10 ms; other requests go on).
  std::shared_ptr<const std::atomic<bool>> tut;
};

struct GelenIstek {
  std::string yol;
  std::map<std::string, std::string> basliklar;  // names in lower case
};

class TestSunucusu {
 public:
  using Isleyici = std::function<std::optional<TestYaniti>(const std::string& yol)>;

  explicit TestSunucusu(std::filesystem::path kok = {});
  ~TestSunucusu();

  uint16_t port() const;
  // "http://127.0.0.1:PORT/" + onek
  std::string adres(const std::string& onek = "") const;

  void klasor(std::filesystem::path kok);
  // Answers this exact path (query included) with a fixed response.
  void yanit(const std::string& yol, TestYaniti y);
  void yaniti_kaldir(const std::string& yol);
  // Asked first for every request; returning none falls through to the fixed answers and files.
  void isleyici(Isleyici i);

  std::vector<GelenIstek> istekler() const;
  size_t istek_sayisi(const std::string& yol) const;
  void kaydi_temizle();

  // A port on 127.0.0.1 where nothing listens.
  static uint16_t kapali_port();

 private:
  struct Ic;
  std::unique_ptr<Ic> ic_;
};

}  // namespace oskan::test
