/*
 * Builds one text row per achievement in the score manager's table when the menu is constructed,
 * then only recolours those rows. Each start runs refresh, which reads the unlocked mask, updates
 * the rows' flags and colours and rewrites the count line. Constructor and refresh walk the table
 * in the same order and skip null entries alike, which is what ties a row index to its
 * achievement.
 */
#include "frontend/menus/AchievementsMenu.h"

#include <string>

#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuSupport.h"
#include "services/Achievement.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/ScoreManager.h"

namespace {
// the list's plate reaches below the last row
constexpr float kPlateBottom = 752.0f;
constexpr float kCountY = 160.0f;
constexpr float kFirstRowY = 205.0f;
// Row n stands at 205 + 31 * n, so the 18th is at 732, the last position above the plate's bottom
// edge at 752.
constexpr float kRowStep = 31.0f;
constexpr float kRowScale = 0.62f;
constexpr Vesk::ColorRGBA kLockedColour{0.55f, 0.58f, 0.66f, 1.0f};

// Null when there is no score manager; the loops below test for it and then run zero times.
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
  m_title = MenuSupport::makeListTitle(*this, "STR_ACHIEVEMENTS");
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
    // The row count before the push gives the position, so a skipped null entry leaves no gap: the
    // third row made is at 205 + 31 * 2 = 267.
    row->setPosition2D(512.0f, kFirstRowY + kRowStep * static_cast<float>(m_rows.size()));
    row->setScale(kRowScale, kRowScale, 1.0f);
    // The menu gets a plain pointer while m_rows keeps ownership; the label stays at its address
    // when the vector grows.
    addChild(row.get());
    m_rows.push_back(std::move(row));
    m_unlocked.push_back(false);
  }
  m_backButton = MenuSupport::makeListBack(*this, owner);
}

// Defined here because the header only forward-declares the label and button types, which the
// unique_ptr members need complete to delete them.
AchievementsMenu::~AchievementsMenu() = default;

void AchievementsMenu::refresh() {
  const Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance();
  const Vesk::GameAchievementsAndLeaderboards* achievements = table();
  const uint32_t mask = scores != nullptr ? static_cast<uint32_t>(scores->getUnlockedMask()) : 0u;
  int unlocked = 0;
  size_t row = 0;
  for (int32_t i = 0; achievements != nullptr && i < achievements->getAchievementCount(); ++i) {
    const Vesk::Achievement* achievement = achievements->getAchievement(i);
    // The size check keeps the index inside the rows built earlier, should the table hold more
    // entries by now.
    if (achievement == nullptr || row >= m_rows.size()) continue;
    const bool done = (mask & achievement->maskBit()) != 0;
    if (done) ++unlocked;
    m_unlocked[row] = done;
    if (Vesk::TextView* view = m_rows[row]->getTextView())
      view->setColor(done ? MenuSupport::kButtonTextColour : kLockedColour);
    ++row;
  }
  // The total is the number of rows, not the table's count, so it agrees with the list on screen;
  // without a table it reads 0 of 0.
  const std::u32string count = countText(unlocked, static_cast<int>(m_rows.size()));
  m_count->setText(count.c_str());
}

void AchievementsMenu::start() {
  Vesk::Menu::start();
  refresh();
  MenuSupport::focusListBack();
}

void AchievementsMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr) return;
  // The plate goes first, so that the rows and the button painted by the base class lie over it.
  MenuSupport::paintListPlate(*this, graphic, kPlateBottom);
  Vesk::Menu::paint(graphic);
}
