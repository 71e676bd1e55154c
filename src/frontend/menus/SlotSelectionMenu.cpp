#include "frontend/menus/SlotSelectionMenu.h"

#include "framework/ui/Cursor.h"
#include "framework/ui/TextLabel.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuDrawables.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/OneByteFile.h"
#include "services/PlayerData.h"

SlotSelectionMenu::SlotSelectionMenu(Vesk::ButtonListener* owner, PlayerData& progress)
    : m_owner(owner), m_progress(progress) {
  using MenuSupport::makeButton;
  using MenuSupport::text;
  const std::u32string title = text("STR_SLOT_SELECTION", 100);
  m_title = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  m_title->setPosition2D(512.0f, 100.0f);
  addChild(m_title.get());
  const std::u32string newGame = text("STR_NEW_GAME", 50);
  for (int i = 0; i < kSlotCount; ++i) {
    m_slotButtons[i] =
        makeButton(*this, this, 189, 1, newGame, 512.0f, 250.0f + 100.0f * static_cast<float>(i));
  }
  m_backButton = makeButton(*this, this, 51, 1, text("STR_BACK", 100), 100.0f, 550.0f);
  m_backButton->setTextAutoSize();
  m_backButton->setControllerHint(1, 60.0f, 20.0f);
  loadSelectedSlot();
}

SlotSelectionMenu::~SlotSelectionMenu() = default;

void SlotSelectionMenu::loadSelectedSlot() {
  m_progress.setCurrentSlot(OneByteFile::read(kFileName, kSlotCount - 1).value_or(0));
}

void SlotSelectionMenu::saveSelectedSlot() { OneByteFile::write(kFileName, m_progress.getCurrentSlot()); }

void SlotSelectionMenu::updateSlotImages() {
  if (m_shownSlot == m_progress.getCurrentSlot()) return;
  m_shownSlot = m_progress.getCurrentSlot();
  for (int i = 0; i < kSlotCount; ++i) {
    MenuSupport::setButtonDrawable(*m_slotButtons[i], i == m_progress.getCurrentSlot() ? 347 : 189);
  }
}

void SlotSelectionMenu::layoutCursorGrid() {
  Vesk::Cursor* cursor = MenuSupport::cursor();
  if (cursor == nullptr) return;
  const float s = MenuSupport::cursorShift();
  cursor->setMode(Vesk::Cursor::kModeGrid);
  for (int row = 0; row < kSlotCount; ++row) {
    cursor->setGridPoint(0, row, 512.0f + s, 250.0f + 100.0f * static_cast<float>(row));
  }
  cursor->setGridPoint(0, kSlotCount, 100.0f + s, 550.0f);
  cursor->setCell(0, 0);
}

void SlotSelectionMenu::onButtonReleased(Vesk::Button* button) {
  if (button == nullptr) return;
  if (button == m_backButton.get()) {
    if (m_owner != nullptr) m_owner->onButtonReleased(button);
    return;
  }
  for (int i = 0; i < kSlotCount; ++i) {
    if (button != m_slotButtons[i].get()) continue;
    m_progress.setCurrentSlot(i);
    m_progress.reloadProgress();
    saveSelectedSlot();
    updateSlotImages();
    return;
  }
}

void SlotSelectionMenu::start() {
  Vesk::Menu::start();
  loadSelectedSlot();
  updateSlotImages();
  layoutCursorGrid();
}
