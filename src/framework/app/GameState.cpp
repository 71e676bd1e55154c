/*
 * Runs an optional root element behind two flags: start and stop set both, execute needs the
 * active one and paint the visible one.
 */
#include "framework/app/GameState.h"

#include <cstdio>

namespace Vesk {

void GameState::load() {
  if (m_root) m_root->load();
}

void GameState::release() {
  if (m_root) m_root->release();
}

std::string GameState::getResourceName() const {
  char text[48];
  std::snprintf(text, sizeof text, "GameState %p\n", static_cast<const void*>(this));
  return text;
}

void GameState::start() {
  setActive(true);
  setVisible(true);
  m_elapsedMs = 0;
  if (m_root) m_root->start();
}

void GameState::stop() {
  setActive(false);
  setVisible(false);
  if (m_root) m_root->stop();
}

int32_t GameState::execute(int64_t stepMs) {
  // -1 means stay, so a stopped state cannot cause a switch even when a next id is set.
  if (!isActive()) return -1;
  m_elapsedMs += stepMs;
  return update(stepMs);
}

void GameState::paint(Graphic* graphic) {
  if (isVisible() && m_root) m_root->paint(graphic);
}

int32_t GameState::update(int64_t stepMs) {
  // Run first, so a next id set during this call counts in the same step.
  if (m_root) m_root->execute(stepMs);
  return m_nextStateId;
}

}  // namespace Vesk
