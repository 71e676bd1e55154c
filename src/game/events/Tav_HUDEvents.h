#pragma once
// HUD events that level data may carry; nothing in the game sends or handles
// them, but their stored fields read and write whole.
// Tav_EventHUDDisplayElem stores element and show; Tav_EventHUDSetText stores
// its two texts (its first word is run-time only).

#include <cstdint>

#include "engine/core/NarrowString.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventHUDDisplayElem final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHUDDisplayElem, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_element = 0xFFFFFFFFu;
  std::int32_t m_show = 0;
};

class Tav_EventHUDSetText final : public Event {
  ORV_DECLARE_EVENT(Tav_EventHUDSetText, Event)
  ORV_EVENT_STORED_FIELDS

  std::uint32_t m_word0 = 0;
  NarrowString m_text;
  NarrowString m_text2;
};

}  // namespace ORV
