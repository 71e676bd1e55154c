#pragma once
// Tav_EventQueryAIData: the radius query of soft collision and AI placement,
// asked before pushing or placing actors. An AI component answers its AI
// radius, soft collision its current radius; the hero answers his radius,
// his soft-collision weight, whether he is shrunk and, while he swims, his
// water region. Nobody answering leaves radius 0 and weight 1. Run-time only.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventQueryAIData final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryAIData, Event)
 public:
  float m_radius = 0.0f;
  /// The weight a push moves the actor with.
  float m_pushable = 1.0f;
  /// 1 when the actor is smaller than its initial scale.
  std::int32_t m_shrunk = 0;
  /// While the hero swims: the handle of his water region.
  std::uint32_t m_extra = 0;
};

}  // namespace ORV
