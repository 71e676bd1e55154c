/*
 * Lets the player choose one of four heroes and keeps the choice in step between the progress
 * model, a small file and the pictures on screen. A press sets the model, writes the file and then
 * redraws; loading runs the other way, from file to model, with a redraw after it. The redraw
 * compares the model with the hero last drawn, so it has to follow the change of model. Back
 * changes nothing here and goes straight to the owner.
 */
#include "frontend/menus/HeroesSelectionMenu.h"

#include "framework/graphics/Graphic.h"
#include "framework/input/PadButton.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TextLabel.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuDrawables.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/OneByteFile.h"
#include "services/PlayerData.h"

HeroesSelectionMenu::HeroesSelectionMenu(Vesk::ButtonListener* owner, PlayerData& progress)
    : m_owner(owner), m_progress(progress) {
  using MenuSupport::makeButton;
  using MenuSupport::text;
  const std::u32string title = text("STR_HEROES", 100);
  m_title = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  m_title->setPosition2D(512.0f, 70.0f);
  MenuSupport::fitLabel(*m_title, MenuDrawables::kBanner);
  addChild(m_title.get());
  for (int i = 0; i < kOfferedHeroes; ++i) {
    const float y = 200.0f + 100.0f * static_cast<float>(i);
    m_heroButtons[i] = makeButton(*this, this, 189, 1, text(kNameKeys[i], 100), 512.0f, y);
    MenuSupport::fitLabel(*m_heroButtons[i], 189);
    // Taken while the button still wears drawable 189, so it has to come before
    // refreshHeroButtons() can put 347 on a plank. Each pass overwrites it, and the last plank's
    // box serves all four.
    m_plankBox = m_heroButtons[i]->getTouchBox();
    m_portraits[i] = std::make_unique<Vesk::TextLabel>(206 + i, 0, nullptr);
    // Portraits alternate, 250 to either side of the planks' centre at 512: rows 0 and 2 at 762,
    // rows 1 and 3 at 262.
    m_portraits[i]->setPosition2D(i % 2 == 0 ? 762.0f : 262.0f, y);
    addChild(m_portraits[i].get());
  }
  m_backButton = makeButton(*this, this, 51, 1, text("STR_BACK", 100), 100.0f, 552.0f);
  m_backButton->setTextAutoSize();
  MenuSupport::fitLabel(*m_backButton, 51);
  m_backButton->setControllerHint(Vesk::PadButton::kB, MenuSupport::kBackHintX, MenuSupport::kBackHintY);
  // The model needs its hero before the first refresh. m_shownHero starts at -1, which matches no
  // loaded hero, so that refresh does set the pictures.
  loadSelectedHero();
  refreshHeroButtons();
}

HeroesSelectionMenu::~HeroesSelectionMenu() = default;

void HeroesSelectionMenu::loadSelectedHero() {
  const std::optional<int32_t> hero = OneByteFile::read(kFileName, kOfferedHeroes - 1);
  m_progress.setCurrentHero(hero.value_or(0));
  if (!hero) saveSelectedHero();
}

void HeroesSelectionMenu::saveSelectedHero() { OneByteFile::write(kFileName, m_progress.getCurrentHero()); }

void HeroesSelectionMenu::refreshHeroButtons() {
  // Skips the work when the shown hero is still the current one, for example when start() reads
  // back an unchanged file.
  if (m_shownHero == m_progress.getCurrentHero()) return;
  m_shownHero = m_progress.getCurrentHero();
  for (int i = 0; i < kOfferedHeroes; ++i) {
    const bool selected = i == m_progress.getCurrentHero();
    MenuSupport::setButtonDrawable(*m_heroButtons[i], selected ? 347 : 189);
    // the selected plank sways and glows, a picture without a box of its own: each plank keeps the
    // still one's, or the selected hero would take neither the keyboard's highlight nor a touch
    m_heroButtons[i]->setTouchBox(m_plankBox);
    // With hero 2 selected the portraits are 206, 207, 391 and 209.
    MenuSupport::setButtonDrawable(*m_portraits[i], selected ? 389 + i : 206 + i);
  }
}

void HeroesSelectionMenu::layoutCursorGrid() {
  Vesk::Cursor* cursor = MenuSupport::cursor();
  if (cursor == nullptr) return;
  const float s = MenuSupport::cursorShift();
  cursor->setMode(Vesk::Cursor::kModeGrid);
  for (int row = 0; row < kOfferedHeroes; ++row) {
    // These points repeat the positions given to the buttons in the constructor, so both places
    // must change together: row 2 is at y 400 in each.
    cursor->setGridPoint(0, row, 512.0f + s, 200.0f + 100.0f * static_cast<float>(row));
  }
  // Back takes the row after the last hero, row 4.
  cursor->setGridPoint(0, kOfferedHeroes, 100.0f + s, 552.0f);
  cursor->setCell(0, 0);
}

void HeroesSelectionMenu::onButtonReleased(Vesk::Button* button) {
  if (button == nullptr) return;
  if (button == m_backButton.get()) {
    if (m_owner != nullptr) m_owner->onButtonReleased(button);
    return;
  }
  for (int i = 0; i < kOfferedHeroes; ++i) {
    if (button != m_heroButtons[i].get()) continue;
    m_progress.setCurrentHero(i);
    saveSelectedHero();
    refreshHeroButtons();
    return;
  }
}

void HeroesSelectionMenu::start() {
  loadSelectedHero();
  Vesk::Menu::start();
  // Runs after the file was read again, so a hero changed since the last visit gets his pictures
  // now.
  refreshHeroButtons();
  layoutCursorGrid();
}

void HeroesSelectionMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr || !isVisible()) return;
  // one plate behind the planks and the portraits, under the title, right of Back
  graphic->pushState();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  MenuPanel::paintPlate(graphic, 190.0f, 100.0f, 644.0f, 512.0f);
  // Undoes the offset, which is meant for the plate alone, before the base class paints.
  graphic->popState();
  Vesk::Menu::paint(graphic);
}
