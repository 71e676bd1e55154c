#pragma once
// SlotRecord: the progress record of one save slot, 493 bytes, little-endian,
// no checksum:
//
//   offset    size  field
//   0         2     version, 3
//   2 + 7k    1     level k (0 to 69): locked flag (any non-zero byte is locked)
//   3 + 7k    2     level k: best Vells
//   5 + 7k    4     level k: best time in ms (the low 32 bits)
//   492       1     spare, 0
//
// Progress loading (PlayerData) and the merge of two diverging copies of a slot
// (TavrinConflictSolver) read and write it through these functions only. The
// record is outside data: a level is read only when its seven bytes lie inside
// the data, and read values are kept within what the game records.

#include <array>
#include <cstdint>

/// What the player has reached in one level.
struct LevelProgress {
  bool m_bLocked = true;
  /// Best Vell count of an attempt, 0 to 100 (100: the level is perfected).
  std::int32_t m_iBestVells = 0;
  /// Best time in ms; 0 until the level was finished (boss levels).
  std::int64_t m_iBestTime = 0;
};

namespace SlotRecord {

constexpr std::int32_t kVersion = 3;
constexpr std::int32_t kSize = 493;
constexpr std::int32_t kLevelCount = 70;
constexpr std::int32_t kEntrySize = 7;

using Levels = std::array<LevelProgress, kLevelCount>;
using Bytes = std::array<std::uint8_t, kSize>;

enum class ReadResult {
  /// Every level was in the data.
  Complete,
  /// The data ended before the last level: the levels it lacks are locked with no bests.
  Short,
  /// Not a version-3 record (or under 2 bytes): every level has the default progress.
  OtherVersion,
};

/// A new game: every level locked but the first of each world, no bests.
Levels defaults();
/// Reads length bytes of a record into levels (which first take the defaults).
/// Null bytes read as a complete record of defaults. The first levels of the
/// worlds are left as read (see openFirstLevels).
ReadResult read(const std::uint8_t* bytes, std::int32_t length, Levels& levels);
/// Opens the first level of every world; true when one of them was locked.
bool openFirstLevels(Levels& levels);
/// The record of levels: version 3, the 70 levels, the spare byte 0.
Bytes write(const Levels& levels);

}  // namespace SlotRecord
