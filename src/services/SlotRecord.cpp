/*
 * Turns the bytes of a save slot into per-level progress and back. read fills the whole array
 * whatever the input, and write lays the fields out in the order read takes them. openFirstLevels
 * is a separate step, run after read by a caller that needs the worlds' first levels open.
 */
#include "services/SlotRecord.h"

#include <algorithm>

#include "framework/files/persistence/ByteHelpers.h"

namespace SlotRecord {

Levels defaults() {
  Levels levels{};
  // A world is ten levels: 0, 10 and so on up to 60 stay open, while 11 % 10 = 1 locks level 11.
  for (std::int32_t k = 0; k < kLevelCount; ++k) levels[static_cast<std::size_t>(k)].m_bLocked = k % 10 != 0;
  return levels;
}

ReadResult read(const std::uint8_t* bytes, std::int32_t length, Levels& levels) {
  levels = defaults();
  if (bytes == nullptr) return ReadResult::Complete;
  if (length < 2) return ReadResult::OtherVersion;
  std::int32_t pos = 0;
  if (Vesk::readUInt16LE(bytes, &pos) != kVersion) return ReadResult::OtherVersion;
  ReadResult result = ReadResult::Complete;
  for (LevelProgress& level : levels) {
    // all seven bytes of the entry inside the data, or the level is missing
    if (pos > length - kEntrySize) {
      // pos does not advance here, so the later levels end up here too. With length 20 the limit
      // is 13: levels 0 and 1 (pos 2 and 9) are read, level 2 (pos 16) is not.
      level = LevelProgress{};
      result = ReadResult::Short;
      continue;
    }
    level.m_bLocked = Vesk::readByte(bytes, &pos) != 0;
    // damaged values are kept within what the game can record
    level.m_iBestVells = std::min<std::int32_t>(Vesk::readUInt16LE(bytes, &pos), 100);
    level.m_iBestTime = std::max<std::int32_t>(Vesk::readInt32LE(bytes, &pos), 0);
  }
  return result;
}

bool openFirstLevels(Levels& levels) {
  bool changed = false;
  for (std::int32_t k = 0; k < kLevelCount; k += 10) {
    LevelProgress& first = levels[static_cast<std::size_t>(k)];
    changed = changed || first.m_bLocked;
    first.m_bLocked = false;
  }
  return changed;
}

Bytes write(const Levels& levels) {
  // Zero-filled first: the levels end at 2 + 70 * 7 = 492, so the spare byte keeps its 0.
  Bytes record{};
  std::int32_t pos = 0;
  Vesk::writeUInt16LE(record.data(), &pos, kVersion);
  for (const LevelProgress& level : levels) {
    Vesk::writeByte(record.data(), &pos, level.m_bLocked ? 1 : 0);
    Vesk::writeUInt16LE(record.data(), &pos, static_cast<std::uint32_t>(level.m_iBestVells));
    // the record keeps the low 32 bits of the time
    Vesk::writeInt32LE(record.data(), &pos, static_cast<std::int32_t>(level.m_iBestTime));
  }
  return record;
}

}  // namespace SlotRecord
