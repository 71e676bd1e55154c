#pragma once
// ScoreManager: the front of achievements and leaderboards, one per process.
// IOSScoreManager is the score manager of this host, over a local stand-in for
// the game service (GameCenterManager.h).
//
// The application hands it the game's achievements table (owned from then on)
// and the shell the window over which its pages would be presented.
//
// The base keeps the achievement bookkeeping: the unlocked mask (bit id mod 32),
// the rating-prompt counter, and their file "Achievements" in the documents
// folder: 10 bytes, little-endian: version (u16, 1), mask (i32), counter (i32).
// A missing, short or foreign file loads as the defaults (mask 0, counter 5),
// which are written at once; a short or foreign one is first kept aside as
// "Achievements.bad" (or the next free keep, UnreadableRecords.h), with a log line.
// One that cannot be kept is not saved over: every save tries the keep first, and
// writes nothing until it succeeds.

#include <cstdint>
#include <memory>
#include <string>

#include "services/GameCenterManager.h"

namespace Platform {
class Window;
}

class PlayerData;

namespace Vesk {

class Achievement;
class AchievementListener;
class GameAchievementsAndLeaderboards;
class ScorePages;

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
  /// missing, short or of another version (then kept aside first, and not written
  /// over when it cannot be kept).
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
  /// Writes the "Achievements" file, keeping the unreadable one loadAchievements found
  /// first; false when nothing was written (the keep or the write failed, or no
  /// persistent-file manager), the file then as it was.
  bool saveAchievements();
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
  /// Shows the game service's leaderboard of that board index in the window; nothing here.
  virtual void showLeaderboards(int /*board*/) {}
  /// Shows the game service's achievements over the game; nothing here.
  virtual void showAchievements() {}

  /// Takes the table (owned).
  void setTable(std::unique_ptr<GameAchievementsAndLeaderboards> table);
  GameAchievementsAndLeaderboards* getTable() const { return m_table.get(); }
  /// The window pages are presented over (not owned; null: none).
  void setPresentingWindow(Platform::Window* window) { m_presentingWindow = window; }
  Platform::Window* getPresentingWindow() const { return m_presentingWindow; }
  /// What shows the game service's pages in the window (the front end's; not owned, it takes
  /// itself back before it goes; null: none, the pages are only logged).
  void setPages(ScorePages* pages) { m_pages = pages; }
  ScorePages* getPages() const { return m_pages; }

 private:
  static inline ScoreManager* s_instance = nullptr;

  std::unique_ptr<GameAchievementsAndLeaderboards> m_table;
  Platform::Window* m_presentingWindow = nullptr;
  ScorePages* m_pages = nullptr;
  AchievementListener* m_listener = nullptr;
  int32_t m_iRatingCounter = kDefaultRatingCounter;
  int32_t m_iUnlockedMask = 0;
  bool m_ratingAsked = false;
  /// The file holds a record loadAchievements could not read, not kept aside yet.
  bool m_isUnreadableFileUnkept = false;
};

}  // namespace Vesk

/// The score manager of this host, over the game service's stand-in
/// (GameCenterManager): the player is signed in only when a setting names one;
/// scores and unlocks are then kept in its files. With a signed-in player a board's page
/// shows in the window (ScorePages: what the stand-in keeps of the board, the player's best) and
/// is logged; the achievements' page is logged. Without one, the pages are told in a banner: the
/// notice of what this computer keeps (its own achievements, its best scores). Like the alert it stands for,
/// the notice is modal: it holds the input (GameCenterManager::kSignInNoticeHold) while isOverlayShown, which
/// holds while its banner shows (a successful sign-in lets go of it at once).
class IOSScoreManager final : public Vesk::ScoreManager {
 public:
  /// What the pages say without a signed-in player: the achievements and the best scores
  /// are this computer's own ("%1" the unlocked count, "%2" the total).
  static constexpr const char* kLocalAchievementsKey = "STR_ACHIEVEMENTS_LOCAL";
  static constexpr const char* kLocalScoresKey = "STR_LEADERBOARDS_LOCAL";
  /// Whoever answers yes is never asked again.
  static constexpr int32_t kRatedCounter = 101;

  /// playerName: the player who signs in ("": nobody).
  explicit IOSScoreManager(std::string playerName = "");
  ~IOSScoreManager() override;

  /// Signs the player in (when one is named), then loads the achievements. Once.
  void start() override;
  /// The base unlock, then (signed in) the achievement reported at 100 percent.
  void unlockAchievement(Vesk::Achievement* achievement) override;
  /// Reports a board's score. False when nothing was reported: a value of 0, nobody
  /// signed in, no such board, or a failed write.
  bool reportScore(int32_t value, int32_t board) override;
  /// Signed in: the board's page with the score the stand-in keeps (the player's best), shown
  /// through the pages when there are any, and logged. Otherwise the service-required banner.
  void showLeaderboards(int board) override;
  void showAchievements() override;
  /// Asks whether the player will rate the game: yes (button 0) never asks again and
  /// opens the rating page; no (button 1) asks again after five more counted levels.
  void promptForRating() override;
  /// The prompt's answer (button index; any other does nothing).
  void answerRatingPrompt(int button);

  /// While the notice's banner shows (or banners queued with it).
  bool isOverlayShown() const override;

  bool isGameServiceAvailable() const { return GameCenterManager::isGameCenterAvailable(); }
  bool isAuthenticated() const { return m_gameCenter != nullptr && m_gameCenter->isAuthenticated(); }
  bool isStarted() const { return m_started; }
  /// The service's stand-in (null before start).
  GameCenterManager* getGameCenter() const { return m_gameCenter.get(); }

 private:
  /// The notice: a banner with the text, also written to the log; holds the input while it shows.
  void showBanner(const std::string& text);
  /// How many of the table's achievements this computer has unlocked, in a banner.
  void showLocalAchievements();

  std::string m_playerName;
  std::unique_ptr<GameCenterManager> m_gameCenter;
  bool m_started = false;
  /// A notice was shown and its banner may still be up.
  mutable bool m_noticeShown = false;
};
