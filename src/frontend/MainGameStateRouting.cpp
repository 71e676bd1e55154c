// MainGameState: what the front end's buttons do: worlds and their content packs,
// the results screen's buttons, and the routing of every menu button.
#include <cstdio>

#include "framework/Assert.h"
#include "framework/app/Application.h"
#include "framework/files/FileMgr.h"
#include "framework/shell/BrowserMgr.h"
#include "framework/text/TextMgr.h"
#include "framework/ui/TransitionSlider.h"
#include "frontend/ArcadeMainMenu.h"
#include "frontend/CreditsMenu.h"
#include "frontend/GalleryMenu.h"
#include "frontend/HeroesSelectionMenu.h"
#include "frontend/MainGameState.h"
#include "frontend/ManyWorldsMenu.h"
#include "frontend/MusicMgr.h"
#include "frontend/OneWorldButton.h"
#include "frontend/OptionsMenu.h"
#include "frontend/ResultsMenu.h"
#include "frontend/SlotSelectionMenu.h"
#include "frontend/TavrinAnimPlayer.h"
#include "frontend/WebAddress.h"
#include "platform/Log.h"
#include "services/ContentPacks.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/GameBehaviourLogger.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"

namespace {
// These names count worlds from 1 while openWorld counts from 0, so its world 5 uses the kWorld6
// pair and its world 6 the kWorld7 pair.
constexpr const char* kWorld6Pack = "200.0.6a/dlc_w6.zip";
constexpr const char* kWorld6Complement = "200.0.6b/dlc_w6_complement.zip";
constexpr const char* kWorld7Pack = "200.0.7a/dlc_w7.zip";
constexpr const char* kWorld7Complement = "200.0.7b/dlc_w7_complement.zip";
}  // namespace

// True means that unpacking was started, not that it is done. False covers both a pack that is not
// there and one already unpacked and up to date.
bool MainGameState::unpackContentPack(const std::string& name) {
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  if (!files->exists(name)) return false;
  // The marker alone is not enough: a pack that has one but is outdated gets unpacked again.
  if (hasOkMarker(name) && !files->isContentPackOutdated(name)) return false;
  files->unzipAsynchronously(name, "");
  return true;
}

// Makes the world current, then decides between showing its levels and fetching its pack. The pack
// argument is read and written: the archive chosen here replaces the caller's name, so the world
// button holds it at the next press. An empty name means that the world needs no pack.
MainGameState::WorldOpening MainGameState::openWorld(int world, std::string& pack) {
  m_progress.setCurrentWorld(world);
  // Entry 0 stands for world 5 and entry 1 for world 6. They are cleared before the choice below
  // reads them, so a world whose content has arrived no longer counts as pending.
  if (PlayerData::isWorldContentAvailable(5)) m_worldPending[0] = false;
  if (PlayerData::isWorldContentAvailable(6)) m_worldPending[1] = false;
  if (pack.empty()) {
    selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  // either pack of world 6 or 7 opens it, whichever name the button kept from an earlier press
  if ((world == 5 || world == 6) && PlayerData::isWorldContentAvailable(world)) {
    selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  // Whichever of the two worlds is asked for first gets its full pack, the other its complement.
  // With nothing pending or marked, a press on world 5 picks kWorld6Pack and sets entry 0; a press
  // on world 6 then sees that entry and picks kWorld7Complement. Choosing a complement sets no
  // entry, so another press on world 5 still picks kWorld6Pack.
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
  if (hasOkMarker(pack)) {
    selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  const int completion = files->getDownLoadCompletion(pack);
  std::printf("Completion is %d\n", completion);
  std::fflush(stdout);
  // Only -1 starts a download. With any other value the press just reports Downloading, so
  // repeated presses do not start the same one again.
  if (completion == -1) files->downloadFileAsynchronously(pack);
  return WorldOpening::Downloading;
}

void MainGameState::onResultsRetry() {
  const int level = m_progress.getCurrentLevelIdx();
  // Ten levels make a world, so level 37 brings back world 3. An index outside the table leaves
  // the world and the next level as they were, though the loading screen still starts.
  if (level >= 0 && level < PlayerData::kLevelCount) {
    // the results moved the world on to the next level's: back to this one's
    m_progress.setCurrentWorld(level / 10);
    m_progress.setNextLevelIdx(level);
  }
  notifyScoreEvent(TavrinAchievementsAndLeaderboards::kEventRunBroken);
  m_returnToMenus = false;
  m_loadingScreen.start();
}

// Shared by the next buttons of the results and tooth menus. Without a results menu it falls back
// to the hub level in the current world and to the menus.
void MainGameState::onResultsNext() {
  // the results chose the way on (and opened that level) when they came up
  const ResultsMenu::NextLevel next =
      m_resultsMenu != nullptr
          ? m_resultsMenu->getNextLevel()
          : ResultsMenu::NextLevel{PlayerData::kHubLevel, m_progress.getCurrentWorld(), true, false};
  m_progress.setNextLevelIdx(next.level);
  // World, level and the return flag are all set before the loading screen starts, so that it
  // never begins with a half-made choice.
  m_progress.setCurrentWorld(next.world);
  // after a world's boss level, its last levels or the hub the way goes on from the menus
  m_returnToMenus = next.backToMenus;
  m_loadingScreen.start();
}

// Builds an address from a prefix and a text of the text manager, checks it and hands it to the
// browser. False means that nothing was opened: no text manager, a refused address or no browser
// manager.
bool MainGameState::openTextAddress(const char* key, const char* prefix) {
  Vesk::TextMgr* texts = Vesk::TextMgr::getInstance();
  if (texts == nullptr) return false;
  // Zero-filled, so the loop below stops at the first unit that the lookup did not write.
  char32_t buffer[200] = {};
  texts->getTextInto(key, buffer, 200);
  std::string address = prefix;
  for (const char32_t* c = buffer; *c != 0; ++c) {
    // an address is ASCII; anything else is refused below
    address.push_back(*c < 0x80 ? static_cast<char>(*c) : ' ');
  }
  // The check sees the finished string, prefix included, and that same string goes to openURL.
  // Anything added to the address must therefore be added above this line.
  if (!isAllowedWebAddress(address, s_allowedWebHosts)) {
    Platform::logLine("GAME", "the address of %s is not an https address of an allowed host: not opened",
                      key);
    return false;
  }
  Vesk::BrowserMgr* browser = Vesk::BrowserMgr::getInstance();
  if (browser == nullptr) return false;
  browser->openURL(address.c_str());
  return true;
}

bool MainGameState::openPrivacyPage() { return openTextAddress("STR_PRIVACY_POLICY_URL", ""); }

bool MainGameState::openGiftPage() { return openTextAddress("STR_GIFT_URL", ""); }

// The prefix supplies the scheme, so this text must come without one, while the two texts above
// must carry theirs.
bool MainGameState::openMoreGamesPage() { return openTextAddress("STR_MORE_GAMES_URL", "https://"); }

// ---- the menus' buttons -----------------------------------------------------------------

void MainGameState::onButtonReleased(Vesk::Button* button) {
  // A null button could equal a getter that returns null, so it is turned away before any
  // comparison. Releases during loading are dropped too, or a late press could change the next
  // level under way.
  if (button == nullptr || m_loadingScreen.isRunning()) return;
  // Each route compares the pointer with its own menu's buttons and returns true once it has dealt
  // with it, so at most one of them acts.
  if (routePauseButtons(button)) return;
  if (routeMainMenu(button)) return;
  if (routeOptions(button)) return;
  if (routeSlotSelection(button)) return;
  if (routeGallery(button)) return;
  if (routeHeroes(button)) return;
  if (routeCredits(button)) return;
  if (routeWorlds(button)) return;
  if (routeLevelButtons(button)) return;
  if (routeToothButtons(button)) return;
  routeResultsButtons(button);
}

// Buttons act on release only.
void MainGameState::onButtonPressed(Vesk::Button* /*button*/) {}

bool MainGameState::routeMainMenu(Vesk::Button* button) {
  ArcadeMainMenu* menu = m_mainMenu.get();
  if (menu == nullptr) return false;
  const bool ours = button == menu->getPlayButton() || button == menu->getOptionsButton() ||
                    button == menu->getHeroesButton() || button == menu->getGalleryButton() ||
                    button == menu->getAchievementsButton() || button == menu->getLeaderboardsButton() ||
                    button == menu->getPrivacyButton() || button == menu->getChannelButton();
  if (!ours) return false;
  // Reached only for this menu's own buttons, so releases meant for other menus leave the saved
  // focus alone.
  menu->saveCursorFocus();
  if (button == menu->getPrivacyButton()) {
    openPrivacyPage();
  } else if (button == menu->getHeroesButton()) {
    // Two menus lead to the heroes; routeHeroes reads this to return to the one that was left.
    m_heroesReturn = menu;
    changeMenuView(m_heroesMenu.get(), 1);
  } else if (button == menu->getGalleryButton()) {
    changeMenuView(m_galleryMenu.get(), 1);
  } else if (button == menu->getLeaderboardsButton()) {
    // Without a score manager nothing is shown, but the button still counts as handled.
    if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->showLeaderboards(0);
  } else if (button == menu->getAchievementsButton()) {
    if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->showAchievements();
  } else if (button == menu->getOptionsButton()) {
    // The second argument has a counterpart on the way back: 2 here and 1 in routeOptions, 1 for
    // the gallery and the heroes and 2 on their return, 8 for the worlds and 4 from there. Keep
    // the pairs matched when adding a menu.
    changeMenuView(m_optionsMenu.get(), 2);
  } else if (button == menu->getPlayButton()) {
    changeMenuView(m_worldsMenu.get(), 8);
  } else if (button == menu->getChannelButton()) {
    // devices without a cross-promotion manager have no channel to show
    if (CrossPromotionManager* promotion = CrossPromotionManager::getSingleton()) promotion->showChannel();
  }
  return true;
}

bool MainGameState::routeOptions(Vesk::Button* button) {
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
    // The reset progress is saved right away, so it does not wait for a later save to reach
    // storage.
    m_progress.resetProgress();
    m_progress.saveProgress();
    if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->resetAchievements();
  } else {
    return false;
  }
  return true;
}

bool MainGameState::routeSlotSelection(Vesk::Button* button) {
  if (!m_slotSelectionMenu || button != m_slotSelectionMenu->getBackButton()) return false;
  changeMenuView(m_optionsMenu.get(), 1);
  return true;
}

bool MainGameState::routeGallery(Vesk::Button* button) {
  if (!m_galleryMenu || button != m_galleryMenu->getBackButton()) return false;
  changeMenuView(m_mainMenu.get(), 2);
  return true;
}

bool MainGameState::routeHeroes(Vesk::Button* button) {
  if (!m_heroesMenu || button != m_heroesMenu->getBackButton()) return false;
  // The main menu is the fallback when no opener was remembered.
  Vesk::GameElement* target = m_heroesReturn != nullptr ? m_heroesReturn : m_mainMenu.get();
  // With the hero unchanged there is nothing to swap, so a plain menu change is enough.
  if (isSelectedHeroInScene()) {
    changeMenuView(target, 2);
    return true;
  }
  // another hero: he is swapped behind the loading screen, which then shows the target
  m_loadingScreen.start([this, target] {
    // Runs as the loading screen's callback, after routeHeroes may have returned. It holds target
    // as a plain pointer, so that menu must still exist then. The hero is respawned before his
    // animation starts and he is turned.
    respawnHero();
    m_heroAnimations->startAnim(1, m_progress.getCurrentHero());
    faceHeroToTheMenus();
    if (m_viewMgr) {
      // This path bypasses changeMenuView, so the old view is stopped and the new one started by
      // hand.
      if (Vesk::GameElement* current = m_viewMgr->getView()) current->stop();
      if (m_menuTransition) m_menuTransition->setFrom(target);
      m_viewMgr->setView(target);
      target->start();
    }
  });
  // A negative value means that there is no menu music to start.
  if (m_menuMusic >= 0) m_music->startMusic(m_menuMusic, 0);
  return true;
}

bool MainGameState::routeCredits(Vesk::Button* button) {
  if (!m_creditsMenu || button != m_creditsMenu->getBackButton()) return false;
  changeMenuView(m_optionsMenu.get(), 1);
  return true;
}

bool MainGameState::routeWorlds(Vesk::Button* button) {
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
    offerSiblingApp(1);
  } else if (OneWorldButton* world = menu->asWorldButton(button)) {
    // only once the slide into the chooser has come to rest
    if (m_viewMgr && !m_viewMgr->isInTransition()) openWorldButton(*world);
  } else {
    return false;
  }
  return true;
}

// Opens the levels of a world if openWorld allows it. While a download is needed it returns with
// the chooser still showing, and the player has to press again later; the world has by then
// already become the current one.
void MainGameState::openWorldButton(OneWorldButton& button) {
  // the current slot's progress is still being opened or written: no world yet
  const Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton();
  // Without a slot manager there is no state to wait for, and the press goes through.
  if (slots != nullptr && slots->getSlotState(m_progress.getCurrentSlot()) != Vesk::DataSlotMgr::kSlotReady)
    return;
  const int world = button.getWorld();
  if (openWorld(world, button.packPath()) != WorldOpening::Levels) return;
  if (m_worldsMenu) m_worldsMenu->saveCursorPoint();
  if (Vesk::GameElement* levels = getLevelsMenuView()) {
    changeMenuView(levels, 8);
    return;
  }
  // no levels menu yet: the world's first level starts at once
  m_progress.setNextLevelIdx(world * 10);
  m_loadingScreen.start();
}

void MainGameState::offerSiblingApp(int where) {
  // A missing logger or application skips only its own step; the visited flag is set and saved
  // either way.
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
