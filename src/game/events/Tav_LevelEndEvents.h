#pragma once
// The level's end and its flow: an end sequence and a screen effect (the game
// manager takes both without effect; stored), victory (the hero takes it
// without effect) and the time attack's start and stop (the hero leaves play
// faded out and stopped, or comes back).
//
// Stored: Tav_EventEndSequence its value; Tav_EventFxScreen its word and its
// effect id. The others are run-time only.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventEndSequence final : public Event {
  ORV_DECLARE_EVENT(Tav_EventEndSequence, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_value = 1;
};

class Tav_EventFxScreen final : public Event {
  ORV_DECLARE_EVENT(Tav_EventFxScreen, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_value = 0;
  NameId m_fx;
};

class Tav_EventTriggerVictory final : public Event {
  ORV_DECLARE_EVENT(Tav_EventTriggerVictory, Event)
};

class Tav_EventTriggerStartTimeAttack final : public Event {
  ORV_DECLARE_EVENT(Tav_EventTriggerStartTimeAttack, Event)
 public:
  /// Non-zero: the time attack starts (the hero leaves play); 0: it stops.
  std::int32_t m_start = 0;
};

}  // namespace ORV
