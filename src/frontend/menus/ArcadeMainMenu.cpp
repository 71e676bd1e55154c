#include "frontend/menus/ArcadeMainMenu.h"

#include "framework/ui/Cursor.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuEffects.h"
#include "frontend/menus/MenuSupport.h"
#include "services/DataSlotMgr.h"
#include "services/PlayerData.h"

namespace {
constexpr int64_t kAttentionPeriodMs = 2000;
/// The gallery button's centre: its plate (about 230 wide) ends some 20 pixels inside the screen's right
/// edge.
constexpr float kGalleryX = 889.0f;
}  // namespace

ArcadeMainMenu::ArcadeMainMenu(Vesk::ButtonListener* owner, PlayerData& progress,
                               ArcadeAttentionClock& attention)
    : m_progress(progress), m_attention(attention) {
  using MenuSupport::makeButton;
  using MenuSupport::text;
  m_logo = std::make_unique<Vesk::TextLabel>(42, 1, nullptr);
  m_logo->setPosition2D(512.0f, 140.0f);
  addChild(m_logo.get());
  m_privacyButton = makeButton(*this, owner, 247, 1, U"", 937.0f, 100.0f);
  m_playButton = makeButton(*this, owner, 44, 1, U"", 527.0f, 384.0f);
  m_optionsButton = makeButton(*this, owner, 46, 1, text("STR_OPTIONS"), 867.0f, 329.0f);
  m_optionsButton->setTextOffset(0.0f, -5.0f);
  m_heroesButton = makeButton(*this, owner, 46, 3, text("STR_HEROES"), 527.0f, 569.0f);
  m_heroesButton->setTextOffset(40.0f, -5.0f);
  m_heroIcon = std::make_unique<Vesk::TextLabel>(206, 0, nullptr);
  m_heroIcon->setPosition2D(472.0f, 569.0f);
  m_heroIcon->setScale(0.65f, 0.65f, 1.0f);
  addChild(m_heroIcon.get());
  m_galleryButton = makeButton(*this, owner, 45, 1, text("STR_GALLERY"), kGalleryX, 427.0f);
  m_galleryButton->setTextOffset(0.0f, -8.0f);
  m_achievementsButton = makeButton(*this, owner, 43, 1, text("STR_ACHIEVEMENTS"), 864.0f, 521.0f);
  m_achievementsButton->setTextOffset(0.0f, -6.0f);
  m_leaderboardsButton = makeButton(*this, owner, 41, 1, text("STR_MORE_LEADERBOARDS"), 800.0f, 618.0f);
  m_leaderboardsButton->setTextOffset(0.0f, -7.0f);
  m_channelButton = makeButton(*this, owner, 414, 0, U"", 150.0f, 400.0f);
  m_channelButton->setScale(0.7f, 0.7f, 1.0f);
  for (ButtonWithSound* button : {m_optionsButton.get(), m_heroesButton.get(), m_galleryButton.get(),
                                  m_achievementsButton.get(), m_leaderboardsButton.get()}) {
    if (Vesk::TextView* view = button->getTextView()) view->setColor(MenuSupport::kButtonTextColour);
  }
  MenuSupport::fitLabel(*m_optionsButton, 46);
  MenuSupport::fitLabel(*m_heroesButton, 46);
  MenuSupport::fitLabel(*m_galleryButton, 45);
  MenuSupport::fitLabel(*m_achievementsButton, 43);
  MenuSupport::fitLabel(*m_leaderboardsButton, 41);
  m_pulsationFX = std::make_unique<PulsationFX>();
  m_pulsationFX->setScales(1.0f, 1.15f);
  m_pulsationFX->setPeriod(2000);
  m_wriggleFX = std::make_unique<WriggleFX>();
  m_wriggleFX->setPeriod(500);
}

ArcadeMainMenu::~ArcadeMainMenu() {
  // the Play button may still wear one of the effects
  if (m_playButton) m_playButton->setEffect(nullptr);
}

void ArcadeMainMenu::saveCursorFocus() {
  if (Vesk::Cursor* cursor = MenuSupport::cursor())
    m_savedCursorFocus = std::array<int32_t, 2>{cursor->getColumn(), cursor->getRow()};
}

void ArcadeMainMenu::layoutCursorGrid() {
  Vesk::Cursor* cursor = MenuSupport::cursor();
  if (cursor == nullptr) return;
  const float shift = MenuSupport::cursorShift();
  cursor->setMode(Vesk::Cursor::kModeGrid);
  struct Cell {
    ButtonWithSound* button;
    int row;
    float x;
    float y;
  };
  const Cell cells[] = {
      {m_channelButton.get(), 0, 150.0f, 400.0f},      {m_playButton.get(), 0, 527.0f, 384.0f},
      {m_optionsButton.get(), 0, 867.0f, 329.0f},      {m_privacyButton.get(), 0, 937.0f, 100.0f},
      {m_heroesButton.get(), 1, 527.0f, 569.0f},       {m_galleryButton.get(), 1, kGalleryX, 427.0f},
      {m_achievementsButton.get(), 2, 864.0f, 521.0f}, {m_leaderboardsButton.get(), 3, 800.0f, 618.0f}};
  // a row's first button takes column 0 of row 0, column 1 of row 1 (the heroes button
  // stands under Play) and column 2 of the rows under the gallery
  int nextColumn[4] = {0, 1, 2, 2};
  std::array<int32_t, 2> play = {0, 0};
  for (const Cell& cell : cells) {
    if (cell.button == nullptr) continue;
    if (cell.button == m_playButton.get()) play = {nextColumn[cell.row], cell.row};
    cursor->setGridPoint(nextColumn[cell.row]++, cell.row, cell.x + shift, cell.y);
  }
  // a new player's first key lands on Play, not on the picture button at the row's start
  const std::array<int32_t, 2> focus = m_savedCursorFocus.value_or(play);
  cursor->setCell(focus[0], focus[1]);
}

void ArcadeMainMenu::start() {
  // the one-time flags as saved (a missing file is written with every flag set)
  m_progress.loadSecondarySave();
  Vesk::Menu::start();
  // copies of a slot that diverged (the cloud's and this machine's) are merged now
  if (Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton()) slots->resolveAllConflicts();
  // the hero icon shows the selected hero
  MenuSupport::setButtonDrawable(*m_heroIcon, m_progress.getCurrentHero() == 1 ? 389 : 390);
  layoutCursorGrid();
}

int32_t ArcadeMainMenu::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  const int64_t now = MenuSupport::nowMs();
  if (now > m_attention.lastTimeMs + kAttentionPeriodMs) {
    m_attention.lastTimeMs = now;
    if (m_attention.pulses < 2) {
      m_playButton->setEffect(m_pulsationFX.get());
      ++m_attention.pulses;
    } else {
      m_playButton->setEffect(m_wriggleFX.get());
      m_attention.pulses = 0;
    }
  }
  m_heroesButton->setVisible(true);
  m_heroIcon->setVisible(true);
  return Vesk::Menu::execute(stepMs);
}
