#pragma once
// Tav_EventMagnetTrigger: a magnet zone's trigger. While it is activated the
// hero keeps its sender and strength as his current magnet; the same trigger
// deactivated takes the magnet away.
//
// Stored: the trigger's fields, then strength.

#include "engine/events/EventTrigger.h"

namespace ORV {

class Tav_EventMagnetTrigger final : public EventTrigger {
  ORV_DECLARE_EVENT(Tav_EventMagnetTrigger, EventTrigger)
  ORV_EVENT_STORED_FIELDS

  float m_strength = 0.0f;
};

}  // namespace ORV
