/*
 * Stored-field serialization for the actor-control events. Each override lets the base visit its
 * word first and then visits its own fields. The same calls serve reading and writing, so their
 * order and types are the record layout and must not change while stored data depends on them.
 */
#include "engine/events/ActorControlEvents.h"

namespace ORV {

void EventActivate::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("activate", m_activate);
}

void EventPause::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("pause", m_pause);
}

// Only apply is visited: a teleport created from data has position (0, 0, 0), angle 0 and reset 0
// until a sender fills them.
void EventTeleport::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("apply", m_apply);
}

void EventGeneric::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("id", m_id);
}

void EventDisplayText::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("text", m_text);
}

void EventSetDirection::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeVector2("direction", m_direction);
}

void EventChangeBehaviourQuery::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  // The behaviour pointer means nothing outside the running game, so a loaded query has it null
  // and selects by name.
  serializer.serializeNameId("name", m_name);
}

void EventTimedSpawnerDataSet::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeF32("first", m_first);
  serializer.serializeF32("second", m_second);
  // The types alternate as float, float, signed, signed, float; keep each call matched to its
  // member.
  serializer.serializeI32("third", m_third);
  serializer.serializeI32("fourth", m_fourth);
  serializer.serializeF32("fifth", m_fifth);
}

void EventTrajectorySpawn::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("value", m_value);
}

}  // namespace ORV
