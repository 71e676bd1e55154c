#pragma once
// Teeth and medals. The game manager takes Tav_EventTakeTooth without effect
// and the hero Tav_EventReturnTeeth; the others are read from data and nothing
// handles them. Run-time only.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventTakeTooth final : public Event {
  ORV_DECLARE_EVENT(Tav_EventTakeTooth, Event)
};

class Tav_EventReturnTeeth final : public Event {
  ORV_DECLARE_EVENT(Tav_EventReturnTeeth, Event)
 public:
  Vector2 m_position{0.0f, 0.0f};
};

class Tav_EventShowZappetToothScore final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShowZappetToothScore, Event)
 public:
  std::uint32_t m_words[5] = {0, 0, 0, 0, 0};
};

class Tav_EventFetchZappetToothScoreInfos final : public Event {
  ORV_DECLARE_EVENT(Tav_EventFetchZappetToothScoreInfos, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventShowZappetMedal final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShowZappetMedal, Event)
 public:
  std::uint32_t m_words[11] = {};
};

class Tav_EventMedalCinematicEnded final : public Event {
  ORV_DECLARE_EVENT(Tav_EventMedalCinematicEnded, Event)
};

class Tav_EventMedalNonCinematicEnded final : public Event {
  ORV_DECLARE_EVENT(Tav_EventMedalNonCinematicEnded, Event)
};

}  // namespace ORV
