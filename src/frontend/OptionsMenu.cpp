/*
 * Builds the options screen and decides which button releases reach the owner. A release of reset
 * only opens the popup; its OK button then sends the reset button on to the owner. The popup is
 * not added as a child, so load, release, execute and paint each pass the call on to it. Every
 * execute sets the buttons and the cursor from the popup's activity, so closing it needs no
 * further clean-up here.
 */
#include "frontend/OptionsMenu.h"

#include "framework/ui/ConfirmPopup.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TextLabel.h"
#include "frontend/ButtonWithSound.h"
#include "frontend/MenuDrawables.h"
#include "frontend/MenuSupport.h"

OptionsMenu::OptionsMenu(Vesk::ButtonListener* owner) : m_owner(owner) {
  using MenuSupport::makeButton;
  using MenuSupport::text;
  const std::u32string title = text("STR_OPTIONS", 100);
  m_title = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  m_title->setPosition2D(512.0f, 70.0f);
  addChild(m_title.get());
  m_resetButton = makeButton(*this, this, -1, 1, text("STR_RESET", 100), 512.0f, 210.0f);
  m_backButton = makeButton(*this, this, MenuDrawables::kBack, 1, text("STR_BACK", 100), 100.0f, 550.0f);
  m_backButton->setControllerHint(1, 60.0f, 20.0f);
  m_creditsButton = makeButton(*this, owner, -1, 1, text("STR_CREDITS", 100), 512.0f, 530.0f);
  m_slotSelectionButton = makeButton(*this, owner, -1, 1, text("STR_SLOT_SELECTION", 100), 512.0f, 450.0f);
  for (ButtonWithSound* button :
       {m_resetButton.get(), m_backButton.get(), m_creditsButton.get(), m_slotSelectionButton.get()}) {
    button->setTextAutoSize();
  }
  const std::u32string message = text("STR_CONFIRM_RESET", 300);
  m_confirmPopup = std::make_unique<Vesk::ConfirmPopup>(message.c_str(), this, this, 1, -1, -1);
}

OptionsMenu::~OptionsMenu() = default;

// Column first, then row, the order in which layoutCursorGrid hands them to setCell.
void OptionsMenu::saveCursorFocus() {
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) {
    m_savedCursorFocus[0] = cursor->getColumn();
    m_savedCursorFocus[1] = cursor->getRow();
  }
}

// The points repeat the button positions given in the constructor, so a moved button needs its
// point moved too. Rows 0 to 3 are reset, slot selection, credits and back; a focus never saved is
// cell 0, 0, the reset button.
void OptionsMenu::layoutCursorGrid() {
  Vesk::Cursor* cursor = MenuSupport::cursor();
  if (cursor == nullptr) return;
  const float s = MenuSupport::cursorShift();
  cursor->setMode(Vesk::Cursor::kModeGrid);
  cursor->setGridPoint(0, 0, 512.0f + s, 210.0f);
  cursor->setGridPoint(0, 1, 512.0f + s, 450.0f);
  cursor->setGridPoint(0, 2, 512.0f + s, 530.0f);
  cursor->setGridPoint(0, 3, 100.0f + s, 550.0f);
  cursor->setCell(m_savedCursorFocus[0], m_savedCursorFocus[1]);
}

void OptionsMenu::setButtonsEnabled(bool enabled) {
  for (ButtonWithSound* button :
       {m_backButton.get(), m_resetButton.get(), m_creditsButton.get(), m_slotSelectionButton.get()}) {
    button->setClickable(enabled);
  }
}

void OptionsMenu::onButtonReleased(Vesk::Button* button) {
  if (button == nullptr) return;
  if (button == m_backButton.get()) {
    if (m_owner != nullptr) m_owner->onButtonReleased(button);
    return;
  }
  if (button == m_resetButton.get()) {
    m_confirmPopup->start();
    // Done at once, since execute would disable them only at its next call.
    setButtonsEnabled(false);
    return;
  }
  // the popup's buttons act while it shows; it tells its closing button again once it has faded out
  if (m_confirmPopup->getState() != Vesk::ConfirmPopup::kStateShown || !m_confirmPopup->isActive()) return;
  if (button == m_confirmPopup->getOkButton()) {
    // Without the state test above, the popup's second report of this button would send the reset
    // to the owner twice.
    if (m_owner != nullptr) m_owner->onButtonReleased(m_resetButton.get());
    m_confirmPopup->close(button);
  } else if (button == m_confirmPopup->getCancelButton()) {
    m_confirmPopup->close(button);
  }
}

void OptionsMenu::load() {
  m_confirmPopup->load();
  Vesk::Menu::load();
}

void OptionsMenu::release() {
  m_confirmPopup->release();
  Vesk::Menu::release();
}

void OptionsMenu::start() {
  Vesk::Menu::start();
  layoutCursorGrid();
}

void OptionsMenu::stop() {
  Vesk::Menu::stop();
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) cursor->setWrap(true);
}

int32_t OptionsMenu::execute(int64_t stepMs) {
  // Read before the popup executes, so if it ends during this call, the buttons come back at the
  // next one.
  const bool popupShown = m_confirmPopup->isActive();
  setButtonsEnabled(!popupShown);
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) cursor->setActive(!popupShown);
  m_confirmPopup->execute(stepMs);
  return Vesk::Menu::execute(stepMs);
}

void OptionsMenu::paint(Vesk::Graphic* graphic) {
  Vesk::Menu::paint(graphic);
  // Painted last, so that the popup lies over the menu.
  m_confirmPopup->paint(graphic);
}
