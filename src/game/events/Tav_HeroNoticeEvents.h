#pragma once
// Hero events that level data may send and the hero takes without effect
// (hands caught and released, caught in a pipe, a dance snap), and three that
// nothing sends or handles (a bounce passed on, a dance, a death restored).
// Run-time only.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventHandsCaught final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHandsCaught, Event)
};

class Tav_EventHandsRelease final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHandsRelease, Event)
};

class Tav_EventCaughtInPipe final : public Event {
  ORV_DECLARE_EVENT(Tav_EventCaughtInPipe, Event)
 public:
  std::uint32_t m_words[2] = {0, 0};
};

class Tav_EventSnapDance final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSnapDance, Event)
 public:
  std::int32_t m_snap = 1;
};

class Tav_EventBouncePropagate final : public Event {
  ORV_DECLARE_EVENT(Tav_EventBouncePropagate, Event)
};

class Tav_EventDance final : public Event {
  ORV_DECLARE_EVENT(Tav_EventDance, Event)
};

class Tav_EventRestoreDeath final : public Event {
  ORV_DECLARE_EVENT(Tav_EventRestoreDeath, Event)
};

}  // namespace ORV
