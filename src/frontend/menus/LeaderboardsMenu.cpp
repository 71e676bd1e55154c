#include "frontend/menus/LeaderboardsMenu.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/fonts/Font.h"
#include "framework/text/TextUtils.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/LevelsMenu.h"
#include "frontend/menus/MenuSupport.h"

namespace {
// the list's plate ends this far below the last row
constexpr float kPlateBelowRows = 30.0f;
constexpr float kBoardLineY = 168.0f;
constexpr float kBoardLineScale = 0.5f;
constexpr float kFirstRowY = 228.0f;
constexpr float kRowStep = 44.0f;
constexpr float kRowScale = 0.7f;
// a row's name from the plate's left, its time to the plate's right, each this far inside
constexpr float kRowInset = 44.0f;
// the most of the row a name takes (canvas pixels): the rest is the time's, and a gap
constexpr float kNameRoom = 300.0f;
constexpr float kEmptyLineScale = 0.55f;
constexpr Vesk::ColorRGBA kOtherRowColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vesk::ColorRGBA kEmptyLineColour{0.55f, 0.58f, 0.66f, 1.0f};
constexpr int kLeftAligned = Vesk::TextAlign::kVCenter;
constexpr int kRightAligned = Vesk::TextAlign::kVCenter | Vesk::TextAlign::kRight;

std::unique_ptr<Vesk::TextLabel> makeLine(float x, float y, float scale, int alignment) {
  auto line = std::make_unique<Vesk::TextLabel>(-1, 1, U"");
  line->setPosition2D(x, y);
  line->setScale(scale, scale, 1.0f);
  if (Vesk::TextView* view = line->getTextView()) view->setAlignment(alignment);
  return line;
}

void setColour(Vesk::TextLabel& label, const Vesk::ColorRGBA& colour) {
  if (Vesk::TextView* view = label.getTextView()) view->setColor(colour);
}

/// A board's score (hundredths of a second) as the level grid writes a boss's time.
std::u32string timeText(int64_t hundredths) {
  constexpr int64_t kMostHundredths = std::numeric_limits<int64_t>::max() / 10;
  const int64_t ms = std::clamp<int64_t>(hundredths, 0, kMostHundredths) * 10;
  return MenuSupport::widen(LevelsMenu::formatBossTime(ms));
}

/// The line that names the board: the boss times of its world.
std::u32string boardText(int32_t board) {
  std::u32string text = MenuSupport::text("STR_LEADERBOARD_BOSS_TIMES", 100);
  MenuSupport::fillText(text, U"%1",
                        MenuSupport::text(("STR_WORLD" + std::to_string(board + 1)).c_str(), 100));
  return text;
}
}  // namespace

LeaderboardsMenu::LeaderboardsMenu(Vesk::ButtonListener* owner) {
  m_title = MenuSupport::makeListTitle(*this, "STR_MORE_LEADERBOARDS");
  m_boardLine = makeLine(512.0f, kBoardLineY, kBoardLineScale, Vesk::TextAlign::kHCenter | kLeftAligned);
  addChild(m_boardLine.get());
  m_emptyLine = makeLine(512.0f, kFirstRowY, kEmptyLineScale, Vesk::TextAlign::kHCenter | kLeftAligned);
  setColour(*m_emptyLine, kEmptyLineColour);
  addChild(m_emptyLine.get());
  for (int i = 0; i < kMaxRows; ++i) {
    const float y = kFirstRowY + kRowStep * static_cast<float>(i);
    Row row;
    row.name = makeLine(MenuSupport::kListPlateLeft + kRowInset, y, kRowScale, kLeftAligned);
    // a long name shrinks to its room, clear of the time
    row.name->setTextLayout(Vesk::TextView::kFitShrink, -1, {kNameRoom / kRowScale, 100.0f});
    row.time = makeLine(MenuSupport::kListPlateLeft + MenuSupport::kListPlateWidth - kRowInset, y, kRowScale,
                        kRightAligned);
    addChild(row.name.get());
    addChild(row.time.get());
    m_rows.push_back(std::move(row));
  }
  m_backButton = MenuSupport::makeListBack(*this, owner);
}

LeaderboardsMenu::~LeaderboardsMenu() = default;

void LeaderboardsMenu::setPage(const Vesk::LeaderboardPage& page) {
  m_page = page;
  const std::u32string board = boardText(page.board);
  m_boardLine->setText(board.c_str());
  m_shownRows = std::min(static_cast<int>(page.rows.size()), kMaxRows);
  for (int i = 0; i < kMaxRows; ++i) {
    Row& row = m_rows[static_cast<size_t>(i)];
    row.marked = false;
    std::u32string name;
    std::u32string time;
    if (i < m_shownRows) {
      const Vesk::LeaderboardRow& kept = page.rows[static_cast<size_t>(i)];
      Vesk::decodeUtf8(kept.player.c_str(), name);
      row.marked = kept.isLocalPlayer;
      if (row.marked) {
        std::u32string yours = MenuSupport::text("STR_LEADERBOARD_YOU", 100);
        MenuSupport::fillText(yours, U"%1", name);
        name = yours;
      }
      time = timeText(kept.score);
    }
    row.name->setText(name.c_str());
    row.time->setText(time.c_str());
    const Vesk::ColorRGBA& colour = row.marked ? MenuSupport::kButtonTextColour : kOtherRowColour;
    setColour(*row.name, colour);
    setColour(*row.time, colour);
  }
  const std::u32string empty = m_shownRows == 0 ? MenuSupport::text("STR_LEADERBOARD_EMPTY", 100) : U"";
  m_emptyLine->setText(empty.c_str());
}

void LeaderboardsMenu::start() {
  Vesk::Menu::start();
  MenuSupport::focusListBack();
}

void LeaderboardsMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr) return;
  // down to below the last row, or the empty board's line
  const float lastRowY = kFirstRowY + kRowStep * static_cast<float>(std::max(m_shownRows, 1) - 1);
  MenuSupport::paintListPlate(*this, graphic, lastRowY + kRowStep / 2.0f + kPlateBelowRows);
  Vesk::Menu::paint(graphic);
}
