#pragma once
// A hunter bird takes a reward actor (Tav_EventHunterBirdBind: the reward's
// physics is disabled and it switches to its bound behaviour) or lets it go
// (Tav_EventHunterBirdUnbind). Sent from level data; no payload.

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventHunterBirdBind final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHunterBirdBind, Event)
};

class Tav_EventHunterBirdUnbind final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHunterBirdUnbind, Event)
};

}  // namespace ORV
