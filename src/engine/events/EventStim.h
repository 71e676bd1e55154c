#pragma once
// Stim events: short-lived events carrying a collision shape, delivered by the
// stims manager to every actor whose collidable the shape touches (a hit, a
// gust of wind, a solid push), and EventStimNotify, which tells the sender of
// each delivery. Only HitStim stores fields of its own (level, direction,
// faction); the others store the Event word alone.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/PhysContact.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/events/Event.h"

namespace ORV {

class EventStim : public Event {
  ORV_DECLARE_EVENT(EventStim, Event)

 public:
  /// Clears the contacts and the stop flag for the next delivery.
  virtual void reset();

  /// The receiver's collidable that the shape touched, written before each send.
  ObjectHandle m_touchedCollidable{0u};
  /// The collision shape (not owned).
  const PhysShape* m_shape = nullptr;
  Vector2 m_position{0.0f, 0.0f};
  /// The shape sweeps from here to the position (equal values: a static test).
  Vector2 m_previousPosition{0.0f, 0.0f};
  float m_angleRad = 0.0f;
  /// Rounded, selects the physics depth layer.
  float m_depth = 0.0f;
  /// The touchings of the receiver's collidable (at most 15).
  PhysContactList m_contacts;
  /// Set by a receiver to end the delivery to further receivers.
  std::uint32_t m_stopDelivery = 0;
};

/// A hit with a level, a direction and a faction. Stored: level, direction,
/// faction (as a u32 of the value's bits).
class HitStim : public EventStim {
  ORV_DECLARE_EVENT(HitStim, EventStim)
  ORV_EVENT_STORED_FIELDS
  void reset() override;
  virtual Vector2 getDirection() const { return m_direction; }
  /// The name under which feedback effects of the hit are looked up; invalid here.
  virtual NameId getFeedbackId() const { return NameId(); }

  std::uint32_t m_level = 0;
  Vector2 m_direction{0.0f, 0.0f};
  Vector3 m_hitPosition{0.0f, 0.0f, 0.0f};
  /// The hitting faction; -1 means the sender's.
  std::int32_t m_faction = -1;
  /// The actor behind the hit when it is not the sender; 0 when unset.
  ObjectHandle m_hitter{0u};
};

class WindStim : public EventStim {
  ORV_DECLARE_EVENT(WindStim, EventStim)
 public:
  std::uint64_t m_value = 0;
};

class SolidStim : public EventStim {
  ORV_DECLARE_EVENT(SolidStim, EventStim)
 public:
  std::uint64_t m_value = 0;
};

/// Tells a stim's sender about one delivery; its sender field is the receiver.
class EventStimNotify : public Event {
  ORV_DECLARE_EVENT(EventStimNotify, Event)
 public:
  PhysContact m_contact;
};

}  // namespace ORV
