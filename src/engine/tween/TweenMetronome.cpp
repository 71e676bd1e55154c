#include "engine/tween/TweenMetronome.h"

#include <cmath>

#include "engine/sound/MetronomeManager.h"

namespace ORV {

float tweenMetronomePhase(std::uint32_t index, float offset, float rate) {
  MetronomeManager* manager = MetronomeManager::instance();
  if (manager == nullptr || !std::isfinite(rate)) return 0.0f;
  if (index >= MetronomeManager::kMetronomeCount) index = 0;
  Metronome* metronome = &manager->get(index);
  if (!metronome->isRunning()) metronome = &manager->get(0);
  if (metronome->getBeatsPerBar() == 0 || !(metronome->getBeatsPerMinute() > 0.0f)) return 0.0f;
  const double bars = metronome->getBeatPosition() / double(metronome->getBeatsPerBar());
  // the whole bars are dropped in double before the rate is applied in f32
  const float p = float(std::fmod(bars * double(rate), 1.0));
  return std::fmod(p + offset, 1.0f);
}

}  // namespace ORV
