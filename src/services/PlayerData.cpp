#include "services/PlayerData.h"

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

void PlayerData::recordLevelResult(int level) {
  levelResults.flags = 0;
  if (level < 0 || level >= kLevelCount) return;
  LevelProgress& entry = progress[static_cast<std::size_t>(level)];
  const int32_t vells =
      levelResults.counter < 0 ? 0 : (levelResults.counter > 100 ? 100 : levelResults.counter);
  const int64_t time = levelResults.levelTimeMs;
  bool improved = false;
  bool tooth = false;
  if (level % 10 == 9) {
    tooth = entry.m_iBestTime < 1;
    if (time > 0 && (entry.m_iBestTime < 1 || time < entry.m_iBestTime)) {
      entry.m_iBestTime = time;
      improved = true;
    }
  } else {
    tooth = vells >= 100 && entry.m_iBestVells < 100;
    if (vells > entry.m_iBestVells) {
      entry.m_iBestVells = vells;
      improved = true;
    }
    if (vells >= 100 && time > 0 && (entry.m_iBestTime < 1 || time < entry.m_iBestTime)) {
      entry.m_iBestTime = time;
      improved = true;
    }
  }
  if (improved) levelResults.flags |= kNewRecord;
  if (tooth) levelResults.flags |= kToothEarned;
  levelResults.toothFlag = tooth ? 1 : 0;
  const int world = level / 10;
  if (perfectedLevelCount(world) >= kBossOpeningCount)
    progress[static_cast<std::size_t>(world * 10 + 9)].m_bLocked = false;
}
