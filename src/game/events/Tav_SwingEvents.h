#pragma once
// A swing and the hero (run-time only): Tav_EventSwingLatch, from the swing
// (as sender) to a hero who reaches it within its angle range, carries the
// swing's rope length, largest swing angle and speed scale for his swing
// state; Tav_EventSwingDetach, from the hero (as sender) to the swing, frees
// his latch.

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventSwingLatch final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventSwingLatch, 0x7800aad4u, Event)
  ORV_DECLARE_CREATABLE(Tav_EventSwingLatch)

 public:
  float m_ropeLength = 0.0f;
  /// pi/2
  float m_maxAngleRad = 1.5707964f;
  float m_speedScale = 1.0f;
};

class Tav_EventSwingDetach final : public Event {
  ORV_DECLARE_CLASS_WITH_ID(Tav_EventSwingDetach, 0xb920e54eu, Event)
  ORV_DECLARE_CREATABLE(Tav_EventSwingDetach)
};

}  // namespace ORV
