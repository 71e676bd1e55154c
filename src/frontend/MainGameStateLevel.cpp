// MainGameState: loading, starting, restarting and ending levels.
#include <cstdlib>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/BaseObject.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/sound/MetronomeManager.h"
#include "engine/spawn/ActorsManager.h"
#include "framework/text/TextMgr.h"
#include "framework/ui/TransitionSlider.h"
#include "frontend/EngineHost.h"
#include "frontend/MainGameState.h"
#include "frontend/ManyWorldsMenu.h"
#include "frontend/MusicMgr.h"
#include "frontend/ResultsMenu.h"
#include "frontend/TavrinAnimPlayer.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "platform/Log.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/PlayerData.h"

namespace {
constexpr const char* kCameraActor = "vesk/actor/logicactor/camera.act";
// The wait must exceed this: with m_levelEndTime at 10000, the results can show from 13001 on, not
// at 13000.
constexpr int64_t kResultsDelayMs = 3000;
}  // namespace

// Stores the three pointers as given, nulls included, without checking that they belong to one
// actor. findHero() derives the same three from the active world.
void MainGameState::setHero(ORV::Actor* actor, ORV::Tav_PlayerControllerComponent* controller,
                            ORV::StickToPolylinePhysComponent* physics) {
  m_heroActor = actor;
  m_heroController = controller;
  m_heroPhysics = physics;
}

// Clears the three pointers first, so that each early return leaves them null and not pointing
// into an earlier world. Controller and physics come from casts of their own and can be null even
// when the actor was found, so code that uses them has to test each one.
void MainGameState::findHero() {
  m_heroActor = nullptr;
  m_heroController = nullptr;
  m_heroPhysics = nullptr;
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  ORV::World* world = engine != nullptr ? engine->worlds().getActiveWorld() : nullptr;
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  if (scene == nullptr) return;
  scene->resetPlayerActor();
  auto* actor = dynamic_cast<ORV::Actor*>(scene->getPlayerActor());
  if (actor == nullptr) return;
  m_heroActor = actor;
  m_heroController = dynamic_cast<ORV::Tav_PlayerControllerComponent*>(actor->getPlayerControllerComponent());
  m_heroPhysics = dynamic_cast<ORV::StickToPolylinePhysComponent*>(
      actor->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
  // The game manager's player refers to the hero by handle, so it is renewed whenever an actor is
  // found. The early returns above leave it as it was.
  if (ORV::Tav_GameManager* game = ORV::Tav_GameManager::instance())
    game->getPlayer().m_actor = actor->getHandle();
}

// Returns false when the new world has no first scene or the scene has no hero; startLevel() then
// falls back to the hub. Without an engine runtime it returns true, so startLevel() carries on
// with no world. The new world becomes active before these checks, so a false result doesn't bring
// the old one back.
bool MainGameState::loadLevel(const std::string& scenePath) {
  m_skipFrame = true;
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  if (engine == nullptr) return true;
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString(scenePath.c_str());
  request.requestResources = 1;
  request.noGrid = 1;

  // the selected hero waits in the prefetch world, so its resources are loaded before the level needs them
  if (ORV::World* prefetch = m_engine.getPrefetchWorld()) {
    if (ORV::Scene* scene = prefetch->getFirstScene()) {
      // The waiting hero is replaced on each load, even when the selection hasn't changed.
      if (ORV::Pickable* old = scene->getPlayerActor()) old->requestDestroy();
      engine->actors().spawnActor(ORV::Vector3(0.0f, 0.0f, 0.0f), scene,
                                  heroActorPath(m_progress.getCurrentHero()), true, nullptr);
      scene->flushPending(true);
      scene->resetPlayerActor();
    }
  }

  const ORV::ObjectHandle handle = engine->worlds().createAndLoadWorld(request);
  // Must come before findHero(), which searches the active world and takes no handle.
  engine->worlds().setActiveWorld(handle);
  {
    // the level's actors learn that the player is active again
    ORV::EventPlayerActivationChanged activation;
    if (ORV::Tav_GameManager* game = ORV::Tav_GameManager::instance())
      activation.m_player = &game->getPlayer();
    activation.m_word0 = 0;
    activation.m_word1 = 1;
    engine->events().broadcast(&activation);
  }
  // A handle that resolves to no world is treated like a world without a scene.
  auto* world = ORV::resolveHandleAs<ORV::World>(handle);
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  if (scene == nullptr) {
    Platform::logLine("GAME", "the level \"%s\" could not be loaded", scenePath.c_str());
    // findHero() isn't reached on this path, so the pointers are cleared here; otherwise they
    // would keep referring to the previous level's hero.
    m_heroActor = nullptr;
    m_heroController = nullptr;
    m_heroPhysics = nullptr;
    return false;
  }
  if (ORV::Actor* camera = engine->actors().spawnActor(
          ORV::Vector3(0.0f, 0.0f, 0.0f), scene, ORV::FilePath::fromCString(kCameraActor), true, nullptr)) {
    camera->requestResources();
  }
  findHero();
  if (m_heroActor != nullptr) {
    if (auto* look = dynamic_cast<ORV::AnimLightComponent*>(m_heroActor->getAnimLightComponent())) {
      // the level tints the hero's own colour (each hero keeps his look under a white level colour)
      const ORV::ColorRGBA tint = heroColour(currentLevel().secondColour);
      const ORV::AnimLightComponent_Template* ownLook = look->getAnimTemplate();
      const ORV::ColorRGBA own = ownLook != nullptr ? ownLook->m_color : ORV::ColorRGBA::white();
      // Multiplied channel by channel: an own red of 0.5 under a tint of 0.4 gives 0.2, and a tint
      // of 1 changes nothing.
      const ORV::ColorRGBA colour(own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a);
      // The fade's start and target get the same colour as the factor, so a fade between them has
      // nothing to change and can't bring back an untinted colour.
      look->m_colorFactor = look->m_fadeStartColor = look->m_fadeTargetColor = colour;
    }
  }
  if (ORV::Tav_GameManager* game = ORV::Tav_GameManager::instance()) game->getPlayer().m_hitPoints = 1;
  if (ORV::MetronomeManager* metronomes = ORV::MetronomeManager::instance()) {
    metronomes->reset(0);
    metronomes->setMetronome(120, 4, 4, 0);
    metronomes->start(0);
  }
  // a scene file that is missing or damaged loads as a scene without its hero
  if (m_heroActor == nullptr) {
    Platform::logLine("GAME", "the level \"%s\" has no hero", scenePath.c_str());
    return false;
  }
  return true;
}

// Run by startLevel() once the scene is loaded, so that no press, jump or direction of the
// previous level carries over. Two values aren't cleared to zero: the run direction starts at 1,
// and the hold start time goes to kFarFuture because 0 would be a moment already past.
void MainGameState::resetInputState() {
  m_defaultAxisCode = 0;
  m_touchHeld = false;
  m_airborne = false;
  m_attackBurst = 0;
  m_deathTime = 0;
  m_directionTime = 0;
  m_directionDuration = 0;
  m_lastingDirection = 0;
  m_runDirection = 1;
  m_jumpHold = false;
  m_attackTouch = false;
  m_holdStartTime = kFarFuture;
}

// Makes the next level the current one: closes the books on the previous level, picks music and
// titles, loads the scene, then resets the level's state and switches to the game or the menus.
// The order matters, since the log line needs the old counters, results and give-up flag before
// they are cleared. m_returnToMenus selects menu music and menu views for this one start.
void MainGameState::startLevel() {
  // the scenes' first updates draw everything while the culling settles
  ORV::g_cullingCountdown = 30;
  // An index that is no level index falls back to the hub, so the code below can use it without
  // further checks.
  const int next = PlayerData::isLevelIndex(m_progress.getNextLevelIdx()) ? m_progress.getNextLevelIdx()
                                                                          : PlayerData::kHubLevel;
  const int previous = m_progress.getCurrentLevelIdx();
  if (next == previous && previous != PlayerData::kHubLevel) {
    // a replay (the hub shown again is none)
    addToAchievement(TavrinAchievementsAndLeaderboards::kRetry10, 1);
    addToAchievement(TavrinAchievementsAndLeaderboards::kRetry20, 1);
  } else if (previous != PlayerData::kHubLevel && PlayerData::isLevelIndex(previous)) {
    // The time runs from the first entry into the level, because a replay doesn't reset
    // m_levelStartTime; it therefore covers the failed attempts too.
    Platform::logLine("GAME", "%s_LEVEL_%d deaths %d restarts %d counter %d time %lld",
                      m_giveUp ? "GIVEUP" : "FINISHED", previous, m_deathCount, m_restartCount,
                      m_progress.levelResults().counter, static_cast<long long>(nowMs() - m_levelStartTime));
  }
  // Skipped on a replay, so deaths and restarts add up over all attempts at one level. m_giveUp is
  // cleared only here, after the log line has read it.
  if (next != previous) {
    m_giveUp = false;
    m_deathCount = 0;
    m_restartCount = 0;
    m_levelStartTime = nowMs();
    notifyScoreEvent(TavrinAchievementsAndLeaderboards::kEventOtherLevel);
  }
  m_firstDirection = true;
  m_progress.setCurrentLevelIdx(next);
  const LevelInfo& level = m_progress.levelInfo(next);

  // music
  int32_t track = m_menuMusic;
  if (next != PlayerData::kHubLevel && !m_returnToMenus) {
    // None of these four indexes ends in 9, so this test and the next never compete for a level.
    if (next == 51 || next == 56 || next == 62 || next == 67) {
      selectSpecialMusic(0);
      track = m_specialMusicId;
    } else if (next % 10 == 9) {
      // Indexes ending in 9, such as 9 or 19; paintHud() shows the time in place of the counter
      // for the same ones.
      track = m_landOfDeadMusic;
    } else {
      selectWorldMusic(m_progress.getCurrentWorld());
      // Drawn anew on each start, so a replay may change to another of the world's three tracks.
      track = m_worldMusic[std::rand() % 3];
    }
  }
  // A negative track leaves the music as it is, and a track already playing isn't started again,
  // so going from the hub to the hub keeps it running without a break.
  if (track >= 0 && track != m_music->getPlayingId()) m_music->startMusic(track, kMusicStartFadeMs);

  // titles (none over the hub)
  m_levelTitle.clear();
  // An empty title makes paintLevelTitle() return at once, which is how the hub goes without one.
  m_levelName.clear();
  if (next != PlayerData::kHubLevel) {
    if (Vesk::TextMgr* texts = Vesk::TextMgr::getInstance()) {
      m_levelName = texts->getText(level.m_sName.c_str()).substr(0, 100);
      m_levelTitle = levelTitle(texts->getText("STR_LEVEL"), m_progress.getCurrentWorld(), next);
    }
  }

  // The hub is exempt from the fallback, and this ends the recursion: the nested call loads the
  // hub and can't enter this branch again, even if that load fails too.
  if (!loadLevel(level.scenePath) && next != PlayerData::kHubLevel) {
    // a level that cannot be played is not entered: back to the menus with the hub behind them
    Platform::logLine("GAME", "level %d cannot be played without its scene \"%s\": back to the menus", next,
                      level.scenePath.c_str());
    // With current and next both at the hub, the nested call counts no replay and logs no finished
    // level.
    m_progress.setCurrentLevelIdx(PlayerData::kHubLevel);
    m_progress.setNextLevelIdx(PlayerData::kHubLevel);
    m_returnToMenus = true;
    startLevel();
    // The nested call has already done everything below for the hub.
    return;
  }

  m_levelEnd = false;
  m_chronoRunning = false;
  // Arms updateLevelEnd(); a zero m_levelEndTime tells it that the end sequence hasn't begun.
  m_levelEndArmed = true;
  m_resultsShown = false;
  m_levelEndTime = 0;
  m_progress.levelResults().clear();

  m_autoRun = level.levelKind == 1 || level.levelKind == 3 || level.levelKind == 7 || level.levelKind == 9;
  m_attackZoneEnabled = (level.powerUpMask & 4u) != 0;
  if (ORV::Tav_PowerUpManager* powerUps = ORV::Tav_PowerUpManager::instance()) {
    // Bit 0 of the mask is flying, bit 1 wall running and bit 2 the punch, which also enables the
    // attack zone above. A mask of 5 gives flying and the punch but no wall running. Each flag is
    // written either way, so nothing is left over from the previous level.
    powerUps->setFlag(ORV::Tav_PowerUpManager::kFly, level.powerUpMask & 1u);
    powerUps->setFlag(ORV::Tav_PowerUpManager::kWallRun, (level.powerUpMask >> 1) & 1u);
    powerUps->setFlag(ORV::Tav_PowerUpManager::kPunch, (level.powerUpMask >> 2) & 1u);
    powerUps->setFlag(ORV::Tav_PowerUpManager::kFirst, 0);
    powerUps->setFlag(ORV::Tav_PowerUpManager::kThird, 0);
  }
  resetInputState();
  if (m_returnToMenus && s_menusShown) {
    // back to the menus: the hub runs behind the levels menu (the world chooser without one)
    createMenus();
    Vesk::GameElement* levels = getLevelsMenuView();
    Vesk::GameElement* view = levels;
    if (view == nullptr) view = m_worldsMenu.get();
    // A view already showing is left alone, so it isn't stopped and set a second time.
    if (m_viewMgr && view != nullptr && m_viewMgr->getView() != view) {
      if (Vesk::GameElement* current = m_viewMgr->getView()) current->stop();
      m_viewMgr->setView(view);
    }
    // setMenuMode() starts the view manager only on a change from game to menus. Setting the flag
    // first forces that change, even when the menus were already on.
    m_inGame = true;
    setMenuMode(false);
    // The hub's own level kind may have switched this on above.
    m_autoRun = false;
  } else {
    // Comes before the mode change, so that there is a view manager for it to stop.
    if (s_menusShown) createInGameViews();
    setMenuMode(true);
  }
  // Cleared only now, as both the music choice and the view choice above read it.
  m_returnToMenus = false;

  const int64_t now = nowMs();
  // The title's slide and the hints' fade count from the same moment. A zero m_firstRunStartTime
  // means the hero hasn't run yet in this level.
  m_titleStartTime = now;
  m_hintFadeBase = now;
  m_firstRunStartTime = 0;
  startLevelLabels();
  if (!m_inGame) {
    // the hub behind the menus: its hero in his menu pose
    m_heroAnimations->startAnim(1, m_progress.getCurrentHero());
    faceHeroToTheMenus();
  }
}

// Hero 1 keeps his facing. The flip is set and not toggled, so calling this twice changes nothing
// more.
void MainGameState::faceHeroToTheMenus() {
  if (m_heroActor != nullptr && m_progress.getCurrentHero() != 1) m_heroActor->setFlipped(true);
}

// The words hold blue, green, red and alpha in that order, each cut to 255 and scaled to 0..1. For
// example {0, 128, 255, 255} becomes red 1, green about 0.502, blue 0, alpha 1.
ORV::ColorRGBA MainGameState::heroColour(const std::array<std::uint32_t, 4>& words) {
  const auto unit = [](std::uint32_t word) { return static_cast<float>(word > 255u ? 255u : word) / 255.0f; };
  return ORV::ColorRGBA(unit(words[2]), unit(words[1]), unit(words[0]), unit(words[3]));
}

// Loads nothing itself: it makes the current level the next one and starts the loading screen.
// When startLevel() then runs, it sees equal indexes, counts a replay and keeps the restart count
// raised here.
void MainGameState::restartLevel() {
  notifyScoreEvent(TavrinAchievementsAndLeaderboards::kEventRunBroken);
  ++m_restartCount;
  m_pauseMenu.stop();
  m_chronoRunning = m_savedChrono;
  m_progress.setNextLevelIdx(m_progress.getCurrentLevelIdx());
  setHoldState(0, false, false);
  m_loadingScreen.start();
}

// Both flags have to go, because restartLevel() copies the saved one back into the running one.
// With levelEnd false, m_levelEnd keeps its value.
void MainGameState::clearChrono(bool levelEnd) {
  m_chronoRunning = false;
  m_savedChrono = false;
  if (levelEnd) m_levelEnd = true;
}

// The blank view counts as no menu, so the view set by updateLevelEnd() can't hold up the results
// it is waiting to show.
bool MainGameState::isMenuViewShowing() const {
  const Vesk::GameElement* view = m_viewMgr ? m_viewMgr->getView() : nullptr;
  return view != nullptr && view != &m_blankView && view->isVisible();
}

// Works in stages over repeated calls. The first notes the time and puts the hero in his pose;
// later ones wait for a menu to close, for the delay to pass and for the pause menu to go; the
// last shows the results and disarms. Until then each call clears the steering again.
void MainGameState::updateLevelEnd() {
  if (!m_levelEndArmed) return;
  m_autoRun = false;
  m_defaultAxisCode = 0;
  m_lastingDirection = 0;
  const int64_t now = nowMs();
  if (m_levelEndTime == 0) {
    m_heroAnimations->startAnim(0, m_progress.getCurrentHero());
    m_levelEndTime = now;
    // a menu view still showing keeps the results waiting until it closes (they are
    // never dropped: the level is recorded and saved when they show)
    m_resultsPending = isMenuViewShowing();
    // The delay keeps counting from m_levelEndTime meanwhile. If the menu closes after 5 s, the 3
    // s are already over and the results can show in that same call.
    if (m_resultsPending) return;
    if (s_menusShown) {
      if (m_viewMgr) {
        if (Vesk::GameElement* current = m_viewMgr->getView()) current->stop();
        m_viewMgr->setView(&m_blankView);
      }
      // Makes the view manager if there was none, which is why the calls after it need no check.
      createInGameViews();
      // Leaves game mode, so paint() drops the HUD and paints the view manager with its blank
      // view.
      setMenuMode(false);
      m_viewMgr->setView(&m_blankView);
    }
    return;
  }
  if (m_resultsPending) {
    if (isMenuViewShowing()) return;
    m_resultsPending = false;
  }
  if (now - m_levelEndTime <= kResultsDelayMs || m_pauseMenu.isRunning()) return;
  m_resultsShown = true;
  Platform::logLine("GAME", "results of level %d: time %lld ms, counter %d", m_progress.getCurrentLevelIdx(),
                    static_cast<long long>(m_progress.levelResults().levelTimeMs),
                    m_progress.levelResults().counter);
  if (s_menusShown) {
    // Needed again: a first pass that left the results pending returned before making these views.
    createInGameViews();
    setMenuMode(false);
    if (Vesk::GameElement* current = m_viewMgr->getView()) current->stop();
    // entering the results records the level's best values
    m_viewMgr->setView(m_resultsMenu.get());
    m_resultsMenu->start();
    m_viewMgr->setTransition(m_menuTransition.get());
  }
  m_levelEndTime = 0;
  // With the time back at 0, the next call would begin the whole sequence again; disarming
  // prevents that until startLevel() arms it.
  m_levelEndArmed = false;
}

// World and level index count from 0 and are shown from 1: world 1 with index 12 gives the word
// followed by " 2 - 3". The numbers are plain ASCII, so they can be appended character by
// character to the UTF-32 text.
std::u32string MainGameState::levelTitle(const std::u32string& levelWord, int world, int levelIndex) {
  const std::string numbers = " " + std::to_string(world + 1) + " - " + std::to_string(levelIndex % 10 + 1);
  std::u32string title = levelWord;
  title.append(numbers.begin(), numbers.end());
  return title.substr(0, 100);
}

// Compares template paths. Without a scene or a hero it returns true, as there is nothing to
// exchange; respawnHero() likewise does nothing then.
bool MainGameState::isSelectedHeroInScene() const {
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  ORV::World* world = engine != nullptr ? engine->worlds().getActiveWorld() : nullptr;
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  auto* actor = scene != nullptr ? dynamic_cast<ORV::Actor*>(scene->getPlayerActor()) : nullptr;
  if (actor == nullptr) return true;
  return actor->getTemplatePath() == heroActorPath(m_progress.getCurrentHero());
}

void MainGameState::respawnHero() {
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  ORV::World* world = engine != nullptr ? engine->worlds().getActiveWorld() : nullptr;
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  auto* old = scene != nullptr ? dynamic_cast<ORV::Actor*>(scene->getPlayerActor()) : nullptr;
  if (old == nullptr || old->getTemplatePath() == heroActorPath(m_progress.getCurrentHero())) return;
  // Read while the old hero still exists; the new one takes his place at this position.
  const ORV::Vector3 position = old->getPos();
  engine->actors().spawnActor(position, scene, heroActorPath(m_progress.getCurrentHero()), true, nullptr);
  old->requestDestroy();
  scene->flushPending(true);
  // The stored pointers still refer to the old hero until this renews them.
  findHero();
}
