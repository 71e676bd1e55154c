#include "services/PlayerData.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"
#include "services/ContentPacks.h"
#include "services/DataSlotMgr.h"
#include "services/ScoreManager.h"

PlayerData::PlayerData() : m_levels(builtInLevelInfos()) { resetProgressTable(); }

// ---- the level table ---------------------------------------------------------------------

const LevelInfo& PlayerData::levelInfo(int index) const {
  return m_levels[static_cast<std::size_t>(index >= 0 && index < LevelInfo::kTableSize ? index : kHubLevel)];
}

void PlayerData::assignLevelDefinition(int index, const LevelInfo& definition) {
  if (index >= 0 && index < LevelInfo::kTableSize) entry(index).assignDefinition(definition);
}

int PlayerData::findLevelByName(const std::string& name) const {
  for (int index = 0; index < kLevelCount; ++index) {
    if (entry(index).m_sName == name) return index;
  }
  return -1;
}

// ---- progress ------------------------------------------------------------------------------

LevelProgress PlayerData::levelProgress(int level) const {
  const LevelInfo& info = entry(level >= 0 && level < kLevelCount ? level : 0);
  return {info.m_bLocked, info.m_iBestVells, info.m_iBestTime};
}

void PlayerData::setLevelProgress(int level, const LevelProgress& progress) {
  if (level < 0 || level >= kLevelCount) return;
  LevelInfo& info = entry(level);
  info.m_bLocked = progress.m_bLocked;
  info.m_iBestVells = progress.m_iBestVells;
  info.m_iBestTime = progress.m_iBestTime;
}

bool PlayerData::unlockLevel(int level) {
  if (level < 0 || level >= kLevelCount) return false;
  const bool wasLocked = entry(level).m_bLocked;
  entry(level).m_bLocked = false;
  return wasLocked;
}

int64_t PlayerData::totalBestVells() const {
  int64_t total = 0;
  for (int level = 0; level < kLevelCount; ++level) total += entry(level).m_iBestVells;
  return total;
}

SlotRecord::Levels PlayerData::progressTable() const {
  SlotRecord::Levels levels;
  for (int level = 0; level < kLevelCount; ++level)
    levels[static_cast<std::size_t>(level)] = levelProgress(level);
  return levels;
}

void PlayerData::setProgressTable(const SlotRecord::Levels& levels) {
  for (int level = 0; level < kLevelCount; ++level)
    setLevelProgress(level, levels[static_cast<std::size_t>(level)]);
}

void PlayerData::resetProgressTable() { setProgressTable(SlotRecord::defaults()); }

int PlayerData::perfectedLevelCount(int world) const {
  if (world < 0 || world >= kWorldCount) return 0;
  int count = 0;
  for (int index = world * 10; index < world * 10 + 9; ++index) {
    if (entry(index).m_iBestVells >= 100) ++count;
  }
  return count;
}

bool PlayerData::openBossLevel(int level) {
  const int world = level / 10;
  LevelInfo& boss = entry(world * 10 + 9);
  if (!boss.m_bLocked || perfectedLevelCount(world) < kBossOpeningCount) return false;
  boss.m_bLocked = false;
  return true;
}

bool PlayerData::recordLevelResult(int level) {
  m_levelResults.flags = 0;
  m_levelResults.toothFlag = 0;
  if (level < 0 || level >= kLevelCount) return false;
  LevelInfo& stored = entry(level);
  const int32_t vells = std::clamp(m_levelResults.counter, 0, 100);
  const int64_t time = m_levelResults.levelTimeMs;
  const bool isBoss = level % 10 == 9;
  // a boss level gives its tooth on its first finish, the others on their first 100 Vells
  const bool tooth = isBoss ? stored.m_iBestTime <= 0 : (vells >= 100 && stored.m_iBestVells < 100);
  // only a boss level keeps a time; a time of 0 is no finish (the chrono counts every frame)
  bool improved = false;
  if (isBoss && time > 0 && (stored.m_iBestTime <= 0 || time < stored.m_iBestTime)) {
    stored.m_iBestTime = time;
    improved = true;
    // the board of the level's world keeps hundredths of a second
    if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance())
      scores->reportScore(static_cast<int32_t>(time / 10), level / 10);
  }
  if (vells > stored.m_iBestVells) {
    stored.m_iBestVells = vells;
    improved = true;
  }
  if (improved) m_levelResults.flags |= kNewRecord;
  if (tooth) m_levelResults.flags |= kToothEarned;
  m_levelResults.toothFlag = tooth ? 1 : 0;
  const bool bossOpened = openBossLevel(level);
  if (!improved && !bossOpened) return false;
  // a slot that could not be written is no saved result: the caller may try again
  return saveProgress();
}

// ---- saved progress ------------------------------------------------------------------

int PlayerData::loadProgress() {
  Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton();
  // no slot storage on this run: the progress in memory is all there is
  if (slots == nullptr) return 1;
  m_levelResults.levelTimeMs = 0;
  m_levelResults.counter = 0;
  resetProgressTable();
  int32_t size = 0;
  // one byte past the record tells a slot that goes on after it (a tail no record of the game has)
  const std::unique_ptr<uint8_t[]> record = slots->loadSlot(m_currentSlot, size, kRecordSize + 1);
  const uint32_t slotBit = m_currentSlot >= 0 && m_currentSlot < 32 ? 1u << m_currentSlot : 0u;
  m_unreadableSlots &= ~slotBit;
  if (!record) {
    resetProgress();
    return 1;
  }
  // the buffer holds kRecordSize + 1 bytes (zeros after the data); only the data counts
  SlotRecord::Levels levels;
  const SlotRecord::ReadResult read =
      SlotRecord::read(record.get(), std::clamp(size, 0, kRecordSize), levels);
  // a slot that goes on past its record is not whole either: the next save would write the
  // record alone, so the whole slot, tail and all, goes aside first
  const bool hasTail = size > kRecordSize;
  if (read == SlotRecord::ReadResult::OtherVersion) {
    // records of other versions are not converted: a new game until the next save
    if (size > 0) {
      const std::string length = hasTail ? "more than " + std::to_string(kRecordSize) : std::to_string(size);
      Platform::logLine("SLOTS", "slot %d: a record of %s bytes that is not of version %d: new game",
                        m_currentSlot, length.c_str(), kRecordVersion);
      // one flipped bit must not cost the player the slot: the first save keeps the record aside
      // (a new slot's zeros hold nothing to keep)
      if (hasTail || std::any_of(record.get(), record.get() + size, [](uint8_t byte) { return byte != 0; }))
        m_unreadableSlots |= slotBit;
    }
    resetProgress();
    return 1;
  }
  if (hasTail) {
    // its head is a whole record of this version: the player's progress, kept in play
    Platform::logLine(
        "SLOTS",
        "slot %d: the record goes on past its %d bytes: its progress is loaded, and the whole slot "
        "is kept aside before it is saved over",
        m_currentSlot, kRecordSize);
    m_unreadableSlots |= slotBit;
  }
  const bool opened = SlotRecord::openFirstLevels(levels);
  setProgressTable(levels);
  if (read == SlotRecord::ReadResult::Short || opened) saveProgress();
  return 1;
}

int PlayerData::reloadProgress() { return loadProgress(); }

void PlayerData::resetProgress() {
  m_currentLevelIdx = kHubLevel;
  m_nextLevelIdx = kHubLevel;
  m_levelResults.levelTimeMs = 0;
  m_levelResults.counter = 0;
  resetProgressTable();
}

bool PlayerData::saveProgress() {
  Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton();
  if (slots == nullptr) {
    Platform::logLine("SLOTS", "no data-slot manager: progress not saved");
    return false;
  }
  const uint32_t slotBit = m_currentSlot >= 0 && m_currentSlot < 32 ? 1u << m_currentSlot : 0u;
  if ((m_unreadableSlots & slotBit) != 0) {
    // what cannot be kept is not saved over: the slot stays as it is (the keep's log line says
    // why) and the next save tries the keep again
    if (!slots->keepUnreadableSlot(m_currentSlot)) return false;
    m_unreadableSlots &= ~slotBit;
  }
  const SlotRecord::Bytes record = SlotRecord::write(progressTable());
  return slots->saveSlot(m_currentSlot, record.data(), kRecordSize);
}

// ---- secondary save flags -------------------------------------------------------------

bool PlayerData::loadSecondarySave() {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return false;
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  const Platform::DataError error = files->loadFile(kSecondarySaveName, &bytes, &size, kSecondarySaveSize,
                                                    Vesk::PersistentMgr::kDocumentsFolder);
  if (error || bytes == nullptr) {
    Vesk::PersistentMgr::freeData(bytes);
    if (error && !error.isMissing()) {
      // an existing file that cannot be read is not overwritten with the defaults
      Platform::logLine("SLOTS", "cannot read %s: %s", kSecondarySaveName, error.message().c_str());
      return false;
    }
    // the message as the game has always printed it
    std::printf("No data in file \"%s\". Saving empy file.\n", kSecondarySaveName);
    std::fflush(stdout);
    m_secondaryFlags.fill(true);
    saveSecondarySave();
    return false;
  }
  // a short file: the flags it lacks are clear
  const int32_t count = std::clamp(size, 0, kSecondarySaveSize);
  for (int32_t i = 0; i < kSecondarySaveSize; ++i)
    m_secondaryFlags[static_cast<std::size_t>(i)] = i < count && bytes[i] != 0;
  Vesk::PersistentMgr::freeData(bytes);
  return true;
}

void PlayerData::saveSecondarySave() const {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) {
    Platform::logLine("SLOTS", "no persistent-file manager: %s not saved", kSecondarySaveName);
    return;
  }
  uint8_t bytes[kSecondarySaveSize] = {};
  for (int32_t i = 0; i < kSecondarySaveSize; ++i)
    bytes[i] = m_secondaryFlags[static_cast<std::size_t>(i)] ? 1 : 0;
  // the persistent manager writes a temporary file renamed over the old one, and logs a failure
  files->saveFile(kSecondarySaveName, bytes, kSecondarySaveSize, Vesk::PersistentMgr::kDocumentsFolder, true);
}

bool PlayerData::isWorldContentAvailable(int world) {
  switch (world) {
    case 0:
    case 1:
    case 2:
    case 3:
      return true;
    case 4:
      return hasOkMarker("200.0.1b/dlc_1.zip");
    case 5:
      return hasOkMarker("200.0.6a/dlc_w6.zip") || hasOkMarker("200.0.6b/dlc_w6_complement.zip");
    case 6:
      return hasOkMarker("200.0.7a/dlc_w7.zip") || hasOkMarker("200.0.7b/dlc_w7_complement.zip");
    default:
      return false;
  }
}
