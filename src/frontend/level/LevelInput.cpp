/*
 * Empty defaults, so an implementer overrides just the level calls it needs to hear.
 */
#include "frontend/level/LevelInput.h"

void LevelInput::resetForLevel(const LevelInfo&) {}

void LevelInput::stopRunning() {}

void LevelInput::stopAutoRun() {}

void LevelInput::setRunDirection(int32_t, int64_t, int32_t) {}

void LevelInput::setHoldState(int32_t, bool, bool) {}
