#pragma once
// Tav_EventSetBubblePrizeRewardNumber: from level data, a fixed bubble prize's
// current reward gets a new count. Run-time only.

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventSetBubblePrizeRewardNumber final : public Event {
  ORV_DECLARE_EVENT(Tav_EventSetBubblePrizeRewardNumber, Event)
 public:
  std::uint32_t m_count = 1;
};

}  // namespace ORV
