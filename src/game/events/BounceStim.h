#pragma once
// BounceStim: bounces the touched actor away (bounce triggers, and enemies
// standing on bouncy ground). The hero refuses it while dead, disabled,
// hanging, on a rope or on a swing, and says so in m_refused.
//
// Stored: bounceType (an enumeration, 1 or 2), direction, radialDirection, factor.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/EventStim.h"

namespace ORV {

class BounceStim final : public EventStim {
  ORV_DECLARE_EVENT(BounceStim, EventStim)
  ORV_EVENT_STORED_FIELDS

  /// The direction a receiver at receiverPosition bounces in: away from the
  /// stim's position for a radial bounce ((0, 0) at that very position), else m_direction.
  Vector2 getDirectionFor(Vector2 receiverPosition) const;

  /// Kind of bounce the receiver makes (1 or 2; 0 would be none).
  std::int32_t m_bounceType = 2;
  Vector2 m_direction{0.0f, 0.0f};
  /// Strength factor; the hero keeps it with the bounce.
  float m_factor = 1.0f;
  /// Non-zero: receivers bounce away from the stim's position.
  std::int32_t m_radialDirection = 0;
  /// Answer: 1 when the receiver did not take the bounce.
  std::uint32_t m_refused = 0;
};

}  // namespace ORV
