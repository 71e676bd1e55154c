#pragma once
// Tav_HeroCombatListener: who answers for what the hero's fighting
// (Tav_HeroCombat) hands to the parts beside it. It stands on
// the top floor, beside its part, which names it as its Listener; the
// controller answers it and includes this header alone, so a change to the
// part's header rebuilds only the part's users.

#include <cstdint>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

/// Who answers for what his fighting reads of the parts beside it and hands to them.
class Tav_HeroCombatListener {
 public:
  /// A hit of level 100 or more: the next update kills him at once.
  virtual void onDeadlyHit() = 0;
  /// A pushing hit: the impulse the hit reaction reads, from that sender along direction at his
  /// speed, toward target, of that hit level and factor.
  virtual void onPushingHit(ObjectHandle sender, Vector2 direction, Vector2 speed, Vector2 target,
                            std::uint32_t hitLevel, float factor) = 0;

 protected:
  ~Tav_HeroCombatListener() = default;
};

}  // namespace ORV
