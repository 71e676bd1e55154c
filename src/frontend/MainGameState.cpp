// MainGameState: construction, loading, entering and leaving, music.
#include "frontend/MainGameState.h"

#include <algorithm>
#include <cstdlib>

#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/WorldManager.h"
#include "framework/Assert.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/device/DeviceMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/input/InputMgr.h"
#include "framework/time/TimeMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TransitionSlider.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "frontend/ArcadeMainMenu.h"
#include "frontend/CreditsMenu.h"
#include "frontend/EngineHost.h"
#include "frontend/GalleryMenu.h"
#include "frontend/GetToothMenu.h"
#include "frontend/HeroesSelectionMenu.h"
#include "frontend/IntroScreen.h"
#include "frontend/LevelsMenu.h"
#include "frontend/ManyWorldsMenu.h"
#include "frontend/MenuSupport.h"
#include "frontend/MusicMgr.h"
#include "frontend/OptionsMenu.h"
#include "frontend/ResultsMenu.h"
#include "frontend/SlotSelectionMenu.h"
#include "frontend/TQGraphicWrapper.h"
#include "frontend/TavrinAnimPlayer.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/Tav_GameManager.h"
#include "platform/Log.h"
#include "services/AchievementPopupMgr.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"

namespace {
// Does not own the state: the constructor sets it and the destructor clears it.
MainGameState* s_mainGameState = nullptr;
constexpr int kHudFont = 4;
constexpr int kPopupIcon = 133;
constexpr int kPopupFont = 3;
}  // namespace

MainGameState* getMainGameState() { return s_mainGameState; }

// The lambdas given to the engine member and the loading screen capture this and read the hero and
// the in-game flag when called, so they follow later changes. The loading screen's lambda is its
// default action, run when it is started without one.
MainGameState::MainGameState()
    : m_engine({[this] { return m_progress.getCurrentHero(); }, [this] { return m_inGame; }}),
      m_loadingScreen([this] {
        setMenuMode(true);
        startLevel();
      }) {
  // Set early, so getMainGameState already answers for code called from the rest of the
  // constructor.
  s_mainGameState = this;
  VESK_ASSERT_TEXT(Vesk::DeviceMgr::getSingleton() != nullptr, "singleton");
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  VESK_ASSERT_TEXT(input != nullptr, "singleton");
  input->setTouchListener(this);
  input->setControllerListener(this);
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->setListener(this);
  m_music = std::make_unique<MusicMgr>();
  m_heroAnimations = std::make_unique<TavrinAnimPlayer>();
  // the wrapper is made with the first painted frame: the manager gets it then
  m_popups = std::make_unique<AchievementPopupMgr>(nullptr);
  m_levelStartTime = nowMs();
  // the controller's cursor, centred on the landscape screen
  m_cursor = std::make_unique<Vesk::Cursor>(227, 227);
  // The longer side serves as the width whatever the current orientation: a 768 by 1024 screen
  // puts the cursor at (512, 384).
  const float longSide = static_cast<float>(std::max(logicalWidth(), logicalHeight()));
  const float shortSide = static_cast<float>(std::min(logicalWidth(), logicalHeight()));
  m_cursor->setPosition2D(longSide / 2.0f, shortSide / 2.0f);
  m_cursor->registerWith(*input);
  makeHudLabels();
}

void MainGameState::notifyScoreEvent(int32_t event) {
  // The score manager is optional; without one the event is dropped.
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->notifyAchievements(event);
}

void MainGameState::addToAchievement(int32_t index, int32_t amount) {
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->addToAchievement(index, amount);
}

bool MainGameState::isScoreOverlayShown() {
  const Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance();
  return scores != nullptr && scores->isOverlayShown();
}

void MainGameState::onAchievementUnlocked(Vesk::Achievement* achievement) {
  if (achievement == nullptr || !m_popups) return;
  m_popups->showPopup(kPopupIcon, achievement->getTextKey().c_str(), kPopupFont);
}

MainGameState::~MainGameState() {
  // Must come before the resets below, because release still uses the music, popup and cursor
  // objects.
  if (m_loaded) release();
  destroyMenus();
  if (Vesk::InputMgr* input = Vesk::InputMgr::getSingleton()) {
    // Each registration is withdrawn only if it still points here, so one that has since passed to
    // another object is left alone. The cursor is compared while m_cursor still holds its pointer.
    if (input->getTouchListener() == this) input->setTouchListener(nullptr);
    if (input->getControllerListener() == this) input->setControllerListener(nullptr);
    if (input->getCursor() == m_cursor.get()) input->setCursor(nullptr);
  }
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance();
      scores && scores->getListener() == this) {
    scores->setListener(nullptr);
  }
  m_cursor.reset();
  m_popups.reset();
  m_heroAnimations.reset();
  m_music.reset();
  if (s_mainGameState == this) s_mainGameState = nullptr;
}

void MainGameState::load() {
  if (m_loaded) return;
  m_loaded = true;
  // The packs are unpacked ahead of every load below, so their files are in place if one of those
  // needs them.
  unpackContentPack("dlc_vesk.zip");
  unpackContentPack("dlc_w6_7.zip");
  GameState::load();
  m_menuMusic = m_music->loadMusic(kMenuMusic);
  m_landOfDeadMusic = m_music->loadMusic(kLandOfDeadMusic);
  // The player is checked because a track may have none; the fade is then left out.
  if (Vesk::AudioPlayer* player = m_music->getPlayer(m_landOfDeadMusic)) player->setFade(kMusicFade);
  for (int i = 0; i < 7; ++i) m_hudViews[i] = Vesk::loadViewForDrawable(kHudDrawables[i]);
  m_pauseMenu.load();
  m_popups->load();
  if (m_engineEnabled) {
    m_engine.initEngine();
    // Looked up only after the engine has started, since the game manager is created with it.
    if (ORV::Tav_GameManager* game = ORV::Tav_GameManager::instance()) {
      game->setGameFlowHost(this);
      game->getPlayer().m_protected = 0;
    }
  }
  m_hudFont = Vesk::ABFGFont::useFontByIndex(kHudFont);
  m_cursor->load();
  loadHudLabels();
  if (s_menusShown) {
    m_inGame = true;
    createMenus();
    setMenuMode(false);
  }
  // the menus restored the selected slot: its progress is the player's
  m_progress.loadProgress();
}

// Undoes load. The flag makes a second call do nothing, so the destructor can follow an earlier
// release.
void MainGameState::release() {
  if (!m_loaded) return;
  m_loaded = false;
  GameState::release();
  // A negative id means no track is held; writing -1 back keeps a track from being released twice.
  for (int32_t* id : {&m_menuMusic, &m_worldMusic[0], &m_worldMusic[1], &m_worldMusic[2], &m_specialMusicId,
                      &m_landOfDeadMusic}) {
    if (*id >= 0) m_music->releaseMusic(*id);
    *id = -1;
  }
  // The selections are forgotten along with the ids. Otherwise, after a new load, selecting the
  // same world would return early and leave its tracks unloaded.
  m_currentWorldMusic = -1;
  m_currentSpecialMusic = -1;
  m_pauseMenu.release();
  m_popups->release();
  if (m_hudFont != nullptr) Vesk::ABFGFont::unuseAndReleaseFontByIndex(kHudFont);
  m_hudFont = nullptr;
  for (Vesk::View*& view : m_hudViews) {
    Vesk::unloadView(view);
    view = nullptr;
  }
  // These are dropped before the engine shuts down below, so they do not outlive the actors they
  // refer to.
  m_heroActor = nullptr;
  m_heroController = nullptr;
  m_cursor->release();
  releaseHudLabels();
  m_engine.shutdownEngine();
}

void MainGameState::start() {
  GameState::start();
  // the first picture opens under a black cover
  m_introScreen = std::make_unique<IntroScreen>(m_loadingScreen.getFadeInPlayer());
  m_introScreen->enter();
  if (m_menuMusic >= 0) m_music->startMusic(m_menuMusic, 0);
  for (Vesk::View* view : m_hudViews) {
    if (view != nullptr) view->start();
  }
  // Seeds rand from the clock, so its sequence differs from one run to the next.
  std::srand(static_cast<unsigned>(nowMs()));
  m_progress.setNextLevelIdx(PlayerData::kHubLevel);
  m_cursor->start();
  startHudLabels();
  // Without a view manager the hub goes through startLevel and the rest is skipped; with one, the
  // hub scene is loaded directly.
  if (!m_viewMgr) {
    // without menus the hub is played as a level
    startLevel();
    return;
  }
  // the hub behind the menus, its hero in his menu pose
  m_progress.setCurrentLevelIdx(PlayerData::kHubLevel);
  loadLevel(kHubScene);
  m_heroAnimations->startAnim(1, m_progress.getCurrentHero());
  faceHeroToTheMenus();
}

void MainGameState::stop() {
  // The active world is removed first, while the runtime is there to do it; with no runtime or no
  // active world, the rest of the stop still runs.
  if (ORV::EngineRuntime* engine = m_engine.getRuntime()) {
    if (ORV::World* active = engine->worlds().getActiveWorld()) engine->worlds().removeWorld(active);
  }
  GameState::stop();
  if (m_viewMgr) m_viewMgr->stop();
  for (Vesk::View* view : m_hudViews) {
    if (view != nullptr) view->stop();
  }
  m_cursor->stop();
  stopHudLabels();
}

// Swaps the loaded tracks for those of another world. Asking for the current world returns at
// once, so its tracks are not reloaded.
void MainGameState::selectWorldMusic(int world) {
  if (world == m_currentWorldMusic) return;
  for (int32_t& id : m_worldMusic) {
    if (id >= 0) m_music->releaseMusic(id);
    id = -1;
  }
  if (m_specialMusicId >= 0) m_music->releaseMusic(m_specialMusicId);
  m_specialMusicId = -1;
  // Needed for a move from world 5 to 6: both use special track 0, and with the old index still
  // recorded selectSpecialMusic(0) would return early, although its track has just been released.
  m_currentSpecialMusic = -1;
  if (world == 5 || world == 6) selectSpecialMusic(0);
  if (ORV::KVDControllerManager* config = ORV::KVDControllerManager::instance()) {
    const auto names = config->getWorldMusic(world);
    for (int slot = 0; slot < 3; ++slot) {
      // An unnamed slot keeps the id -1 set above.
      if (names[slot].empty()) continue;
      m_worldMusic[slot] = m_music->loadMusic(names[slot] + ".mp3");
      if (Vesk::AudioPlayer* player = m_music->getPlayer(m_worldMusic[slot])) player->setFade(kMusicFade);
    }
  }
  // Recorded even if no configuration was found, so the same world is not tried again until
  // another is selected or release resets it.
  m_currentWorldMusic = world;
}

// Holds one special track at a time: the old one goes before the new name is looked up. An empty
// name leaves the id at -1, yet the index is still recorded.
void MainGameState::selectSpecialMusic(int index) {
  if (index == m_currentSpecialMusic) return;
  if (m_specialMusicId >= 0) m_music->releaseMusic(m_specialMusicId);
  m_specialMusicId = -1;
  if (ORV::KVDControllerManager* config = ORV::KVDControllerManager::instance()) {
    const std::string name = config->getSpecialMusic(index);
    if (!name.empty()) {
      m_specialMusicId = m_music->loadMusic(name + ".mp3");
      if (Vesk::AudioPlayer* player = m_music->getPlayer(m_specialMusicId)) player->setFade(kMusicFade);
    }
  }
  m_currentSpecialMusic = index;
}

int64_t MainGameState::nowMs() const { return MenuSupport::nowMs(); }

// Answers 0 without a time manager.
int64_t MainGameState::nowUs() const {
  Vesk::TimeMgr* time = Vesk::TimeMgr::getInstance();
  return time != nullptr ? time->getTimeUs() : 0;
}

// Needs the device manager, whose presence the constructor asserts.
int MainGameState::logicalWidth() const { return Vesk::DeviceMgr::getSingleton()->getLogicalWidth(); }

int MainGameState::logicalHeight() const { return Vesk::DeviceMgr::getSingleton()->getLogicalHeight(); }

// An override above zero replaces the device's width. The match is exact, so 2435 gives false.
bool MainGameState::isWidePhone() const {
  const int width =
      m_pixelWidthOverride > 0 ? m_pixelWidthOverride : Vesk::DeviceMgr::getSingleton()->getPixelWidth();
  return width == 2436;
}

// Looked up by the current index on each call, so the answer follows a level change.
const LevelInfo& MainGameState::currentLevel() const {
  return m_progress.levelInfo(m_progress.getCurrentLevelIdx());
}
