/*
 * Serializes animation markers in their two forms and creates the marker class that a track's kind
 * number selects. A track reader first creates the object from the kind, then lets
 * serializeTrackData fill it.
 */
#include "engine/events/AnimMarkerEvent.h"

#include "engine/core/MemoryArchive.h"

namespace ORV {

void AnimMarkerEvent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("name", m_name);
  serializer.serializeVector2("offset", m_offset);
}

void AnimMarkerEvent::serializeTrackData(MemoryArchive& archive) {
  m_name.serialize(archive);
  archive.serializeF32(m_offset.x);
  archive.serializeF32(m_offset.y);
  // The bone exists only in the track form; a marker read through serializeFields keeps its
  // default of -1, the root bone.
  archive.serializeI32(m_bone);
  // The class's own word comes last, so the shared part has the same layout for all kinds.
  serializeTrackExtra(archive);
}

// The caller owns the result. Each case must agree with the getKind of the class it creates: 4
// gives an AnimPolylineEvent, while 0 or 6 gives null.
AnimMarkerEvent* AnimMarkerEvent::createForKind(std::int32_t kind) {
  switch (kind) {
    case kFx:
      return new AnimFXEvent();
    case kAnimation:
      return new AnimAnimationEvent();
    case kGameplay:
      return new AnimGameplayEvent();
    case kPolyline:
      return new AnimPolylineEvent();
    case kPartition:
      return new AnimPartitionEvent();
    default:
      return nullptr;
  }
}

void AnimFXEvent::serializeTrackExtra(MemoryArchive& archive) { archive.serializeU32(m_action); }

void AnimPolylineEvent::serializeTrackExtra(MemoryArchive& archive) { m_polylineName.serialize(archive); }

void AnimPartitionEvent::serializeTrackExtra(MemoryArchive& archive) { archive.serializeF32(m_value); }

}  // namespace ORV
