// MainGameState: the menus: building them, centring them, menu and game mode.
#include <utility>

#include "framework/device/DeviceMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TransitionSlider.h"
#include "frontend/ArcadeMainMenu.h"
#include "frontend/CreditsMenu.h"
#include "frontend/GalleryMenu.h"
#include "frontend/GetToothMenu.h"
#include "frontend/HeroesSelectionMenu.h"
#include "frontend/LevelsMenu.h"
#include "frontend/MainGameState.h"
#include "frontend/ManyWorldsMenu.h"
#include "frontend/OptionsMenu.h"
#include "frontend/ResultsMenu.h"
#include "frontend/SlotSelectionMenu.h"

namespace {
/// Makes the menu when missing, from the arguments of its constructor, and notes it as built.
template <typename M, typename... Args>
void build(std::unique_ptr<M>& menu, std::vector<Vesk::Menu*>& built, Args&&... args) {
  // A menu that already exists isn't noted, so createMenus() loads just the ones made in that
  // call.
  if (menu) return;
  menu = std::make_unique<M>(std::forward<Args>(args)...);
  built.push_back(menu.get());
}
}  // namespace

// Can be called again at any time: existing menus are kept and only gaps are filled. Loading waits
// until all menus are constructed and centred. The main menu becomes the first view only if there
// is no view manager yet; otherwise the current view stays.
void MainGameState::createMenus() {
  std::vector<Vesk::Menu*> built;
  build(m_mainMenu, built, this, m_progress);
  build(m_optionsMenu, built, this);
  build(m_slotSelectionMenu, built, this, m_progress);
  build(m_creditsMenu, built, this);
  // a download of world 6's or 7's pack keeps the world chooser it was started from
  if (!m_worldsMenu || (!isWorldPending(5) && !isWorldPending(6)))
    build(m_worldsMenu, built, this, m_progress);
  createPlayMenus();
  build(m_galleryMenu, built, this, m_progress);
  // the heroes menu last: its construction reads the selected hero for the whole program
  build(m_heroesMenu, built, this, m_progress);
  centerMenus();
  for (Vesk::Menu* menu : built) menu->load();
  if (!m_viewMgr) createViewMgr(m_mainMenu.get());
}

// The view manager and the buttons share one transition through plain pointers, and the loading
// screen points to the view manager. destroyMenus() has to clear these before the objects go.
void MainGameState::createViewMgr(Vesk::GameElement* firstView) {
  m_viewMgr = std::make_unique<Vesk::ViewMgr>();
  m_menuTransition = std::make_unique<Vesk::TransitionSlider>(logicalWidth(), 0.0f);
  m_viewMgr->setTransition(m_menuTransition.get());
  m_viewMgr->setTransitionCallBack(this);
  Vesk::Button::setMenuTransition(m_menuTransition.get());
  m_viewMgr->load();
  m_viewMgr->setView(firstView);
  m_viewMgr->start();
  m_loadingScreen.setMainView(m_viewMgr.get());
}

// Starts on the blank view, so playing a level doesn't need the main menu to be built.
void MainGameState::createInGameViews() {
  if (!m_viewMgr) createViewMgr(&m_blankView);
  createInGameMenus();
}

void MainGameState::destroyMenus() {
  // Detached first, so the view manager doesn't hold a menu that is about to be destroyed.
  if (m_viewMgr) m_viewMgr->setView(nullptr);
  destroyPlayMenus();
  auto drop = [](auto& menu) {
    if (!menu) return;
    menu->stop();
    menu->release();
    menu.reset();
  };
  drop(m_mainMenu);
  drop(m_optionsMenu);
  drop(m_slotSelectionMenu);
  drop(m_creditsMenu);
  drop(m_worldsMenu);
  drop(m_heroesMenu);
  drop(m_galleryMenu);
  m_heroesReturn = nullptr;
  if (m_viewMgr) {
    // The loading screen and the view manager let go of their pointers before the objects behind
    // them are destroyed.
    m_loadingScreen.setMainView(nullptr);
    m_viewMgr->setView(nullptr);
    m_viewMgr->setTransition(nullptr);
    m_viewMgr->stop();
    m_viewMgr->release();
    m_viewMgr.reset();
  }
  Vesk::Button::setMenuTransition(nullptr);
  m_menuTransition.reset();
}

// Starts or stops the view manager only when the mode really changes; asking for the current mode
// again does nothing. Without a view manager the flag is still set.
void MainGameState::setMenuMode(bool inGame) {
  if (m_viewMgr) {
    if (m_inGame && !inGame) {
      m_viewMgr->start();
    } else if (!m_inGame && inGame) {
      m_viewMgr->stop();
    }
  }
  m_inGame = inGame;
}

void MainGameState::centerMenus() {
  // Centres a 1024 wide layout: a logical width of 1280 gives an offset of 128. Menus not built
  // yet are null and skipped.
  const float x = static_cast<float>(logicalWidth() - 1024) / 2.0f;
  for (Vesk::Menu* menu : std::initializer_list<Vesk::Menu*>{
           m_mainMenu.get(), m_optionsMenu.get(), m_slotSelectionMenu.get(), m_creditsMenu.get(),
           m_worldsMenu.get(), m_levelsMenu.get(), m_galleryMenu.get(), m_heroesMenu.get(),
           m_resultsMenu.get(), m_toothMenu.get()}) {
    if (menu != nullptr) menu->setOffset(x, 0.0f);
  }
}

void MainGameState::changeMenuView(Vesk::GameElement* view, int32_t direction) {
  if (!m_viewMgr || view == nullptr) return;
  // Set before the change that uses it. The transition is made and destroyed together with the
  // view manager, so the check above covers it too.
  m_menuTransition->setDirection(direction);
  m_viewMgr->changeView(view);
}
