#pragma once
// Reward, score and rescue events that level data may name but no code sends
// or handles: they exist so that such data reads. Run-time only; their words
// carry nothing the game reads.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventReuse final : public Event {
  ORV_DECLARE_EVENT(Tav_EventReuse, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventSetDeathReward final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSetDeathReward, Event)
 public:
  std::uint32_t m_words[3] = {0, 0, 0};
};

class Tav_EventMainVellDestroyed final : public Event {
  ORV_DECLARE_EVENT(Tav_EventMainVellDestroyed, Event)
};

class Tav_EventScoreGuageAddVell final : public Event {
  ORV_DECLARE_EVENT(Tav_EventScoreGuageAddVell, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventScoreSetup final : public Event {
  ORV_DECLARE_EVENT(Tav_EventScoreSetup, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventShowUI final : public Event {
  ORV_DECLARE_EVENT(Tav_EventShowUI, Event)
};

class Tav_EventRegisterBubblePrizeHub final : public Event {
  ORV_DECLARE_EVENT(Tav_EventRegisterBubblePrizeHub, Event)
};

class Tav_EventNotifyBubblePrizeHub final : public Event {
  ORV_DECLARE_EVENT(Tav_EventNotifyBubblePrizeHub, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventRescueFriendly final : public Event {
  ORV_DECLARE_EVENT(Tav_EventRescueFriendly, Event)
};

class Tav_EventQueryIsRescued final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryIsRescued, Event)
 public:
  std::uint32_t m_word0 = 0;
};

}  // namespace ORV
