/*
 * Moves the stored fields of the boss events between the objects and a serializer. Each method
 * runs its base class's serializeFields first, with the same flags, and then passes its own
 * members by name, so one routine serves both reading and writing. No method keeps state or checks
 * a value.
 */
#include "game/events/Tav_BossEvents.h"

namespace ORV {

void Tav_EventSetInitialNode::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("fromSender", m_fromSender);
  serializer.serializeI32("value", m_value);
}

// The actor travels as a plain 32-bit word, which starts as 0xFFFFFFFF in a new event.
void Tav_EventBossSpawnActor::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("actor", m_actor);
  serializer.serializeVector3("position", m_position);
  serializer.serializeI32("flag", m_flag);
}

// The base here is EventTrigger, not Event; calling Event's version instead would leave out the
// trigger's own stored fields.
void Tav_EventBossMorayNodeReached::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  EventTrigger::serializeFields(serializer, flags);
  serializer.serializeF32("value0", m_value0);
  serializer.serializeF32("value1", m_value1);
  serializer.serializeI32("value2", m_value2);
  serializer.serializeI32("value3", m_value3);
  serializer.serializeI32("value4", m_value4);
}

void Tav_EventBossMorayFireMissile::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("value", m_value);
}

// The six values differ in type: two signed, three unsigned, then one float, matching their
// members.
void Tav_EventQueryHunterNode::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("value0", m_value0);
  serializer.serializeI32("value1", m_value1);
  serializer.serializeU32("value2", m_value2);
  serializer.serializeU32("value3", m_value3);
  serializer.serializeU32("value4", m_value4);
  serializer.serializeF32("value5", m_value5);
}

void Tav_EventStoneManLaunch::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("value", m_value);
}

void Tav_EventSetSpikyFlower::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("value", m_value);
}

}  // namespace ORV
