#pragma once
// What an attacker asks before or while it hits (run-time only): may the actor
// be attacked, is it reacting to a hit already, which kind of attack hit it;
// the Murklification queries; and two that nothing sends (an attack granted,
// an unmurklification).

#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/events/Event.h"
#include "game/events/Tav_HeroAttackKind.h"

namespace ORV {

class Tav_EventQueryCanBeAttacked final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryCanBeAttacked, Event)
 public:
  std::int32_t m_canBeAttacked = 1;
};

class Tav_EventQueryIsReceivingHit final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryIsReceivingHit, Event)
 public:
  /// Answer: 1 while the receiver's receive-hit behaviour is its current one.
  std::int32_t m_receiving = 0;
};

class Tav_EventQueryHitType final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventQueryHitType, 0xf7287eb2u, Event)
  ORV_DECLARE_CREATABLE(Tav_EventQueryHitType)

 public:
  /// Answer: the Tav_HeroAttackKind of the hero's current hit; -1 when nobody answers.
  std::int32_t m_hitType = -1;

  bool isAttack(Tav_HeroAttackKind kind) const { return m_hitType == attackKindNumber(kind); }
};

class Tav_EventAttackGranted final : public Event {
  ORV_DECLARE_EVENT(Tav_EventAttackGranted, Event)
};

class Tav_EventQueryCanMurkleify final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryCanMurkleify, Event)
 public:
  std::int32_t m_canMurkleify = 0;
};

class Tav_EventQueryMurklificationPosition final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryMurklificationPosition, Event)
 public:
  Vector3 m_position{0.0f, 0.0f, 0.0f};
};

class Tav_EventUnmurkleify final : public Event {
  ORV_DECLARE_EVENT(Tav_EventUnmurkleify, Event)
};

}  // namespace ORV
