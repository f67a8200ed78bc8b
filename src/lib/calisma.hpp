#pragma once
// The asynchronous runtime: a worker pool for commands and jobs (C++20 coroutines on Asio),
// a blocking pool for long file work, timers, and cancellation of abandoned tasks.
#include <asio.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <chrono>
#include <type_traits>

namespace oskan {

template <class T = void>
using Gorev = asio::awaitable<T>;

class Calisma {
 public:
  // 0 picks a size from the number of cores.
  explicit Calisma(unsigned isci_sayisi = 0, unsigned engelleyen_sayisi = 0);
  ~Calisma();
  Calisma(const Calisma&) = delete;
  Calisma& operator=(const Calisma&) = delete;

  asio::any_io_executor isci() { return isciler_.get_executor(); }
  asio::any_io_executor engelleyen() { return engelleyenler_.get_executor(); }

  // Runs f on the blocking pool and resumes the awaiting task on its own executor.
  template <class F>
  Gorev<std::invoke_result_t<F&>> engelle(F f) {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
      co_await asio::co_spawn(
          engelleyen(), [f = std::move(f)]() mutable -> Gorev<void> { f(); co_return; },
          asio::use_awaitable);
    } else {
      co_return co_await asio::co_spawn(
          engelleyen(), [f = std::move(f)]() mutable -> Gorev<R> { co_return f(); },
          asio::use_awaitable);
    }
  }

  // Abandons queued work and joins every thread.
  void durdur();

 private:
  asio::thread_pool isciler_;
  asio::thread_pool engelleyenler_;
};

// Waits on the awaiting task's executor.
inline Gorev<void> uyu(std::chrono::milliseconds sure) {
  asio::steady_timer t(co_await asio::this_coro::executor, sure);
  co_await t.async_wait(asio::use_awaitable);
}

}  // namespace oskan
