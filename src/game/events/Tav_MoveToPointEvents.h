#pragma once
// Walking the hero to a point, from level data (run-time only):
// Tav_EventMoveToPoint starts it (his phantom off), Tav_EventResetMoveToPoint
// cancels it, Tav_EventQueryReachedMoveToPoint asks whether he arrived.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventMoveToPoint final : public Event {
  ORV_DECLARE_EVENT(Tav_EventMoveToPoint, Event)
 public:
  Vector2 m_target{0.0f, 0.0f};
};

class Tav_EventResetMoveToPoint final : public Event {
  ORV_DECLARE_EVENT(Tav_EventResetMoveToPoint, Event)
};

class Tav_EventQueryReachedMoveToPoint final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryReachedMoveToPoint, Event)
 public:
  std::int32_t m_reached = 0;
};

}  // namespace ORV
