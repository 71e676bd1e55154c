#pragma once
// VacuumStim: suction by contact. The bubble-death behaviour pops on the first
// one and sends its reward to the vacuuming actor; nothing in the game sends
// it yet. Its two words are run-time only: stored like WindStim.

#include <cstdint>

#include "engine/events/EventStim.h"

namespace ORV {

class VacuumStim final : public WindStim {
  ORV_DECLARE_EVENT(VacuumStim, WindStim)
 public:
  std::uint32_t m_word0 = 0;
  float m_value = 1.0f;
};

}  // namespace ORV
