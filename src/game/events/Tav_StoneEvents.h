#pragma once
// Dancing stones, which level data may name but no code sends or handles.
// Run-time only; their words carry nothing the game reads.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventCanDanceOnStone final : public Event {
  ORV_DECLARE_EVENT(Tav_EventCanDanceOnStone, Event)
 public:
  std::uint32_t m_words[4] = {0, 0, 0, 0};
};

class Tav_EventQueryEmptyStone final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryEmptyStone, Event)
 public:
  std::uint32_t m_words[5] = {0, 0, 0, 0, 0};
};

class Tav_EventStoneActivationFinished final : public Event {
  ORV_DECLARE_EVENT(Tav_EventStoneActivationFinished, Event)
 public:
  std::uint32_t m_word0 = 0;
};

class Tav_EventActivateStone final : public Event {
  ORV_DECLARE_EVENT(Tav_EventActivateStone, Event)
 public:
  std::uint32_t m_words[2] = {0, 0};
};

class Tav_EventQueryCanActivateStone final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryCanActivateStone, Event)
 public:
  std::uint32_t m_words[2] = {0, 0};
};

}  // namespace ORV
