#include "services/PlayerData.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"
#include "services/ContentPacks.h"
#include "services/DataSlotMgr.h"
#include "services/ScoreManager.h"

namespace {

std::array<LevelInfo, PlayerData::kLevelCount + 1> makeLevelInfos() {
  std::array<LevelInfo, PlayerData::kLevelCount + 1> table;
  for (int index = 0; index < PlayerData::kLevelCount; ++index) {
    LevelInfo& level = table[static_cast<std::size_t>(index)];
    const int world = index / 10 + 1;
    const int number = index % 10 + 1;
    level.m_sName = "STR_LEVEL_NAME_W" + std::to_string(world) + "_L" + std::to_string(number);
    level.scenePath = "vesk/world" + std::to_string(world) + "/w" + std::to_string(world) + "_l" +
                      std::to_string(number) + ".isc";
    level.levelKind = 3;
    level.firstColour = {110, 199, 255, 255};
  }
  LevelInfo& hub = table[PlayerData::kHubLevel];
  hub.m_sName = "STR_LEVEL_NAME_HUB";
  hub.scenePath = "vesk/final/accueil.isc";
  // the hub runs right by itself and grants punching: its HUD shows every hint
  hub.levelKind = 3;
  hub.powerUpMask = 4;
  hub.firstColour = {110, 199, 255, 255};
  return table;
}

}  // namespace

PlayerData::PlayerData() : m_levels(makeLevelInfos()) { resetProgressTable(); }

// ---- the level table ---------------------------------------------------------------------

const LevelInfo& PlayerData::levelInfo(int index) const {
  return m_levels[static_cast<std::size_t>(isLevelIndex(index) ? index : kHubLevel)];
}

void PlayerData::setLevelInfo(int index, LevelInfo info) {
  if (isLevelIndex(index)) m_levels[static_cast<std::size_t>(index)] = std::move(info);
}

int PlayerData::findLevelIndexByScenePath(const std::string& path) const {
  for (int index = 0; index < kLevelCount; ++index) {
    if (m_levels[static_cast<std::size_t>(index)].scenePath == path) return index;
  }
  return -1;
}

// ---- progress ------------------------------------------------------------------------------

const LevelProgress& PlayerData::levelProgress(int level) const {
  return m_progress[static_cast<std::size_t>(level >= 0 && level < kLevelCount ? level : 0)];
}

void PlayerData::setLevelProgress(int level, const LevelProgress& progress) {
  if (level >= 0 && level < kLevelCount) m_progress[static_cast<std::size_t>(level)] = progress;
}

bool PlayerData::unlockLevel(int level) {
  if (level < 0 || level >= kLevelCount) return false;
  LevelProgress& entry = m_progress[static_cast<std::size_t>(level)];
  const bool wasLocked = entry.m_bLocked;
  entry.m_bLocked = false;
  return wasLocked;
}

int64_t PlayerData::totalBestVells() const {
  int64_t total = 0;
  for (const LevelProgress& level : m_progress) total += level.m_iBestVells;
  return total;
}

void PlayerData::resetProgressTable() { m_progress = SlotRecord::defaults(); }

int PlayerData::perfectedLevelCount(int world) const {
  if (world < 0 || world >= kWorldCount) return 0;
  int count = 0;
  for (int index = world * 10; index < world * 10 + 9; ++index) {
    if (m_progress[static_cast<std::size_t>(index)].m_iBestVells >= 100) ++count;
  }
  return count;
}

bool PlayerData::openBossLevel(int level) {
  const int world = level / 10;
  LevelProgress& boss = m_progress[static_cast<std::size_t>(world * 10 + 9)];
  if (!boss.m_bLocked || perfectedLevelCount(world) < kBossOpeningCount) return false;
  boss.m_bLocked = false;
  return true;
}

bool PlayerData::recordLevelResult(int level) {
  m_levelResults.flags = 0;
  m_levelResults.toothFlag = 0;
  if (level < 0 || level >= kLevelCount) return false;
  LevelProgress& entry = m_progress[static_cast<std::size_t>(level)];
  const int32_t vells = std::clamp(m_levelResults.counter, 0, 100);
  const int64_t time = m_levelResults.levelTimeMs;
  const bool isBoss = level % 10 == 9;
  // a boss level gives its tooth on its first finish, the others on their first 100 Vells
  const bool tooth = isBoss ? entry.m_iBestTime <= 0 : (vells >= 100 && entry.m_iBestVells < 100);
  // only a boss level keeps a time; a time of 0 is no finish (the chrono counts every frame)
  bool improved = false;
  if (isBoss && time > 0 && (entry.m_iBestTime <= 0 || time < entry.m_iBestTime)) {
    entry.m_iBestTime = time;
    improved = true;
    // the board of the level's world keeps hundredths of a second
    if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance())
      scores->reportScore(static_cast<int32_t>(time / 10), level / 10);
  }
  if (vells > entry.m_iBestVells) {
    entry.m_iBestVells = vells;
    improved = true;
  }
  if (improved) m_levelResults.flags |= kNewRecord;
  if (tooth) m_levelResults.flags |= kToothEarned;
  m_levelResults.toothFlag = tooth ? 1 : 0;
  const bool bossOpened = openBossLevel(level);
  if (!improved && !bossOpened) return false;
  saveProgress();
  return true;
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
  const std::unique_ptr<uint8_t[]> record = slots->loadSlot(m_currentSlot, size, kRecordSize);
  if (!record) {
    resetProgress();
    return 1;
  }
  // the buffer holds kRecordSize bytes (zeros after the data); only the data counts
  SlotRecord::Levels levels;
  const SlotRecord::ReadResult read =
      SlotRecord::read(record.get(), std::clamp(size, 0, kRecordSize), levels);
  if (read == SlotRecord::ReadResult::OtherVersion) {
    // records of other versions are not converted: a new game until the next save
    if (size > 0)
      Platform::logLine("SLOTS", "slot %d: a record of %d bytes that is not of version %d: new game",
                        m_currentSlot, size, kRecordVersion);
    resetProgress();
    return 1;
  }
  const bool opened = SlotRecord::openFirstLevels(levels);
  m_progress = levels;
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

void PlayerData::saveProgress() const {
  Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton();
  if (slots == nullptr) {
    Platform::logLine("SLOTS", "no data-slot manager: progress not saved");
    return;
  }
  const SlotRecord::Bytes record = SlotRecord::write(m_progress);
  slots->saveSlot(m_currentSlot, record.data(), kRecordSize);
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
