#pragma once
// GameAchievementsAndLeaderboards: the table of a game's achievements and
// leaderboards, by place. The base has 20 achievement places and 40
// leaderboard places, all empty. TavrinAchievementsAndLeaderboards is the
// game's table: 20 achievement places (0 to 16 used, id = place) and 7
// leaderboards (the boss time of each world), built at construction and kept.
//
// The game feeds it through the score manager: event 1 (another level starts)
// resets the retry and death counters 14-16, event 2 (death, restart, quit) the
// one-run Vells counters 5-8; 14 and 15 count replays, 16 deaths, 5-8 the Vells
// of finished levels; the results screen then unlocks whatever is complete.

#include <array>
#include <cstdint>
#include <memory>

namespace Vesk {

class Achievement;
struct Leaderboard;

class GameAchievementsAndLeaderboards {
 public:
  GameAchievementsAndLeaderboards() = default;
  virtual ~GameAchievementsAndLeaderboards() = default;
  GameAchievementsAndLeaderboards(const GameAchievementsAndLeaderboards&) = delete;
  GameAchievementsAndLeaderboards& operator=(const GameAchievementsAndLeaderboards&) = delete;

  virtual int32_t getAchievementCount() const { return 20; }
  /// The achievement at a place, or null.
  virtual Achievement* getAchievement(int32_t /*index*/) const { return nullptr; }
  virtual int32_t getLeaderboardCount() const { return 40; }
  /// The leaderboard at a place, or null.
  virtual Leaderboard* getLeaderboard(int32_t /*index*/) const { return nullptr; }
};

}  // namespace Vesk

class TavrinAchievementsAndLeaderboards final : public Vesk::GameAchievementsAndLeaderboards {
 public:
  static constexpr int32_t kAchievementPlaces = 20;
  static constexpr int32_t kLeaderboardCount = 7;
  /// Prefix of every game-service identifier of the table.
  static constexpr const char* kGameCenterPrefix = "net.vesk.tavrin.";

  // Achievement indices the game feeds.
  static constexpr int32_t kOneRunFirst = 5;
  static constexpr int32_t kOneRunLast = 8;
  static constexpr int32_t kRetry10 = 14;
  static constexpr int32_t kRetry20 = 15;
  static constexpr int32_t kDeaths20 = 16;
  // Game events.
  static constexpr int32_t kEventOtherLevel = 1;
  static constexpr int32_t kEventRunBroken = 2;

  /// Builds the 17 achievements and the 7 leaderboards.
  TavrinAchievementsAndLeaderboards();
  ~TavrinAchievementsAndLeaderboards() override;

  int32_t getAchievementCount() const override { return kAchievementPlaces; }
  /// The achievement at a place 0 to 19, or null (17 to 19 and outside).
  Vesk::Achievement* getAchievement(int32_t index) const override;
  int32_t getLeaderboardCount() const override { return kLeaderboardCount; }
  /// The leaderboard 0 to 6, or null.
  Vesk::Leaderboard* getLeaderboard(int32_t index) const override;

 private:
  std::array<std::unique_ptr<Vesk::Achievement>, kAchievementPlaces> m_achievements;
  std::array<std::unique_ptr<Vesk::Leaderboard>, kLeaderboardCount> m_leaderboards;
};
