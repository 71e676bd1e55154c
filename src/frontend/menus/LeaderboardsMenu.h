#pragma once
// LeaderboardsMenu: one board of the game service, shown in the window for a signed-in player
// (the score manager hands the page to the front end: Vesk::ScorePages). Under its title, a line
// names the board (whose boss times); then the board's kept scores, one row each, the player's
// name on the left and the time on the right, written as the level grid writes a boss's best
// time; the signed-in player's row in gold, "(you)" after the name. A board without a score says
// so in a line of its own. All on an opaque plate, with Back to the main menu.
//
// The stand-in of the game service on this host keeps one best a board, the signed-in player's:
// its pages have that row or none, and the menu shows what a page holds, never more.

#include <memory>
#include <vector>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"
#include "services/ScorePages.h"

namespace Vesk {
class Graphic;
class TextLabel;
}  // namespace Vesk

class ButtonWithSound;

class LeaderboardsMenu final : public Vesk::Menu {
 public:
  /// The most rows a page shows (a page with more shows its best ones).
  static constexpr int kMaxRows = 8;

  explicit LeaderboardsMenu(Vesk::ButtonListener* owner);
  ~LeaderboardsMenu() override;

  /// The board shown from now on: its line, its rows, or the line of an empty board.
  void setPage(const Vesk::LeaderboardPage& page);
  const Vesk::LeaderboardPage& getPage() const { return m_page; }

  ButtonWithSound* getBackButton() const { return m_backButton.get(); }
  /// The line that names the board.
  Vesk::TextLabel* getBoardLine() const { return m_boardLine.get(); }
  /// The line of a board without a score (no text while the board has one).
  Vesk::TextLabel* getEmptyLine() const { return m_emptyLine.get(); }
  /// The rows that show a score, best first.
  int getRowCount() const { return m_shownRows; }
  Vesk::TextLabel* getRowName(int index) const { return m_rows[static_cast<size_t>(index)].name.get(); }
  Vesk::TextLabel* getRowTime(int index) const { return m_rows[static_cast<size_t>(index)].time.get(); }
  /// The row is the signed-in player's.
  bool isRowMarked(int index) const { return m_rows[static_cast<size_t>(index)].marked; }

  void start() override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  struct Row {
    std::unique_ptr<Vesk::TextLabel> name;
    std::unique_ptr<Vesk::TextLabel> time;
    bool marked = false;
  };

  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<Vesk::TextLabel> m_boardLine;
  std::unique_ptr<Vesk::TextLabel> m_emptyLine;
  std::vector<Row> m_rows;
  std::unique_ptr<ButtonWithSound> m_backButton;
  Vesk::LeaderboardPage m_page;
  int m_shownRows = 0;
};
