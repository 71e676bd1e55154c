/*
 * Turns a press on a slot button into the slot the progress uses, and shows what each slot holds.
 * The current slot lives in PlayerData; the file carries it between runs, and m_shownSlot
 * remembers which slot the button pictures were last set for. start() reads the file, refreshes
 * the texts and lays out the cursor. After that execute() refreshes again whenever
 * m_nextRefreshTime has passed, which is 100 ms ahead while the selected slot is not ready and
 * kNoRefreshMs ahead otherwise.
 */
#include "frontend/menus/SlotSelectionMenu.h"

#include "framework/input/PadButton.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextLabel.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuDrawables.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/OneByteFile.h"
#include "services/DataSlotMgr.h"
#include "services/PlayerData.h"
#include "services/SlotRecord.h"
#include "services/TavrinConflictSolver.h"

SlotSelectionMenu::SlotSelectionMenu(Vesk::ButtonListener* owner, PlayerData& progress)
    : m_owner(owner),
      m_nextRefreshTime(MenuSupport::nowMs() + MenuSupport::kNoRefreshMs),
      m_progress(progress) {
  using MenuSupport::makeButton;
  using MenuSupport::text;
  const std::u32string title = text("STR_SLOT_SELECTION", 100);
  m_title = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  m_title->setPosition2D(512.0f, 100.0f);
  MenuSupport::fitLabel(*m_title, MenuDrawables::kBanner);
  addChild(m_title.get());
  for (int i = 0; i < kSlotCount; ++i) {
    // The X text is a placeholder until refreshSlotButtons() puts a summary or dots in its place.
    m_slotButtons[i] = makeButton(*this, this, 189, 1, U"XXXXXXXXXXXXXXXXX", 512.0f,
                                  250.0f + 100.0f * static_cast<float>(i));
    MenuSupport::fitLabel(*m_slotButtons[i], 189);
  }
  m_backButton = makeButton(*this, this, 51, 1, text("STR_BACK", 100), 100.0f, 550.0f);
  m_backButton->setTextAutoSize();
  MenuSupport::fitLabel(*m_backButton, 51);
  m_backButton->setControllerHint(Vesk::PadButton::kB, MenuSupport::kBackHintX, MenuSupport::kBackHintY);
  m_cloudLabel = std::make_unique<Vesk::DrawableLabel>(112);
  m_cloudLabel->setPosition2D(662.0f, kCloudLabelY);
  addChild(m_cloudLabel.get());
  loadSelectedSlot();
}

SlotSelectionMenu::~SlotSelectionMenu() = default;

void SlotSelectionMenu::loadSelectedSlot() {
  m_progress.setCurrentSlot(OneByteFile::read(kFileName, kSlotCount - 1).value_or(0));
}

void SlotSelectionMenu::saveSelectedSlot() { OneByteFile::write(kFileName, m_progress.getCurrentSlot()); }

void SlotSelectionMenu::updateSlotImages() {
  // m_shownSlot starts at -1, which matches no slot, so the first call sets the pictures.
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
    // These positions repeat the ones given to the buttons in the constructor; move both together
    // or the cursor misses its button.
    cursor->setGridPoint(0, row, 512.0f + s, 250.0f + 100.0f * static_cast<float>(row));
  }
  // Back takes the row after the last slot, row 3, in the same column, although it stands to the
  // left on screen.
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
    // Must come first: saveSelectedSlot() and updateSlotImages() both read the slot back from
    // m_progress.
    m_progress.setCurrentSlot(i);
    m_progress.reloadProgress();
    saveSelectedSlot();
    updateSlotImages();
    return;
  }
}

void SlotSelectionMenu::start() {
  Vesk::Menu::start();
  // Comes before the refresh, which checks the state of the selected slot to choose between
  // summaries and dots.
  loadSelectedSlot();
  refreshSlotButtons();
  layoutCursorGrid();
}

int32_t SlotSelectionMenu::execute(int64_t stepMs) {
  if (MenuSupport::nowMs() > m_nextRefreshTime) refreshSlotButtons();
  return Vesk::Menu::execute(stepMs);
}

// Counts three things over the playable worlds: open levels, open levels other than a world's
// first, and teeth. With only levels 0, 10 and 20 open, open is 3 but opened and teeth are 0, so
// it is a new game. With levels 0 to 4 and 10 open and two teeth, the text gives 6 levels and 2
// teeth.
std::u32string SlotSelectionMenu::summary(const std::uint8_t* record, std::int32_t length,
                                          unsigned builtWorlds) {
  // an unreadable record or one of another version sums up the default progress
  SlotRecord::Levels levels{};
  TavrinConflictSolver::parseSlotRecord(record, levels, length);
  int open = 0;
  int opened = 0;
  int teeth = 0;
  for (int k = 0; k < SlotRecord::kLevelCount; ++k) {
    // a world with no levels to play opens none
    if (!PlayerData::isWorldContentAvailable(k / 10) || (builtWorlds & (1u << (k / 10))) == 0) continue;
    const LevelProgress& level = levels[static_cast<size_t>(k)];
    if (!level.m_bLocked) ++open;
    if (!level.m_bLocked && k % 10 != 0) ++opened;
    // A tooth takes 100 Vells or, on a world's last level (k = 9, 19 and so on), any recorded
    // time. The lock is not looked at here.
    if (level.m_iBestVells >= 100 || (k % 10 == 9 && level.m_iBestTime != 0)) ++teeth;
  }
  using MenuSupport::text;
  using MenuSupport::widen;
  // every world's first level is open from the start: a slot that opened no other is a new game
  if (open <= 1 || (opened == 0 && teeth == 0)) return text("STR_NEW_GAME", 50);
  std::u32string out = widen(std::to_string(open)) + U" " + text("STR_LEVELS", 30);
  // A single tooth is left out of the text, so the plural word always fits.
  if (teeth < 2) return out + U".";
  return out + U", " + widen(std::to_string(teeth)) + U" " + text("STR_TEETH", 30) + U".";
}

void SlotSelectionMenu::refreshSlotButtons() {
  Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton();
  const int64_t now = MenuSupport::nowMs();
  // Without a slot manager there is nothing to wait for, and the summaries are shown at once.
  if (slots != nullptr && slots->getSlotState(m_progress.getCurrentSlot()) != Vesk::DataSlotMgr::kSlotReady) {
    // the selected slot is on its way: three to thirteen dots, one more every 100 ms
    m_dotCount = m_dotCount > 9 ? 0 : m_dotCount + 1;
    m_nextRefreshTime = now + 100;
    const std::u32string dots(static_cast<size_t>(3 + m_dotCount), U'.');
    for (auto& button : m_slotButtons) button->setText(dots.c_str());
    return;
  }
  m_dotCount = 0;
  m_nextRefreshTime = now + MenuSupport::kNoRefreshMs;
  // Without cloud storage the label is parked outside the canvas rather than removed from the
  // menu.
  m_cloudLabel->setPosition2D(662.0f, slots != nullptr && slots->isCloudAvailable() ? kCloudLabelY : -100.0f);
  unsigned built = 0;
  for (int w = 0; w * 10 < PlayerData::kLevelCount; ++w) {
    // Bit w stands for world w, as summary() expects: worlds 0 and 2 built give 5, and level 23
    // then tests bit 2.
    if (MenuSupport::isWorldBuilt(m_progress, w)) built |= 1u << w;
  }
  for (int d = 0; d < kSlotCount; ++d) {
    std::int32_t size = 0;
    std::unique_ptr<std::uint8_t[]> record =
        slots != nullptr ? slots->loadSlot(d, size, SlotRecord::kSize) : nullptr;
    // A slot without a record goes in with length 0 and is summed up like default progress.
    const std::u32string text = summary(record.get(), record != nullptr ? size : 0, built);
    m_slotButtons[d]->setText(text.c_str());
  }
  updateSlotImages();
}
