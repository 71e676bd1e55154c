#pragma once
// Scaling triggers from level data (run-time only): a funnel shrinks or grows
// the hero (Tav_EventScaleFunnelTrigger: entering fades him out and stops him;
// leaving scales him to his initial scale times m_scale at m_point and lets him
// go); the door and tunnel forms are taken without effect.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventScaleDoorTrigger final : public Event {
  ORV_DECLARE_EVENT(Tav_EventScaleDoorTrigger, Event)
 public:
  std::uint32_t m_words[3] = {0, 0, 0};
  float m_scale = 1.0f;
  std::uint32_t m_word3 = 0;
};

class Tav_EventScaleFunnelTrigger final : public Event {
  ORV_DECLARE_EVENT(Tav_EventScaleFunnelTrigger, Event)
 public:
  /// Non-zero: the hero enters the funnel; 0: he leaves it.
  std::int32_t m_entering = 0;
  float m_scale = 0.0f;
  /// Where he comes out (at his depth).
  Vector2 m_point{0.0f, 0.0f};
};

class Tav_EventScaleTunnelTrigger final : public Event {
  ORV_DECLARE_EVENT(Tav_EventScaleTunnelTrigger, Event)
 public:
  float m_scale = 1.0f;
  std::uint32_t m_word0 = 0;
};

}  // namespace ORV
