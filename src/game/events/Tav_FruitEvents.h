#pragma once
// A bounce trigger holding fruits, from level data (run-time only):
// Tav_EventFruitAttachQuery asks the trigger to hold the fruit actor (answered
// in m_attached when the trigger accepts fruits), Tav_EventFruitDetach lets it go.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventFruitAttachQuery final : public Event {
  ORV_DECLARE_EVENT(Tav_EventFruitAttachQuery, Event)
 public:
  ObjectHandle m_fruit{0u};
  std::uint32_t m_words[4] = {0, 0, 0, 0};
  /// Answer: 1 when the trigger holds the fruit.
  std::int32_t m_attached = 0;
  std::uint32_t m_lastWord = 0;
};

class Tav_EventFruitDetach final : public Event {
  ORV_DECLARE_EVENT(Tav_EventFruitDetach, Event)
 public:
  ObjectHandle m_fruit{0u};
};

}  // namespace ORV
