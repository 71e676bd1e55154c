#pragma once
// Queries the hero asks the geyser platforms among his current actors
// (run-time only): the jet's two points and kind, the geyser's behaviour,
// whether he may jump from where he is, and the air-control query nothing
// answers (its defaults stand).

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventQueryWindTunnelInfo final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryWindTunnelInfo, Event)
 public:
  Vector2 m_start{0.0f, 0.0f};
  Vector2 m_end{0.0f, 0.0f};
  std::uint32_t m_kind = 0xFFFFFFFFu;
};

class Tav_EventQueryGeyserBehavior final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryGeyserBehavior, Event)
 public:
  std::uint32_t m_behavior = 0;
};

class Tav_EventQueryCanJumpFromCurrent final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryCanJumpFromCurrent, Event)
 public:
  /// The asking hero's position.
  Vector2 m_position{0.0f, 0.0f};
  /// Answer: non-zero when the position is far enough along an active jet.
  std::int32_t m_canJump = 0;
};

class Tav_EventQueryDisableAirControlInfo final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryDisableAirControlInfo, Event)
 public:
  std::uint32_t m_words[2] = {0, 0};
  std::int32_t m_value = 1;
  std::uint32_t m_moreWords[2] = {0, 0};
};

}  // namespace ORV
