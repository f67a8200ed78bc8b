#pragma once
// A main loop for the shared shell's tests: the thread that makes it is the main thread, and
// work handed to it waits until the test runs the loop.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "kabuk/ortak/ana_dongu.hpp"

namespace oskan::test {

class DenemeDongusu final : public kabuk::AnaDongu {
 public:
  bool burada_mi() const override { return std::this_thread::get_id() == ana_; }
  void gonder(std::function<void()> is) override;
  // Timers do not run by themselves: zamanlayicilari_calistir runs them, as if their time had
  // come.
  void sonra(std::chrono::milliseconds sure, std::function<void()> is) override;

  // Runs the work handed over so far, and what that work hands over, until none is left.
  void calistir();
  // Waits for work (from another thread) up to `sure`, then runs it; false if none came.
  bool bekle_ve_calistir(std::chrono::milliseconds sure = std::chrono::seconds(30));
  void zamanlayicilari_calistir();

 private:
  std::thread::id ana_ = std::this_thread::get_id();
  std::mutex kilit_;
  std::condition_variable kosul_;
  std::deque<std::function<void()>> isler_;
  std::deque<std::function<void()>> zamanlilar_;
};

}  // namespace oskan::test
