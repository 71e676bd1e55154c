/*
 * Turns the saved progress of the current world into nine level buttons, a boss button and a
 * slide-in panel, and passes button events to the owner. The constructor builds everything and
 * ends with start, which sets the captions, resets the panel and calls refresh; refresh alone
 * copies progress into the buttons, and layOutCursor then places the controller's points. Between
 * refreshes, execute works from stored times: a press on the locked boss sets the panel's time,
 * and refresh arms or disarms the boss's flashing. The panel, the note and the boss's open look
 * are not children of the menu, so each phase handles them by hand. Level views are use-counted
 * and must outlive the buttons showing them.
 */
#include "frontend/menus/LevelsMenu.h"

#include <cstdio>

#include "framework/device/DeviceMgr.h"
#include "framework/files/FileMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/PadButton.h"
#include "framework/resources/ResourceMemMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "frontend/menus/LevelThumbnail.h"
#include "frontend/menus/MenuSupport.h"
#include "services/PlayerData.h"

namespace {

// Pictures of the 70 levels, by world (row) and level (column 9: the boss, shown by no level button).
constexpr int kLevelDrawables[7][10] = {
    {272, 273, 270, 274, 275, 276, 277, 278, 279, 272}, {280, 281, 282, 283, 284, 285, 286, 287, 288, 272},
    {289, 290, 297, 291, 292, 293, 294, 295, 296, 272}, {298, 299, 300, 301, 302, 303, 304, 305, 306, 274},
    {307, 308, 309, 310, 311, 312, 313, 314, 315, 274}, {316, 317, 318, 319, 320, 321, 317, 323, 324, 274},
    {325, 326, 327, 328, 329, 330, 331, 327, 333, 274}};

// Button centres before paint shifts the grid by (60, 130) and scales it by 0.92: the first, at
// (156, 202), is drawn near (204, 316). The first five make the upper row, the last four the
// lower.
constexpr float kButtonPositions[LevelsMenu::kLevelButtons][2] = {{156, 202}, {350, 156}, {525, 213},
                                                                  {714, 164}, {893, 225}, {165, 456},
                                                                  {343, 405}, {526, 475}, {708, 397}};
// Sideways correction that brings a cursor point near the button as drawn, since the cursor knows
// nothing of paint's shift and scale. For x = 156 the drawn centre is about 204 and the point 156
// + 45 = 201.
constexpr float kCursorNudge[LevelsMenu::kLevelButtons] = {45, 25, 18, 0, -18, 45, 25, 18, 0};

/// The progress model's current world, world 0 for one outside the worlds.
int shownWorld(const PlayerData& progress) {
  // The result is used as a row of the level tables, so it must stay within the worlds.
  const int world = progress.getCurrentWorld();
  return world >= 0 && world < PlayerData::kWorldCount ? world : 0;
}

// the widest the boss's best time is drawn, on its plate (label pixels)
constexpr float kBossTimeWidth = 160.0f;

}  // namespace

// Splits the index into world and column: 23 is row 2, column 3, drawable 291.
int LevelsMenu::levelDrawable(int levelIndex) {
  if (levelIndex < 0 || levelIndex >= PlayerData::kLevelCount) return -1;
  return kLevelDrawables[levelIndex / 10][levelIndex % 10];
}

// Cuts to hundredths without rounding: 83456 ms gives "01:23.45". Minutes run past 59, so an hour
// reads "60:00.00".
std::string LevelsMenu::formatBossTime(int64_t timeMs) {
  const auto t = static_cast<uint64_t>(timeMs);
  // Large enough for any 64-bit value: at most 15 digits of minutes, then six more characters and
  // the terminator.
  char text[48];
  std::snprintf(text, sizeof text, "%02llu:%02llu.%02llu", static_cast<unsigned long long>(t / 60000),
                static_cast<unsigned long long>((t / 1000) % 60),
                static_cast<unsigned long long>((t / 10) % 100));
  return text;
}

// The boss listener only stores its reference to the menu here, so it may be built before the
// menu's other members.
LevelsMenu::LevelsMenu(Vesk::ButtonListener* owner, PlayerData& progress)
    : m_owner(owner), m_bossListener(*this, owner), m_progress(progress) {
  m_title = std::make_unique<Vesk::TextLabel>(60, 1, nullptr);
  m_title->setPosition2D(512.0f, 70.0f);
  MenuSupport::fitLabel(*m_title, 60);
  addChild(m_title.get());

  const std::u32string back = MenuSupport::text("STR_BACK", 101);  // at most 100 characters
  m_back = std::make_unique<ButtonWithSound>(owner, 51, 1, back.c_str(), true);
  m_back->setSound(ButtonWithSound::kClickSound);
  m_back->setPosition2D(80.0f, 600.0f);
  m_back->setScale(0.8f);
  MenuSupport::fitLabel(*m_back, 51);
  m_back->setControllerHint(Vesk::PadButton::kB, MenuSupport::kBackHintX, MenuSupport::kBackHintY);
  addChild(m_back.get());

  // the explanation panel of the locked boss
  m_panelBack = std::make_unique<Vesk::DrawableLabel>(183);
  m_panelText = std::make_unique<Vesk::TextLabel>(188, 1, nullptr);
  m_panelText->setPosition2D(-300.0f, -300.0f);
  m_panelText->setTextOffset(-270.0f, -10.0f);
  if (Vesk::TextView* view = m_panelText->getTextView()) view->setAlignment(8);
  m_panelText->setTextLayout(Vesk::TextView::kFitNone, 47, {300.0f, 200.0f});
  m_panelText->setScale(0.8f);
  m_panel.addElement(m_panelBack.get());
  m_panel.addElement(m_panelText.get());
  // Drawables 184 to 187, one for each of the first four perfected levels; refresh decides which
  // are visible.
  for (int j = 0; j < 4; ++j) {
    m_panelIcons[j] = std::make_unique<Vesk::DrawableLabel>(184 + j);
    m_panel.addElement(m_panelIcons[j].get());
  }

  // the boss button: its locked look shows the count of perfected levels; open, its best time
  m_bossButton = std::make_unique<LockedButton>(&m_bossListener, nullptr, 91, 1, true, -1, 890.0f, 570.0f);
  auto faded = std::make_unique<Vesk::DrawableLabel>(91);
  faded->setAlpha(0.5f);
  m_bossButton->addToLockedLook(std::move(faded));
  auto invite = std::make_unique<Vesk::DrawableLabel>(267);
  invite->setPosition2D(-54.0f, -25.0f);
  m_bossButton->addToLockedLook(std::move(invite));
  auto count = std::make_unique<Vesk::TextLabel>(-1, 1, nullptr);
  // The pointer is taken before the move, which empties count. The locked look then owns the
  // label, and this pointer is valid only as long as the boss button keeps it.
  m_bossCountText = count.get();
  m_bossButton->addToLockedLook(std::move(count));
  m_bossTimeIcon = std::make_unique<Vesk::DrawableLabel>(50);
  m_bossTimeIcon->setPosition2D(0.0f, -90.0f);
  m_bossTimeBack = std::make_unique<Vesk::DrawableLabel>(341);
  m_bossTimeText = std::make_unique<Vesk::TextLabel>(143, 1, nullptr);
  m_bossTimeText->setPosition2D(-60.0f, -10.0f);
  m_bossTimeText->setTextOffset(30.0f, 0.0f);
  if (Vesk::TextView* view = m_bossTimeText->getTextView()) view->setAlignment(8);
  // the time stays on its plate (drawable 143) and on the screen: it shrinks to the plate's face
  m_bossTimeText->setTextLayout(Vesk::TextView::kFitShrink, 47, {kBossTimeWidth, 1000.0f});
  m_bossTimeText->setScale(0.8f);
  // These three are drawn by paint at the boss button's place, and only while it is open.
  m_bossOpenLook.addElement(m_bossTimeIcon.get());
  m_bossOpenLook.addElement(m_bossTimeBack.get());
  m_bossOpenLook.addElement(m_bossTimeText.get());
  addChild(m_bossButton.get());

  for (int k = 0; k < kLevelButtons; ++k) {
    const std::u32string number = MenuSupport::widen(std::to_string(k + 1));
    // Drawable 272 is only a first picture; refresh puts the level's own view in its place.
    m_levelButtons[k] = std::make_unique<TQLevelButton>(owner, number.c_str(), 272, 3, true, 48,
                                                        kButtonPositions[k][0], kButtonPositions[k][1]);
    addChild(m_levelButtons[k].get());
  }
  // Covers the boss entries too, so that a level's index is also its view's index.
  for (int level = 0; level < PlayerData::kLevelCount; ++level) {
    m_levelViews[level] = Vesk::createViewForDrawable(levelDrawable(level), nullptr);
  }
  // Comes last because start writes to the labels, the buttons and, through refresh, the level
  // views made above.
  stop();
  start();
}

LevelsMenu::~LevelsMenu() {
  // Must happen here, while the parts that release walks through still exist.
  if (isLoaded()) release();
  // the buttons go before the views they show
  for (auto& button : m_levelButtons) {
    // The menu forgets the button before it is destroyed, and the button lets go of its view
    // before the loops below give up the menu's uses.
    removeChild(button.get());
    button->setDrawable(nullptr);
    button.reset();
  }
  for (Vesk::View*& view : m_levelViews) {
    Vesk::Resource::unuseIfManaged(view);
    view = nullptr;
  }
  for (Vesk::View*& view : m_thumbnailViews) {
    Vesk::Resource::unuseIfManaged(view);
    view = nullptr;
  }
}

// Looks a file up once per name. A miss is remembered too: the name is stored with a null view, so
// later calls return null without asking the file manager again until the entry's scene changes.
Vesk::View* LevelsMenu::thumbnailView(int entry) {
  const std::string file = LevelThumbnail::fileNameOf(m_progress.levelInfo(entry).m_sName);
  if (file == m_thumbnailFiles[entry]) return m_thumbnailViews[entry];
  // the level's scene changed (the game configuration came in): a button showing the old
  // view keeps its own use of it until it shows another
  Vesk::Resource::unuseIfManaged(m_thumbnailViews[entry]);
  // Cleared before the checks below, so that an early return leaves no pointer to a view already
  // given up.
  m_thumbnailViews[entry] = nullptr;
  m_thumbnailFiles[entry] = file;
  Vesk::FileMgr* files = Vesk::FileMgr::findSingleton();
  if (file.empty() || files == nullptr || !files->exists(file)) return nullptr;
  auto* thumbnail = new LevelThumbnail(file);
  // A temporary use that keeps the thumbnail alive until the view has taken its own; it is given
  // back below.
  Vesk::Resource::useResource(thumbnail);
  Vesk::View* view = thumbnail->createPlayer(nullptr);
  // The menu's own use of the view, given back when the scene's file name changes or in the
  // destructor.
  Vesk::Resource::getDefaultResourceMemMgr()->useRes(view);
  // the view holds its own use of the thumbnail
  Vesk::Resource::unuseIfManaged(thumbnail);
  m_thumbnailViews[entry] = view;
  return view;
}

void LevelsMenu::BossListener::onButtonReleased(Vesk::Button* button) {
  if (m_owner != nullptr) m_owner->onButtonReleased(button);
}

void LevelsMenu::BossListener::onButtonPressed(Vesk::Button* button) {
  // The lock is read at the moment of the press, before the owner hears of it and can change
  // anything.
  if (m_menu.getBossButton()->isLocked()) m_menu.setBossPressed(true);
  if (m_owner != nullptr) m_owner->onButtonPressed(button);
}

void LevelsMenu::BossListener::onButtonCancelled(Vesk::Button* button) {
  if (m_owner != nullptr) m_owner->onButtonCancelled(button);
}

int LevelsMenu::levelButtonIndex(const Vesk::Button* button) const {
  for (int k = 0; k < kLevelButtons; ++k) {
    if (m_levelButtons[k].get() == button) return k;
  }
  return -1;
}

// Refresh rewrites this text only while the boss is locked and has no best time; otherwise it
// keeps its last value.
const std::u32string* LevelsMenu::getBossCountText() const {
  return MenuSupport::shownText(*m_bossCountText);
}

const std::u32string* LevelsMenu::getBossTimeText() const { return MenuSupport::shownText(*m_bossTimeText); }

bool LevelsMenu::isBossTimeShown() const { return m_bossTimeText->isVisible(); }

// The index must be 0 to 3; it is not checked.
bool LevelsMenu::isPanelIconShown(int index) const { return m_panelIcons[index]->isVisible(); }

// Reloads the progress, then sets the buttons, the boss's look and the panel icons from it. The
// level loop must run before the boss part, which needs its count of perfected levels.
void LevelsMenu::refresh() {
  // a local slot is never busy: nothing to wait for
  m_nextRefreshTime = kNever;
  m_progress.reloadProgress();
  const int world = shownWorld(m_progress);
  const LevelProgress& boss = m_progress.levelProgress(world * 10 + 9);
  m_bossButton->setLocked(boss.m_bLocked);
  int perfected = 0;
  // Only the nine ordinary levels count as perfected; the boss, entry 9 of the world, is left out.
  for (int k = 0; k < kLevelButtons; ++k) {
    const int entry = world * 10 + k;
    const LevelProgress& level = m_progress.levelProgress(entry);
    TQLevelButton& button = *m_levelButtons[k];
    button.setLocked(level.m_bLocked);
    // 100 Vells or more make a level perfect; 99 still shows as a plain Vell count.
    if (level.m_iBestVells > 99) {
      button.setPerfect(true);
      ++perfected;
    } else {
      button.setVells(level.m_iBestVells);
    }
    // The thumbnail is preferred, with the table's picture as fallback. The button is touched only
    // when the view really changes.
    Vesk::View* shown = thumbnailView(entry);
    if (shown == nullptr) shown = m_levelViews[entry];
    if (shown != nullptr && button.getDrawable() != shown) button.setDrawable(shown);
  }
  const int64_t best = boss.m_iBestTime;
  // A best time below 1 means that no time is recorded.
  if (best < 1) {
    if (boss.m_bLocked) {
      const std::u32string count = MenuSupport::widen(std::to_string(perfected) + "/5");
      m_bossCountText->setText(count.c_str());
      // With kNever the elapsed time in execute is hugely negative, so the flashing cannot start.
      m_lastAttentionTime = kNever;
    } else {
      // Zero lets the first flash come as soon as the clock is past 2000 ms.
      m_lastAttentionTime = 0;
    }
    m_bossTimeText->setVisible(false);
    m_bossTimeIcon->setVisible(false);
  } else {
    const std::u32string time = MenuSupport::widen(formatBossTime(best));
    m_bossTimeText->setText(time.c_str());
    m_bossTimeText->start();
    m_bossTimeIcon->start();
    m_bossTimeText->setVisible(true);
    m_bossTimeIcon->setVisible(true);
    m_lastAttentionTime = kNever;
  }
  // With three perfected levels, icons 0 to 2 show and icon 3 is hidden.
  for (int j = 0; j < 4; ++j) m_panelIcons[j]->setVisible(j < perfected);
}

// Without a registered cursor the point saved earlier stays.
void LevelsMenu::saveCursorPoint() {
  if (const Vesk::Cursor* cursor = Vesk::Cursor::getRegistered()) {
    m_savedCursor[0] = cursor->getColumn();
    m_savedCursor[1] = cursor->getRow();
  }
}

// Zero stands for no press, which execute tests for. A new press while the panel is in restarts
// its five seconds.
void LevelsMenu::setBossPressed(bool pressed) { m_panelPressTime = pressed ? MenuSupport::nowMs() : 0; }

void LevelsMenu::explainLocked(int k) {
  // Button 0 has no earlier level in its world to name. Button 4, which shows "5", gets a note
  // naming level 4.
  if (k <= 0 || k >= kLevelButtons) return;
  // the level before opens this one: its number is the one shown on its button (k)
  std::u32string note = MenuSupport::text("STR_LEVEL_LOCKED_NOTE", 200);
  MenuSupport::fillNumber(note, U"%d", k);
  m_note.show(note);
}

// The three parts that are not children need their own calls here; release undoes them in reverse
// order.
void LevelsMenu::load() {
  Menu::load();
  m_note.load();
  m_panel.load();
  m_bossOpenLook.load();
}

void LevelsMenu::release() {
  m_bossOpenLook.release();
  m_panel.release();
  m_note.release();
  Menu::release();
}

void LevelsMenu::start() {
  Menu::start();
  m_panel.start();
  m_bossOpenLook.start();
  // Caption keys count from 1: world 0 uses "STR_WORLD1".
  const std::string caption = "STR_WORLD" + std::to_string(shownWorld(m_progress) + 1);
  // at most 50 and 300 characters
  const std::u32string title = MenuSupport::text(caption.c_str(), 51);
  m_title->setText(title.c_str());
  const std::u32string explanation = MenuSupport::text("STR_DEADMAN_EXPLANATIONS", 301);
  m_panelText->setText(explanation.c_str());
  // Forgets a press from an earlier visit, so the panel starts out of view.
  m_panelPressTime = 0;
  m_panelX = kPanelOut;
  m_note.hide();
  refresh();
  layOutCursor();
}

void LevelsMenu::stop() {
  Menu::stop();
  m_panel.stop();
  m_bossOpenLook.stop();
}

// Row 1 holds level buttons 0 to 4, row 2 buttons 5 to 8 with the boss in the free fifth column,
// and row 3 Back. Button 6, for example, is column 1 of row 2.
void LevelsMenu::layOutCursor() {
  Vesk::Cursor* cursor = Vesk::Cursor::getRegistered();
  if (cursor == nullptr) return;
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const float offset = device != nullptr && device->getLogicalHeight() < 700 ? 98.0f : 0.0f;
  cursor->setMode(0);
  for (int k = 0; k < kLevelButtons; ++k) {
    const int row = k < 5 ? 1 : 2;
    const int column = k < 5 ? k : k - 5;
    cursor->setGridPoint(column, row, kButtonPositions[k][0] + offset + kCursorNudge[k],
                         kButtonPositions[k][1] + 100.0f);
  }
  cursor->setGridPoint(4, 2, m_bossButton->getX() + offset, m_bossButton->getY());
  // Repeats the position given to Back in the constructor; the two must change together.
  cursor->setGridPoint(0, 3, 80.0f + offset, 600.0f);
  // Set once the points are in place; before the first save this is column 0, row 1, the first
  // level button.
  cursor->setCell(m_savedCursor[0], m_savedCursor[1]);
}

int32_t LevelsMenu::execute(int64_t stepMs) {
  // Set on every call, even when the menu is not active.
  if (Vesk::Cursor* cursor = Vesk::Cursor::getRegistered()) cursor->setSidewaysSearch(true);
  if (!isActive()) return -1;
  const int64_t now = MenuSupport::nowMs();
  // an open boss not beaten yet lights up every two seconds
  if (now - m_lastAttentionTime > 2000) {
    m_bossButton->setEffect(&m_attentionEffect);
    // Restarts the two-second wait, so the effect is set again only after it.
    m_lastAttentionTime = now;
  }
  // no press yet (time 0) keeps the panel out, also in the first seconds of the run
  const float target = m_panelPressTime != 0 && now < m_panelPressTime + kPanelShowMs ? kPanelIn : kPanelOut;
  // Covers a fifth of the remaining way per call, whatever stepMs is: coming in from 2050 towards
  // 1030 the panel goes to 1846, then 1682.8. It slows as it nears the target.
  m_panelX += (target - m_panelX) / 5.0f;
  if (m_nextRefreshTime < now) refresh();
  m_panel.execute(stepMs);
  return Menu::execute(stepMs);
}

// Draws the children one by one instead of through the base class, because the level buttons need
// a shift and scale of their own. Every pushState must keep its popState, or later drawing is
// displaced.
void LevelsMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr || !isVisible()) return;
  graphic->pushState();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  graphic->pushState();
  graphic->translate(60.0f, 130.0f, 0.0f);
  graphic->scale(0.92f, 0.92f, 1.0f);
  for (auto& button : m_levelButtons) button->paint(graphic);
  graphic->popState();
  m_title->paint(graphic);
  m_back->paint(graphic);
  m_bossButton->paint(graphic);
  if (!m_bossButton->isLocked() && m_bossButton->isVisible()) {
    graphic->pushState();
    graphic->translate(m_bossButton->getX(), m_bossButton->getY(), 0.0f);
    // The plate is drawn for any open boss, beaten or not; the icon and time join it only when a
    // best time exists.
    m_bossTimeBack->paint(graphic);
    // The icon's visibility answers for the text as well, since refresh always sets both together.
    if (m_bossTimeIcon->isVisible()) {
      m_bossTimeIcon->paint(graphic);
      m_bossTimeText->paint(graphic);
    }
    graphic->popState();
  }
  graphic->popState();
  graphic->pushState();
  // The menu's offset has been popped, so the panel's place depends on m_panelX alone.
  graphic->translate(m_panelX, 650.0f, 0.0f);
  m_panel.paint(graphic);
  graphic->popState();
  graphic->pushState();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  // Drawn last, so the note lies over the buttons and the panel.
  m_note.paint(graphic);
  graphic->popState();
}
