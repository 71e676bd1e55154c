#pragma once
// Tav_EventPlayAnimState: asks the hero controller to play a named animation
// through his play-animation state (the front end's intro, exit and entry
// animations); he keeps the sender and the animation. Run-time only.

#include "engine/core/NameId.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventPlayAnimState final : public Event {
  ORV_DECLARE_EVENT(Tav_EventPlayAnimState, Event)
 public:
  Tav_EventPlayAnimState() = default;
  explicit Tav_EventPlayAnimState(NameId animation) : m_anim(animation) {}

  NameId getAnimation() const { return m_anim; }

  /// The animation's name id; invalid when none is asked for.
  NameId m_anim;
};

}  // namespace ORV
