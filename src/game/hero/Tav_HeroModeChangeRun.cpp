// The changes of the hero's movement mode in one run, in the order asked.

#include "game/hero/Tav_HeroModeChangeRun.h"

#include "framework/Assert.h"

namespace ORV {

bool Tav_HeroModeChangeRun::ask(std::int32_t mode, bool forced) {
  const bool starts = !m_running;
  if (starts) {
    m_running = true;
    m_asked = 0;
    m_handed = 0;
    m_forced = false;
  }
  VESK_ASSERT_TEXT(m_asked < kLongestRun, "a share of a change of mode asks for changes without end");
  m_modes[m_asked++] = mode;
  m_forced = m_forced || forced;
  return starts;
}

bool Tav_HeroModeChangeRun::next(std::int32_t& mode) {
  if (m_handed == m_asked) {
    m_running = false;
    return false;
  }
  mode = m_modes[m_handed++];
  return true;
}

}  // namespace ORV
