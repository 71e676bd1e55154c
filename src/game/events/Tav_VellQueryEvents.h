#pragma once
// Queries about Vells, answered in place (run-time only):
// Tav_EventQueryVellStage asks the score-Vell actor for its bonus stage (the
// Vell music manager asks every update and stops its music at stage 0);
// Tav_EventQueryVellCount collects the Vells and prizes the level's actors
// still hold (every answering handler adds to the counts).

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventQueryVellStage final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryVellStage, Event)
 public:
  /// Answer: 1 when the score's bonus stage is 1.
  std::int32_t m_inStage = 0;
  /// Answer: the stage value.
  std::int32_t m_stage = 0;
};

class Tav_EventQueryVellCount final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryVellCount, Event)
 public:
  /// Vells, accumulated by every handler.
  std::uint32_t m_count = 0;
  /// Bubble prizes of kind 5.
  std::uint32_t m_prizeCount = 0;
};

}  // namespace ORV
