#pragma once
// Tav_HeroAirMovesListener: who answers for what the hero's air moves hand up
// (Tav_HeroAirMoves): the impulses they throw him with and the hang's say in a
// jump. It stands on the air floor, beside its part, which names it as its
// Listener; the controller answers it and includes this header alone, so a
// change to the part's header rebuilds only the part's users.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "game/events/Tav_HeroImpulseKind.h"

namespace ORV {

/// Who answers for what the air moves hand up.
class Tav_HeroAirMovesListener {
 public:
  /// A jump's impulse and rise (by reference) as a jump from a hang shapes them; false for any
  /// other jump, which the jump profile scales.
  virtual bool onJumpFromHang(Vector2& impulse, float& up) = 0;
  /// A bouncy edge throws him: the impulse of that hit level, kind and material along direction, at
  /// his speed. True when it took (it waits for the jump state, or it hurts).
  virtual bool onPolylineBounce(std::uint32_t hitLevel, Tav_HeroImpulseKind kind, NameId material,
                                Vector2 direction, Vector2 speed) = 0;
  /// He bounces up (along direction, at his speed) off what he crushed at point.
  virtual void onStompBounce(Vector2 direction, Vector2 speed, Vector2 point) = 0;

 protected:
  ~Tav_HeroAirMovesListener() = default;
};

}  // namespace ORV
