#pragma once
// EngineFrameCounter: the engine's frame number, advanced once per engine update
// (EngineRuntime::advanceFrame) and stamped by objects as the frame of their last
// update, draw, activation or resource request.
//
// The engine runtime owns the counter of its session (0 at start-up) and installs
// it for the free functions below, so a second runtime counts from 0 again. With
// none installed they stop the program (an assertion): a test of one class
// outside a runtime installs a counter of its own. Main thread only.

#include <cstdint>

namespace ORV {

class EngineFrameCounter final {
 public:
  /// The frame of the last engine update (0 before the first).
  std::uint32_t now() const { return m_frame; }
  /// Counts one engine update; answers the new frame.
  std::uint32_t advance() { return ++m_frame; }
  /// Puts the count at frame (a test that places objects in a given frame).
  void set(std::uint32_t frame) { m_frame = frame; }

 private:
  std::uint32_t m_frame = 0;
};

/// Makes counter the one the free functions answer (null: none). The engine runtime
/// installs its own at start-up and removes it at shut-down.
void installEngineFrameCounter(EngineFrameCounter* counter);

/// The installed counter; asserts that one is installed.
EngineFrameCounter& engineFrameCounter();
/// The installed counter's frame.
std::uint32_t engineFrame();

}  // namespace ORV
