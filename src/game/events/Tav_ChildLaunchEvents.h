#pragma once
// A child launcher and the children it throws (run-time only): it asks a child
// whether it may be launched (the bubble prize answers), tells it where it is
// launched from (after unpausing it; sender: the launcher), and is told by
// data to launch all it still holds.

#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventQueryChildLaunch final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryChildLaunch, Event)
 public:
  std::int32_t m_canLaunch = 0;
};

class Tav_EventChildLaunch final : public Event {
  ORV_DECLARE_EVENT(Tav_EventChildLaunch, Event)
 public:
  /// The launch point, at the launcher's depth.
  Vector3 m_position{0.0f, 0.0f, 0.0f};
};

class Tav_EventChildLaunchAll final : public Event {
  ORV_DECLARE_EVENT(Tav_EventChildLaunchAll, Event)
};

}  // namespace ORV
