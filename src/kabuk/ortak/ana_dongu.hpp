#pragma once
// A window backend's main loop, as the shared shell logic needs it: windows and web views are
// touched only on its thread; other threads hand work over.
#include <chrono>
#include <functional>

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

}  // namespace oskan::kabuk
