#pragma once
// A ground enemy's notices (no payload): Tav_EventSpawn starts its spawn
// reaction; Tav_EventUturn is what its movement tells its AI component when it
// turns (nothing handles it).

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventSpawn final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSpawn, Event)
};

class Tav_EventUturn final : public Event {
  ORV_DECLARE_EVENT(Tav_EventUturn, Event)
};

}  // namespace ORV
