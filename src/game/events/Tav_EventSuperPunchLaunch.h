#pragma once
// Tav_EventSuperPunchLaunch: the hero tells his own actor that a super punch,
// a ground punch dash or a launched punch starts: its direction, and 1 for a
// super punch (attack kind 11). Nothing reacts to it yet. Run-time only.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventSuperPunchLaunch final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSuperPunchLaunch, Event)
 public:
  Vector2 m_direction{0.0f, 0.0f};
  std::int32_t m_super = 0;
};

}  // namespace ORV
