#pragma once
// A breakable, from level data (run-time only): Tav_EventBreakableBreak asks it
// to break down at its next update (non-zero) or to be restored (0);
// Tav_EventBreakableQuery asks whether it lies broken down to its last stage.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventBreakableBreak final : public Event {
  ORV_DECLARE_EVENT(Tav_EventBreakableBreak, Event)
 public:
  std::int32_t m_breakable = 0;
};

class Tav_EventBreakableQuery final : public Event {
  ORV_DECLARE_EVENT(Tav_EventBreakableQuery, Event)
 public:
  /// Answer: 1 when broken down to the last stage with no restore pending.
  std::int32_t m_broken = 0;
  /// Answer: 1 once a breakable answered.
  std::int32_t m_answered = 0;
};

}  // namespace ORV
