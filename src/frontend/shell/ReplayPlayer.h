#pragma once
// Plays a replay script into the running game: touches through the window's
// finger tracking (the path real touches take), controller events into the
// game-controller slots' virtual pads.

#include <cstdint>
#include <vector>

#include "frontend/shell/ReplayScript.h"

namespace Platform {
class Gamepads;
class Window;
}  // namespace Platform

class ReplayPlayer final {
 public:
  explicit ReplayPlayer(std::vector<ReplayEvent> events) : m_events(std::move(events)) {}

  /// Plays every event of frames up to and including `frame` not played yet, in order.
  void playUpTo(uint64_t frame, Platform::Window& window, Platform::Gamepads& pads);
  bool isDone() const { return m_next >= m_events.size(); }

 private:
  std::vector<ReplayEvent> m_events;
  size_t m_next = 0;
};
