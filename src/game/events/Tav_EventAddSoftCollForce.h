#pragma once
// Tav_EventAddSoftCollForce: soft collision pushes the actor; the hero adds
// the force to his character physics' pending force unless his soft-collision
// presence is off. Run-time only.

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventAddSoftCollForce final : public Event {
  ORV_DECLARE_EVENT(Tav_EventAddSoftCollForce, Event)
 public:
  Vector2 m_force{0.0f, 0.0f};
};

}  // namespace ORV
