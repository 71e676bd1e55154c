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
