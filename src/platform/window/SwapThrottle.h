#pragma once
// Bounds the frames the GL driver may hold queued at the swap.
//
// A swap that does not wait (SDL's offscreen driver, a software rasteriser, a
// display without vsync) lets the game hand the driver whole frames faster than
// it draws them: the queue, and the memory it holds, grows with the machine's
// load, and a later wait for the pixels can take many seconds. So every swap
// first waits until the frame before it has been drawn, through a fence set when
// that frame was handed over. At most two frames are then in flight: the one
// being swapped and the one the game builds next. Without fences each swap waits
// for its own frame (a finish), one frame in flight.
//
// No GL or EGL in here: the window passes the calls (SwapThrottle::Ops), so the
// order of the waits can be checked against a stand-in driver.

#include <cstdint>

namespace Platform {

class SwapThrottle final {
 public:
  /// The driver calls. `createFence` returns 0 when no fence can be made (the
  /// throttle then finishes instead, from that swap on).
  struct Ops {
    void* context = nullptr;
    uintptr_t (*createFence)(void* context) = nullptr;
    void (*waitFence)(void* context, uintptr_t fence) = nullptr;
    void (*destroyFence)(void* context, uintptr_t fence) = nullptr;
    void (*finish)(void* context) = nullptr;
  };

  SwapThrottle() = default;
  ~SwapThrottle() = default;
  SwapThrottle(const SwapThrottle&) = delete;
  SwapThrottle& operator=(const SwapThrottle&) = delete;

  /// Starts throttling with `ops` (a new context); drops any fence of the old one
  /// without waiting. `createFence` null: every swap finishes.
  void reset(const Ops& ops);
  /// Call just before the swap: sets this frame's fence, then waits for the
  /// previous frame's (or finishes this frame when there are no fences).
  void beforeSwap();
  /// Waits for and drops the fence still held. Call before the context goes.
  void release();

  /// True while swaps are bounded by fences, false when they finish.
  bool usesFences() const { return m_usesFences; }

 private:
  Ops m_ops;
  bool m_usesFences = false;
  uintptr_t m_pending = 0;
};

}  // namespace Platform
