#pragma once
// A window backend's main loop, as the shared shell logic needs it: windows and web views are
// touched only on its thread; other threads hand work over.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace oskan::kabuk {

class AnaDongu {
 public:
  virtual ~AnaDongu() = default;

  // True on the thread that runs the main loop (while it runs).
  virtual bool burada_mi() const = 0;

  // Any thread: queues `is` for the main loop, behind what was queued before. Never runs it
  // on the calling thread.
  virtual void gonder(std::function<void()> is) = 0;

  // Main thread: runs `is` on the main loop once `sure` has passed.
  virtual void sonra(std::chrono::milliseconds sure, std::function<void()> is) = 0;

  // Stops the process when called off the main thread: window calls made from a worker can
  // seem to work and still corrupt state, so this is checked, not assumed.
  void sart() const;
};

// Runs `is` on the main loop and waits for its value; on the main thread, runs it at once.
template <class F>
std::invoke_result_t<F&> ana_dongude_bekle(AnaDongu& dongu, F is) {
  using R = std::invoke_result_t<F&>;
  if (dongu.burada_mi()) return is();
  auto gorev = std::make_shared<std::packaged_task<R()>>(std::move(is));
  auto sonuc = gorev->get_future();
  dongu.gonder([gorev] { (*gorev)(); });
  return sonuc.get();
}

}  // namespace oskan::kabuk
