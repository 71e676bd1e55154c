#pragma once
// Enemy waves, read from data; nothing in the game handles them.
// Tav_EventSpawnWave stores its four values; the generator's notice is run-time only.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventWaveGeneratorNotification final : public Event {
  ORV_DECLARE_EVENT(Tav_EventWaveGeneratorNotification, Event)
 public:
  std::uint32_t m_word0 = 0;
  float m_value = 1.0f;
  std::uint32_t m_words[2] = {0, 0};
};

class Tav_EventSpawnWave final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSpawnWave, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_value0 = 0;
  float m_value1 = 0.0f;
  float m_value2 = 0.0f;
  std::int32_t m_value3 = 0;
};

}  // namespace ORV
