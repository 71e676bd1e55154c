#pragma once
// Edits of one level's progress for tests that set up what a player has reached:
// each changes one field of the entry and keeps the others.

#include <cstdint>

#include "services/PlayerData.h"

namespace TestSupport {

inline void setBestVells(PlayerData& progress, int level, int32_t vells) {
  LevelProgress entry = progress.levelProgress(level);
  entry.m_iBestVells = vells;
  progress.setLevelProgress(level, entry);
}

inline void setBestTime(PlayerData& progress, int level, int64_t timeMs) {
  LevelProgress entry = progress.levelProgress(level);
  entry.m_iBestTime = timeMs;
  progress.setLevelProgress(level, entry);
}

inline void setLocked(PlayerData& progress, int level, bool locked) {
  LevelProgress entry = progress.levelProgress(level);
  entry.m_bLocked = locked;
  progress.setLevelProgress(level, entry);
}

}  // namespace TestSupport
