#pragma once
// Tav_EventBounceToLayer: a bounce trigger (as sender) throws the touched
// actor onto another depth layer. A ground enemy's movement starts its Bezier
// bounce with the three values, the flag and the target, and hits itself with
// a punch of the hit level; the hero takes it without effect. The trigger
// counts the bounce as done while m_refused stays 0. Run-time only.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventBounceToLayer final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventBounceToLayer, 0xd25b9dc7u, Event)
  ORV_DECLARE_CREATABLE(Tav_EventBounceToLayer)

 public:
  /// The Bezier bounce's shape values (the action takes them as value2, value0, value1).
  float m_value0 = 5.0f;
  float m_value1 = 1.0f;
  float m_value2 = 2.0f;
  /// Given by the trigger.
  std::uint32_t m_flag = 0;
  Vector2 m_target{0.0f, 0.0f};
  /// Level of the punch a ground enemy gives itself.
  std::uint32_t m_hitLevel = 0;
  /// Answer: non-zero when the bounce was refused.
  std::int32_t m_refused = 0;
};

}  // namespace ORV
