/*
 * Stores the fields of the sequence, player and front-end events that keep data of their own. Each
 * method runs the Event part first and then passes its members to the serializer by name. The same
 * calls serve writing and reading, so their order and types fix the stored layout, and changing
 * either makes existing data read back wrongly.
 */
#include "engine/events/GameFlowEvents.h"

namespace ORV {

void EventSequenceActorActivate::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("activate", m_activate);
}

void EventSequenceActivatePlayers::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("activate", m_activate);
}

void EventSequenceSetPlayerPos::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  // The string has a variable length, so the three fields after it have no fixed offset and depend
  // on it being read whole.
  serializer.serializeNarrowString("name", m_name);
  serializer.serializeU32("word0", m_word0);
  serializer.serializeU32("word1", m_word1);
  serializer.serializeI32("value", m_value);
}

void EventSequenceSpeedChange::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeF32("speed", m_speed);
}

void EventPlayerModeSet::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("mode", m_mode);
}

void EventLockPlayers::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  // Iterates by reference so that reading fills the array itself; the four values share one name
  // and are told apart by index order.
  for (std::int32_t& value : m_values) serializer.serializeI32("value", value);
}

void EventStopPlayer::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("stop", m_stop);
}

void EventPlayMovie::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("value", m_value);
}

void EventVideoCapture::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("value", m_value);
}

void EventShowScoreboard::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("value", m_value);
}

}  // namespace ORV
