#pragma once
// The pick-up events, which answer their picker as the activator:
// Tav_EventRewardPickedUp tells a reward actor that a player took it (sent by
// the game manager and the fixed bubble prize; the Vell, the reward component
// and the skull coin start their flight to the picker), and
// Tav_EventSetPickedUp, which data may name but nothing acts on.
// Run-time only: neither stores a field of its own.

#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventRewardPickedUp final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventRewardPickedUp, 0xda2dafd9u, Event)
  ORV_DECLARE_CREATABLE(Tav_EventRewardPickedUp)

 public:
  ObjectHandle getActivator() const override { return m_picker; }
  void setActivator(ObjectHandle activator) override { m_picker = activator; }

  /// The player actor that takes the reward.
  ObjectHandle m_picker{0u};
  /// Non-zero: the flight starts from m_position with m_flightScale and stands
  /// for m_count rewards (a multi-reward handed over at once).
  std::int32_t m_fromPosition = 0;
  Vector3 m_position{0.0f, 0.0f, 0.0f};
  /// 1.0 when the game manager sends it with m_fromPosition.
  float m_flightScale = 0.0f;
  /// Vells this one reward stands for (0 counts as 1).
  std::uint32_t m_count = 0;
  /// Copied from the Vell spawn request.
  std::int32_t m_vellKind = 0;
  /// Set by a bubble-prize behaviour from its template; the skull coin picks its collect state with it.
  std::int32_t m_altCollect = 0;
};

class Tav_EventSetPickedUp final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSetPickedUp, Event)
 public:
  ObjectHandle getActivator() const override { return m_picker; }

  std::uint32_t m_word0 = 0;
  ObjectHandle m_picker{0u};
};

}  // namespace ORV
