#pragma once
// The asynchronous runtime: a worker pool for commands and jobs (C++20 coroutines on Asio),
// a blocking pool for long file work, a pool for waits on the disk, timers, and cancellation
// of abandoned tasks.
#include <asio.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <atomic>
#include <chrono>
#include <memory>
#include <type_traits>

namespace oskan {

template <class T = void>
using Gorev = asio::awaitable<T>;

// A job's cancellation flag, shared by the job, its tasks and whoever may cancel it.
using IptalBayragi = std::shared_ptr<std::atomic<bool>>;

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
  // Pass the work as a named object (std::move(is)): g++ 12 destroys temporaries with
  // captures that appear inside a co_await expression twice.
  template <class F>
  Gorev<std::invoke_result_t<F&>> engelle(F&& f) {
    return havuzda(engelleyenler_, std::forward<F>(f));
  }

  // Runs f on the pool for work that mostly waits on the disk (flushes), so that such waits
  // never hold a thread the file work needs.
  template <class F>
  Gorev<std::invoke_result_t<F&>> diske(F&& f) {
    return havuzda(disk_, std::forward<F>(f));
  }

  // Abandons queued work and joins every thread.
  void durdur();

 private:
  // The work runs to its end once started, so the awaiting task's cancellation is not handed
  // on to it: Asio would hand it on from the awaiting task's thread while the work reads it on
  // the pool's, unsynchronised.
  template <class F>
  static Gorev<std::invoke_result_t<F&>> havuzda(asio::thread_pool& havuz, F&& f) {
    return asio::co_spawn(
        havuz.get_executor(), cagir(std::decay_t<F>(std::forward<F>(f))),
        asio::bind_cancellation_slot(asio::cancellation_slot(), asio::use_awaitable));
  }

  template <class F>
  static Gorev<std::invoke_result_t<F&>> cagir(F f) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      f();
      co_return;
    } else {
      co_return f();
    }
  }

  asio::thread_pool isciler_;
  asio::thread_pool engelleyenler_;
  asio::thread_pool disk_;
};

// Waits on the awaiting task's executor.
inline Gorev<void> uyu(std::chrono::milliseconds sure) {
  asio::steady_timer t(co_await asio::this_coro::executor, sure);
  co_await t.async_wait(asio::use_awaitable);
}

// Waits like uyu, but ends within a tenth of a second of `iptal` being set: nothing wakes a
// timer when a flag changes, so the wait looks at it in short steps.
inline Gorev<void> uyu(std::chrono::milliseconds sure, const std::atomic<bool>& iptal) {
  constexpr auto kAdim = std::chrono::milliseconds(100);
  const auto son = std::chrono::steady_clock::now() + sure;
  while (!iptal.load(std::memory_order_relaxed)) {
    auto kalan =
        std::chrono::ceil<std::chrono::milliseconds>(son - std::chrono::steady_clock::now());
    if (kalan.count() <= 0) break;
    co_await uyu(std::min(kalan, kAdim));
  }
}

}  // namespace oskan
