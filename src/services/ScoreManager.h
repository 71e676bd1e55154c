#pragma once
// ScoreManager: the front of achievements and leaderboards, one per process.
// IOSScoreManager is the score manager of this host. The game service it talks
// to elsewhere (player authentication, score and achievement reporting) does not
// exist on a desktop: start says so once in the log and the player stays not
// authenticated, so nothing is ever reported as sent.
//
// The application hands it the game's achievements table (owned from then on)
// and the shell the window over which its pages would be presented.
//
// The base keeps the achievement bookkeeping: the unlocked mask (bit id mod 32),
// the rating-prompt counter, and their file "Achievements" in the documents
// folder: 10 bytes, little-endian: version (u16, 1), mask (i32), counter (i32).
// A missing, short or foreign file loads as the defaults (mask 0, counter 5),
// which are written at once.

#include <cstdint>
#include <memory>

namespace Platform {
class Window;
}

class PlayerData;

namespace Vesk {

class Achievement;
class AchievementListener;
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

  static constexpr int32_t kFileVersion = 1;
  static constexpr int32_t kFileSize = 10;
  static constexpr int32_t kDefaultRatingCounter = 5;
  static constexpr const char* kFileName = "Achievements";

  /// Reads the mask and the counter; false (defaults written) when the file is
  /// missing, short or of another version.
  virtual bool loadAchievements();
  /// Loads the achievements; called on the application's first resume.
  virtual void start() { loadAchievements(); }
  virtual void pause() {}
  virtual void resume() {}
  /// Asks the player to rate the game; nothing here.
  virtual void promptForRating() {}
  /// Sets the achievement's bit and saves; the first time the bit is set it logs
  /// the unlock and tells the listener.
  virtual void unlockAchievement(Achievement* achievement);
  /// Whether a platform view covers the game (touches are then not the game's).
  virtual bool isOverlayShown() const { return false; }
  /// Reports a leaderboard score; nothing here (false).
  virtual bool reportScore(int32_t /*value*/, int32_t /*board*/) { return false; }

  /// The table's achievement at that index, when it exists, gets add(amount).
  void addToAchievement(int32_t index, int32_t amount);
  /// Every achievement of the table hears the game event.
  void notifyAchievements(int32_t event);
  /// Every achievement of the table unlocks when complete (judged on the player's progress).
  void checkAllAchievements(const PlayerData& progress);
  /// Writes the "Achievements" file.
  void saveAchievements();
  /// Mask 0, rating counter 5, saved.
  void resetAchievements();
  /// One counted level towards the rating prompt: the counter counts down to 0,
  /// then the prompt is asked once per run; 100 or more (answered yes) stops it.
  void checkWhetherPlayerHasRatedTheGame();

  void setListener(AchievementListener* listener) { m_listener = listener; }
  AchievementListener* getListener() const { return m_listener; }
  int32_t getUnlockedMask() const { return m_iUnlockedMask; }
  int32_t getRatingCounter() const { return m_iRatingCounter; }
  void setRatingCounter(int32_t counter) { m_iRatingCounter = counter; }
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
  AchievementListener* m_listener = nullptr;
  int32_t m_iRatingCounter = kDefaultRatingCounter;
  int32_t m_iUnlockedMask = 0;
  bool m_ratingAsked = false;
};

}  // namespace Vesk

class IOSScoreManager final : public Vesk::ScoreManager {
 public:
  IOSScoreManager() = default;

  /// Loads the achievements. Without a game service: logged once; the player is
  /// not authenticated and nothing is ever reported.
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
