/*
 * Builds the engine runtime with the game's managers inside it, steps it, draws it and takes it
 * down again. m_runtime marks the running state: updateEngine and drawEngine return at once while
 * it is null, and initEngine asserts that it is. The raw manager pointers are set from what the
 * runtime adopts and are valid only as long as it lives, so shutdownEngine clears them with it.
 * The menu world stands apart: it is made on the first ask and held by handle, not by pointer.
 */
#include "frontend/host/EngineHost.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimManager.h"
#include "engine/core/BaseObject.h"
#include "engine/core/EngineStep.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/sound/MetronomeManager.h"
#include "engine/spawn/ActorsManager.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "framework/Assert.h"
#include "framework/device/DeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/files/FileMgr.h"
#include "framework/graphics/Graphic.h"
#include "frontend/host/Heroes.h"
#include "game/GameClassRegistration.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/rules/AvoidanceManager.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "platform/Log.h"

namespace {

// The position in this table is the hero index that the selectedHero query returns, so reordering
// it changes which hero a given index spawns.
constexpr const char* kHeroPaths[Heroes::HERO_COUNT] = {
    "vesk/tavrin/tavrin_animated.act",
    "vesk/actor/playablecharacter/brumbo/brumbo.act",
    "vesk/actor/playablecharacter/tavrin/tavrin_a2.act",
    "vesk/actor/playablecharacter/tavrin/tavrin_a3.act",
    "vesk/actor/playablecharacter/pikkel/pikkel.act",
    "vesk/actor/playablecharacter/pikkel/pikkel_mago.act",
};

[[noreturn]] void stopWithoutScene(const char* path) {
  const std::string why = std::string("the engine cannot start without the scene \"") + path + "\"";
  // The message is logged before the assert, so the scene's name is in the log whatever the assert
  // handler does next.
  Platform::logLine("ENGINE", "%s", why.c_str());
  VESK_ASSERT_TEXT(false, why.c_str());
  std::abort();  // an assert handler never returns; this only says so to the compiler
}

}  // namespace

ORV::FilePath heroActorPath(int hero) {
  // An index outside the table is pulled to its nearest end: -1 gives entry 0 and 9 gives entry 5.
  return ORV::FilePath::fromCString(kHeroPaths[std::clamp(hero, 0, Heroes::HERO_COUNT - 1)]);
}

EngineHost::EngineHost(Queries queries) : m_queries(std::move(queries)) {}

EngineHost::~EngineHost() { shutdownEngine(); }

std::uint32_t EngineHost::getEngineFrameCount() const {
  return m_runtime != nullptr ? m_runtime->frames().now() : 0;
}

// A scene without its cooked file (the scene manager would make an empty one of it),
// or a world that cannot be made, stops the program, naming the scene.
ORV::World* EngineHost::loadHostWorld(const char* path) {
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  // For the prefetch scene the file looked for is "vesk/scene/prefetch.isc.ckd": the suffix is
  // added to the full scene path and does not replace ".isc".
  if (!files->exists(std::string(path) + ".ckd")) stopWithoutScene(path);
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString(path);
  request.requestResources = 1;
  request.noGrid = 1;
  const ORV::ObjectHandle handle = m_runtime->worlds().createAndLoadWorld(request);
  auto* world = ORV::resolveHandleAs<ORV::World>(handle);
  // A world without a first scene counts as a failure too, which is why initEngine can spawn into
  // base->getFirstScene() without a null check.
  if (world == nullptr || world->getFirstScene() == nullptr) stopWithoutScene(path);
  return world;
}

void EngineHost::syncScreenSize() {
  ORV::GFXAdapter* graphics = m_runtime != nullptr ? m_runtime->graphics() : nullptr;
  if (graphics == nullptr) return;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Vesk::getOrientedLogicalScreenSize(width, height);
  // The adapter is told a size only when one of the two values differs, so calling this on every
  // update and every draw costs a comparison in the usual case.
  if (graphics->getScreenWidth() != width || graphics->getScreenHeight() != height)
    graphics->setScreenSize(width, height);
}

void EngineHost::initEngine() {
  VESK_ASSERT_TEXT(m_runtime == nullptr, "initEngine once before shutdownEngine");
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::findSingleton();
  // The device tier goes into the scene file settings before the runtime exists, and so before the
  // base and prefetch worlds are loaded.
  if (device != nullptr) ORV::SceneFileSettings::current().deviceTier = device->getDeviceTier();

  ORV::EngineRuntimeOptions options;
  options.graphicsAdapter = Vesk::Graphic::getCurrentGraphic() != nullptr;
  // templates load once the game's classes are registered too (below)
  options.enableTemplateLoading = false;
  m_runtime = std::make_unique<ORV::EngineRuntime>(options);
  ORV::EngineRuntime& engine = *m_runtime;
  using ORV::AdoptedManager;
  // adopt takes the ownership and gives back a reference to the same manager; the host keeps its
  // address and must never delete it.
  m_metronomes = &engine.adopt(AdoptedManager::kMetronomes, std::make_unique<ORV::MetronomeManager>());
  m_game = &engine.adopt(AdoptedManager::kGameRules, std::make_unique<ORV::Tav_GameManager>());
  m_powerUps = &engine.adopt(AdoptedManager::kPowerUps, std::make_unique<ORV::Tav_PowerUpManager>());
  m_avoidance = &engine.adopt(AdoptedManager::kAvoidance, std::make_unique<ORV::AvoidanceManager>());
  m_cameraDirector =
      &engine.adopt(AdoptedManager::kCameraDirector, std::make_unique<ORV::Tav_CameraControllerManager>());
  m_gameConfig =
      &engine.adopt(AdoptedManager::kGameConfiguration, std::make_unique<ORV::KVDControllerManager>());
  m_engineTime = 0.0f;
  // The query is passed on only when the owner gave one, so an empty std::function never reaches
  // the camera director.
  if (m_queries.isGameMode) m_cameraDirector->setGameModeQuery(m_queries.isGameMode);

  ORV::CameraView* view = engine.views().createView(ORV::CameraRegistry::kMainViewName, true, 0);
  engine.views().createCamera(*view);
  engine.views().setActive(*view, true);

  // The order of these three calls matters: the factory maps must know the game's classes before
  // templates may load, and the managers' data is read only after that.
  ORV::registerGameClasses(engine.factoryMaps());
  engine.enableTemplateLoading();
  engine.loadManagerData();

  ORV::WorldManager& worlds = engine.worlds();
  // The provider asks m_queries each time it is called, so a hero chosen later in the menu is
  // picked up without setting it again. Without a query it answers hero 0. Both hooks capture
  // this, and shutdownEngine removes them before the runtime goes.
  worlds.setSelectedHeroProvider(
      [this] { return heroActorPath(m_queries.selectedHero ? m_queries.selectedHero() : 0); });
  worlds.setHeroSpawner([this](ORV::Scene& scene, const ORV::FilePath& path, const ORV::Vector3& position) {
    return static_cast<ORV::Pickable*>(m_runtime->actors().spawnActor(position, &scene, path, true, nullptr));
  });

  m_cameraDirector->init();
  m_gameConfig->load();
  m_powerUps->registerPowerUps();
  m_game->loadRewardTemplates();

  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  // The check here only picks between the two base paths; if the fallback has no cooked file
  // either, loadHostWorld stops the program.
  const char* basePath =
      files->exists(std::string(kBaseScenePath) + ".ckd") ? kBaseScenePath : kBaseSceneFallbackPath;
  ORV::World* base = loadHostWorld(basePath);
  base->setEnabled(true);

  // The actor needs the base world's first scene, so this can't move above the base load. A failed
  // spawn is tolerated: the pointer stays null and only the resource request is skipped.
  m_vellMusicManagerActor =
      engine.actors().spawnActor(ORV::Vector3(0.0f, 0.0f, 0.0f), base->getFirstScene(),
                                 ORV::FilePath::fromCString(kMusicManagerActorPath), true, nullptr);
  if (m_vellMusicManagerActor != nullptr) m_vellMusicManagerActor->requestResources();

  m_prefetchWorld = loadHostWorld(kPrefetchScenePath);

  m_powerUps->setEngineStartFlags();
}

void EngineHost::updateEngine() {
  if (m_runtime == nullptr) return;
  syncScreenSize();
  // Time grows by the fixed step and not by measured time, so getEngineTime depends only on how
  // many updates have run.
  m_engineTime += ORV::kEngineStep;
  // The frame counter moves before anything else is updated, so the managers and worlds below
  // already see the new frame number.
  m_runtime->advanceFrame();
  m_powerUps->update(ORV::kEngineStep);
  ORV::WorldManager& worlds = m_runtime->worlds();
  worlds.updateWorlds();
  m_runtime->scenes().update();
  worlds.update(ORV::kEngineStep);
  // Camera aspects are refreshed after the worlds' update and not before it, so they follow
  // whatever the worlds changed in this step.
  m_runtime->views().updateActiveAspects();
  m_runtime->delayedLinkEvents().update(ORV::kEngineStep);
  // metronome 0 advances even when stopped, and stays as it was
  m_metronomes->advanceDefault(ORV::kEngineStep);
  // This closes the animation manager's frame, so it stays behind the world updates that may still
  // use animations.
  m_runtime->animations().endFrame();
}

void EngineHost::drawEngine() {
  if (m_runtime == nullptr) return;
  ORV::GFXAdapter* graphics = m_runtime->graphics();
  if (graphics == nullptr) return;
  syncScreenSize();
  ORV::WorldManager& worlds = m_runtime->worlds();
  graphics->beginFrame();
  // Worlds are notified before the camera is applied, so a camera change made in answer to the
  // notification still counts for this frame.
  worlds.notifyBeforeDraw();
  if (ORV::Camera* camera = m_runtime->views().getCurrentCamera()) camera->applyToGfx();
  ORV::drawAnimatedTextures();
  worlds.drawWorlds();
  graphics->drawPrimitiveList();
  graphics->drawScreenLayers();
  worlds.notifyAfterDraw();
}

ORV::World* EngineHost::getOrMakeMenuWorld() {
  if (ORV::World* world = getMenuWorld()) return world;
  ORV::WorldManager* worlds = ORV::WorldManager::instance();
  if (m_runtime == nullptr || worlds == nullptr) return nullptr;
  // The handle is stored and then resolved through getMenuWorld, so a world that could not be made
  // comes back as null and the next ask tries again.
  m_menuWorld = worlds->createEmptyWorld(true);
  ORV::World* world = getMenuWorld();
  if (world != nullptr) world->setEnabled(true);
  return world;
}

ORV::World* EngineHost::getMenuWorld() const {
  // m_runtime is tested first because the handle has a meaning only while the engine that issued
  // it is running.
  if (m_runtime == nullptr || !m_menuWorld.isValid() || ORV::WorldManager::instance() == nullptr)
    return nullptr;
  return ORV::resolveHandleAs<ORV::World>(m_menuWorld);
}

void EngineHost::shutdownEngine() {
  // These refer to objects inside the engine, so they are dropped before the runtime is destroyed.
  // Nothing is freed here.
  m_vellMusicManagerActor = nullptr;
  m_prefetchWorld = nullptr;
  m_menuWorld = ORV::ObjectHandle();
  if (m_runtime != nullptr) {
    ORV::WorldManager& worlds = m_runtime->worlds();
    // Both hooks point back into this host, so they are taken out while the world manager still
    // exists.
    worlds.setSelectedHeroProvider(nullptr);
    worlds.setHeroSpawner(nullptr);
  }
  // every manager goes in the runtime's shut-down order, the game's ones included
  m_runtime.reset();
  // The runtime has just deleted these managers, so the pointers are cleared to keep them from
  // dangling until the next initEngine.
  m_metronomes = nullptr;
  m_game = nullptr;
  m_powerUps = nullptr;
  m_avoidance = nullptr;
  m_cameraDirector = nullptr;
  m_gameConfig = nullptr;
  m_engineTime = 0.0f;
}
