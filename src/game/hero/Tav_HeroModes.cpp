// The hero's movement modes; what a change brings is the parts' that own it.

#include "game/hero/Tav_HeroModes.h"

#include "game/hero/Tav_HeroStep.h"

namespace ORV {

Tav_HeroModes::Change Tav_HeroModes::change(std::int32_t mode) {
  if (mode == m_mode) return {};
  const Change change{true, m_mode, mode};
  m_previous = m_mode;
  m_mode = mode;
  m_timeInMode = 0.0f;
  return change;
}

void Tav_HeroModes::runClock(const Tav_HeroStep& step) { m_timeInMode += step.dt; }

}  // namespace ORV
