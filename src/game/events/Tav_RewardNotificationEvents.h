#pragma once
// Notices broadcast through the event manager with sender 0 (run-time only):
// EventPickRewardNotification when a player takes a reward, and
// EventHurtNotification when a hit hurts the hero.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class EventPickRewardNotification final : public Event {
  ORV_DECLARE_EVENT(EventPickRewardNotification, Event)
 public:
  ObjectHandle m_picker{0u};
};

class EventHurtNotification final : public Event {
  ORV_DECLARE_EVENT(EventHurtNotification, Event)
 public:
  /// The hitting stim's sender.
  ObjectHandle m_attacker{0u};
  /// The hero's actor.
  ObjectHandle m_victim{0u};
  /// The hit level.
  std::int32_t m_level = 0;
};

}  // namespace ORV
