#include "engine/tween/TweenMetronome.h"

#include <cmath>

#include "engine/sound/MetronomeManager.h"

namespace ORV {

float tweenMetronomePhase(std::uint32_t index, float offset, float rate) {
  const MetronomeManager* manager = MetronomeManager::instance();
  // a set of no duration has no rate: it stands at its start
  if (manager == nullptr || !std::isfinite(rate)) return 0.0f;
  // the metronome index comes from data: one past the last reads metronome 0
  if (index >= MetronomeManager::kMetronomeCount) index = 0;
  return manager->getPhase(index, false, offset, rate);
}

}  // namespace ORV
