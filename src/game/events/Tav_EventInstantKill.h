#pragma once
// Tav_EventInstantKill: the hero dies at his next update. No payload.

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventInstantKill final : public Event {
  ORV_DECLARE_EVENT(Tav_EventInstantKill, Event)
};

}  // namespace ORV
