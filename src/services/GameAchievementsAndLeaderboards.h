#pragma once
// GameAchievementsAndLeaderboards: the table of a game's achievements and
// leaderboards, by place. The base has 20 achievement places and 40
// leaderboard places, all empty. TavrinAchievementsAndLeaderboards is the
// game's table: 20 achievement places (17 used) and 7 leaderboards.
//
// The achievement and leaderboard objects are not built on this host yet: every
// place of the game's table is empty until they are.

#include <cstdint>

namespace Vesk {

class Achievement;
class Leaderboard;

class GameAchievementsAndLeaderboards {
 public:
  GameAchievementsAndLeaderboards() = default;
  virtual ~GameAchievementsAndLeaderboards() = default;
  GameAchievementsAndLeaderboards(const GameAchievementsAndLeaderboards&) = delete;
  GameAchievementsAndLeaderboards& operator=(const GameAchievementsAndLeaderboards&) = delete;

  virtual int32_t getAchievementCount() const { return 20; }
  /// The achievement at a place, or null.
  virtual Achievement* getAchievement(int32_t index) const { return nullptr; }
  virtual int32_t getLeaderboardCount() const { return 40; }
  /// The leaderboard at a place, or null.
  virtual Leaderboard* getLeaderboard(int32_t index) const { return nullptr; }
};

}  // namespace Vesk

class TavrinAchievementsAndLeaderboards final : public Vesk::GameAchievementsAndLeaderboards {
 public:
  static constexpr int32_t kAchievementPlaces = 20;
  static constexpr int32_t kLeaderboardCount = 7;

  TavrinAchievementsAndLeaderboards() = default;

  int32_t getAchievementCount() const override { return kAchievementPlaces; }
  int32_t getLeaderboardCount() const override { return kLeaderboardCount; }
};
