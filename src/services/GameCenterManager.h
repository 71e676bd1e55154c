#pragma once
// GameCenterManager: this host's stand-in for the game service's local player.
// There is no such service on a desktop: the player is signed in only when a
// setting names one (AppSettings' GameCenterPlayer), and what would be reported
// is kept in two text files of the documents folder, one "<identifier> <value>"
// line each:
//
//   "GameCenterAchievements"  each achievement reported, with its percent
//   "GameCenterScores"        each leaderboard's best (least) score
//
// Reads are bounded; a bad line (a score past the 64-bit range too) is logged with its
// number and not read. A file past the bound is logged and read up to its last whole
// line inside it. What was not read is never lost: before such a file is saved over it
// is kept aside, as an unreadable save slot is (UnreadableRecords: "GameCenterScores.bad",
// ".bad.2", ...), and when it cannot be kept the file is not saved over: the report fails
// and the new entry waits for a later save. A save writes the entry just reported first
// and leaves out the entries past the bound (kept aside the same way), so a new best is
// never the one the bound cuts. Saves go through a temporary file renamed over the old
// one. Nothing is ever said to have been reported unless it was written.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class GameCenterManager final {
 public:
  static constexpr const char* kAchievementsFile = "GameCenterAchievements";
  static constexpr const char* kScoresFile = "GameCenterScores";
  static constexpr std::int32_t kMaxFileBytes = 64 * 1024;
  /// The name a notice of what needs a signed-in player holds the input under while it shows;
  /// signing in lets go of it.
  static constexpr const char* kSignInNoticeHold = "sign-in notice";

  /// playerName: the signed-in player ("": nobody signs in).
  explicit GameCenterManager(std::string playerName);

  /// The stand-in is always there; signing in is what may fail.
  static bool isGameCenterAvailable() { return true; }
  /// Signs the player in when one is named; logs the outcome.
  void authenticateLocalUser();
  bool isAuthenticated() const { return m_authenticated; }
  const std::string& getPlayerName() const { return m_playerName; }

  /// Keeps value as the category's score when it beats (is less than) the kept one;
  /// true when the score is kept afterwards (written, or the kept one is better).
  bool reportScore(std::int64_t value, const std::string& category);
  /// The earned-achievement protocol: an achievement already at 100 percent, or
  /// given no higher percent, is not reported again. True when it was reported (written).
  bool submitAchievement(const std::string& identifier, double percent);
  /// Forgets every reported achievement; true when written.
  bool resetAchievements();

  /// The category's kept score, if any (read from its file).
  std::optional<std::int64_t> bestScore(const std::string& category) const;
  /// The achievement's reported percent, 0 when none (read from its file).
  double achievementPercent(const std::string& identifier) const;

 private:
  /// The file's table; isWhole (when given) says whether every line of it was read.
  static std::map<std::string, double> readTable(const char* file, bool* isWhole = nullptr);
  /// Saves the table over the file, the entry first first, the others as they fit in
  /// kMaxFileBytes; the old file is kept aside first when it was not read whole (isOldWhole
  /// false) or entries are left out, whose number goes to leftOut (when given). False when
  /// nothing was written: the save failed, or the keep did and the old file is left as it was.
  static bool writeTable(const char* file, const std::map<std::string, double>& table,
                         const std::string& first, bool isOldWhole, int* leftOut = nullptr);

  std::string m_playerName;
  bool m_authenticated = false;
  /// The earned achievements, read from the file at the first submission.
  std::optional<std::map<std::string, double>> m_earnedAchievementCache;
  /// Whether the achievements file held only what the cache holds when it was read.
  bool m_isAchievementFileWhole = true;
};
