#pragma once
// Tav_EventVellEjection: throws one freshly spawned Vell (sent by the game
// manager to each Vell of a spawn request with an ejection time). The sender is
// the reward's receiver, the player the Vell will fly to. The Vell takes the
// velocity, turns its gravity by the gravity angle, advances its throw by the
// ejection time at once and then flies to the receiver.
//
// Stored: velocity, ejectionTime, giveToReceiver, gravityAngle (radians).

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventVellEjection final : public Event {
  ORV_DECLARE_EVENT(Tav_EventVellEjection, Event)
  ORV_EVENT_STORED_FIELDS

  Vector2 m_velocity{0.0f, 200.0f};
  /// Throw time simulated at once on receipt.
  float m_ejectionTimeSec = 0.0f;
  /// Copied from the spawn request; passed to the Vell's flight.
  std::int32_t m_giveToReceiver = 0;
  float m_gravityAngleRad = 0.0f;
};

}  // namespace ORV
