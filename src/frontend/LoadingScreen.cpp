#include "frontend/LoadingScreen.h"

void LoadingScreen::start(Action action) {
  m_action = std::move(action);
  m_running = true;
}

void LoadingScreen::execute(std::int64_t /*stepMs*/) {
  if (!m_running) return;
  // the action may start the screen again (a level that fails restarts): stop first
  m_running = false;
  Action action = std::move(m_action);
  m_action = nullptr;
  if (action) {
    action();
  } else if (m_defaultAction) {
    m_defaultAction();
  }
}
