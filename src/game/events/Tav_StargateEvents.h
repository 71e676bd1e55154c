#pragma once
// Stargates: Tav_EventTriggerStargate (taken by the hero without effect;
// stored: position, duration) and Tav_EventStargateStageFinished (read from
// data, nothing handles it; run-time only).

#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventTriggerStargate final : public Event {
  ORV_DECLARE_EVENT(Tav_EventTriggerStargate, Event)
  ORV_EVENT_STORED_FIELDS

  Vector3 m_position{0.0f, 0.0f, 0.0f};
  float m_durationSec = 0.0f;
};

class Tav_EventStargateStageFinished final : public Event {
  ORV_DECLARE_EVENT(Tav_EventStargateStageFinished, Event)
 public:
  std::uint32_t m_words[2] = {0, 0};
};

}  // namespace ORV
