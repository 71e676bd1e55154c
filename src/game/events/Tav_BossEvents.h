#pragma once
// Boss events.
//
// Tav_EventSetInitialNode (from data) moves the boss plant to a node: with
// fromSender set, to the first valid node among the sender's linked children;
// otherwise on to its next own node, wrapping to the first. Stored: fromSender, value.
//
// The others are read from data and nothing handles them; their stored
// fields read and write whole: Tav_EventBossSpawnActor (actor, position,
// flag), Tav_EventBossMorayNodeReached (a trigger, then five values),
// Tav_EventBossMorayFireMissile, Tav_EventQueryHunterNode (six values),
// Tav_EventStoneManLaunch, Tav_EventSetSpikyFlower (one word each).

#include <cstdint>

#include "engine/core/Vector3.h"
#include "engine/events/EventTrigger.h"

namespace ORV {

class Tav_EventSetInitialNode final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSetInitialNode, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_fromSender = 1;
  /// Passed to the node's start.
  std::int32_t m_value = 0;
};

class Tav_EventBossSpawnActor final : public Event {
  ORV_DECLARE_EVENT(Tav_EventBossSpawnActor, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_actor = 0xFFFFFFFFu;
  Vector3 m_position{0.0f, 0.0f, 0.0f};
  std::int32_t m_flag = 0;
};

class Tav_EventBossMorayNodeReached final : public EventTrigger {
  ORV_DECLARE_EVENT(Tav_EventBossMorayNodeReached, EventTrigger)
  ORV_EVENT_STORED_FIELDS

  float m_value0 = 10.0f;
  float m_value1 = 0.0f;
  std::int32_t m_value2 = 0;
  std::int32_t m_value3 = 0;
  std::int32_t m_value4 = 0;
};

class Tav_EventBossMorayFireMissile final : public Event {
  ORV_DECLARE_EVENT(Tav_EventBossMorayFireMissile, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_value = 0;
};

class Tav_EventQueryHunterNode final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryHunterNode, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_value0 = 1;
  std::int32_t m_value1 = 1;
  std::uint32_t m_value2 = 3;
  std::uint32_t m_value3 = 2;
  std::uint32_t m_value4 = 0;
  float m_value5 = 3.0f;
};

class Tav_EventStoneManLaunch final : public Event {
  ORV_DECLARE_EVENT(Tav_EventStoneManLaunch, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_value = 0;
};

class Tav_EventSetSpikyFlower final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSetSpikyFlower, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_value = 0;
};

}  // namespace ORV
