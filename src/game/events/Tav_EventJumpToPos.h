#pragma once
// Tav_EventJumpToPos: a geyser platform releasing its riders sends it to each
// of them (target: the key of its release point, mode -1, duration 0, release
// 1). The hero takes it without effect. Run-time only.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventJumpToPos final : public Event {
  ORV_DECLARE_EVENT(Tav_EventJumpToPos, Event)
 public:
  Tav_EventJumpToPos() = default;
  Tav_EventJumpToPos(std::uint32_t target, std::int32_t mode, float durationSec)
      : m_target(target), m_mode(mode), m_durationSec(durationSec) {}

  Vector2 m_offset{0.0f, 0.0f};
  std::uint32_t m_word0 = 0;
  std::uint32_t m_target = 0;
  std::int32_t m_mode = -1;
  float m_durationSec = 0.0f;
  std::int32_t m_release = 0;
};

}  // namespace ORV
