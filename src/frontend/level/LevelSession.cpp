/*
 * Carries a level through its life: loading its scene, finding the hero, handling deaths and
 * checkpoints, pausing, and showing the results. Restarts, quits and deaths without a checkpoint
 * store the next level index and start the loading screen, whose callback runs startLevel; that
 * loads the world, clears the run's state and hands the level to the input and the HUD. The chrono
 * flags, checkpoint values and level-end times are shared by these steps, so their order matters.
 * The hero pointers refer to actors of the active world and are looked up again after a load or a
 * change of hero.
 */
#include "frontend/level/LevelSession.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/camera/CameraControllerManager.h"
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
#include "engine/templates/TemplateDatabase.h"
#include "framework/graphics/TextureLoadBatch.h"
#include "framework/time/TimeMgr.h"
#include "frontend/host/EngineHost.h"
#include "frontend/hud/Hud.h"
#include "frontend/level/LevelInput.h"
#include "frontend/level/TavrinAnimPlayer.h"
#include "frontend/menus/MenuRouter.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/ScoreFeed.h"
#include "frontend/music/GameMusic.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "platform/Log.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/GameBehaviourLogger.h"
#include "services/PlayerData.h"

namespace {
constexpr const char* kCameraActor = "vesk/actor/logicactor/camera.act";
// Milliseconds, compared with MenuSupport::nowMs; the death delay below is in microseconds and
// goes with nowUs, so the two must not be mixed.
constexpr int64_t kResultsDelayMs = 3000;
constexpr int64_t kDeathRestartUs = 1000000;
// Added once per counted call, not measured on a clock: 60 calls add 960 ms however long they
// took.
constexpr int32_t kChronoStepMs = 16;
// a checkpoint stands on the ground; the hero comes back as high above it as the
// levels place him at their start
constexpr float kSpawnLift = 0.6f;
using Table = TavrinAchievementsAndLeaderboards;

int64_t nowUs() {
  Vesk::TimeMgr* time = Vesk::TimeMgr::getInstance();
  return time != nullptr ? time->getTimeUs() : 0;
}
}  // namespace

LevelSession::LevelSession(EngineHost& engine, PlayerData& progress, GameMusic& music, MenuRouter& menus,
                           LevelInput& input, Hud& hud)
    : m_engine(engine),
      m_progress(progress),
      m_music(music),
      m_menus(menus),
      m_input(input),
      m_hud(hud),
      m_pauseMenu(nullptr, m_pauseLayout),
      m_loadingScreen(&m_engine,
                      [this] {
                        // The change of level itself happens here, when the loading screen calls
                        // back; the methods that ask for one just choose the index and start the
                        // screen.
                        m_menus.setMenuMode(true);
                        startLevel();
                      }),
      m_heroAnimations(std::make_unique<TavrinAnimPlayer>()),
      m_levelStartTime(MenuSupport::nowMs()) {}

LevelSession::~LevelSession() = default;

void LevelSession::load() { m_pauseMenu.load(); }

void LevelSession::release() {
  m_pauseMenu.release();
  // The session does not own the hero; the pointers are dropped so that nothing reaches him
  // through them afterwards.
  m_heroActor = nullptr;
  m_heroController = nullptr;
  m_heroPhysics = nullptr;
}

// ---- the hero -------------------------------------------------------------------------------

void LevelSession::setHero(ORV::Actor* actor, ORV::Tav_PlayerControllerComponent* controller,
                           ORV::StickToPolylinePhysComponent* physics) {
  m_heroActor = actor;
  m_heroController = controller;
  m_heroPhysics = physics;
}

bool LevelSession::isHeroDead() const {
  // Without a controller the hero counts as alive, so a scene with no hero never starts the death
  // delay in checkDeath.
  return m_heroController != nullptr && m_heroController->isDeadOrDisabled();
}

// Airborne means the physics component is not stuck to a polyline; with no physics component the
// answer is false.
bool LevelSession::isHeroAirborne() const { return m_heroPhysics != nullptr && !m_heroPhysics->isStuck(); }

void LevelSession::followHeroFlight() {
  // Flights are followed during play alone: in the menus, in the hub and once the level has ended
  // the log is emptied, so no flight carries over into the next run.
  if (!m_menus.isInGame() || m_levelEnd || m_progress.getCurrentLevelIdx() == PlayerData::kHubLevel) {
    m_flightLog.reset();
    return;
  }
  m_flightLog.update(m_heroActor, m_heroPhysics, isHeroDead(), m_progress.levelResults().levelTimeMs);
}

void LevelSession::findHero() {
  // Everything is cleared before the search, because each early return below must leave null
  // pointers and not ones into a world that is gone.
  m_flightLog.reset();
  m_heroActor = nullptr;
  m_heroController = nullptr;
  m_heroPhysics = nullptr;
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  ORV::World* world = engine != nullptr ? engine->worlds().getActiveWorld() : nullptr;
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  if (scene == nullptr) return;
  // The scene's own record of the player is reset before it is asked, so the lookup does not
  // return an actor from before a spawn or a swap.
  scene->resetPlayerActor();
  auto* actor = dynamic_cast<ORV::Actor*>(scene->getPlayerActor());
  if (actor == nullptr) return;
  m_heroActor = actor;
  m_heroController = dynamic_cast<ORV::Tav_PlayerControllerComponent*>(actor->getPlayerControllerComponent());
  m_heroPhysics = dynamic_cast<ORV::StickToPolylinePhysComponent*>(
      actor->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
  // The game manager gets a handle, not a pointer; it is renewed here so that it follows the hero
  // whenever he is found again.
  if (ORV::Tav_GameManager* game = ORV::Tav_GameManager::instance())
    game->getPlayer().m_actor = actor->getHandle();
}

void LevelSession::faceHeroToTheMenus() {
  // Hero 1 keeps the direction he was placed in; the others are flipped.
  if (m_heroActor != nullptr && m_progress.getCurrentHero() != 1) m_heroActor->setFlipped(true);
}

void LevelSession::playHeroAnimation(int index) {
  m_heroAnimations->startAnim(index, m_progress.getCurrentHero());
}

void LevelSession::updateHeroAnimations(int64_t stepMs) { m_heroAnimations->update(stepMs); }

ORV::ColorRGBA LevelSession::heroColour(const LevelInfo::Colour& colour) {
  // the level colour's components are read as blue, green, red, opacity
  return ORV::ColorRGBA(colour[2], colour[1], colour[0], colour[3]);
}

bool LevelSession::isSelectedHeroInScene() const {
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  ORV::World* world = engine != nullptr ? engine->worlds().getActiveWorld() : nullptr;
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  auto* actor = scene != nullptr ? dynamic_cast<ORV::Actor*>(scene->getPlayerActor()) : nullptr;
  // With no player actor there is nothing to replace, so this reports a match.
  if (actor == nullptr) return true;
  return actor->getTemplatePath() == heroActorPath(m_progress.getCurrentHero());
}

void LevelSession::respawnHero() {
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  ORV::World* world = engine != nullptr ? engine->worlds().getActiveWorld() : nullptr;
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  auto* old = scene != nullptr ? dynamic_cast<ORV::Actor*>(scene->getPlayerActor()) : nullptr;
  // Stops when there is no hero to replace or he is already the selected one. A non-null old actor
  // also proves that the engine and scene used below exist.
  if (old == nullptr || old->getTemplatePath() == heroActorPath(m_progress.getCurrentHero())) return;
  const ORV::Vector3 position = old->getPos();
  // The new hero is spawned where the old one stood, and the position is read before the old one
  // is asked to go. The flush comes before findHero so that the lookup sees the scene after the
  // swap.
  engine->actors().spawnActor(position, scene, heroActorPath(m_progress.getCurrentHero()), true, nullptr);
  old->requestDestroy();
  scene->flushPending(true);
  findHero();
}

// ---- levels ---------------------------------------------------------------------------------

bool LevelSession::loadLevel(const std::string& scenePath) {
  // Read and cleared by consumeSkipFrame, so one load gives one skipped frame.
  m_skipFrame = true;
  // a new world: the states kept at a checkpoint went with the old one
  m_hasCheckpoint = false;
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  // No runtime is not reported as a failed level: false would make startLevel turn back to the
  // menus.
  if (engine == nullptr) return true;
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString(scenePath.c_str());
  request.requestResources = 1;
  request.noGrid = 1;

  // the selected hero waits in the prefetch world, so its resources are loaded before the level needs them
  if (ORV::World* prefetch = m_engine.getPrefetchWorld()) {
    if (ORV::Scene* scene = prefetch->getFirstScene()) {
      // The hero left from an earlier load is asked to go first, so that heroes do not pile up in
      // the prefetch world.
      if (ORV::Pickable* old = scene->getPlayerActor()) old->requestDestroy();
      engine->actors().spawnActor(ORV::Vector3(0.0f, 0.0f, 0.0f), scene,
                                  heroActorPath(m_progress.getCurrentHero()), true, nullptr);
      scene->flushPending(true);
      scene->resetPlayerActor();
    }
  }

  const ORV::ObjectHandle handle = engine->worlds().createAndLoadWorld(request);
  // The new world must be active before findHero runs, since findHero searches the active world.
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
  auto* world = ORV::resolveHandleAs<ORV::World>(handle);
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  if (scene == nullptr) {
    Platform::logLine("GAME", "the level \"%s\" could not be loaded", scenePath.c_str());
    // This path returns before findHero, so the pointers have to be cleared here or they would
    // still refer to the previous level's hero.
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
      const ORV::ColorRGBA tint = heroColour(m_progress.currentLevelInfo().m_levelColour);
      const ORV::AnimLightComponent_Template* ownLook = look->getAnimTemplate();
      const ORV::ColorRGBA own = ownLook != nullptr ? ownLook->m_color : ORV::ColorRGBA::white();
      const ORV::ColorRGBA colour(own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a);
      // All three colours are set to the same value, so a fade between start and target cannot
      // pull the hero away from his tint. Components are multiplied: an own green of 0.5 under a
      // tint green of 0.5 gives 0.25.
      look->m_colorFactor = look->m_fadeStartColor = look->m_fadeTargetColor = colour;
    }
  }
  if (ORV::Tav_GameManager* game = ORV::Tav_GameManager::instance()) game->getPlayer().m_hitPoints = 1;
  if (ORV::MetronomeManager* metronomes = ORV::MetronomeManager::instance()) {
    metronomes->reset(0);
    metronomes->setMetronome(120, 4, 4, 0);
    metronomes->start(0);
  }
  // a scene file that is missing or damaged loads as a scene without its hero, and so does a scene whose
  // hero's own actor file is damaged: that file is the one to name
  if (m_heroActor == nullptr) {
    const ORV::FilePath hero = heroActorPath(m_progress.getCurrentHero());
    if (engine->templates().isTemplateLoaded(hero)) {
      Platform::logLine("GAME", "the level \"%s\" has no hero", scenePath.c_str());
    } else {
      char heroFile[ORV::FilePath::kTextBufferSize];
      hero.toCString(heroFile);
      Platform::logLine("GAME", "the level \"%s\" has no hero: his actor file \"%s.ckd\" did not load",
                        scenePath.c_str(), heroFile);
    }
    // The world stays loaded and active. startLevel leaves a level on false but accepts the hub,
    // which may run without a hero.
    return false;
  }
  return true;
}

void LevelSession::logLevelLeft(int level) const {
  GameBehaviourLogger* logger = GameBehaviourLogger::getSingleton();
  // Runs before startLevel resets the counts, the start time and the results, so the values still
  // describe the level being left.
  if (!logger) return;
  // The time is clamped to what the 32-bit event value can hold: a clock set back gives 0, and
  // anything past about 24.8 days gives INT32_MAX.
  const int64_t spentMs = std::clamp<int64_t>(MenuSupport::nowMs() - m_levelStartTime, 0, INT32_MAX);
  const int32_t values[] = {level, m_deathCount, m_restartCount, m_progress.levelResults().counter,
                            static_cast<int32_t>(spentMs)};
  // m_giveUp is set by quitLevel and picks the row and the name prefix; leaving in another way is
  // logged as finished.
  const int32_t row = m_giveUp ? GameBehaviourLogger::kGiveUpLevel : GameBehaviourLogger::kFinishedLevel;
  logger->logEvent(row, values);
  // the same row again, named after the level: "FINISHED_LEVEL_12"
  const std::string perLevel =
      std::string(m_giveUp ? "GIVEUP_LEVEL_" : "FINISHED_LEVEL_") + std::to_string(level);
  logger->logNamedEvent(perLevel.c_str(), row, values);
}

void LevelSession::startLevel() {
  // the level's pictures and its menus' are decoded side by side, and taken in at the end
  Vesk::TextureLoadBatch pictures;
  // the scenes' first updates draw everything while the culling settles
  if (ORV::EngineRuntime* engine = m_engine.getRuntime()) engine->worlds().holdCullingFor(30);
  // An index outside the level table falls back to the hub.
  const int next = PlayerData::isLevelIndex(m_progress.getNextLevelIdx()) ? m_progress.getNextLevelIdx()
                                                                          : PlayerData::kHubLevel;
  const int previous = m_progress.getCurrentLevelIdx();
  // The same index twice is a replay: it counts towards the retry achievements, and no level is
  // logged as left.
  if (next == previous && previous != PlayerData::kHubLevel) {
    // a replay (the hub shown again is none)
    ScoreFeed::addToAchievement(Table::kRetry10, 1);
    ScoreFeed::addToAchievement(Table::kRetry20, 1);
  } else if (previous != PlayerData::kHubLevel && PlayerData::isLevelIndex(previous)) {
    logLevelLeft(previous);
  }
  // Deaths, restarts and the start time last through replays and are reset on a change of level.
  // Three restarts followed by a quit are therefore logged as one stay with a restart count of 3.
  if (next != previous) {
    m_giveUp = false;
    m_deathCount = 0;
    m_restartCount = 0;
    m_levelStartTime = MenuSupport::nowMs();
    ScoreFeed::notifyEvent(Table::kEventOtherLevel);
  }
  // Must come before loadLevel, which reads the current level's colour to tint the hero.
  m_progress.setCurrentLevelIdx(next);
  const LevelInfo& level = m_progress.levelInfo(next);
  // m_returnToMenus still holds what the caller asked for; it is cleared further down, after the
  // menus have used it too.
  m_music.playLevelTrack(next, m_progress.getCurrentWorld(), m_returnToMenus);

  if (!loadLevel(level.m_sName) && next != PlayerData::kHubLevel) {
    // a level that cannot be played is not entered: back to the menus with the hub behind them
    Platform::logLine("GAME", "level %d (\"%s\") cannot be played: back to the menus", next,
                      level.m_sName.c_str());
    // The current index is moved to the hub as well, so the nested call does not log the
    // unplayable level as left. That call cannot come back here, because the hub is excluded by
    // the test above, so the recursion is one step deep.
    m_progress.setCurrentLevelIdx(PlayerData::kHubLevel);
    m_progress.setNextLevelIdx(PlayerData::kHubLevel);
    m_returnToMenus = true;
    startLevel();
    return;
  }
  Platform::logLine("GAME", "level %d started: \"%s\"", next, level.m_sName.c_str());

  m_levelEnd = false;
  m_chronoRunning = false;
  // Arms updateLevelEnd for one showing of the results; it disarms itself once they have been
  // shown.
  m_levelEndArmed = true;
  m_resultsShown = false;
  m_levelEndTime = 0;
  m_progress.levelResults().clear();

  // Comes after the results are cleared and before the menu branch, whose stopAutoRun has to
  // override the auto-run taken from the level here.
  m_input.resetForLevel(level);
  m_deathTime = 0;
  if (ORV::Tav_PowerUpManager* powerUps = ORV::Tav_PowerUpManager::instance()) {
    // Each power comes from its own bit of the level's mask, and an unset bit switches the power
    // off, so nothing is inherited from the level before. The last two flags are cleared whatever
    // the mask holds.
    powerUps->setFlag(ORV::Tav_PowerUpManager::kFly, (level.m_iPowers & LevelInfo::kFly) != 0);
    powerUps->setFlag(ORV::Tav_PowerUpManager::kWallRun, (level.m_iPowers & LevelInfo::kWallRun) != 0);
    powerUps->setFlag(ORV::Tav_PowerUpManager::kPunch, (level.m_iPowers & LevelInfo::kPunch) != 0);
    powerUps->setFlag(ORV::Tav_PowerUpManager::kFirst, 0);
    powerUps->setFlag(ORV::Tav_PowerUpManager::kThird, 0);
  }
  if (m_returnToMenus && m_menus.areMenusShown()) {
    // back to the menus: the hub runs behind the levels menu (the world chooser without one)
    m_menus.showLevelsOverTheHub();
    // The hub behind the menus must not drive its hero by itself, even if its level data asks for
    // it.
    m_input.stopAutoRun();
  } else {
    if (m_menus.areMenusShown()) m_menus.createInGameViews();
    m_menus.setMenuMode(true);
  }
  // Cleared so that the next start goes into play unless a quit or a failed load asks for the
  // menus again.
  m_returnToMenus = false;

  m_hud.startLevel(next, m_progress.getCurrentWorld(), m_restartCount, MenuSupport::nowMs());
  if (!m_menus.isInGame()) {
    // the hub behind the menus: its hero in his menu pose
    playHeroAnimation(1);
    faceHeroToTheMenus();
  }
}

void LevelSession::startHubBehindTheMenus() {
  Vesk::TextureLoadBatch pictures;
  // Bypasses startLevel: nothing is logged as left, no retry is counted, and the input, HUD and
  // results are not reset. A failed load is accepted, as the menus can stand without the hub's
  // hero.
  m_progress.setCurrentLevelIdx(PlayerData::kHubLevel);
  loadLevel(kHubScene);
  playHeroAnimation(1);
  faceHeroToTheMenus();
}

void LevelSession::restartLevel() {
  ScoreFeed::notifyEvent(Table::kEventRunBroken);
  ++m_restartCount;
  m_pauseMenu.stop();
  m_chronoRunning = m_savedChrono;
  // Next equal to current makes startLevel treat the load as a replay, which keeps m_restartCount
  // and m_deathCount.
  m_progress.setNextLevelIdx(m_progress.getCurrentLevelIdx());
  // Drops the default axis and the hold at once, instead of leaving them in force until startLevel
  // resets the input.
  m_input.setHoldState(0, false, false);
  m_loadingScreen.start();
}

void LevelSession::quitLevel() {
  // Set before the load so that logLevelLeft writes the give-up row; startLevel clears it once the
  // level has changed.
  m_giveUp = true;
  m_pauseMenu.stop();
  m_chronoRunning = m_savedChrono;
  m_progress.setNextLevelIdx(PlayerData::kHubLevel);
  m_returnToMenus = true;
  m_loadingScreen.start();
}

// ---- the frame ------------------------------------------------------------------------------

void LevelSession::countChrono() {
  if (m_chronoRunning) m_progress.levelResults().levelTimeMs += kChronoStepMs;
}

bool LevelSession::checkDeath() {
  // A non-zero m_deathTime means a death is being waited out, and the result is true for all those
  // calls, including the one that ends the wait. The call that first notices the death returns
  // false.
  if (m_deathTime != 0) {
    // The wait must exceed one second, which leaves time for the death to be seen. With a
    // checkpoint the same world is rolled back; without one the level is loaded again through the
    // loading screen.
    if (nowUs() - m_deathTime > kDeathRestartUs && m_hasCheckpoint) {
      m_deathTime = 0;
      returnToCheckpoint();
    } else if (nowUs() - m_deathTime > kDeathRestartUs) {
      ScoreFeed::notifyEvent(Table::kEventRunBroken);
      m_chronoRunning = true;
      m_progress.setNextLevelIdx(m_progress.getCurrentLevelIdx());
      m_deathTime = 0;
      m_loadingScreen.start();
    }
    return true;
  }
  if (isHeroDead()) {
    // Stamping the time sends later calls into the branch above, so one death is counted once
    // however long the hero stays dead.
    m_deathTime = nowUs();
    ++m_deathCount;
    ScoreFeed::addToAchievement(Table::kDeaths20, 1);
  }
  return false;
}

// ---- checkpoints ----------------------------------------------------------------------------

void LevelSession::onCheckpointReached(const ORV::Vector2& spawn, bool flipped) {
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  ORV::World* world = engine != nullptr ? engine->worlds().getActiveWorld() : nullptr;
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  // Checkpoints count during live play alone: saving a dead hero or a finished level would bring
  // that state back on the return.
  if (scene == nullptr || m_levelEnd || isHeroDead() ||
      m_progress.getCurrentLevelIdx() == PlayerData::kHubLevel)
    return;
  // the score Vells count the ones still in flight first, so the kept count holds them
  ORV::EventPreCheckpointSave save;
  engine->events().broadcast(&save);
  // the main scene's sub-scene actors save the actors of their sub-scenes
  scene->saveCheckpointStates();
  // A later checkpoint overwrites these values, so there is one place to return to, the latest one
  // reached.
  m_hasCheckpoint = true;
  m_checkpointSpawn = spawn;
  m_checkpointFlipped = flipped;
  m_checkpointVells = m_progress.levelResults().counter;
  Platform::logLine("GAME", "checkpoint at x %.1f reached: time %lld ms, counter %d",
                    static_cast<double>(spawn.x),
                    static_cast<long long>(m_progress.levelResults().levelTimeMs), m_checkpointVells);
}

void LevelSession::returnToCheckpoint() {
  ORV::EngineRuntime* engine = m_engine.getRuntime();
  ORV::World* world = engine != nullptr ? engine->worlds().getActiveWorld() : nullptr;
  ORV::Scene* scene = world != nullptr ? world->getFirstScene() : nullptr;
  // The checkpoint is not used up: m_hasCheckpoint stays set until the next load, so several
  // deaths can return to the same place.
  if (!m_hasCheckpoint || scene == nullptr) return;
  // States come back first, then the count, then the broadcast, so that listeners to the event
  // find both already restored. The level time is not rolled back: with 40 counted at the
  // checkpoint and 55 at the death, the count returns to 40 while the time keeps what was played
  // since.
  scene->restoreCheckpointStates();
  // the Vells counted since the checkpoint are back in the level
  m_progress.levelResults().counter = m_checkpointVells;
  ORV::EventRevertToLastCheckpoint revert;
  engine->events().broadcast(&revert);
  if (m_heroActor != nullptr) {
    // A checkpoint at y 2.0 puts the hero at y 2.6; his depth stays his own, since the spawn point
    // has just x and y. He is moved after the restore, so the spawn point has the last word on
    // where he stands.
    const ORV::Vector3 at(m_checkpointSpawn.x, m_checkpointSpawn.y + kSpawnLift, m_heroActor->getPos().z);
    m_heroActor->teleportTo(at);
    m_heroActor->setFlipped(m_checkpointFlipped);
    // The camera jumps to the same point, so it need not travel there from the place of death.
    if (ORV::CameraControllerManager* director = ORV::CameraControllerManager::instance())
      director->teleport(at);
  }
  // he stands until the first press, with the chrono stopped, as at a level start
  m_input.resetForLevel(m_progress.currentLevelInfo());
  m_input.setHoldState(0, false, false);
  m_chronoRunning = false;
  Platform::logLine("GAME", "back to the checkpoint at x %.1f: deaths %d, counter %d",
                    static_cast<double>(m_checkpointSpawn.x), m_deathCount, m_checkpointVells);
}

bool LevelSession::consumeSkipFrame() {
  // Reading the flag clears it: the first call after a load returns true and later ones false
  // until another load.
  if (!m_skipFrame) return false;
  m_skipFrame = false;
  return true;
}

// ---- pausing --------------------------------------------------------------------------------

void LevelSession::openPauseMenu() {
  m_pauseMenu.setContinueVisible(true);
  m_pauseMenu.start();
  // Keeps whether the chrono was running, so that a pause before the first press does not start it
  // on continuing. Opening the menu a second time would store false here, so a caller must check
  // isPaused first, as pauseForInterruption does.
  m_savedChrono = m_chronoRunning;
  m_chronoRunning = false;
}

void LevelSession::continuePlay() {
  m_pauseMenu.stop();
  // Restores the state from before the pause instead of simply starting the chrono.
  m_chronoRunning = m_savedChrono;
}

void LevelSession::pauseForInterruption() {
  // An interruption in the menus, during a death or in an existing pause changes nothing.
  if (!m_menus.isInGame() || isHeroDead() || isPaused()) return;
  openPauseMenu();
}

// ---- the level's end -------------------------------------------------------------------------

void LevelSession::setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t source) {
  m_input.setRunDirection(code, durationMs, source);
}

std::int32_t LevelSession::getLevelVellCount() const { return m_progress.levelResults().counter; }

void LevelSession::setLevelVellCount(std::int32_t count) {
  // the results recorded the count as they showed: later arrivals would count on the
  // screen without being saved
  if (m_resultsShown) return;
  m_progress.levelResults().counter = count;
}

void LevelSession::clearChrono(bool levelEnd) {
  m_chronoRunning = false;
  // The saved state is cleared too, or closing a pause menu afterwards would set the chrono
  // running again.
  m_savedChrono = false;
  // The flag is raised here and never lowered; startLevel resets it.
  if (levelEnd) m_levelEnd = true;
}

void LevelSession::updateLevelEnd() {
  if (!m_levelEndArmed) return;
  // Repeated on every call while the end is armed, so a direction set during the wait does not
  // keep the hero running.
  m_input.stopRunning();
  const int64_t now = MenuSupport::nowMs();
  // Zero means the end has not been noted yet: the first call plays the animation, stamps the time
  // and returns, and later calls wait from that stamp.
  if (m_levelEndTime == 0) {
    playHeroAnimation(0);
    m_levelEndTime = now;
    // a menu view still showing keeps the results waiting until it closes (they are
    // never dropped: the level is recorded and saved when they show)
    m_resultsPending = m_menus.isMenuViewShowing();
    if (m_resultsPending) return;
    if (m_menus.areMenusShown()) m_menus.showBlankOverTheLevelEnd();
    return;
  }
  if (m_resultsPending) {
    if (m_menus.isMenuViewShowing()) return;
    // The stamp is not renewed when the menu view closes. If it closes 5000 ms after the end, the
    // delay is already over and the results show in this same call; at 1000 ms they wait for the
    // rest.
    m_resultsPending = false;
  }
  // At exactly 3000 ms this still waits. A pause holds the results back but does not stop the
  // clock, so they may show as soon as it ends.
  if (now - m_levelEndTime <= kResultsDelayMs || isPaused()) return;
  // Set before the results are shown, because from here on setLevelVellCount refuses changes and
  // the count on screen stays the recorded one.
  m_resultsShown = true;
  Platform::logLine("GAME", "results of level %d: time %lld ms, counter %d", m_progress.getCurrentLevelIdx(),
                    static_cast<long long>(m_progress.levelResults().levelTimeMs),
                    m_progress.levelResults().counter);
  // entering the results records the level's best values
  if (m_menus.areMenusShown()) m_menus.showResults();
  m_levelEndTime = 0;
  // Disarmed until startLevel arms it again, so further calls cannot show or record the same
  // results twice.
  m_levelEndArmed = false;
}
