#pragma once
// Pedestals: a hero carrying others, and the characters resting on him
// (run-time only). Asked by the bubble-death behaviour and other characters;
// answered by the hero (and the bubble-death behaviour).

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventQueryIsInPedestal final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryIsInPedestal, Event)
 public:
  /// Answer: 1 while the hero carries others.
  std::int32_t m_isPedestal = 0;
};

class Tav_EventCheckPedestalSupport final : public Event {
  ORV_DECLARE_EVENT(Tav_EventCheckPedestalSupport, Event)
 public:
  Vector2 m_position{0.0f, 0.0f};
  /// Answer: 1 when the position lies within the carrier's support radius of his feet.
  std::int32_t m_supported = 0;
};

class Tav_EventQueryPedestalInfo final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryPedestalInfo, Event)
 public:
  static constexpr std::uint32_t kMaxCarried = 10;

  /// Appends a carried actor while fewer than kMaxCarried are listed; false
  /// (and nothing kept) for one more.
  bool appendCarried(ObjectHandle carried);

  ObjectHandle m_carried[kMaxCarried] = {};
  std::uint32_t m_carriedCount = 0;
  /// Answer: the carrier's carry point.
  Vector2 m_position{0.0f, 0.0f};
  /// Answer: 1 from a carrier that carries the sender.
  std::int32_t m_isCarrier = 0;
  std::int32_t m_value = 1;
};

class Tav_EventReleasePedestal final : public Event {
  ORV_DECLARE_EVENT(Tav_EventReleasePedestal, Event)
};

}  // namespace ORV
