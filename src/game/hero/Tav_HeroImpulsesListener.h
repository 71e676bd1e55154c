#pragma once
// Tav_HeroImpulsesListener: who answers for what the hero's impulses
// (Tav_HeroImpulses) read of his attacks and hand to the hits he receives. It
// stands on the top floor, beside its part, which names it as its Listener; the
// controller answers it and includes this header alone, so a change to the
// part's header rebuilds only the part's users.

#include <cstdint>

#include "engine/core/Vector3.h"

namespace ORV {

/// Who answers for what the impulses read of his attacks and hand to the hits he receives.
class Tav_HeroImpulsesListener {
 public:
  /// His attack is a down punch (a bounce out of its release is the strongest).
  virtual bool isDownPunch() const = 0;
  /// A bounce that hurts him at that place: the hit states take a push of that hit level (counted
  /// from 1).
  virtual void onHurtingBounce(Vector3 at, std::uint32_t hitLevel) = 0;

 protected:
  ~Tav_HeroImpulsesListener() = default;
};

}  // namespace ORV
