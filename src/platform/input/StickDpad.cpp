#include "platform/input/StickDpad.h"

#include "platform/input/Gamepads.h"

namespace Platform {
namespace {

constexpr uint32_t bit(int button) { return 1u << button; }

// One direction of one axis: pressed past the push, held until under the release.
bool leans(bool wasDown, float along) {
  // a NaN leans nowhere
  if (!(along > 0.0f)) return false;
  return wasDown ? along >= StickDpad::kReleasedAt : along >= StickDpad::kPushedAt;
}

}  // namespace

uint32_t StickDpad::update(float x, float y) {
  struct Direction {
    int button;
    float along;
  };
  const Direction directions[] = {
      {kPadButtonLeft, -x},
      {kPadButtonRight, x},
      {kPadButtonUp, -y},
      {kPadButtonDown, y},
  };
  uint32_t held = 0;
  for (const Direction& d : directions) {
    if (leans((m_held & bit(d.button)) != 0, d.along)) held |= bit(d.button);
  }
  m_held = held;
  return m_held;
}

}  // namespace Platform
