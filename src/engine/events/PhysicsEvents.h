#pragma once
// Physics, polyline and contact events: the messages between actors that move
// on polylines (stick, hang, swim, bounce, block) and the owners of those
// polylines, forces, contacts, hits, and the queries by which one component
// asks another actor for physics or combat data. A query's defaults are its
// "no answer" values (faction 0xFFFFFFFF, edge -1, can receive 1, flags 0).
//
// Polyline fields hold the handle of the actor owning the polyline; edge
// fields an edge index of that polyline, -1 for none. Fields marked "stored"
// are written by serializeFields after the Event word; the others are
// run-time only.

#include <bit>
#include <cstdint>

#include "engine/core/ColorRGBA.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

// ---- polyline contacts ----------------------------------------------------------

/// Sent to the owner of the polyline an actor leaves (stuck 0), then of the one
/// it sticks to (stuck 1). Stored: stuck.
class EventStickOnPolyline : public Event {
  ORV_DECLARE_EVENT(EventStickOnPolyline, Event)
  ORV_EVENT_STORED_FIELDS
  std::uint32_t m_polyline = 0;
  ObjectHandle m_actor{0u};
  std::int32_t m_edge = -1;
  float m_weight = 0.0f;
  Vector2 m_actorPosition{0.0f, 0.0f};
  Vector2 m_speed{0.0f, 0.0f};
  std::int32_t m_stuck = 0;
};

/// The actor moved to another edge of the same polyline.
class EventStickOnPolylineChangeEdge : public Event {
  ORV_DECLARE_EVENT(EventStickOnPolylineChangeEdge, Event)
 public:
  std::uint32_t m_polyline = 0;
  ObjectHandle m_actor{0u};
  std::int32_t m_edge = -1;
  float m_weight = 0.0f;
  Vector2 m_actorPosition{0.0f, 0.0f};
  Vector2 m_speed{0.0f, 0.0f};
  std::int32_t m_stuck = 0;
};

/// Sent by the polyline physics to its own actor after a change of polyline or
/// edge (polyline 0 and edge -1 once it left every polyline).
class EventStickOnPolylineUpdate : public Event {
  ORV_DECLARE_EVENT(EventStickOnPolylineUpdate, Event)
 public:
  std::uint32_t m_polyline = 0;
  std::int32_t m_edge = -1;
  Vector2 m_speed{0.0f, 0.0f};
};

/// An actor starts (hanging set) or stops hanging from a polyline. Note the
/// order: actor before polyline.
class EventHanging : public Event {
  ORV_DECLARE_EVENT(EventHanging, Event)
 public:
  ObjectHandle m_actor{0u};
  std::uint32_t m_polyline = 0;
  std::int32_t m_edge = -1;
  float m_weight = 0.0f;
  Vector2 m_speed{0.0f, 0.0f};
  std::uint32_t m_word = 0;
  /// 0, 1 or 2: a three-way comparison made by the sender.
  std::uint32_t m_side = 1;
  std::uint32_t m_hanging = 0;
  /// Where along the edge the actor hangs, 0..1.
  float m_ratio = 0.0f;
};

class EventHangUpdate : public Event {
  ORV_DECLARE_EVENT(EventHangUpdate, Event)
 public:
  ObjectHandle m_actor{0u};
  std::uint32_t m_polyline = 0;
  std::int32_t m_edge = -1;
  float m_weight = 0.0f;
  Vector2 m_speed{0.0f, 0.0f};
  float m_progress = 0.0f;
};

/// Sent by the polyline physics to its own actor when a polyline blocks its move.
class EventBlockedByPolyline : public Event {
  ORV_DECLARE_EVENT(EventBlockedByPolyline, Event)
 public:
  std::uint32_t m_polyline = 0;
  std::int32_t m_edge = -1;
  Vector2 m_vector0{0.0f, 0.0f};
  Vector2 m_vector1{0.0f, 0.0f};
};

/// Sent to the polyline's owner for the same contact as EventBlockedByPolyline.
class EventPolylineBlockingContact : public Event {
  ORV_DECLARE_EVENT(EventPolylineBlockingContact, Event)
 public:
  std::uint32_t m_polyline = 0;
  std::int32_t m_edge = -1;
  Vector2 m_vector0{0.0f, 0.0f};
  Vector2 m_vector1{0.0f, 0.0f};
};

class EventBouncedOnPolyline : public Event {
  ORV_DECLARE_EVENT(EventBouncedOnPolyline, Event)
 public:
  EventBouncedOnPolyline() = default;
  EventBouncedOnPolyline(std::uint32_t polyline, std::int32_t edge, const Vector2& bounce)
      : m_polyline(polyline), m_edge(edge), m_bounce(bounce) {}

  std::uint32_t m_polyline = 0;
  std::int32_t m_edge = -1;
  Vector2 m_bounce{0.0f, 0.0f};
};

class EventRopeSwingImpulse : public Event {
  ORV_DECLARE_EVENT(EventRopeSwingImpulse, Event)
 public:
  std::uint32_t m_polyline = 0;
  std::int32_t m_edge = -1;
  std::uint32_t m_word = 0;
  float m_weight = 0.0f;
  Vector2 m_impulse{0.0f, 0.0f};
  /// As EventHanging's side.
  std::uint32_t m_side = 1;
  /// Where along the edge the swinger holds, 0..1.
  float m_ratio = 0.0f;
};

/// Sent by swimming actors to a fluid frieze, which reads the position and the
/// values only when the flag is set. Built by code only (not in the factory).
class EventSwiming : public Event {
  ORV_DECLARE_EVENT(EventSwiming, Event)
 public:
  std::uint32_t m_word0 = 0;
  std::uint32_t m_flag = 0;
  Vector2 m_position{0.0f, 0.0f};
  float m_value0 = 0.0f;
  float m_value1 = 1.0f;
  float m_weight = 1.0f;
  std::uint32_t m_word1 = 0;
};

/// A splash at the position, sent to a fluid frieze. Built by code only.
class EventSwimingPlouf : public Event {
  ORV_DECLARE_EVENT(EventSwimingPlouf, Event)
 public:
  Vector2 m_position{0.0f, 0.0f};
  float m_value0 = 0.0f;
  float m_value1 = 1.0f;
  float m_value2 = 0.0f;
};

/// Asked by fluid friezes of the actors in them; the receiver fills the influence.
class EventQueryWaterInfluence : public Event {
  ORV_DECLARE_EVENT(EventQueryWaterInfluence, Event)
 public:
  std::uint32_t m_word = 0;
  float m_influence = 0.0f;
};

class EventGetPolylineConstrainedPosition : public Event {
  ORV_DECLARE_EVENT(EventGetPolylineConstrainedPosition, Event)
 public:
  /// The polyline's handle.
  std::uint32_t m_word0 = 0;
  std::int32_t m_edge = -1;
  std::uint32_t m_word1 = 0;
  /// Answer: where along the edge, 0..1.
  float m_ratio = 0.0f;
};

/// Asks the receiver's polyline physics to stick to an edge at the point.
class EventForceStickOnEdge : public Event {
  ORV_DECLARE_EVENT(EventForceStickOnEdge, Event)
 public:
  /// The default point's y: a float with every bit set.
  static float allBitsSetFloat();

  std::uint32_t m_word0 = 0;
  std::uint32_t m_word1 = 0;
  Vector2 m_point{0.0f, allBitsSetFloat()};
};

/// Asks the receiver's polyline physics to leave its polyline.
class EventUnstick : public Event {
  ORV_DECLARE_EVENT(EventUnstick, Event)
};

/// Sent to every actor stuck or hanging on a polyline that disappears.
class EventDetach : public Event {
  ORV_DECLARE_EVENT(EventDetach, Event)
 public:
  std::uint32_t m_word = 0;
  std::int32_t m_value = -1;
};

/// Sent by the polyline physics to its own actor at the end of each update.
class EventPhysicsUpdated : public Event {
  ORV_DECLARE_EVENT(EventPhysicsUpdated, Event)
};

// ---- forces and contacts ----------------------------------------------------------

/// A force for the receiver's next physics step, times the template's force
/// factor when scaled is 1. Stored: force.
class EventAddForce : public Event {
  ORV_DECLARE_EVENT(EventAddForce, Event)
  ORV_EVENT_STORED_FIELDS
  Vector2 m_force{0.0f, 0.0f};
  std::uint32_t m_scaled = 0;
};

/// Sets the receiver's speed. Stored: speed.
class EventSetSpeed : public Event {
  ORV_DECLARE_EVENT(EventSetSpeed, Event)
  ORV_EVENT_STORED_FIELDS
  Vector2 m_speed{0.0f, 0.0f};
};

/// A push. Stored: force.
class EventPushForce : public Event {
  ORV_DECLARE_EVENT(EventPushForce, Event)
  ORV_EVENT_STORED_FIELDS
  Vector2 m_force{0.0f, 0.0f};
};

class EventForceOnActor : public Event {
  ORV_DECLARE_EVENT(EventForceOnActor, Event)
 public:
  EventForceOnActor() = default;
  EventForceOnActor(ObjectHandle actor, const Vector2& point, const Vector2& force)
      : m_actor(actor), m_point(point), m_force(force) {}

  ObjectHandle m_actor{0u};
  Vector2 m_point{0.0f, 0.0f};
  Vector2 m_force{0.0f, 0.0f};
};

class EventForceTransfer : public Event {
  ORV_DECLARE_EVENT(EventForceTransfer, Event)
 public:
  EventForceTransfer() = default;
  EventForceTransfer(NameId name0, NameId name1, const Vector2& point, const Vector2& force)
      : m_name0(name0), m_name1(name1), m_point(point), m_force(force) {}

  NameId m_name0;
  NameId m_name1;
  Vector2 m_point{0.0f, 0.0f};
  Vector2 m_force{0.0f, 0.0f};
};

/// A collision test: the receiver places the shape at the position and angle
/// and sets hit to 1 on contact.
class EventCollide : public Event {
  ORV_DECLARE_EVENT(EventCollide, Event)
 public:
  Vector2 m_position{0.0f, 0.0f};
  float m_angleRad = 0.0f;
  /// The physics shape to test (not owned).
  const void* m_shape = nullptr;
  std::uint32_t m_hit = 0;
};

/// Answered with the receiver's current collision shape, where it is and its
/// angle; a shape left null means no answer.
class EventQueryPhysShape : public Event {
  ORV_DECLARE_EVENT(EventQueryPhysShape, Event)
 public:
  /// The receiver's physics shape (not owned).
  const void* m_shape = nullptr;
  Vector2 m_position{0.0f, 0.0f};
  float m_angleRad = 0.0f;
};

/// Answered by physics components.
class EventQueryPhysicsData : public Event {
  ORV_DECLARE_EVENT(EventQueryPhysicsData, Event)
 public:
  float m_radius = 0.0f;
  Vector2 m_speed{0.0f, 0.0f};
  Vector2 m_lastMove{0.0f, 0.0f};
  float m_weight = 0.0f;
  std::uint32_t m_polyline = 0;
  std::int32_t m_edge = -1;
  std::uint32_t m_word = 0;
  float m_contactDirectionY = 0.0f;
  /// Character physics: averaged speeds (across gravity, up) and the surface direction.
  Vector2 m_averageSpeed{0.0f, 0.0f};
  Vector2 m_edgeDirection{0.0f, 0.0f};
};

/// Asked of an actor another snaps to or rides; the receiver fills the five
/// words: position x and y, depth, angle (radians) and a not-flipped flag.
class EventQuerySnapData : public Event {
  ORV_DECLARE_EVENT(EventQuerySnapData, Event)
 public:
  /// The answered position ((0, 0) when nobody answered).
  Vector2 getPosition() const { return {std::bit_cast<float>(m_words[0]), std::bit_cast<float>(m_words[1])}; }
  float getDepth() const { return std::bit_cast<float>(m_words[2]); }
  float getAngle() const { return std::bit_cast<float>(m_words[3]); }
  bool isNotFlipped() const { return m_words[4] != 0; }
  /// The answer: where, at what depth and angle.
  void setPlace(Vector2 position, float depth, float angleRad) {
    m_words[0] = std::bit_cast<std::uint32_t>(position.x);
    m_words[1] = std::bit_cast<std::uint32_t>(position.y);
    m_words[2] = std::bit_cast<std::uint32_t>(depth);
    m_words[3] = std::bit_cast<std::uint32_t>(angleRad);
  }
  void setNotFlipped(bool notFlipped) { m_words[4] = notFlipped ? 1u : 0u; }
  std::uint32_t m_words[5] = {};
};

/// Asked by the hero of actors it touches; answer 1 means an interaction.
class EventInteractionQuery : public Event {
  ORV_DECLARE_EVENT(EventInteractionQuery, Event)
 public:
  std::uint32_t m_answer = 0;
  std::uint32_t m_word0 = 0;
  std::uint32_t m_word1 = 0;
};

class EventCrushed : public Event {
  ORV_DECLARE_EVENT(EventCrushed, Event)
 public:
  std::uint32_t m_words[7] = {1, 0, 0, 0, 0, 0, 1};
};

/// Switches the receiver's collision off (1) or on (0). Stored: disable.
class EventDisableCollision : public Event {
  ORV_DECLARE_EVENT(EventDisableCollision, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_disable = 1;
};

class EventOrangeContact : public Event {
  ORV_DECLARE_EVENT(EventOrangeContact, Event)
 public:
  std::uint32_t m_words[3] = {};
};

class EventTrail : public Event {
  ORV_DECLARE_EVENT(EventTrail, Event)
 public:
  ColorRGBA m_colour = ColorRGBA::white();
  std::uint32_t m_on = 1;
  std::uint32_t m_word0 = 0;
  std::uint32_t m_word1 = 0;
};

/// Sent by the hero to the owner of the wall polyline it jumps from.
class EventWallJump : public Event {
  ORV_DECLARE_EVENT(EventWallJump, Event)
};

// ---- hits and combat queries ---------------------------------------------------------

/// Sent back to a hitter whose hit landed.
class EventHitSuccessful : public Event {
  ORV_DECLARE_EVENT(EventHitSuccessful, Event)
 public:
  std::uint32_t m_word0 = 0;
  std::uint32_t m_word1 = 1;
};

class EventQueryBlocksHits : public Event {
  ORV_DECLARE_EVENT(EventQueryBlocksHits, Event)
 public:
  /// Set by the receiver.
  std::uint32_t m_blocks = 0;
  std::uint32_t m_word = 0;
  /// The hit's contact list (not owned), set by the asker.
  const void* m_hitData = nullptr;
};

/// The receiver clears can to refuse the hit.
class EventQueryCanReceiveHit : public Event {
  ORV_DECLARE_EVENT(EventQueryCanReceiveHit, Event)
 public:
  std::uint32_t m_can = 1;
  const void* m_pointer = nullptr;
};

class EventQueryFaction : public Event {
  ORV_DECLARE_EVENT(EventQueryFaction, Event)
 public:
  std::uint32_t m_faction = 0xFFFFFFFFu;
};

class EventQueryIsDisabled : public Event {
  ORV_DECLARE_EVENT(EventQueryIsDisabled, Event)
 public:
  std::uint32_t m_disabled = 0;
};

class EventQueryIsCaught : public Event {
  ORV_DECLARE_EVENT(EventQueryIsCaught, Event)
 public:
  std::uint32_t m_caught = 0;
};

class EventQueryIsSprinting : public Event {
  ORV_DECLARE_EVENT(EventQueryIsSprinting, Event)
 public:
  std::uint32_t m_sprinting = 0;
};

}  // namespace ORV
