#pragma once
// Enemy, boss and chest events that level data may name but no code sends or
// handles: they exist so that such data reads. Run-time only (the chest's is a
// trigger and stores a trigger's fields).

#include <cstdint>

#include "engine/events/EventTrigger.h"

namespace ORV {

class Tav_EventSetNodeSelector final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSetNodeSelector, Event)
};

class Tav_EventHunterBulletLaunched final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHunterBulletLaunched, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventReleaseChild final : public Event {
  ORV_DECLARE_EVENT(Tav_EventReleaseChild, Event)
};

class Tav_EventDyingStoneMan final : public Event {
  ORV_DECLARE_EVENT(Tav_EventDyingStoneMan, Event)
};

class Tav_EventReinitializeNPC final : public Event {
  ORV_DECLARE_EVENT(Tav_EventReinitializeNPC, Event)
};

class Tav_EventChestUpsideDown final : public EventTrigger {
  ORV_DECLARE_EVENT(Tav_EventChestUpsideDown, EventTrigger)
};

}  // namespace ORV
