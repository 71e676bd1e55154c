/*
 * Reads and writes the sound, music and tempo events through a CSerializerObject, the same calls
 * serving both directions. Each serializeFields runs Event's own first, so the base word comes
 * ahead of the event's fields, and the order of the calls below is the order of the stored data. A
 * bus mix nests: EventBusMix opens a group, hands over to BusMix, and that passes its list on to
 * BusSettings.
 */
#include "engine/events/SoundEvents.h"

#include "engine/core/SerializeContainers.h"

namespace ORV {

void BusSettings::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("BusSettings")) return;
  serializer.closeGroup();
}

void BusMix::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // A group that can't be opened is not closed either, which keeps open and close calls paired;
  // the record then keeps the values it had.
  if (!serializer.openGroup("BusMix")) return;
  serializer.serializeNameId("name", m_name);
  serializer.serializeU32("word", m_word);
  serializer.serializeF32("value0", m_value0);
  serializer.serializeF32("value1", m_value1);
  serializer.serializeF32("value2", m_value2);
  // elements take no bytes: the count is bounded by the reader's limit for empty elements
  serializeObjectContainer(serializer, "buses", m_buses, flags, 0);
  serializer.closeGroup();
}

bool EventSetBusReverb::isPermittedPreset(std::int32_t preset) {
  // For example 29 passes the range test, 30 fails all three tests, and 31 and 32 pass by name.
  return (preset >= 0 && preset <= 29) || preset == 31 || preset == 32;
}

bool EventSetBusFilter::isPermittedFilterType(std::int32_t type) { return type >= 0 && type <= 4; }

void EventSetBusVolume::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("bus", m_bus);
  serializer.serializeVolume("volume", m_volume);
  serializer.serializeF32("time", m_timeSec);
}

void EventSetBusReverb::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("bus", m_bus);
  serializer.serializeI32("value0", m_value0);
  serializer.serializeI32("value1", m_value1);
  serializer.serializeI32("value2", m_value2);
  serializer.serializeEnumBegin("preset", m_preset);
  // The loop runs over 33 values but offers 32 labels, because 30 is filtered out.
  for (std::int32_t value = 0; value <= 32; ++value) {
    if (isPermittedPreset(value)) serializer.serializeEnumLabel(value, "preset");
  }
  serializer.serializeEnumEnd();
}

void EventSetBusFilter::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("bus", m_bus);
  serializer.serializeI32("value0", m_value0);
  serializer.serializeF32("value1", m_value1);
  serializer.serializeI32("value2", m_value2);
  serializer.serializeEnumBegin("filterType", m_filterType);
  // This bound repeats the range in isPermittedFilterType, so the two must change together.
  for (std::int32_t value = 0; value <= 4; ++value) serializer.serializeEnumLabel(value, "filterType");
  serializer.serializeEnumEnd();
  serializer.serializeI32("value3", m_value3);
  serializer.serializeF32("value4", m_value4);
}

void EventBusMix::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("value", m_value);
  // The value above is already handled when this returns early; only the mix is left as it was.
  // BusMix then opens a second group inside this one.
  if (!serializer.openGroup("mix")) return;
  m_mix.serialize(serializer, flags);
  serializer.closeGroup();
}

void EventPlayMusic::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("word0", m_word0);
  serializer.serializeNameId("music", m_music);
  serializer.serializeF32("value", m_value);
  serializer.serializeVolume("volume", m_volume);
  serializer.serializeU32("word1", m_word1);
  serializer.serializeI32("value1", m_value1);
}

void EventStopMusic::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("word", m_word);
  serializer.serializeF32("value", m_value);
}

void EventMetronomeSetBPM::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeU32("bpm", m_bpm);
}

}  // namespace ORV
