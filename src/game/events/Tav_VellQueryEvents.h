#pragma once
// Queries about Vells, answered in place (run-time only):
// Tav_EventQueryVellStage asks the score-Vell actor for its stage (the Vell
// music manager asks every update and stops its music in the normal stage);
// Tav_EventQueryVellCount collects the Vells and prizes the level's actors
// still hold (every answering handler adds to the counts).

#include <cstdint>

#include "engine/events/Event.h"

namespace ORV {

/// The score's Vell stages, by the numbers the stage query answers: while the red stage lasts,
/// ordinary Vells are worth more and are shown red.
enum class Tav_VellStage : std::int32_t { Normal = 0, Red = 1 };

class Tav_EventQueryVellStage final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryVellStage, Event)
 public:
  /// Answer: 1 during the red stage.
  std::int32_t m_inStage = 0;
  /// Answer: the stage's number (Tav_VellStage).
  std::int32_t m_stage = static_cast<std::int32_t>(Tav_VellStage::Normal);
};

class Tav_EventQueryVellCount final : public Event {
  ORV_DECLARE_EVENT(Tav_EventQueryVellCount, Event)
 public:
  /// Vells, accumulated by every handler.
  std::uint32_t m_count = 0;
  /// Bubble prizes that are collectibles (BubblePrizeRewardKind::Collectible).
  std::uint32_t m_prizeCount = 0;
};

}  // namespace ORV
