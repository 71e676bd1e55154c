#pragma once
// Edits of one level's progress for tests that set up what a player has reached:
// each changes one field of the entry and keeps the others; and slot records
// built byte by byte.

#include <cstdint>
#include <vector>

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

/// The bytes of a version-3 slot record of a new game, with level entries set by the test.
struct SlotRecordBytes {
  SlotRecordBytes() {
    bytes[0] = 3;
    for (int k = 0; k < SlotRecord::kLevelCount; ++k) set(k, k % 10 != 0, 0, 0);
  }
  SlotRecordBytes& set(int level, std::uint8_t locked, std::uint16_t vells, std::int32_t timeMs) {
    std::uint8_t* entry = &bytes[static_cast<std::size_t>(2 + 7 * level)];
    entry[0] = locked;
    entry[1] = static_cast<std::uint8_t>(vells);
    entry[2] = static_cast<std::uint8_t>(vells >> 8);
    const auto time = static_cast<std::uint32_t>(timeMs);
    for (int i = 0; i < 4; ++i) entry[3 + i] = static_cast<std::uint8_t>(time >> (8 * i));
    return *this;
  }
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(SlotRecord::kSize, 0);
};

}  // namespace TestSupport
