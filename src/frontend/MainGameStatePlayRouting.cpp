// MainGameState: the play menus (levels, results, tooth, pause): their part of
// building the menus and the routing of their buttons.
#include <algorithm>

#include "framework/ui/TransitionSlider.h"
#include "frontend/GetToothMenu.h"
#include "frontend/LevelsMenu.h"
#include "frontend/MainGameState.h"
#include "frontend/ManyWorldsMenu.h"
#include "frontend/ResultsMenu.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/PlayerData.h"

namespace {

// Does nothing when the menu already exists, so the create methods below can run again without
// losing a built menu. A new one gets its offset before load().
template <typename M>
void buildLoaded(std::unique_ptr<M>& menu, MainGameState* owner, PlayerData& progress, float offsetX) {
  if (menu) return;
  menu = std::make_unique<M>(owner, progress);
  menu->setOffset(offsetX, 0.0f);
  menu->load();
}

// stop() and release() need the object, so they come before reset(). The pointer ends up null,
// which makes a second drop harmless and lets buildLoaded build the menu afresh.
template <typename M>
void drop(std::unique_ptr<M>& menu) {
  if (!menu) return;
  menu->stop();
  menu->release();
  menu.reset();
}

}  // namespace

void MainGameState::createPlayMenus() {
  // Centres a layout 1024 wide: a width of 1280 gives 128. The division is done in float, so an
  // odd difference keeps its half: 1137 gives 56.5.
  buildLoaded(m_levelsMenu, this, m_progress, static_cast<float>(logicalWidth() - 1024) / 2.0f);
}

void MainGameState::createInGameMenus() {
  const float offset = static_cast<float>(logicalWidth() - 1024) / 2.0f;
  buildLoaded(m_resultsMenu, this, m_progress, offset);
  buildLoaded(m_toothMenu, this, m_progress, offset);
}

void MainGameState::destroyPlayMenus() {
  // the loading screen's effect may sit on the view manager, which goes next
  m_loadingScreen.stop();
  m_loadingScreen.setMainView(nullptr);
  drop(m_levelsMenu);
  drop(m_resultsMenu);
  drop(m_toothMenu);
}

// Null until createPlayMenus has run; openWorldButton takes that as the sign to start a level
// without showing this menu.
Vesk::GameElement* MainGameState::getLevelsMenuView() { return m_levelsMenu.get(); }

// Returns true when the button was one of the pause menu's, which ends the search in
// onButtonReleased.
bool MainGameState::routePauseButtons(Vesk::Button* button) {
  if (button == m_pauseMenu.getRestartButton()) {
    restartLevel();
    return true;
  }
  if (button == m_pauseMenu.getContinueButton()) {
    m_pauseMenu.stop();
    m_chronoRunning = m_savedChrono;
    return true;
  }
  if (button != m_pauseMenu.getQuitButton()) return false;
  notifyScoreEvent(TavrinAchievementsAndLeaderboards::kEventRunBroken);
  m_giveUp = true;
  m_pauseMenu.stop();
  m_chronoRunning = m_savedChrono;
  m_progress.setNextLevelIdx(PlayerData::kHubLevel);
  m_returnToMenus = true;
  m_loadingScreen.start();
  // The menus are rebuilt first, then the running view is stopped and replaced by the blank one,
  // so no old menu stays in the view manager when menu mode goes off.
  if (s_menusShown) {
    createMenus();
    if (m_viewMgr) {
      if (Vesk::GameElement* current = m_viewMgr->getView()) current->stop();
      m_viewMgr->setView(&m_blankView);
      m_viewMgr->setTransition(m_menuTransition.get());
    }
    setMenuMode(false);
  }
  return true;
}

bool MainGameState::routeLevelButtons(Vesk::Button* button) {
  LevelsMenu* menu = m_levelsMenu.get();
  if (menu == nullptr) return false;
  if (button == menu->getBackButton()) {
    menu->saveCursorPoint();
    changeMenuView(m_worldsMenu.get(), 4);
    return true;
  }
  int position = menu->levelButtonIndex(button);
  const LockedButton* pressed = position >= 0 ? menu->getLevelButton(position) : nullptr;
  // The boss has no index of its own among the level buttons. It takes position 9, the last of a
  // world's ten entries: in world 2 that is 2 * 10 + 9 = 29.
  if (button == menu->getBossButton()) {
    position = 9;
    pressed = menu->getBossButton();
  }
  if (pressed == nullptr) return false;
  menu->saveCursorPoint();
  // A locked button still counts as handled, so no later route looks at it, but no level is
  // chosen.
  if (pressed->isLocked()) return true;
  const int world = std::clamp(m_progress.getCurrentWorld(), 0, PlayerData::kWorldCount - 1);
  const int entry = world * 10 + position;
  // the first level of the table with that scene is the one played
  const int level = m_progress.findLevelIndexByScenePath(m_progress.levelInfo(entry).scenePath);
  notifyScoreEvent(TavrinAchievementsAndLeaderboards::kEventRunBroken);
  // A negative result means the scene path was not found; the entry itself is then played.
  m_progress.setNextLevelIdx(level >= 0 ? level : entry);
  m_loadingScreen.start();
  return true;
}

bool MainGameState::routeToothButtons(Vesk::Button* button) {
  if (!m_toothMenu || button != m_toothMenu->getNextButton()) return false;
  // on to the level the results chose
  onResultsNext();
  return true;
}

bool MainGameState::routeResultsButtons(Vesk::Button* button) {
  ResultsMenu* menu = m_resultsMenu.get();
  if (menu == nullptr) return false;
  if (button == menu->getMenuButton()) {
    m_progress.setNextLevelIdx(PlayerData::kHubLevel);
    m_returnToMenus = true;
    if (s_menusShown) createMenus();
    if (m_menuTransition) m_menuTransition->setDirection(4);
    m_loadingScreen.start();
    return true;
  }
  if (button == menu->getRetryButton()) {
    onResultsRetry();
    return true;
  }
  if (button != menu->getNextButton()) return false;
  // a tooth just earned is shown before the way goes on
  if ((m_progress.levelResults().flags & PlayerData::kToothEarned) != 0 && m_toothMenu) {
    // The way chosen by the results is not applied yet: the tooth menu's next button does that
    // through routeToothButtons. Without a tooth menu the other branch goes on at once.
    changeMenuView(m_toothMenu.get(), 2);
  } else {
    onResultsNext();
  }
  return true;
}
