#pragma once
// BounceStim: bounces the touched actor away (bounce triggers, and enemies
// standing on bouncy ground). The hero refuses it while dead, disabled,
// hanging, on a rope or on a swing, and says so in m_refused.
//
// Stored: bounceType (the impulse kind the receiver makes, Tav_HeroImpulseKind),
// direction, radialDirection, factor.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/EventStim.h"
#include "game/events/Tav_HeroImpulseKind.h"

namespace ORV {

class BounceStim final : public EventStim {
  ORV_DECLARE_EVENT(BounceStim, EventStim)
  ORV_EVENT_STORED_FIELDS

  /// The direction a receiver at receiverPosition bounces in: away from the
  /// stim's position for a radial bounce ((0, 0) at that very position), else m_direction.
  Vector2 getDirectionFor(Vector2 receiverPosition) const;

  /// The kind of bounce the receiver makes (the number of a Tav_HeroImpulseKind; None: no bounce).
  std::int32_t m_bounceType = impulseKindNumber(Tav_HeroImpulseKind::SideBounce);
  Vector2 m_direction{0.0f, 0.0f};
  /// Strength factor; the hero keeps it with the bounce.
  float m_factor = 1.0f;
  /// Non-zero: receivers bounce away from the stim's position.
  std::int32_t m_radialDirection = 0;
  /// Answer: 1 when the receiver did not take the bounce.
  std::uint32_t m_refused = 0;
};

}  // namespace ORV
