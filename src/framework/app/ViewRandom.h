#pragma once
// ViewRandom: the random generator of the framework's views (particle views and
// their generators, transformers, an animation's extra frame time). A linear
// congruential generator (x * 1664525 + 1013904223) whose draws keep the range
// of the C library's rand(), [0, 2^31).
//
// The application owns the one generator of its views and seeds it once at init
// with a fixed seed, so a headless run or a recorded script shows the same
// views; viewRandom() answers it, or outside an application (a test of one view)
// a stand-in at the same seed. It never reads the clock. Main thread only.

#include <cstdint>

namespace Vesk {

class ViewRandom final {
 public:
  /// The seed of every application.
  static constexpr std::uint32_t kSeed = 0x2545f491u;

  explicit ViewRandom(std::uint32_t seed = kSeed) : m_state(seed) {}

  /// Restarts the sequence from seed.
  void seed(std::uint32_t seed) { m_state = seed; }
  /// The next draw in [0, 2^31): the top 31 bits of the next state.
  std::int32_t nextInt();
  /// nextInt / 2^31: uniform in [0, 1).
  float nextUnit() { return static_cast<float>(nextInt()) / 2147483648.0f; }

 private:
  std::uint32_t m_state;
};

/// The running application's generator of views, or the stand-in outside one.
ViewRandom& viewRandom();

}  // namespace Vesk
