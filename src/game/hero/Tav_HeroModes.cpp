// The hero's movement modes; what a change brings is the parts' that listen to it.

#include "game/hero/Tav_HeroModes.h"

#include "game/hero/Tav_HeroStep.h"

namespace ORV {

void Tav_HeroModes::change(std::int32_t mode) {
  if (mode == m_mode) return;
  const std::int32_t previous = m_mode;
  m_previous = previous;
  m_mode = mode;
  m_timeInMode = 0.0f;
  for (Listener* listener : m_listeners) listener->onModeChanged(previous, mode);
}

void Tav_HeroModes::force(std::int32_t mode) {
  change(mode);
  m_previous = m_mode;
  for (Listener* listener : m_listeners) listener->onModeForced();
}

void Tav_HeroModes::runClock(const Tav_HeroStep& step) { m_timeInMode += step.dt; }

}  // namespace ORV
