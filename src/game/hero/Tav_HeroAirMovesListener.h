#pragma once
// Tav_HeroAirMovesListener: who answers for what the hero's air moves hand up
// (Tav_HeroAirMoves): the hang's say in a jump. The impulses a bounce or a
// stomp throws him with are not handed up: his caller hands them to the
// impulses between the air moves' steps. It stands on the air floor, beside
// its part, which names it as its Listener; the controller answers it and
// includes this header alone, so a change to the part's header rebuilds only
// the part's users.

#include "engine/core/Vector2.h"

namespace ORV {

/// Who answers for what the air moves hand up.
class Tav_HeroAirMovesListener {
 public:
  /// A jump's impulse and rise (by reference) as a jump from a hang shapes them; false for any
  /// other jump, which the jump profile scales.
  virtual bool onJumpFromHang(Vector2& impulse, float& up) = 0;

 protected:
  ~Tav_HeroAirMovesListener() = default;
};

}  // namespace ORV
