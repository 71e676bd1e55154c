#pragma once
// AI orders, read from level data; nothing in the game gives or answers them.
// Tav_EventAIOrder names its order in the EventGeneric id and stores, after
// it, delay, duration and kind (an enumeration of 0, 1, 2). The next-order
// query embeds a whole order as its answer (run-time only).

#include <cstdint>

#include "engine/events/ActorControlEvents.h"

namespace ORV {

class Tav_EventAIOrder final : public EventGeneric {
  ORV_DECLARE_EVENT(Tav_EventAIOrder, EventGeneric)
  ORV_EVENT_STORED_FIELDS

  float m_delaySec = 0.3f;
  float m_durationSec = 3.0f;
  std::int32_t m_kind = 0;
};

class Tav_EventAIOrderProcessed final : public Event {
  ORV_DECLARE_EVENT(Tav_EventAIOrderProcessed, Event)
};

class Tav_EventAIQueryNextOrder final : public Event {
  ORV_DECLARE_EVENT(Tav_EventAIQueryNextOrder, Event)
 public:
  std::uint32_t m_valid = 0;
  Tav_EventAIOrder m_order;
};

}  // namespace ORV
