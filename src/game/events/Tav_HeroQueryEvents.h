#pragma once
// Queries about the hero, answered in place (run-time only): his movement mode
// and stance (Tav_EventQueryStanceInfo, asked by the character hanging with
// him), his acrobatic flag, and whether he paints a trail (his idle, jump and
// helicopter states do).

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventQueryStanceInfo final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryStanceInfo, Event)
 public:
  std::uint32_t m_moveMode = 0;
  std::uint32_t m_stance = 1;
};

class Tav_EventQueryIsAccrobatic final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryIsAccrobatic, Event)
 public:
  std::int32_t m_acrobatic = 0;
};

class Tav_EventQueryPaintTrail final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryPaintTrail, Event)
 public:
  std::int32_t m_paint = 0;
};

}  // namespace ORV
