/*
 * Builds the front-end menus, shows them through one view manager and decides where a released
 * button leads. createMenus makes the menus used outside a level, createInGameViews the results
 * and tooth screens; both can be called again and fill in what is missing. onButtonReleased offers
 * a release to the route functions until one claims it, and that one changes the view, starts the
 * loading screen or calls the level control. setMenuMode starts and stops the view manager as play
 * gives way to menus and back. destroyMenus takes it all down, including the pointers lent to
 * others.
 */
#include "frontend/menus/MenuRouter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "framework/Assert.h"
#include "framework/app/Application.h"
#include "framework/device/DeviceMgr.h"
#include "framework/files/FileMgr.h"
#include "framework/input/InputMgr.h"
#include "framework/shell/BrowserMgr.h"
#include "framework/text/TextMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TransitionSlider.h"
#include "frontend/menus/AchievementsMenu.h"
#include "frontend/menus/ArcadeMainMenu.h"
#include "frontend/menus/CreditsMenu.h"
#include "frontend/menus/GalleryMenu.h"
#include "frontend/menus/GetToothMenu.h"
#include "frontend/menus/HeroesSelectionMenu.h"
#include "frontend/menus/LeaderboardsMenu.h"
#include "frontend/menus/LevelControl.h"
#include "frontend/menus/LevelsMenu.h"
#include "frontend/menus/LoadingScreen.h"
#include "frontend/menus/ManyWorldsMenu.h"
#include "frontend/menus/OneWorldButton.h"
#include "frontend/menus/OptionsMenu.h"
#include "frontend/menus/PauseMenu.h"
#include "frontend/menus/ResultsMenu.h"
#include "frontend/menus/ScoreFeed.h"
#include "frontend/menus/SlotSelectionMenu.h"
#include "frontend/music/GameMusic.h"
#include "platform/Log.h"
#include "platform/net/WebAddress.h"
#include "services/AchievementPopupMgr.h"
#include "services/ContentPacks.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/GameBehaviourLogger.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"

namespace {

// Worlds 6 and 7 each have two packs, a full one and a complement for when the other world's full
// pack is there or on its way; openWorld chooses between them.
constexpr const char* kWorld6Pack = "200.0.6a/dlc_w6.zip";
constexpr const char* kWorld6Complement = "200.0.6b/dlc_w6_complement.zip";
constexpr const char* kWorld7Pack = "200.0.7a/dlc_w7.zip";
constexpr const char* kWorld7Complement = "200.0.7b/dlc_w7_complement.zip";
using Table = TavrinAchievementsAndLeaderboards;

int logicalWidth() { return Vesk::DeviceMgr::getSingleton()->getLogicalWidth(); }
int logicalHeight() { return Vesk::DeviceMgr::getSingleton()->getLogicalHeight(); }

/// Makes the menu when missing, from the arguments of its constructor, and notes it as built.
template <typename M, typename... Args>
void build(std::unique_ptr<M>& menu, std::vector<Vesk::Menu*>& built, Args&&... args) {
  // A menu that already exists stays out of the built list, so createMenus does not load it a
  // second time.
  if (menu) return;
  menu = std::make_unique<M>(std::forward<Args>(args)...);
  built.push_back(menu.get());
}

/// Makes the menu when missing (from the owner, the progress and whatever else it is built with),
/// placed on the centred canvas and loaded.
template <typename M, typename... More>
void buildLoaded(std::unique_ptr<M>& menu, Vesk::ButtonListener* owner, PlayerData& progress, float offsetX,
                 More&&... more) {
  // Unlike build, this places and loads the menu on the spot, so the caller has nothing left to do
  // for it.
  if (menu) return;
  menu = std::make_unique<M>(owner, progress, std::forward<More>(more)...);
  menu->setOffset(offsetX, 0.0f);
  menu->load();
}

// Stops and releases the menu before deleting it; a missing one is skipped. The view manager must
// have let go of the menu by then, since it keeps a plain pointer to its view.
template <typename M>
void drop(std::unique_ptr<M>& menu) {
  if (!menu) return;
  menu->stop();
  menu->release();
  menu.reset();
}

}  // namespace

// The progress, music, level, loading screen, pause menu and engine are kept as references, so
// they must outlive the router. No menu is built yet.
MenuRouter::MenuRouter(PlayerData& progress, GameMusic& music, LevelControl& level,
                       LoadingScreen& loadingScreen, PauseMenu& pauseMenu, EngineHost& engine,
                       bool menusShown, std::vector<std::string> allowedWebHosts)
    : m_progress(progress),
      m_music(music),
      m_level(level),
      m_loadingScreen(loadingScreen),
      m_pauseMenu(pauseMenu),
      m_engine(engine),
      m_menusShown(menusShown),
      m_allowedWebHosts(std::move(allowedWebHosts)) {
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  VESK_ASSERT_TEXT(input != nullptr, "singleton");
  // the controller's cursor, centred on the landscape screen
  m_cursor = std::make_unique<Vesk::Cursor>(227, 227);
  // Taking the longer side as the width gives a landscape centre even if the device reports
  // portrait: 768 x 1024 puts the cursor at (512, 384).
  const float longSide = static_cast<float>(std::max(logicalWidth(), logicalHeight()));
  const float shortSide = static_cast<float>(std::min(logicalWidth(), logicalHeight()));
  m_cursor->setPosition2D(longSide / 2.0f, shortSide / 2.0f);
  m_cursor->registerWith(*input);
}

// The menus go while the cursor still exists. The input manager's pointer is cleared only if it
// still names this cursor, so one registered later is left in place.
MenuRouter::~MenuRouter() {
  destroyMenus();
  if (Vesk::InputMgr* input = Vesk::InputMgr::getSingleton()) {
    if (input->getCursor() == m_cursor.get()) input->setCursor(nullptr);
  }
}

// ---- building -----------------------------------------------------------------------------

void MenuRouter::createMenus() {
  // Works in three passes: construct what is missing, centre all menus, then load the new ones.
  // Loading therefore happens with the offsets already set.
  std::vector<Vesk::Menu*> built;
  build(m_mainMenu, built, this, m_progress, m_attention);
  build(m_optionsMenu, built, this);
  build(m_slotSelectionMenu, built, this, m_progress);
  build(m_creditsMenu, built, this);
  // a download of world 6's or 7's pack keeps the world chooser it was started from
  if (!m_worldsMenu || (!isWorldPending(5) && !isWorldPending(6)))
    build(m_worldsMenu, built, this, m_progress, m_siblingAppOffered);
  // The canvas is 1024 wide and centred, so a logical width of 1280 gives an offset of 128.
  buildLoaded(m_levelsMenu, this, m_progress, static_cast<float>(logicalWidth() - 1024) / 2.0f);
  build(m_galleryMenu, built, this, m_progress);
  build(m_achievementsMenu, built, this);
  build(m_leaderboardsMenu, built, this);
  // the heroes menu last: its construction reads the selected hero for the whole program
  build(m_heroesMenu, built, this, m_progress);
  centerMenus();
  for (Vesk::Menu* menu : built) menu->load();
  // If the in-game views came first, their view manager is kept and the main menu does not become
  // its view here.
  if (!m_viewMgr) createViewMgr(m_mainMenu.get());
}

void MenuRouter::openMenus() {
  // Set first so that setMenuMode(false) sees a change from play to menus and starts the view
  // manager; with the flag already false it would do nothing.
  m_inGame = true;
  createMenus();
  setMenuMode(false);
}

// Creates the view manager and its slide together, so a check for the manager covers the slide as
// well. The slide is also lent to the buttons and the manager to the loading screen; destroyMenus
// has to take both back.
void MenuRouter::createViewMgr(Vesk::GameElement* firstView) {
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

void MenuRouter::createInGameViews() {
  // With no menus built, the manager starts on the blank view, so there is something to set before
  // the results come up.
  if (!m_viewMgr) createViewMgr(&m_blankView);
  const float offset = static_cast<float>(logicalWidth() - 1024) / 2.0f;
  buildLoaded(m_resultsMenu, this, m_progress, offset);
  buildLoaded(m_toothMenu, this, m_progress, offset, &m_engine);
}

void MenuRouter::destroyMenus() {
  // The current view is one of the menus dropped below, so the manager lets go of it first.
  if (m_viewMgr) m_viewMgr->setView(nullptr);
  // the loading screen's effect may sit on the view manager, which goes next
  LoadingScreen& loading = m_loadingScreen;
  loading.stop();
  loading.setMainView(nullptr);
  drop(m_levelsMenu);
  drop(m_resultsMenu);
  drop(m_toothMenu);
  drop(m_mainMenu);
  drop(m_optionsMenu);
  drop(m_slotSelectionMenu);
  drop(m_creditsMenu);
  drop(m_worldsMenu);
  drop(m_heroesMenu);
  drop(m_galleryMenu);
  drop(m_achievementsMenu);
  drop(m_leaderboardsMenu);
  // It may point to the main menu or the world chooser, which are both gone now.
  m_heroesReturn = nullptr;
  if (m_viewMgr) {
    m_viewMgr->setView(nullptr);
    m_viewMgr->setTransition(nullptr);
    m_viewMgr->stop();
    m_viewMgr->release();
    m_viewMgr.reset();
  }
  // The buttons hold the slide by plain pointer, so they are told before it is deleted.
  Vesk::Button::setMenuTransition(nullptr);
  m_menuTransition.reset();
}

// Acts on a change only: leaving play starts the view manager, entering play stops it, and
// repeating the same mode does neither. Without a manager just the flag is stored.
void MenuRouter::setMenuMode(bool inGame) {
  if (m_viewMgr) {
    if (m_inGame && !inGame) {
      m_viewMgr->start();
    } else if (!m_inGame && inGame) {
      m_viewMgr->stop();
    }
  }
  m_inGame = inGame;
}

void MenuRouter::centerMenus() {
  // On a screen narrower than the canvas the offset is negative, -32 at a width of 960, which
  // keeps the middle of the canvas in view.
  const float x = static_cast<float>(logicalWidth() - 1024) / 2.0f;
  for (Vesk::Menu* menu : std::initializer_list<Vesk::Menu*>{
           m_mainMenu.get(), m_optionsMenu.get(), m_slotSelectionMenu.get(), m_creditsMenu.get(),
           m_worldsMenu.get(), m_levelsMenu.get(), m_galleryMenu.get(), m_achievementsMenu.get(),
           m_leaderboardsMenu.get(), m_heroesMenu.get(), m_resultsMenu.get(), m_toothMenu.get()}) {
    if (menu != nullptr) menu->setOffset(x, 0.0f);
  }
}

void MenuRouter::changeMenuView(Vesk::GameElement* view, int32_t direction) {
  // A target that was never built leaves the current view where it is, so callers can pass a menu
  // pointer without testing it.
  if (!m_viewMgr || view == nullptr) return;
  m_menuTransition->setDirection(direction);
  m_viewMgr->changeView(view);
}

// Swaps the view without a slide. It needs a view manager, stops the old view and does not call
// start on the new one; showResults does that itself.
void MenuRouter::showAtOnce(Vesk::GameElement* view) {
  if (Vesk::GameElement* current = m_viewMgr->getView()) current->stop();
  m_viewMgr->setView(view);
}

// ---- what the level session shows ---------------------------------------------------------

void MenuRouter::showLevelsOverTheHub() {
  createMenus();
  Vesk::GameElement* view = m_levelsMenu.get();
  if (view == nullptr) view = m_worldsMenu.get();
  // A view that is already up is left alone, because showAtOnce would stop it and then set it
  // again.
  if (m_viewMgr && view != nullptr && m_viewMgr->getView() != view) showAtOnce(view);
  // Forces the change that makes setMenuMode start the view manager, as in openMenus.
  m_inGame = true;
  setMenuMode(false);
}

void MenuRouter::showBlankOverTheLevelEnd() {
  // A menu still up is stopped before the in-game views are made. When there is no manager yet,
  // createInGameViews creates one, so the last line can rely on it.
  if (m_viewMgr) showAtOnce(&m_blankView);
  createInGameViews();
  setMenuMode(false);
  m_viewMgr->setView(&m_blankView);
}

void MenuRouter::showResults() {
  createInGameViews();
  setMenuMode(false);
  showAtOnce(m_resultsMenu.get());
  // showAtOnce only sets the view, so the results are started here, once the view manager is
  // running.
  m_resultsMenu->start();
  m_viewMgr->setTransition(m_menuTransition.get());
}

bool MenuRouter::isMenuViewShowing() const {
  const Vesk::GameElement* view = m_viewMgr ? m_viewMgr->getView() : nullptr;
  // The blank view stands for no menu at all, so it does not count.
  return view != nullptr && view != &m_blankView && view->isVisible();
}

bool MenuRouter::isResultsMenuRunning() const { return m_resultsMenu && m_resultsMenu->isActive(); }

// ---- the frame ------------------------------------------------------------------------------

void MenuRouter::executeViews(int64_t stepMs) {
  if (m_viewMgr) m_viewMgr->execute(stepMs);
}

void MenuRouter::executeCursorAndViews(int64_t stepMs) {
  m_cursor->execute(stepMs);
  executeViews(stepMs);
}

void MenuRouter::paintMenus(Vesk::Graphic* graphic) {
  // During play the views are kept but not painted.
  if (!m_inGame && m_viewMgr) m_viewMgr->paint(graphic);
}

bool MenuRouter::isMainMenuShowing() const {
  return !m_inGame && m_viewMgr && m_mainMenu && m_viewMgr->getView() == m_mainMenu.get();
}

// ---- content packs and web pages ----------------------------------------------------------

bool MenuRouter::unpackContentPack(const std::string& name) {
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  // The result tells whether unpacking was started, not whether it has finished. A pack that is
  // absent, or marked as unpacked and not outdated, gives false; an outdated one is unpacked again
  // in spite of its marker.
  if (!files->exists(name)) return false;
  if (hasOkMarker(name) && !files->isContentPackOutdated(name)) return false;
  files->unzipAsynchronously(name, "");
  return true;
}

MenuRouter::WorldOpening MenuRouter::openWorld(int world, std::string& pack) {
  // The world becomes the current one even if its pack still has to be downloaded and the chooser
  // stays up.
  m_progress.setCurrentWorld(world);
  // The pending flags are refreshed at each press: slot 0 is for world index 5, slot 1 for index
  // 6. Clearing them once the content is there lets createMenus rebuild the chooser's place
  // normally again.
  if (PlayerData::isWorldContentAvailable(5)) m_worldPending[0] = false;
  if (PlayerData::isWorldContentAvailable(6)) m_worldPending[1] = false;
  if (pack.empty()) {
    m_music.selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  // either pack of world 6 or 7 opens it, whichever name the button kept from an earlier press
  if ((world == 5 || world == 6) && PlayerData::isWorldContentAvailable(world)) {
    m_music.selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  // The first of the two worlds asked for gets its full pack, the other its complement. With
  // neither present, pressing world 6 picks its full pack and sets flag 0; pressing world 7 during
  // that download then picks world 7's complement. The choice is written back into the caller's
  // string.
  if (world == 5) {
    if (m_worldPending[1] || hasOkMarker(kWorld7Pack)) {
      pack = kWorld6Complement;
    } else {
      pack = kWorld6Pack;
      m_worldPending[0] = true;
    }
  } else if (world == 6) {
    if (m_worldPending[0] || hasOkMarker(kWorld6Pack)) {
      pack = kWorld7Complement;
    } else {
      pack = kWorld7Pack;
      m_worldPending[1] = true;
    }
  }
  // The pack chosen just above may already be unpacked, in which case there is nothing to
  // download.
  if (hasOkMarker(pack)) {
    m_music.selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  const int completion = files->getDownLoadCompletion(pack);
  std::printf("Completion is %d\n", completion);
  std::fflush(stdout);
  // Only -1 starts a download. With another value the call just reports Downloading, so pressing
  // the world again does not request the pack twice.
  if (completion == -1) files->downloadFileAsynchronously(pack);
  return WorldOpening::Downloading;
}

bool MenuRouter::openTextAddress(const char* key, const char* prefix) {
  Vesk::TextMgr* texts = Vesk::TextMgr::getInstance();
  if (texts == nullptr) return false;
  char32_t buffer[200] = {};
  texts->getTextInto(key, buffer, 200);
  // The prefix supplies the scheme for texts stored without one, as the more-games address is.
  std::string address = prefix;
  for (const char32_t* c = buffer; *c != 0; ++c) {
    // an address is ASCII; anything else is refused below
    address.push_back(*c < 0x80 ? static_cast<char>(*c) : ' ');
  }
  // The check covers the finished address, prefix included, so what the browser receives is
  // exactly what was checked.
  if (!Platform::Net::isAllowedWebAddress(address, m_allowedWebHosts)) {
    Platform::logLine("GAME", "the address of %s is not an https address of an allowed host: not opened",
                      key);
    return false;
  }
  Vesk::BrowserMgr* browser = Vesk::BrowserMgr::getInstance();
  if (browser == nullptr) return false;
  browser->openURL(address.c_str());
  return true;
}

bool MenuRouter::openPrivacyPage() {
  // False means that no page was opened, even though the notice may have been shown instead.
  if (openTextAddress("STR_PRIVACY_POLICY_URL", "")) return true;
  // no page to open: the button still answers, with what the game does with the player's data, in a
  // notice the player sends away (and whose key never presses the button again)
  if (AchievementPopupMgr* banners = AchievementPopupMgr::getSingleton())
    banners->showNotice("STR_PRIVACY_NOTE");
  return false;
}

bool MenuRouter::openGiftPage() { return openTextAddress("STR_GIFT_URL", ""); }

bool MenuRouter::openMoreGamesPage() { return openTextAddress("STR_MORE_GAMES_URL", "https://"); }

// ---- the results' way on --------------------------------------------------------------------

void MenuRouter::onResultsRetry() {
  const int level = m_progress.getCurrentLevelIdx();
  // Level 37 sets world 3 and plays 37 again. An index outside the table changes neither the world
  // nor the next level.
  if (level >= 0 && level < PlayerData::kLevelCount) {
    // the results moved the world on to the next level's: back to this one's
    m_progress.setCurrentWorld(level / 10);
    m_progress.setNextLevelIdx(level);
  }
  ScoreFeed::notifyEvent(Table::kEventRunBroken);
  m_level.setReturnToMenus(false);
  m_loadingScreen.start();
}

void MenuRouter::onResultsNext() {
  // the results chose the way on (and opened that level) when they came up
  const ResultsMenu::NextLevel next =
      m_resultsMenu != nullptr
          ? m_resultsMenu->getNextLevel()
          : ResultsMenu::NextLevel{PlayerData::kHubLevel, m_progress.getCurrentWorld(), true, false};
  // Without a results menu the choice falls back to the hub, keeping the current world. The tooth
  // screen's Next button comes through here too.
  m_progress.setNextLevelIdx(next.level);
  m_progress.setCurrentWorld(next.world);
  // after a world's boss level, its last levels or the hub the way goes on from the menus
  m_level.setReturnToMenus(next.backToMenus);
  m_loadingScreen.start();
}

// ---- the menus' buttons -----------------------------------------------------------------

void MenuRouter::onButtonReleased(Vesk::Button* button) {
  // Releases during loading are dropped, since the level and the views may be changing underneath.
  // After that each route function returns true if the button was its own, which ends the search;
  // routes whose menu is not built return false.
  if (button == nullptr || m_loadingScreen.isRunning()) return;
  if (routePauseButtons(button)) return;
  if (routeMainMenu(button)) return;
  if (routeOptions(button)) return;
  if (routeSlotSelection(button)) return;
  if (routeGallery(button)) return;
  if (routeAchievements(button)) return;
  if (routeLeaderboards(button)) return;
  if (routeHeroes(button)) return;
  if (routeCredits(button)) return;
  if (routeWorlds(button)) return;
  if (routeLevelButtons(button)) return;
  if (routeToothButtons(button)) return;
  routeResultsButtons(button);
}

bool MenuRouter::routePauseButtons(Vesk::Button* button) {
  PauseMenu& pause = m_pauseMenu;
  if (button == pause.getRestartButton()) {
    m_level.restartLevel();
    return true;
  }
  if (button == pause.getContinueButton()) {
    m_level.continuePlay();
    return true;
  }
  if (button != pause.getQuitButton()) return false;
  // Quitting counts as a broken run, like a retry or a fresh level start. The event goes out
  // before the level is left.
  ScoreFeed::notifyEvent(Table::kEventRunBroken);
  m_level.quitLevel();
  if (m_menusShown) {
    createMenus();
    if (m_viewMgr) {
      // The menu mode set below starts the view manager, so the blank view is put up first to
      // replace whatever view was left from before the level.
      showAtOnce(&m_blankView);
      m_viewMgr->setTransition(m_menuTransition.get());
    }
    setMenuMode(false);
  }
  return true;
}

bool MenuRouter::routeMainMenu(Vesk::Button* button) {
  ArcadeMainMenu* menu = m_mainMenu.get();
  if (menu == nullptr) return false;
  // Ownership is settled before the focus is saved, so a release from another menu does not
  // overwrite the saved focus.
  const bool ours = button == menu->getPlayButton() || button == menu->getOptionsButton() ||
                    button == menu->getHeroesButton() || button == menu->getGalleryButton() ||
                    button == menu->getAchievementsButton() || button == menu->getLeaderboardsButton() ||
                    button == menu->getPrivacyButton() || button == menu->getChannelButton();
  if (!ours) return false;
  menu->saveCursorFocus();
  if (button == menu->getPrivacyButton()) {
    openPrivacyPage();
  } else if (button == menu->getHeroesButton()) {
    // The heroes menu can be reached from here and from the world chooser; routeHeroes returns to
    // whichever was noted last.
    m_heroesReturn = menu;
    changeMenuView(m_heroesMenu.get(), 1);
  } else if (button == menu->getGalleryButton()) {
    changeMenuView(m_galleryMenu.get(), 1);
  } else if (button == menu->getLeaderboardsButton()) {
    // the first board: with a signed-in player on its screen (showLeaderboard), else the notice
    if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->showLeaderboards(0);
  } else if (button == menu->getAchievementsButton()) {
    // the list kept on this computer, on a screen of its own
    changeMenuView(m_achievementsMenu.get(), 1);
  } else if (button == menu->getOptionsButton()) {
    changeMenuView(m_optionsMenu.get(), 2);
  } else if (button == menu->getPlayButton()) {
    changeMenuView(m_worldsMenu.get(), 8);
  } else if (button == menu->getChannelButton()) {
    // devices without a cross-promotion manager have no channel to show
    if (CrossPromotionManager* promotion = CrossPromotionManager::getSingleton()) promotion->showChannel();
  }
  return true;
}

bool MenuRouter::routeOptions(Vesk::Button* button) {
  OptionsMenu* menu = m_optionsMenu.get();
  if (menu == nullptr) return false;
  if (button == menu->getCreditsButton()) {
    menu->saveCursorFocus();
    changeMenuView(m_creditsMenu.get(), 2);
  } else if (button == menu->getBackButton()) {
    changeMenuView(m_mainMenu.get(), 1);
  } else if (button == menu->getSlotSelectionButton()) {
    menu->saveCursorFocus();
    changeMenuView(m_slotSelectionMenu.get(), 2);
  } else if (button == menu->getResetButton()) {
    // the confirmed reset: the current slot starts a new game
    Platform::logLine("GAME", "progress of slot %d reset", m_progress.getCurrentSlot());
    // Saved straight after the reset, so the stored slot matches the one in memory; the
    // achievements are reset separately through the score manager.
    m_progress.resetProgress();
    m_progress.saveProgress();
    if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->resetAchievements();
  } else {
    return false;
  }
  return true;
}

bool MenuRouter::routeSlotSelection(Vesk::Button* button) {
  if (!m_slotSelectionMenu || button != m_slotSelectionMenu->getBackButton()) return false;
  changeMenuView(m_optionsMenu.get(), 1);
  return true;
}

bool MenuRouter::routeAchievements(Vesk::Button* button) {
  if (!m_achievementsMenu || button != m_achievementsMenu->getBackButton()) return false;
  changeMenuView(m_mainMenu.get(), 2);
  return true;
}

bool MenuRouter::routeLeaderboards(Vesk::Button* button) {
  if (!m_leaderboardsMenu || button != m_leaderboardsMenu->getBackButton()) return false;
  // the main menu comes back with the focus it saved on its leaderboards button
  changeMenuView(m_mainMenu.get(), 2);
  return true;
}

bool MenuRouter::showLeaderboard(const Vesk::LeaderboardPage& page) {
  // Refused during play or before the menus are built; false tells the caller that the board was
  // not shown.
  if (!m_viewMgr || !m_leaderboardsMenu || m_inGame) return false;
  // The page is set before the slide begins, so the menu comes in with the right board.
  m_leaderboardsMenu->setPage(page);
  changeMenuView(m_leaderboardsMenu.get(), 1);
  return true;
}

bool MenuRouter::routeGallery(Vesk::Button* button) {
  if (!m_galleryMenu || button != m_galleryMenu->getBackButton()) return false;
  changeMenuView(m_mainMenu.get(), 2);
  return true;
}

bool MenuRouter::routeHeroes(Vesk::Button* button) {
  if (!m_heroesMenu || button != m_heroesMenu->getBackButton()) return false;
  Vesk::GameElement* target = m_heroesReturn != nullptr ? m_heroesReturn : m_mainMenu.get();
  // When the hero in the scene is already the selected one there is nothing to swap, and an
  // ordinary slide is enough.
  if (m_level.isSelectedHeroInScene()) {
    changeMenuView(target, 2);
    return true;
  }
  // another hero: he is swapped behind the loading screen, which then shows the target
  m_loadingScreen.start([this, target] {
    m_level.respawnHero();
    m_level.playHeroAnimation(1);
    m_level.faceHeroToTheMenus();
    if (m_viewMgr) {
      if (Vesk::GameElement* current = m_viewMgr->getView()) current->stop();
      // The slide is given the new view as its starting point, because the view is set directly
      // here and no slide runs to update it.
      if (m_menuTransition) m_menuTransition->setFrom(target);
      m_viewMgr->setView(target);
      target->start();
    }
  });
  // Starts at once, without waiting for the swap behind the loading screen.
  m_music.playMenuTrack(0);
  return true;
}

bool MenuRouter::routeCredits(Vesk::Button* button) {
  if (!m_creditsMenu || button != m_creditsMenu->getBackButton()) return false;
  changeMenuView(m_optionsMenu.get(), 1);
  return true;
}

bool MenuRouter::routeWorlds(Vesk::Button* button) {
  ManyWorldsMenu* menu = m_worldsMenu.get();
  if (menu == nullptr) return false;
  if (button == menu->getHeroesButton()) {
    menu->saveCursorPoint();
    m_heroesReturn = menu;
    changeMenuView(m_heroesMenu.get(), 1);
  } else if (button == menu->getBackButton()) {
    changeMenuView(m_mainMenu.get(), 4);
  } else if (button == menu->getPromoPageButton()) {
    menu->saveCursorPoint();
    // The chooser stays the current view while the offer is asked for.
    offerSiblingApp(1);
  } else if (OneWorldButton* world = menu->asWorldButton(button)) {
    // only once the slide into the chooser has come to rest
    if (m_viewMgr && !m_viewMgr->isInTransition()) openWorldButton(*world);
  } else {
    return false;
  }
  return true;
}

void MenuRouter::openWorldButton(OneWorldButton& button) {
  // the current slot's progress is still being opened or written: no world yet
  const Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton();
  // Without a slot manager there is no state to wait for, and the world opens.
  if (slots != nullptr && slots->getSlotState(m_progress.getCurrentSlot()) != Vesk::DataSlotMgr::kSlotReady)
    return;
  const int world = button.getWorld();
  // packPath is passed by reference, so the pack openWorld picks stays with the button for the
  // next press. While it downloads, the chooser stays up and the player has to press again later.
  if (openWorld(world, button.packPath()) != WorldOpening::Levels) return;
  if (m_worldsMenu) m_worldsMenu->saveCursorPoint();
  if (m_levelsMenu) {
    changeMenuView(m_levelsMenu.get(), 8);
    return;
  }
  // no levels menu yet: the world's first level starts at once
  m_progress.setNextLevelIdx(world * 10);
  m_loadingScreen.start();
}

void MenuRouter::offerSiblingApp(int where) {
  if (GameBehaviourLogger* logger = GameBehaviourLogger::getSingleton()) {
    const int32_t values[] = {where};
    logger->logEvent(GameBehaviourLogger::kSiblingAppShown, values);
  }
  // the offer has been seen: the promotion page's dot goes plain, for good once the flags are saved
  m_progress.setPromoPageVisited();
  if (Vesk::Application* application = Vesk::Application::getInstance()) application->askShowSiblingApp();
  m_progress.saveProgress();
  m_progress.saveSecondarySave();
}

bool MenuRouter::routeLevelButtons(Vesk::Button* button) {
  LevelsMenu* menu = m_levelsMenu.get();
  if (menu == nullptr) return false;
  if (button == menu->getBackButton()) {
    menu->saveCursorPoint();
    changeMenuView(m_worldsMenu.get(), 4);
    return true;
  }
  // Positions 0 to 8 are the ordinary level buttons; the boss has its own button and takes
  // position 9 below. A release that matches neither leaves pressed null and goes on to the next
  // route.
  int position = menu->levelButtonIndex(button);
  const LockedButton* pressed = position >= 0 ? menu->getLevelButton(position) : nullptr;
  if (button == menu->getBossButton()) {
    position = 9;
    pressed = menu->getBossButton();
  }
  if (pressed == nullptr) return false;
  menu->saveCursorPoint();
  if (pressed->isLocked()) {
    // a locked level starts nothing; its note says why (the locked boss has its own panel)
    if (position < 9) menu->explainLocked(position);
    return true;
  }
  const int world = std::clamp(m_progress.getCurrentWorld(), 0, PlayerData::kWorldCount - 1);
  // World index 2 and position 4 give entry 24.
  const int entry = world * 10 + position;
  // the first level of the table with that scene is the one played
  const int level = m_progress.findLevelByName(m_progress.levelInfo(entry).m_sName);
  ScoreFeed::notifyEvent(Table::kEventRunBroken);
  // If the lookup by scene name finds nothing, the entry itself is played.
  m_progress.setNextLevelIdx(level >= 0 ? level : entry);
  m_loadingScreen.start();
  return true;
}

bool MenuRouter::routeToothButtons(Vesk::Button* button) {
  if (!m_toothMenu || button != m_toothMenu->getNextButton()) return false;
  // on to the level the results chose
  onResultsNext();
  return true;
}

bool MenuRouter::routeResultsButtons(Vesk::Button* button) {
  ResultsMenu* menu = m_resultsMenu.get();
  if (menu == nullptr) return false;
  if (button == menu->getMenuButton()) {
    m_progress.setNextLevelIdx(PlayerData::kHubLevel);
    m_level.setReturnToMenus(true);
    // The menus are made before loading starts, so they are there to return to from the hub.
    if (m_menusShown) createMenus();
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
    // The way on waits here: onResultsNext runs when the tooth screen's own Next button is
    // released.
    changeMenuView(m_toothMenu.get(), 2);
  } else {
    onResultsNext();
  }
  return true;
}
