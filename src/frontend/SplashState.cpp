/*
 * Leaves the splash by counting updates; the elapsed time plays no part.
 */
#include "frontend/SplashState.h"

#include "frontend/IdleState.h"

int32_t SplashState::update(int64_t stepMs) {
  ++m_updates;
  return m_updates >= 2 ? IdleState::kId : -1;
}
