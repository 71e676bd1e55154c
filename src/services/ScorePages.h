#pragma once
// ScorePages: what the score manager asks of the front end, which shows the pages of the game
// service in the game's window. The score manager is a service and does not see the front end:
// the front end hands it an object of this interface (ScoreManager::setPages).
//
// LeaderboardPage is one board as the game service keeps it: the rows it has, best first, each
// a player's name and score, the signed-in player's marked. The service's stand-in on this host
// keeps one best score a board, the signed-in player's: a page of it has that row, or none.

#include <cstdint>
#include <string>
#include <vector>

namespace Vesk {

/// One kept score of a board.
struct LeaderboardRow {
  std::string player;
  /// The board's score: a boss level's time in hundredths of a second (less is better).
  int64_t score = 0;
  /// The signed-in player's own score.
  bool isLocalPlayer = false;
};

/// One board, as the game service keeps it.
struct LeaderboardPage {
  /// The board's index in the game's table (0 to 6: the boss time of world 1 to 7).
  int32_t board = 0;
  /// Its identifier at the game service.
  std::string category;
  /// Best first; empty when the board keeps no score yet.
  std::vector<LeaderboardRow> rows;
};

class ScorePages {
 public:
  virtual ~ScorePages() = default;
  /// Shows the board's page in the window; false when there is no window to show it in (no
  /// menus), and the page was not shown. These pages have none: they show nothing.
  virtual bool showLeaderboard(const LeaderboardPage& page);
};

}  // namespace Vesk
