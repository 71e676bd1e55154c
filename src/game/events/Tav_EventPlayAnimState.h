#pragma once
// Tav_EventPlayAnimState: asks the hero controller to play a named animation on the
// hero (the front end's exit and entry animations). Run-time only: the animation's
// name id and the sender (0 when the front end sends it).

#include "engine/core/NameId.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventPlayAnimState : public Event {
  ORV_DECLARE_EVENT(Tav_EventPlayAnimState, Event)
 public:
  Tav_EventPlayAnimState() = default;
  explicit Tav_EventPlayAnimState(NameId animation) : m_animation(animation) {}

  NameId getAnimation() const { return m_animation; }

 private:
  NameId m_animation;
};

}  // namespace ORV
