#pragma once
// A music score opening and closing, and whether something is open: read from
// data, nothing sends or handles them. Run-time only.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_MusicScoreOpenEvent final : public Event {
  ORV_DECLARE_EVENT(Tav_MusicScoreOpenEvent, Event)
 public:
  std::uint32_t m_words[5] = {0, 0, 0, 0, 0};
};

class Tav_MusicScoreCloseEvent final : public Event {
  ORV_DECLARE_EVENT(Tav_MusicScoreCloseEvent, Event)
};

class Tav_EventQueryOpen final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryOpen, Event)
 public:
  std::uint32_t m_word0 = 0;
};

}  // namespace ORV
