#pragma once
// The shooter's vacuum and what it sucks in. A platform marks itself vacuumed
// on Tav_EventHasBeenVacuumed (when its template asks); a multi-piece actor
// listens for the can-be-vacuumed and influenced queries, which keep their
// defaults. The others are read from data and nothing handles them.
//
// Stored (one value after the Event word): Tav_EventCanBeVacuum,
// Tav_EventQueryHasBeenVacuumed, Tav_EventIsInfluencedByVacuum,
// Tav_EventShooterVacuumBhvChangeState. The rest are run-time only.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventShooterVacuumed final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterVacuumed, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventShooterSwallow final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterSwallow, Event)
};

class Tav_EventCanBeVacuum final : public Event {
  ORV_DECLARE_EVENT(Tav_EventCanBeVacuum, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_canBeVacuumed = 1;
};

class Tav_EventQueryHasBeenVacuumed final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryHasBeenVacuumed, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_vacuumed = 0;
  std::uint32_t m_word0 = 0;
};

class Tav_EventIsInfluencedByVacuum final : public Event {
  ORV_DECLARE_EVENT(Tav_EventIsInfluencedByVacuum, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_influenced = 1;
};

class Tav_EventHasBeenVacuumed final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventHasBeenVacuumed, 0x3e1be13bu, Event)
  ORV_DECLARE_CREATABLE(Tav_EventHasBeenVacuumed)
};

class Tav_EventShooterVacuumBhvChangeState final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterVacuumBhvChangeState, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_state = 0;
};

class Tav_EventShooterVacuumReleased final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterVacuumReleased, Event)
};

}  // namespace ORV
