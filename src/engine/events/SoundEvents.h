#pragma once
// Sound, music and beat events: sound-bus commands broadcast to the sound
// manager, music start and stop authored in data, and the metronome's tempo.
// Every field here is stored, in the order listed, after the Event word.

#include <cstdint>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/events/Event.h"

namespace ORV {

/// One bus's settings inside a bus mix. Its fields belong to the sound
/// manager; a mix stores only how many there are.
struct BusSettings {
  NameId m_bus;
  std::vector<NameId> m_list0;
  std::vector<NameId> m_list1;
  float m_value0 = 1.0f;
  std::uint32_t m_word0 = 4;
  float m_value1 = 1.0f;
  float m_value2 = 1.0f;
  std::uint32_t m_word1 = 0;
  std::int32_t m_value3 = -1;
  std::int32_t m_value4 = 1;

  /// A group holding an empty group: no field is written or read.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
};

/// The sound manager's bus-mix record.
struct BusMix {
  NameId m_name;
  std::uint32_t m_word = 1;
  float m_value0 = -1.0f;
  float m_value1 = 1.0f;
  float m_value2 = 1.0f;
  std::vector<BusSettings> m_buses;

  /// One group: name, the word, the three values, then the bus list as its
  /// element count (reading resizes the list to it; new elements are default).
  void serialize(CSerializerObject& serializer, std::uint32_t flags);
};

class EventSetBusVolume : public Event {
  ORV_DECLARE_EVENT(EventSetBusVolume, Event)
  ORV_EVENT_STORED_FIELDS
  NameId m_bus;
  float m_volume = 1.0f;
  float m_timeSec = 0.0f;
};

class EventSetBusReverb : public Event {
  ORV_DECLARE_EVENT(EventSetBusReverb, Event)
  ORV_EVENT_STORED_FIELDS
  /// Presets are 0 to 29, 31 and 32 (30 is not one).
  static bool isPermittedPreset(std::int32_t preset);

  NameId m_bus;
  std::int32_t m_value0 = 0;
  std::int32_t m_value1 = 0;
  std::int32_t m_value2 = 0;
  std::int32_t m_preset = 32;
};

class EventSetBusFilter : public Event {
  ORV_DECLARE_EVENT(EventSetBusFilter, Event)
  ORV_EVENT_STORED_FIELDS
  /// Filter types are 0 to 4.
  static bool isPermittedFilterType(std::int32_t type);

  NameId m_bus;
  std::int32_t m_value0 = 0;
  float m_value1 = 1.0f;
  std::int32_t m_value2 = 0;
  std::int32_t m_filterType = 4;
  std::int32_t m_value3 = 0;
  float m_value4 = 1.0f;
};

class EventBusMix : public Event {
  ORV_DECLARE_EVENT(EventBusMix, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_value = 1;
  BusMix m_mix;
};

class EventPlayMusic : public Event {
  ORV_DECLARE_EVENT(EventPlayMusic, Event)
  ORV_EVENT_STORED_FIELDS
  std::uint32_t m_word0 = 0xFFFFFFFFu;
  NameId m_music;
  float m_value = 0.2f;
  float m_volume = 1.0f;
  std::uint32_t m_word1 = 0xFFFFFFFFu;
  std::int32_t m_value1 = 1;
};

class EventStopMusic : public Event {
  ORV_DECLARE_EVENT(EventStopMusic, Event)
  ORV_EVENT_STORED_FIELDS
  std::uint32_t m_word = 0xFFFFFFFFu;
  float m_value = 0.0f;
};

/// The metronome's tempo: beat length 60 / bpm seconds, four beats to the bar.
class EventMetronomeSetBPM : public Event {
  ORV_DECLARE_EVENT(EventMetronomeSetBPM, Event)
  ORV_EVENT_STORED_FIELDS
  std::uint32_t m_bpm = 120;
};

}  // namespace ORV
