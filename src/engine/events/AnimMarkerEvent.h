#pragma once
// Animation marker events: markers placed on animation tracks at a frame, at
// an offset from a bone, fired by the components that play the track. The
// track owns its markers and every player of the track shares them, so the
// fields filled when a marker fires are overwritten at each firing.
//
// Two forms: the event form (serializeFields: the Event word, name, offset)
// and the track form (serializeTrackData: name, offset, bone, then the class's
// own word), read with the kind number (getKind) that selects the class.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class MemoryArchive;

class AnimMarkerEvent : public Event {
  ORV_DECLARE_EVENT(AnimMarkerEvent, Event)
  ORV_EVENT_STORED_FIELDS
  /// Kind numbers of the track form.
  enum Kind : std::int32_t {
    kNoKind = -1,
    kFx = 1,
    kAnimation = 2,
    kGameplay = 3,
    kPolyline = 4,
    kPartition = 5,
  };

  virtual std::int32_t getKind() const { return kNoKind; }
  /// Reads or writes the track form, by the archive's direction.
  void serializeTrackData(MemoryArchive& archive);
  /// A new default marker of the kind, or null for an unknown kind.
  static AnimMarkerEvent* createForKind(std::int32_t kind);

  /// Bone index in the playing skeleton; -1 is the root bone.
  std::int32_t m_bone = -1;
  NameId m_name;
  /// Position relative to the bone.
  Vector2 m_offset{0.0f, 0.0f};
  /// Filled when the marker fires.
  Vector2 m_worldPosition{0.0f, 0.0f};
  /// The sub-animation that collected the marker.
  NameId m_subAnimName;

 protected:
  /// The class's own word of the track form (none in the base).
  virtual void serializeTrackExtra(MemoryArchive& archive) {}
};

/// Starts (action 1) or stops (0) the effect named by the marker.
class AnimFXEvent : public AnimMarkerEvent {
  ORV_DECLARE_EVENT(AnimFXEvent, AnimMarkerEvent)
 public:
  std::int32_t getKind() const override { return kFx; }
  std::uint32_t m_action = 1;

 protected:
  void serializeTrackExtra(MemoryArchive& archive) override;
};

class AnimAnimationEvent : public AnimMarkerEvent {
  ORV_DECLARE_EVENT(AnimAnimationEvent, AnimMarkerEvent)
 public:
  std::int32_t getKind() const override { return kAnimation; }
};

class AnimGameplayEvent : public AnimMarkerEvent {
  ORV_DECLARE_EVENT(AnimGameplayEvent, AnimMarkerEvent)
 public:
  std::int32_t getKind() const override { return kGameplay; }
};

class AnimPolylineEvent : public AnimMarkerEvent {
  ORV_DECLARE_EVENT(AnimPolylineEvent, AnimMarkerEvent)
 public:
  std::int32_t getKind() const override { return kPolyline; }
  NameId m_polylineName;
  /// The polyline's world points, filled when fired (not owned).
  const Vector2* m_points = nullptr;
  std::uint32_t m_pointCount = 0;

 protected:
  void serializeTrackExtra(MemoryArchive& archive) override;
};

class AnimPartitionEvent : public AnimMarkerEvent {
  ORV_DECLARE_EVENT(AnimPartitionEvent, AnimMarkerEvent)
 public:
  std::int32_t getKind() const override { return kPartition; }
  float m_value = -1.0f;

 protected:
  void serializeTrackExtra(MemoryArchive& archive) override;
};

}  // namespace ORV
