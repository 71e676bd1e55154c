#pragma once
// Hanging on characters, between player characters (run-time only):
// Tav_EventHangOnCharacter (the sender now hangs on the receiver, or let go),
// Tav_EventHangCoopJump (the receiver switches to his hanging state),
// Tav_EventQueryHangInfo (where a hero hangs: his rope or hang edge, his
// position along it, his stance) and Tav_EventPlayLockAnim (a hero climbing
// up locks the animation of the character hanging on him, and unlocks it).

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventHangOnCharacter final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHangOnCharacter, Event)
 public:
  /// 1: the sender now hangs on the receiver; 0: it let go.
  std::int32_t m_hanging = 0;
};

class Tav_EventHangCoopJump final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHangCoopJump, Event)
};

class Tav_EventQueryHangInfo final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryHangInfo, Event)
 public:
  /// Answer: the rope's or the hang's polyline.
  ObjectHandle m_target{0u};
  /// Answer: its edge.
  std::int32_t m_edgeIndex = -1;
  /// Answer: the position along the rope's edge.
  float m_edgePosition = 0.0f;
  /// Answer: the hang stance.
  std::uint32_t m_stance = 1;
  /// Answer: 1 on a rope.
  std::int32_t m_onRope = 0;
  /// Answer: 1 hanging on an edge.
  std::int32_t m_hangingOnEdge = 0;
};

class Tav_EventPlayLockAnim final : public Event {
  ORV_DECLARE_EVENT(Tav_EventPlayLockAnim, Event)
 public:
  /// 1 locks the receiver's animation; 0 (the default) unlocks it.
  std::int32_t m_lock = 0;
  /// 1 when the climbing hero faces right (his actor is not flipped).
  std::int32_t m_facingRight = 1;
  std::uint32_t m_extra = 0;
};

}  // namespace ORV
