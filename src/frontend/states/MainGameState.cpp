#include "frontend/states/MainGameState.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/WorldManager.h"
#include "framework/app/AlertBox.h"
#include "framework/device/DeviceMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/TextureLoadBatch.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/ui/Button.h"
#include "framework/ui/Cursor.h"
#include "frontend/host/TQGraphicWrapper.h"
#include "frontend/menus/IntroScreen.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/ScoreFeed.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/Tav_GameManager.h"
#include "services/AchievementPopupMgr.h"
#include "services/ScoreManager.h"

namespace {
constexpr int kPopupIcon = 133;
constexpr int kPopupFont = 3;

/// The game configuration's levels over the built-in table: each configured level's
/// title key, scene, abilities and kind (its colours and tip stay the table's). The
/// hub's index and those past it are the front end's own: no configured level goes there.
void takeConfiguredLevels(PlayerData& progress) {
  const ORV::KVDControllerManager* config = ORV::KVDControllerManager::instance();
  if (config == nullptr) return;
  for (int index = 0; index < PlayerData::kLevelCount; ++index) {
    const ORV::KVDControllerManager::ConfiguredLevel* configured = config->getLevel(index);
    if (configured == nullptr) continue;
    LevelInfo level;
    level.m_sTitleKey = configured->nameKey;
    level.m_sName = configured->scenePath;
    level.m_iPowers = configured->powerUpMask;
    level.m_iControlMode = configured->levelType;
    progress.assignLevelDefinition(index, level);
  }
}
}  // namespace

MainGameState::MainGameState(PlayOptions options)
    : m_engine({[this] { return m_progress.getCurrentHero(); }, [this] { return m_router.isInGame(); }}),
      m_hud(m_progress),
      m_input(m_progress, m_session, m_router, m_hud),
      m_session(m_engine, m_progress, m_music, m_router, m_input, m_hud),
      m_router(m_progress, m_music, m_session, m_session.getLoadingScreen(), m_session.getPauseMenu(),
               m_engine, options.menusShown, std::move(options.allowedWebHosts)),
      m_logFlights(options.logFlights) {
  // the pause menu is the session's, its buttons are routed with the others; the router is made last
  m_session.getPauseMenu().setOwner(&m_router);
  m_router.setSiblingAppOffered(options.siblingAppOffered);
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) {
    scores->setListener(this);
    // the game service's pages show on the menus' screens
    scores->setPages(&m_router);
  }
  // the wrapper is made with the first painted frame: the manager gets it then
  m_popups = std::make_unique<AchievementPopupMgr>(nullptr);
  // a notice (or a score page) over the game holds the input like an alert, for as long as it shows
  if (Vesk::InputMgr* input = Vesk::InputMgr::findSingleton()) {
    input->getHold().holdWhile(kNoticesHold,
                               [this] { return ScoreFeed::isOverlayShown() || m_popups->isNoticeShown(); });
  }
}

MainGameState::~MainGameState() {
  if (m_loaded) release();
  if (Vesk::InputMgr* input = Vesk::InputMgr::findSingleton()) input->getHold().letGo(kNoticesHold);
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) {
    if (scores->getListener() == this) scores->setListener(nullptr);
    if (scores->getPages() == &m_router) scores->setPages(nullptr);
  }
  m_popups.reset();
}

HudReadings MainGameState::getHudReadings() const {
  HudReadings readings;
  readings.widePhone = m_input.isWidePhone();
  readings.lastPressMs = m_input.getLastPressTime();
  readings.autoRun = m_input.isAutoRun();
  readings.jumpHeld = m_input.isJumpHeld();
  readings.hasDefaultAxis = m_input.getDefaultAxisCode() != HeroInput::kAxisNone;
  readings.attackZoneEnabled = m_input.isAttackZoneEnabled();
  readings.attackTouchHeld = m_input.isAttackTouchHeld();
  readings.heroAirborne = m_session.isHeroAirborne();
  readings.restartHold = m_input.getRestartHoldFraction();
  return readings;
}

void MainGameState::onAchievementUnlocked(Vesk::Achievement* achievement) {
  if (achievement == nullptr || !m_popups) return;
  m_popups->showPopup(kPopupIcon, achievement->getTextKey().c_str(), kPopupFont);
}

// ---- loading, entering, leaving -----------------------------------------------------------

void MainGameState::load() {
  if (m_loaded) return;
  m_loaded = true;
  m_router.unpackContentPack("dlc_vesk.zip");
  m_router.unpackContentPack("dlc_w6_7.zip");
  GameState::load();
  m_music.load();
  m_hud.load();
  m_session.load();
  m_popups->load();
  if (m_engineEnabled) {
    m_engine.initEngine();
    const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
    if (device != nullptr)
      m_session.getLoadingScreen().loadFadeActor(device->getLogicalWidth(), device->getLogicalHeight());
    if (ORV::Tav_GameManager* game = ORV::Tav_GameManager::instance()) {
      game->setGameFlowHost(&m_session);
      game->getPlayer().m_protected = 0;
      game->setLoggingPlacedVells(m_logFlights);
    }
    takeConfiguredLevels(m_progress);
  }
  m_router.getCursor().load();
  if (m_router.areMenusShown()) m_router.openMenus();
  // the menus restored the selected slot: its progress is the player's
  m_progress.loadProgress();
}

void MainGameState::release() {
  if (!m_loaded) return;
  m_loaded = false;
  GameState::release();
  m_music.release();
  m_session.release();
  m_popups->release();
  m_hud.release();
  m_router.getCursor().release();
  // the fade actors live in the engine's menu world
  m_introScreen.reset();
  m_session.getLoadingScreen().releaseFadeActor();
  m_engine.shutdownEngine();
}

void MainGameState::start() {
  GameState::start();
  // the first picture opens under a black cover
  m_introScreen = std::make_unique<IntroScreen>(&m_engine, m_session.getLoadingScreen().getFadeInPlayer());
  m_introScreen->loadFadeActor();
  m_introScreen->enter();
  m_music.playMenuTrack(0);
  m_hud.start();
  m_progress.setNextLevelIdx(PlayerData::kHubLevel);
  m_router.getCursor().start();
  if (!m_router.getViewMgr()) {
    // without menus the hub is played as a level
    m_session.startLevel();
    return;
  }
  // the hub behind the menus, its hero in his menu pose
  m_session.startHubBehindTheMenus();
}

void MainGameState::stop() {
  if (ORV::EngineRuntime* engine = m_engine.getRuntime()) {
    if (ORV::World* active = engine->worlds().getActiveWorld()) engine->worlds().removeWorld(active);
  }
  GameState::stop();
  if (Vesk::ViewMgr* views = m_router.getViewMgr()) views->stop();
  m_hud.stop();
  m_router.getCursor().stop();
}

void MainGameState::holdInputForNotices() {
  const Vesk::InputMgr* input = Vesk::InputMgr::findSingleton();
  if (input == nullptr) return;
  const Vesk::InputHold& hold = input->getHold();
  // an alert box over the notice takes the keys and the click first
  if (!hold.isHeldBy(kNoticesHold) || hold.isHeldBy(Vesk::AlertBox::kHoldName)) return;
  // it goes at Enter or Escape (a controller's A or B) or a click, as a dialog would; the hold
  // keeps the key or the click until it is let go: held longer than the banner takes to leave,
  // its release would press the button under the cursor
  bool dismissed = input->isTouching() && input->wasNotTouching();
  for (const int button : Vesk::InputHold::kClosingKeys)
    dismissed = dismissed || input->isGamePadButtonPressed(0, button);
  if (dismissed) m_popups->dismissAll();
}

void MainGameState::onResume() { m_session.pauseForInterruption(); }

void MainGameState::onScreenChanged() {
  m_router.centerMenus();
  m_session.pauseForInterruption();
}

// ---- the frame ------------------------------------------------------------------------------

int32_t MainGameState::update(int64_t stepMs) {
  m_frameStart = std::chrono::steady_clock::now();
  GameState::update(stepMs);
  // the pictures a level start loaded and no draw has needed yet (the results screen's) come in
  // a few a frame
  Vesk::TextureLoadBatch::takeSome(kPicturePixelsPerFrame);
  holdInputForNotices();
  m_popups->execute(stepMs);
  // behind the main menu the hub's hero keeps facing the menus
  if (m_router.isMainMenuShowing()) m_session.faceHeroToTheMenus();
  m_input.followHeroSpeed();
  m_session.countChrono();
  m_music.update(stepMs);
  m_session.updateHeroAnimations(stepMs);
  m_hud.update(stepMs);

  if (m_introScreen) {
    m_introScreen->execute(stepMs);
    if (!m_introScreen->isActive()) m_introScreen.reset();
  }
  // the cursor is not drawn over the opening cover: a key under it only brings the cursor up
  m_router.getCursor().setCovered(m_introScreen != nullptr);
  if (m_session.isLoading()) {
    // the pictures a level start loads, and those its first update finds its actors need, are
    // decoded side by side, and taken in when first drawn or by the frames after
    Vesk::TextureLoadBatch pictures;
    m_router.executeViews(stepMs);
    m_session.getLoadingScreen().execute(stepMs);
    m_engine.updateEngine();
    return -1;
  }
  m_hud.holdHintsUntilFirstPress(m_input.getLastPressTime());
  m_router.executeCursorAndViews(stepMs);
  // the pause and restart zones act with or without a hero: a level without one can still be left
  const bool hasHero = m_session.getHeroController() != nullptr;
  const bool dead = hasHero && m_router.isInGame() && m_session.checkDeath();
  if (dead && !m_session.isPaused()) {
    m_engine.updateEngine();
    if (m_logFlights) m_session.followHeroFlight();
  }

  if (m_session.isPaused()) {
    // its buttons report to the menu router
    m_session.getPauseMenu().execute(stepMs);
  } else if (m_router.isInGame()) {
    m_input.checkControllerAndZones();
  }
  if (!hasHero) {
    if (!m_session.isPaused()) m_engine.updateEngine();
    return -1;
  }
  if (m_session.consumeSkipFrame() || dead) return -1;

  m_input.sendHeroActions();
  if (!m_session.isPaused()) {
    m_engine.updateEngine();
    if (m_logFlights) m_session.followHeroFlight();
  }
  if (m_session.isLevelEnded()) m_session.updateLevelEnd();
  return -1;
}

void MainGameState::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr) return;
  graphic->setAlpha(1.0f);
  graphic->setColor(1.0f, 1.0f, 1.0f);
  if (!isVisible()) return;
  const LevelInfo& level = m_progress.currentLevelInfo();
  const Vesk::ColorRGBA clear{level.m_backgroundColour[0], level.m_backgroundColour[1],
                              level.m_backgroundColour[2], level.m_backgroundColour[3]};
  graphic->clearScreen(clear, true, true, false);
  // on the frame the level loaded under the shut cover, the pictures it binds wait for the frames
  // after (the pump, or their next draw), up to the cover's own
  std::optional<Vesk::TextureLoadBatch::Hold> unseen;
  if (m_session.isLoading() && m_session.getLoadingScreen().isCoverShut()) unseen.emplace();
  m_engine.drawEngine();

  // the engine left its own camera in place: the front end draws over the logical screen again
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const int width = device->getLogicalWidth();
  const int height = device->getLogicalHeight();
  graphic->setOrthographic(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), -1000.0f,
                           1000.0f);
  graphic->loadMatrix(Vesk::kIdentityMatrix);
  if (m_graphicWrapper == nullptr || m_graphicWrapper->getWrapped() != graphic) {
    m_graphicWrapper = std::make_unique<TQGraphicWrapper>(graphic);
    m_popups->setGraphic(m_graphicWrapper.get());
  }
  if (m_router.isInGame() && !m_session.isPaused()) {
    m_graphicWrapper->beginFrame();
    m_hud.paint(m_graphicWrapper.get(), width, height, getHudReadings(), m_router.getCursor());
    m_graphicWrapper->endFrame();
  }
  // the menus over the hub; the actors some show (the tooth screen's keeper) are drawn at the bracket's end
  m_graphicWrapper->beginActors();
  m_router.paintMenus(m_graphicWrapper.get());
  m_graphicWrapper->drawActors();
  // the keyboard's highlight over the whole menu, so that no item painted after its own covers it
  Vesk::Button::paintPendingHighlight(m_graphicWrapper.get());
  if (unseen.has_value()) {
    unseen.reset();
    // the level's heaviest frame, unseen: it takes in what its spare time allows, so that the first
    // frame to show the level has fewer to take in
    Vesk::TextureLoadBatch::takeDecoded(m_frameStart + kFrameTimeUnderTheCover);
  }
  // the screen fades are engine actors too
  if (m_session.isLoading() || m_introScreen) {
    m_graphicWrapper->beginActors();
    m_session.getLoadingScreen().paint(m_graphicWrapper.get(), static_cast<float>(width),
                                       static_cast<float>(height));
    if (m_introScreen)
      m_introScreen->paint(m_graphicWrapper.get(), static_cast<float>(width), static_cast<float>(height));
    m_graphicWrapper->drawActors();
  }
  m_session.getPauseMenu().paint(graphic);
  Vesk::Button::paintPendingHighlight(graphic);
  if (!m_popups->getPopups().empty()) {
    m_graphicWrapper->beginFrame();
    m_popups->paint(m_graphicWrapper.get());
    m_graphicWrapper->endFrame();
  }
  // the controller's cursor waits for the opening cover to go
  if (!m_introScreen) {
    graphic->pushState();
    m_router.getCursor().paint(graphic);
    graphic->popState();
  }
}
