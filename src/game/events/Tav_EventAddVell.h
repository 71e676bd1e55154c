#pragma once
// Tav_EventAddVell: a collected Vell tells the score-Vell actor, once for each
// Vell it stands for; the score side counts it for the picker's player and
// answers how many Vells it credited.
//
// Stored: double. The rest is run-time only.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

/// The kind of an ordinary Vell. A Vell of any other kind (the number its reward request gives)
/// never turns red and is counted without the red stage's bonus.
inline constexpr std::int32_t kOrdinaryVellKind = 0;

class Tav_EventAddVell final : public Event {
  ORV_DECLARE_EVENT(Tav_EventAddVell, Event)
  ORV_EVENT_STORED_FIELDS

  /// Non-zero: the Vell counts 2 instead of 1.
  std::int32_t m_double = 0;
  /// From the Vell's template; non-zero: this Vell starts the score's bonus stage.
  std::int32_t m_startsStage = 0;
  /// The collecting player actor.
  ObjectHandle m_picker{0u};
  /// From the reward; kinds other than kOrdinaryVellKind are worth the template's plain amount.
  std::int32_t m_vellKind = kOrdinaryVellKind;
  /// Answer: the Vells credited to the player (0 when the picker is not a player).
  std::uint32_t m_credited = 0;
};

}  // namespace ORV
