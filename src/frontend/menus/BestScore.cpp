/*
 * Each step polls the stamp after the label's own, deactivating the finished label.
 */
#include "frontend/menus/BestScore.h"

void BestScore::start() {
  TextLabel::start();
  setEffect(&m_fx);
}

int32_t BestScore::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  TextLabel::execute(stepMs);
  if (m_fx.isFinished()) setActive(false);
  return -1;
}
