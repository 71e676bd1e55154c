/*
 * Builds the game's achievement and leaderboard table once, in the constructor, and then only
 * answers lookups by place. Four row lists feed one running id, so a row's position decides its
 * place in the table and its title key. The table owns the objects; lookups lend plain pointers
 * that are valid while the table lives.
 */
#include "services/GameAchievementsAndLeaderboards.h"

#include <string>

#include "services/Achievement.h"

namespace {

std::string gameCenterId(const char* suffix) {
  return std::string(TavrinAchievementsAndLeaderboards::kGameCenterPrefix) + suffix;
}

// Ids count from 0 and title keys from 1: id 0 gives "STR_ACHIEVEMENT_1", id 16 gives
// "STR_ACHIEVEMENT_17".
std::string titleKey(int32_t id) { return "STR_ACHIEVEMENT_" + std::to_string(id + 1); }

}  // namespace

TavrinAchievementsAndLeaderboards::TavrinAchievementsAndLeaderboards() {
  // For most lists target is the count to reach; for the teeth rows it selects the world instead.
  struct Row {
    const char* suffix;
    int32_t target;
  };
  // 0-4: best Vells of every level added up
  static constexpr Row kVells[] = {
      {"vells100", 100}, {"vells500", 500}, {"vells1000", 1000}, {"vells2000", 2000}, {"vells3600", 3600}};
  // 5-8: Vells of finished levels in a row, broken by event 2
  static constexpr Row kOneRun[] = {{"onerun.500vells", 500},
                                    {"onerun.1000vells", 1000},
                                    {"onerun.2000vells", 2000},
                                    {"onerun.3600vells", 3600}};
  // 9-13: teeth of worlds 0-3, then of all worlds
  static constexpr Row kTeeth[] = {{"allteeth.world1", 0},
                                   {"allteeth.world2", 1},
                                   {"allteeth.world3", 2},
                                   {"allteeth.world4", 3},
                                   {"allteeth.allworlds", DeathToothCollectAchievement::kAllWorlds}};
  // 14-16: replays and deaths since another level started, reset by event 1
  static constexpr Row kStubborn[] = {
      {"stupid.retry10times", 10}, {"stupid.retry20times", 20}, {"stupid.die20times", 20}};

  // Runs on through the four loops: 5 + 4 + 5 + 3 rows fill places 0 to 16, and 17 to 19 stay
  // null. Inserting a row in an early list shifts the later ids, which would break kOneRunFirst,
  // kRetry10 and the other fixed indices as well as the title keys.
  int32_t id = 0;
  for (const Row& row : kVells) {
    m_achievements[id] =
        std::make_unique<VellsCollectAchievement>(id, gameCenterId(row.suffix), titleKey(id), row.target);
    ++id;
  }
  for (const Row& row : kOneRun) {
    m_achievements[id] = std::make_unique<Vesk::CounterAchievement>(
        id, gameCenterId(row.suffix), titleKey(id), row.target, kEventRunBroken);
    ++id;
  }
  for (const Row& row : kTeeth) {
    m_achievements[id] = std::make_unique<DeathToothCollectAchievement>(id, gameCenterId(row.suffix),
                                                                        titleKey(id), row.target);
    ++id;
  }
  for (const Row& row : kStubborn) {
    m_achievements[id] = std::make_unique<Vesk::CounterAchievement>(
        id, gameCenterId(row.suffix), titleKey(id), row.target, kEventOtherLevel);
    ++id;
  }
  // Board 0 gets the suffix "level1_1" and board 6 "level7_1". The temporary string behind c_str
  // lives until the whole statement ends, so gameCenterId can still read it.
  for (int32_t board = 0; board < kLeaderboardCount; ++board) {
    m_leaderboards[board] = std::make_unique<Vesk::Leaderboard>(
        Vesk::Leaderboard{board, gameCenterId(("level" + std::to_string(board + 1) + "_1").c_str())});
  }
}

TavrinAchievementsAndLeaderboards::~TavrinAchievementsAndLeaderboards() = default;

Vesk::Achievement* TavrinAchievementsAndLeaderboards::getAchievement(int32_t index) const {
  // The range is checked while the index is signed, since -1 cast to size_t would become a huge
  // place. Index 17 passes and yields null from its empty place.
  if (index < 0 || index >= kAchievementPlaces) return nullptr;
  return m_achievements[static_cast<std::size_t>(index)].get();
}

Vesk::Leaderboard* TavrinAchievementsAndLeaderboards::getLeaderboard(int32_t index) const {
  if (index < 0 || index >= kLeaderboardCount) return nullptr;
  return m_leaderboards[static_cast<std::size_t>(index)].get();
}
