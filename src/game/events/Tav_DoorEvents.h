#pragma once
// Doors and teleports.
//
// Tav_DoorTeleport is a teleport through a door: an airborne hero's speed
// turns by the signed shortest turn from the entry angle to the exit angle
// (on an edge he takes the edge's direction instead). It stores the teleport's
// fields only: the angles are run-time values.
//
// Tav_EventTriggerEnterDoor stores one word where its door handle would be,
// written 0 and discarded on reading: data never carries a door. The hero
// takes it without effect. Tav_EventTeleportUsed and Tav_EventQueryDoorData
// are read from data; nothing handles them (run-time only).

#include <cstdint>

#include "engine/events/ActorControlEvents.h"

namespace ORV {

class Tav_DoorTeleport final : public EventTeleport {
  ORV_DECLARE_EVENT(Tav_DoorTeleport, EventTeleport)
 public:
  float m_entryAngleRad = 0.0f;
  float m_exitAngleRad = 0.0f;
};

class Tav_EventTriggerEnterDoor final : public Event {
  ORV_DECLARE_EVENT(Tav_EventTriggerEnterDoor, Event)
  ORV_EVENT_STORED_FIELDS

  ObjectHandle m_door{0u};
};

class Tav_EventTeleportUsed final : public Event {
  ORV_DECLARE_EVENT(Tav_EventTeleportUsed, Event)
 public:
  std::uint32_t m_words[3] = {0, 0, 0};
};

class Tav_EventQueryDoorData final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryDoorData, Event)
 public:
  std::uint32_t m_words[4] = {0, 0, 0, 0};
};

}  // namespace ORV
