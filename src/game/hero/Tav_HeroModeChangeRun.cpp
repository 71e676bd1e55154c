// The changes of the hero's movement mode in one run, in the order asked.

#include "game/hero/Tav_HeroModeChangeRun.h"

#include "platform/Log.h"

namespace ORV {

bool Tav_HeroModeChangeRun::ask(std::int32_t mode, bool forced, std::int32_t current) {
  const bool starts = !m_running;
  if (starts) {
    m_running = true;
    m_asked = 0;
    m_handed = 0;
    m_forced = false;
    m_dropLogged = false;
  }
  // the mode he will be in when this change's turn comes: asking for it again changes nothing, and
  // must not use up the room a real change needs
  const std::int32_t then = m_handed == m_asked ? current : m_modes[m_asked - 1];
  if (mode == then) {
    m_forced = m_forced || forced;
    return starts;
  }
  if (m_asked == kLongestRun) {
    // a share that asks for changes without end: the level goes on in the modes kept, and one line
    // a run says so
    if (!m_dropLogged) {
      Platform::logLine("HERO", "mode changes: more than %zu in one run; the change to mode %d is dropped",
                        kLongestRun, static_cast<int>(mode));
      m_dropLogged = true;
    }
    return starts;
  }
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
