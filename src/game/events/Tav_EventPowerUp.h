#pragma once
// Tav_EventPowerUp: turns a power-up slot or an ability flag on or off (a
// fixed bubble prize's power-up reward, or level data). The hero controller
// hands it to the power-up manager with his player index: a flag takes the
// value, a slot is enabled by a non-zero value; an unknown id changes nothing.
//
// Stored: powerUpId, value.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/events/Event.h"

namespace ORV {

class Tav_EventPowerUp final : public Event {
  ORV_DECLARE_EVENT(Tav_EventPowerUp, Event)
  ORV_EVENT_STORED_FIELDS

  /// The id of a power-up slot or of an ability flag.
  NameId m_powerUpId;
  std::int32_t m_value = 0;
};

}  // namespace ORV
