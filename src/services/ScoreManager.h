#pragma once
// ScoreManager: the front of achievements and leaderboards, one per process.
// IOSScoreManager is the score manager of this host. The game service it talks
// to elsewhere (player authentication, score and achievement reporting) does not
// exist on a desktop: start says so once in the log and the player stays not
// authenticated, so nothing is ever reported as sent.
//
// The application hands it the game's achievements table (owned from then on)
// and the shell the window over which its pages would be presented.

#include <memory>

namespace Platform {
class Window;
}

namespace Vesk {

class GameAchievementsAndLeaderboards;

class ScoreManager {
 public:
  /// Becomes the process-wide score manager; no table yet.
  ScoreManager();
  /// Deletes the table; clears the singleton when it is this manager.
  virtual ~ScoreManager();
  ScoreManager(const ScoreManager&) = delete;
  ScoreManager& operator=(const ScoreManager&) = delete;

  /// The score manager; stops the program ("singleton") when none exists.
  static ScoreManager* getSingleton();
  /// The score manager, or null.
  static ScoreManager* getInstance() { return s_instance; }

  virtual void start() {}
  virtual void pause() {}
  virtual void resume() {}
  /// Clears the player's achievements. No game service keeps any on this host:
  /// logs so, clears nothing and reports no success.
  void resetAchievements();
  /// Shows the game service's leaderboard of that board index over the game; nothing here.
  virtual void showLeaderboards(int /*board*/) {}
  /// Shows the game service's achievements over the game; nothing here.
  virtual void showAchievements() {}

  /// Takes the table (owned).
  void setTable(std::unique_ptr<GameAchievementsAndLeaderboards> table);
  GameAchievementsAndLeaderboards* getTable() const { return m_table.get(); }
  /// The window pages are presented over (not owned; null: none).
  void setPresentingWindow(Platform::Window* window) { m_presentingWindow = window; }
  Platform::Window* getPresentingWindow() const { return m_presentingWindow; }

 private:
  static inline ScoreManager* s_instance = nullptr;

  std::unique_ptr<GameAchievementsAndLeaderboards> m_table;
  Platform::Window* m_presentingWindow = nullptr;
};

}  // namespace Vesk

class IOSScoreManager final : public Vesk::ScoreManager {
 public:
  IOSScoreManager() = default;

  /// Without a game service: logged once; the player is not authenticated.
  void start() override;
  /// Without a game service there is no page to show: logged the first time, nothing shown.
  void showLeaderboards(int board) override;
  /// The same for the achievements.
  void showAchievements() override;
  bool isGameServiceAvailable() const { return false; }
  bool isAuthenticated() const { return false; }
  bool isStarted() const { return m_started; }

 private:
  bool m_started = false;
  bool m_leaderboardsRefused = false;
  bool m_achievementsRefused = false;
};
