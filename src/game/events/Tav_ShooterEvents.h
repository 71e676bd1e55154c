#pragma once
// The shooter sequences' events (the hero flying): ejection, invulnerability,
// the spawner's and the boss's data sets, the camera's transition and the
// landing. Read from data; nothing in the game handles them.
//
// Stored: Tav_EventShooterInvulnerableActor its flag; Tav_EventShooterBossDataSet
// its two values; Tav_EventShooterSpawnerDataSet the timed spawner's five
// values only (its own value is run-time only). The rest are run-time only.

#include <cstdint>

#include "engine/events/ActorControlEvents.h"

namespace ORV {

class Tav_EventShooterEjectActor final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterEjectActor, Event)
 public:
  std::uint32_t m_words[4] = {0, 0, 0, 0};
};

class Tav_EventShooterInvulnerableActor final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterInvulnerableActor, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_invulnerable = 1;
};

class Tav_EventShooterSpawnerDataSet final : public EventTimedSpawnerDataSet {
  ORV_DECLARE_EVENT(Tav_EventShooterSpawnerDataSet, EventTimedSpawnerDataSet)
 public:
  std::int32_t m_value = -1;
};

class Tav_EventShooterBossDataSet final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterBossDataSet, Event)
  ORV_EVENT_STORED_FIELDS

  std::int32_t m_value0 = 0;
  float m_value1 = 0.0f;
};

class Tav_EventShooterCamera_TransitionNotify final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterCamera_TransitionNotify, Event)
 public:
  std::uint32_t m_words[3] = {0, 0, 0};
};

class Tav_EventShooterLandingRequested final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShooterLandingRequested, Event)
 public:
  std::uint32_t m_words[2] = {0, 0};
};

}  // namespace ORV
