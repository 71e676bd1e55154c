#include "services/PlayerData.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "framework/files/persistence/ByteHelpers.h"
#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"
#include "services/ContentPacks.h"
#include "services/DataSlotMgr.h"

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

namespace {
[[maybe_unused]] const bool s_progressReady = (PlayerData::resetProgressTable(), true);
}  // namespace

const std::array<LevelInfo, PlayerData::kLevelCount + 1>& PlayerData::levelInfos() {
  static const std::array<LevelInfo, kLevelCount + 1> table = makeLevelInfos();
  return table;
}

const LevelInfo& PlayerData::levelInfo(int index) {
  return levelInfos()[static_cast<std::size_t>(isLevelIndex(index) ? index : kHubLevel)];
}

int PlayerData::findLevelIndexByScenePath(const std::string& path) {
  for (int index = 0; index < kLevelCount; ++index) {
    if (levelInfos()[static_cast<std::size_t>(index)].scenePath == path) return index;
  }
  return -1;
}

void PlayerData::resetProgressTable() {
  for (int index = 0; index < kLevelCount; ++index) {
    progress[static_cast<std::size_t>(index)] = LevelProgress{};
    progress[static_cast<std::size_t>(index)].m_bLocked = index % 10 != 0;
  }
}

int PlayerData::perfectedLevelCount(int world) {
  if (world < 0 || world >= kWorldCount) return 0;
  int count = 0;
  for (int index = world * 10; index < world * 10 + 9; ++index) {
    if (progress[static_cast<std::size_t>(index)].m_iBestVells >= 100) ++count;
  }
  return count;
}

namespace {

/// Opens the boss level of level's world once five of its levels are perfected;
/// true when it was opened now.
bool openBossLevel(int level) {
  const int world = level / 10;
  LevelProgress& boss = PlayerData::progress[static_cast<std::size_t>(world * 10 + 9)];
  if (!boss.m_bLocked || PlayerData::perfectedLevelCount(world) < PlayerData::kBossOpeningCount) return false;
  boss.m_bLocked = false;
  return true;
}

}  // namespace

bool PlayerData::recordLevelResult(int level) {
  levelResults.flags = 0;
  levelResults.toothFlag = 0;
  if (level < 0 || level >= kLevelCount) return false;
  LevelProgress& entry = progress[static_cast<std::size_t>(level)];
  const int32_t vells = std::clamp(levelResults.counter, 0, 100);
  const int64_t time = levelResults.levelTimeMs;
  const bool isBoss = level % 10 == 9;
  // a boss level gives its tooth on its first finish, the others on their first 100 Vells
  const bool tooth = isBoss ? entry.m_iBestTime <= 0 : (vells >= 100 && entry.m_iBestVells < 100);
  // only a boss level keeps a time; a time of 0 is no finish (the chrono counts every frame)
  bool improved = false;
  if (isBoss && time > 0 && (entry.m_iBestTime <= 0 || time < entry.m_iBestTime)) {
    entry.m_iBestTime = time;
    improved = true;
  }
  if (vells > entry.m_iBestVells) {
    entry.m_iBestVells = vells;
    improved = true;
  }
  if (improved) levelResults.flags |= kNewRecord;
  if (tooth) levelResults.flags |= kToothEarned;
  levelResults.toothFlag = tooth ? 1 : 0;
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
  levelResults.levelTimeMs = 0;
  levelResults.counter = 0;
  resetProgressTable();
  int32_t size = 0;
  const std::unique_ptr<uint8_t[]> record = slots->loadSlot(s_iCurrentSlot, size, kRecordSize);
  if (!record) {
    resetProgress();
    return 1;
  }
  int32_t pos = 0;
  const int version = Vesk::readUInt16LE(record.get(), &pos);
  if (version != kRecordVersion) {
    // records of other versions are not converted: a new game until the next save
    if (size > 0)
      Platform::logLine("SLOTS", "slot %d: record version %d, not %d: new game", s_iCurrentSlot, version,
                        kRecordVersion);
    resetProgress();
    return 1;
  }
  bool changed = false;
  for (LevelProgress& level : progress) {
    // the buffer holds kRecordSize bytes (zeros after the data); a level is read when more
    // than two bytes of the data lie at or after its start, otherwise the record is short
    if (pos < size - 2) {
      level.m_bLocked = Vesk::readByte(record.get(), &pos) != 0;
      // damaged values are kept within what the game can record
      level.m_iBestVells = std::min<int32_t>(Vesk::readUInt16LE(record.get(), &pos), 100);
      level.m_iBestTime = std::max<int32_t>(Vesk::readInt32LE(record.get(), &pos), 0);
    } else {
      level = LevelProgress{};
      changed = true;
    }
  }
  for (int index = 0; index < kLevelCount; index += 10) {
    LevelProgress& first = progress[static_cast<std::size_t>(index)];
    if (first.m_bLocked) changed = true;
    first.m_bLocked = false;
  }
  if (changed) saveProgress();
  return 1;
}

int PlayerData::reloadProgress() { return loadProgress(); }

void PlayerData::resetProgress() {
  s_iCurrentLevelIdx = kHubLevel;
  s_iNextLevelIdx = kHubLevel;
  levelResults.levelTimeMs = 0;
  levelResults.counter = 0;
  resetProgressTable();
}

void PlayerData::saveProgress() {
  Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton();
  if (slots == nullptr) {
    Platform::logLine("SLOTS", "no data-slot manager: progress not saved");
    return;
  }
  std::array<uint8_t, kRecordSize> record{};
  int32_t pos = 0;
  Vesk::writeUInt16LE(record.data(), &pos, kRecordVersion);
  for (const LevelProgress& level : progress) {
    Vesk::writeByte(record.data(), &pos, level.m_bLocked ? 1 : 0);
    Vesk::writeUInt16LE(record.data(), &pos, static_cast<uint32_t>(level.m_iBestVells));
    // the record keeps the low 32 bits of the time
    Vesk::writeInt32LE(record.data(), &pos, static_cast<int32_t>(level.m_iBestTime));
  }
  slots->saveSlot(s_iCurrentSlot, record.data(), kRecordSize);
}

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
    s_bFirstSecondaryFlag = 1;
    s_bSecondSecondaryFlag = 1;
    s_bPromoPageNotVisited = 1;
    saveSecondarySave();
    return false;
  }
  // a short file: the flags it lacks are clear
  const int32_t count = std::clamp(size, 0, kSecondarySaveSize);
  uint8_t* const flags[kSecondarySaveSize] = {&s_bFirstSecondaryFlag, &s_bSecondSecondaryFlag,
                                              &s_bPromoPageNotVisited};
  for (int32_t i = 0; i < kSecondarySaveSize; ++i) *flags[i] = i < count && bytes[i] != 0 ? 1 : 0;
  Vesk::PersistentMgr::freeData(bytes);
  return true;
}

void PlayerData::saveSecondarySave() {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) {
    Platform::logLine("SLOTS", "no persistent-file manager: %s not saved", kSecondarySaveName);
    return;
  }
  const uint8_t bytes[kSecondarySaveSize] = {static_cast<uint8_t>(s_bFirstSecondaryFlag != 0),
                                             static_cast<uint8_t>(s_bSecondSecondaryFlag != 0),
                                             static_cast<uint8_t>(s_bPromoPageNotVisited != 0)};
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
