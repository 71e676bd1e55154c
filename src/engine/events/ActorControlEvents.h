#pragma once
// Actor-control events: activation, pause, reset, death, teleport, links
// between actors, named signals, targets and directions, AI behaviour
// switches, virtual links, spawner control and a few queries.
//
// Fields marked "stored" are written by serializeFields after the Event word,
// in the order listed; the others are run-time only.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/events/Event.h"

namespace ORV {

/// Activates (1) or deactivates (0) the receiver. Stored: activate.
class EventActivate : public Event {
  ORV_DECLARE_EVENT(EventActivate, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_activate = 0;
};

/// Pauses (1) or unpauses (0) the receiving actor. Stored: pause.
class EventPause : public Event {
  ORV_DECLARE_EVENT(EventPause, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_pause = 1;
};

/// Resets the receiver's state.
class EventReset : public Event {
  ORV_DECLARE_EVENT(EventReset, Event)
};

/// Asks the receiver to die.
class EventDie : public Event {
  ORV_DECLARE_EVENT(EventDie, Event)
 public:
  std::uint32_t m_value = 0;
};

/// Reports a death.
class EventDead : public Event {
  ORV_DECLARE_EVENT(EventDead, Event)
};

/// Moves the receiving actor when apply is set. Stored: apply.
class EventTeleport : public Event {
  ORV_DECLARE_EVENT(EventTeleport, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_apply = 1;
  Vector3 m_position{0.0f, 0.0f, 0.0f};
  float m_angleRad = 0.0f;
  /// Non-zero: the actor runs its teleport reset.
  std::uint32_t m_reset = 0;
  std::uint32_t m_word0 = 0;
  std::uint32_t m_word1 = 0;
};

class EventTeleportToActor : public Event {
  ORV_DECLARE_EVENT(EventTeleportToActor, Event)
 public:
  std::uint32_t m_target = 0;
};

class EventChildActorDestroyed : public Event {
  ORV_DECLARE_EVENT(EventChildActorDestroyed, Event)
 public:
  std::uint32_t m_child = 0;
};

/// Sent by an actor to itself when its scale changes.
class EventScaleChanged : public Event {
  ORV_DECLARE_EVENT(EventScaleChanged, Event)
};

/// Sent by a link component to its own actor for each child it resolves.
class EventOnLink : public Event {
  ORV_DECLARE_EVENT(EventOnLink, Event)
 public:
  ObjectHandle m_child{0u};
  /// 1 while the child is linked, 0 once it has left the link.
  std::uint32_t m_linked = 0;
};

/// A named signal. Stored: id.
class EventGeneric : public Event {
  ORV_DECLARE_EVENT(EventGeneric, Event)
  ORV_EVENT_STORED_FIELDS
  NameId m_id;
};

/// Stored: text.
class EventDisplayText : public Event {
  ORV_DECLARE_EVENT(EventDisplayText, Event)
  ORV_EVENT_STORED_FIELDS
  std::uint32_t m_text = 0xFFFFFFFFu;
};

/// A seeking projectile takes the target; the offset's length is its distance.
class EventSetTarget : public Event {
  ORV_DECLARE_EVENT(EventSetTarget, Event)
 public:
  ObjectHandle m_target{0u};
  Vector2 m_offset{0.0f, 0.0f};
};

class EventSetTargetPos : public Event {
  ORV_DECLARE_EVENT(EventSetTargetPos, Event)
 public:
  Vector2 m_position{0.0f, 0.0f};
};

/// Sets the receiver's direction. Stored: direction.
class EventSetDirection : public Event {
  ORV_DECLARE_EVENT(EventSetDirection, Event)
  ORV_EVENT_STORED_FIELDS
  Vector2 m_direction{0.0f, 0.0f};
};

/// The four control points of a Bezier curve.
class EventSetupBezier : public Event {
  ORV_DECLARE_EVENT(EventSetupBezier, Event)
 public:
  Vector3 m_points[4] = {};
};

class EventTriggerBehaviour : public Event {
  ORV_DECLARE_EVENT(EventTriggerBehaviour, Event)
};

/// Asks an AI component to switch behaviour: by pointer, or by name when the
/// pointer is null; changed answers whether the behaviour is now current. Stored: name.
class EventChangeBehaviourQuery : public Event {
  ORV_DECLARE_EVENT(EventChangeBehaviourQuery, Event)
  ORV_EVENT_STORED_FIELDS
  /// The AI behaviour to switch to (not owned), or null.
  void* m_behaviour = nullptr;
  NameId m_name;
  std::uint32_t m_restart = 0;
  std::uint32_t m_changed = 0;
};

/// Asked before an AI component leaves an external behaviour; a receiver
/// refuses by clearing allowed.
class EventChangeExternBhvValidationQuery : public Event {
  ORV_DECLARE_EVENT(EventChangeExternBhvValidationQuery, Event)
 public:
  NameId m_name;
  std::uint32_t m_allowed = 1;
  /// 1 when an ended external behaviour asks to go back to the previous one.
  std::uint32_t m_word = 0;
  void* m_pointer = nullptr;
  /// The argument of the restore, 0 on a plain switch.
  std::uint32_t m_argument = 0;
};

/// Broadcast by virtual-link components: an announcement, or a relay of the
/// event pointed to (not owned) on the sender's channel.
class EventVirtualLinkBroadcast : public Event {
  ORV_DECLARE_EVENT(EventVirtualLinkBroadcast, Event)
 public:
  std::uint32_t m_broadcaster = 0;
  NameId m_channel;
  Event* m_relayedEvent = nullptr;
  std::uint32_t m_announce = 0;
};

class EventVirtualLinkChildQuery : public Event {
  ORV_DECLARE_EVENT(EventVirtualLinkChildQuery, Event)
 public:
  /// The answering child.
  std::uint32_t m_child = 0;
};

/// An actor spawn component cancels its spawn delay.
class EventUndelaySpawn : public Event {
  ORV_DECLARE_EVENT(EventUndelaySpawn, Event)
};

/// Settings a timed spawner copies into its own. Stored: all five.
class EventTimedSpawnerDataSet : public Event {
  ORV_DECLARE_EVENT(EventTimedSpawnerDataSet, Event)
  ORV_EVENT_STORED_FIELDS
  float m_first = 0.0f;
  float m_second = 1.0f;
  std::int32_t m_third = -1;
  std::int32_t m_fourth = -1;
  float m_fifth = 0.0f;
};

/// Stored: value (always supplied by data; 0 until read).
class EventTrajectorySpawn : public Event {
  ORV_DECLARE_EVENT(EventTrajectorySpawn, Event)
  ORV_EVENT_STORED_FIELDS
  std::uint32_t m_value = 0;
};

class EventPoolActorRegistration : public Event {
  ORV_DECLARE_EVENT(EventPoolActorRegistration, Event)
 public:
  ObjectHandle m_actor{0u};
  std::int32_t m_index = -1;
};

class EventPoolActorRecycle : public Event {
  ORV_DECLARE_EVENT(EventPoolActorRecycle, Event)
 public:
  ObjectHandle m_actor{0u};
  std::int32_t m_index = -1;
};

/// Passed by the AI framework to every action of a behaviour.
class EventSetOriginalSender : public Event {
  ORV_DECLARE_EVENT(EventSetOriginalSender, Event)
 public:
  std::uint32_t m_originalSender = 0;
};

/// Answered by AI components: dead when health is below 1.
class EventQueryIsDead : public Event {
  ORV_DECLARE_EVENT(EventQueryIsDead, Event)
 public:
  std::uint32_t m_dead = 0;
};

/// Asked of a touched actor by the polyline physics.
class EventQueryCanStickOrCollide : public Event {
  ORV_DECLARE_EVENT(EventQueryCanStickOrCollide, Event)
 public:
  std::uint32_t m_canStick = 1;
  std::uint32_t m_canCollide = 1;
  std::uint32_t m_word = 0;
};

/// Sent by fluid friezes when their collision polyline changes.
class EventFluidCollisionPolylineChanged : public Event {
  ORV_DECLARE_EVENT(EventFluidCollisionPolylineChanged, Event)
};

}  // namespace ORV
