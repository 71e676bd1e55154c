#pragma once
// Tav_EventTriggerBounce: a bounce trigger tells its own actor that it threw
// someone (1 when the thrower was punching straight down, Tav_HeroAttackKind::DownPunch).
// The fruits clinging to the bouncer listen for it on the bouncer's actor and let go
// (Tav_BounceFruitComponent). Run-time only.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventTriggerBounce final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventTriggerBounce, 0x70b237e1u, Event)
  ORV_DECLARE_CREATABLE(Tav_EventTriggerBounce)

 public:
  std::int32_t m_hitByDownPunch = 0;
};

}  // namespace ORV
