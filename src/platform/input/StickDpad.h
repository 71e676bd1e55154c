#pragma once
// StickDpad: a controller's left stick read as its d-pad, so the menus' cursor
// (which steps on d-pad presses) moves with either.
//
// A direction goes down when the stick leans past kPushedAt along its axis and
// comes up only when it falls back under kReleasedAt. The dead zone keeps a
// resting stick's drift from pressing anything; the gap between the two keeps a
// stick held near the edge from chattering, so one push is one press (one step
// of the cursor), however many frames it is held. Axes are SDL's: x -1 (left)
// .. 1 (right), y -1 (up) .. 1 (down). No SDL in this header.

#include <cstdint>

namespace Platform {

class StickDpad final {
 public:
  /// Lean along an axis (of 1) that presses its direction.
  static constexpr float kPushedAt = 0.5f;
  /// Lean under which a pressed direction comes up again.
  static constexpr float kReleasedAt = 0.3f;

  /// Reads the stick's position and returns the d-pad buttons it holds down
  /// (bit n: framework button n). Values outside -1..1 count as the edge.
  uint32_t update(float x, float y);
  /// The d-pad buttons held down after the last update.
  uint32_t held() const { return m_held; }
  /// Lets every direction up (the stick's controller went away).
  void reset() { m_held = 0; }

 private:
  uint32_t m_held = 0;
};

}  // namespace Platform
