#include "frontend/menus/AchievementsMenu.h"

#include <string>

#include "framework/graphics/Graphic.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuDrawables.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"
#include "services/Achievement.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/ScoreManager.h"

namespace {
// the plate behind the count and the rows, clear of Back on its left
constexpr float kPlateLeft = 232.0f;
constexpr float kPlateWidth = 560.0f;
constexpr float kPlateTop = 128.0f;
constexpr float kPlateBottom = 752.0f;
constexpr float kCountY = 160.0f;
constexpr float kFirstRowY = 205.0f;
constexpr float kRowStep = 31.0f;
constexpr float kRowScale = 0.62f;
constexpr Vesk::ColorRGBA kLockedColour{0.55f, 0.58f, 0.66f, 1.0f};

const Vesk::GameAchievementsAndLeaderboards* table() {
  const Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance();
  return scores != nullptr ? scores->getTable() : nullptr;
}

/// The count line: the text the notice of the local achievements uses, its %1 and %2 filled.
std::u32string countText(int unlocked, int total) {
  std::u32string text = MenuSupport::text("STR_ACHIEVEMENTS_LOCAL", 100);
  MenuSupport::fillNumber(text, U"%1", unlocked);
  MenuSupport::fillNumber(text, U"%2", total);
  return text;
}
}  // namespace

AchievementsMenu::AchievementsMenu(Vesk::ButtonListener* owner) {
  using MenuSupport::text;
  const std::u32string title = text("STR_ACHIEVEMENTS", 100);
  m_title = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  m_title->setPosition2D(512.0f, 70.0f);
  MenuSupport::fitLabel(*m_title, MenuDrawables::kBanner);
  addChild(m_title.get());
  m_count = std::make_unique<Vesk::TextLabel>(-1, 1, U"");
  m_count->setPosition2D(512.0f, kCountY);
  m_count->setScale(0.42f, 0.42f, 1.0f);
  addChild(m_count.get());
  const Vesk::GameAchievementsAndLeaderboards* achievements = table();
  for (int32_t i = 0; achievements != nullptr && i < achievements->getAchievementCount(); ++i) {
    const Vesk::Achievement* achievement = achievements->getAchievement(i);
    if (achievement == nullptr) continue;
    const std::u32string name = text(achievement->getTextKey().c_str(), 100);
    auto row = std::make_unique<Vesk::TextLabel>(-1, 1, name.c_str());
    row->setPosition2D(512.0f, kFirstRowY + kRowStep * static_cast<float>(m_rows.size()));
    row->setScale(kRowScale, kRowScale, 1.0f);
    addChild(row.get());
    m_rows.push_back(std::move(row));
    m_unlocked.push_back(false);
  }
  m_backButton = MenuSupport::makeButton(*this, owner, 51, 1, text("STR_BACK", 100), 100.0f, 550.0f);
  m_backButton->setTextAutoSize();
  MenuSupport::fitLabel(*m_backButton, 51);
  m_backButton->setControllerHint(1, MenuSupport::kBackHintX, MenuSupport::kBackHintY);
}

AchievementsMenu::~AchievementsMenu() = default;

void AchievementsMenu::refresh() {
  const Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance();
  const Vesk::GameAchievementsAndLeaderboards* achievements = table();
  const uint32_t mask = scores != nullptr ? static_cast<uint32_t>(scores->getUnlockedMask()) : 0u;
  int unlocked = 0;
  size_t row = 0;
  for (int32_t i = 0; achievements != nullptr && i < achievements->getAchievementCount(); ++i) {
    const Vesk::Achievement* achievement = achievements->getAchievement(i);
    if (achievement == nullptr || row >= m_rows.size()) continue;
    const bool done = (mask & achievement->maskBit()) != 0;
    if (done) ++unlocked;
    m_unlocked[row] = done;
    if (Vesk::TextView* view = m_rows[row]->getTextView())
      view->setColor(done ? MenuSupport::kButtonTextColour : kLockedColour);
    ++row;
  }
  const std::u32string count = countText(unlocked, static_cast<int>(m_rows.size()));
  m_count->setText(count.c_str());
}

void AchievementsMenu::start() {
  Vesk::Menu::start();
  refresh();
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) {
    cursor->setMode(Vesk::Cursor::kModeGrid);
    cursor->setGridPoint(0, 0, 100.0f + MenuSupport::cursorShift(), 550.0f);
    cursor->setCell(0, 0);
  }
}

void AchievementsMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr) return;
  if (isVisible()) {
    graphic->pushState();
    graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
    // opaque: the list stands over the hub's hero and creatures, who would show between the rows
    MenuPanel::paintPlate(graphic, kPlateLeft, kPlateTop, kPlateWidth, kPlateBottom - kPlateTop,
                          MenuPanel::PlateFace::kOpaque);
    graphic->popState();
  }
  Vesk::Menu::paint(graphic);
}
