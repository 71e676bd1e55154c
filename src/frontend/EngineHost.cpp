/*
 * Brings the engine up, steps it, draws it and tears it down around one host record, whose runtime
 * pointer decides whether an engine exists. initEngine fills the record and loads the worlds;
 * updateEngine and drawEngine then work through it and return at once while the runtime is null.
 * The other pointers in the record are borrowed, so they hold only as long as the runtime lives. A
 * second initEngine needs a shutdownEngine before it, while a shutdown with no engine running only
 * resets the globals.
 */
#include "frontend/EngineHost.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimManager.h"
#include "engine/camera/CameraRegistry.h"
#include "engine/core/BaseObject.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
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
#include "frontend/Heroes.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/rules/AvoidanceManager.h"
#include "game/rules/GameClassRegistration.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "platform/Log.h"
#include "services/PlayerData.h"

float s_engineTime = 0.0f;
ORV::Actor* s_vellMusicManagerActor = nullptr;
ORV::World* s_prefetchWorld = nullptr;

namespace {

// The runtime owns every manager (the game's ones are handed to it, and go in its
// shut-down order); these point at them while the engine runs.
struct HostedEngine {
  std::unique_ptr<ORV::EngineRuntime> runtime;
  ORV::MetronomeManager* metronomes = nullptr;
  ORV::Tav_GameManager* game = nullptr;
  ORV::Tav_PowerUpManager* powerUps = nullptr;
  ORV::AvoidanceManager* avoidance = nullptr;
  ORV::Tav_CameraControllerManager* cameraDirector = nullptr;
  ORV::KVDControllerManager* gameConfig = nullptr;
};

HostedEngine s_host;

constexpr const char* kHeroPaths[Heroes::HERO_COUNT] = {
    "vesk/tavrin/tavrin.act",
    "vesk/actor/playablecharacter/brumbo/brumbo.act",
    "vesk/actor/playablecharacter/tavrin/tavrin_a2.act",
    "vesk/actor/playablecharacter/tavrin/tavrin_a3.act",
    "vesk/actor/playablecharacter/pikkel/pikkel.act",
    "vesk/actor/playablecharacter/pikkel/pikkel_mago.act",
};

// Logs before asserting, so the scene's name is in the log whatever the assert handler then does.
[[noreturn]] void stopWithoutScene(const char* path) {
  const std::string why = std::string("the engine cannot start without the scene \"") + path + "\"";
  Platform::logLine("ENGINE", "%s", why.c_str());
  VESK_ASSERT_TEXT(false, why.c_str());
  std::abort();  // an assert handler never returns; this only says so to the compiler
}

/// Loads a world the host relies on. A scene without its cooked file (the scene
/// manager would make an empty one of it), or a world that cannot be made, stops
/// the program, naming the scene.
ORV::World* loadHostWorld(Vesk::FileMgr& files, const char* path) {
  // The cooked name is the path plus a suffix: "vesk/scene/prefetch.isc" needs
  // "vesk/scene/prefetch.isc.ckd".
  if (!files.exists(std::string(path) + ".ckd")) stopWithoutScene(path);
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString(path);
  request.requestResources = 1;
  request.noGrid = 1;
  const ORV::ObjectHandle handle = s_host.runtime->worlds().createAndLoadWorld(request);
  auto* world = ORV::resolveHandleAs<ORV::World>(handle);
  // A world without a first scene counts as a failure too, because initEngine spawns the music
  // manager into the base world's first scene without another check.
  if (world == nullptr || world->getFirstScene() == nullptr) stopWithoutScene(path);
  return world;
}

}  // namespace

ORV::FilePath heroActorPath(int hero) {
  // Clamping keeps the index inside the table: -1 picks the first path and HERO_COUNT picks the
  // last.
  return ORV::FilePath::fromCString(kHeroPaths[std::clamp(hero, 0, Heroes::HERO_COUNT - 1)]);
}

ORV::EngineRuntime* getEngineRuntime() { return s_host.runtime.get(); }

std::uint32_t getEngineFrameCount() { return ORV::g_engineFrameCounter; }

ORV::World* getPrefetchWorld() { return s_prefetchWorld; }

void initEngine() {
  VESK_ASSERT_TEXT(s_host.runtime == nullptr, "initEngine once before shutdownEngine");
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::findSingleton();
  // Written before the runtime is made, and so before the host loads a scene; without a device
  // manager the setting keeps its value.
  if (device != nullptr) ORV::SceneFileSettings::current().deviceTier = device->getDeviceTier();

  ORV::EngineRuntimeOptions options;
  // Decided once, here: with no current graphic the runtime is asked for no adapter, and
  // drawEngine returns early when it finds none.
  options.graphicsAdapter = Vesk::Graphic::getCurrentGraphic() != nullptr;
  // templates load once the game's classes are registered too (below)
  options.enableTemplateLoading = false;
  s_host.runtime = std::make_unique<ORV::EngineRuntime>(options);
  ORV::EngineRuntime& engine = *s_host.runtime;
  using ORV::AdoptedManager;
  // adopt takes over the unique_ptr and returns a reference; the host keeps only its address and
  // must not delete it.
  s_host.metronomes = &engine.adopt(AdoptedManager::kMetronomes, std::make_unique<ORV::MetronomeManager>());
  s_host.game = &engine.adopt(AdoptedManager::kGameRules, std::make_unique<ORV::Tav_GameManager>());
  s_host.powerUps = &engine.adopt(AdoptedManager::kPowerUps, std::make_unique<ORV::Tav_PowerUpManager>());
  s_host.avoidance = &engine.adopt(AdoptedManager::kAvoidance, std::make_unique<ORV::AvoidanceManager>());
  s_host.cameraDirector =
      &engine.adopt(AdoptedManager::kCameraDirector, std::make_unique<ORV::Tav_CameraControllerManager>());
  s_host.gameConfig =
      &engine.adopt(AdoptedManager::kGameConfiguration, std::make_unique<ORV::KVDControllerManager>());
  s_engineTime = 0.0f;

  ORV::CameraView* view = ORV::CameraRegistry::createView(ORV::CameraRegistry::kMainViewName, true, 0);
  ORV::CameraRegistry::createCamera(*view);
  ORV::CameraRegistry::setActive(*view, true);

  // Template loading was held off in the options until this registration is done; the manager data
  // loads after both.
  ORV::registerGameClasses(engine.factoryMaps());
  engine.enableTemplateLoading();
  engine.loadManagerData();

  ORV::WorldManager& worlds = s_host.runtime->worlds();
  // The provider reads the current hero on every call, so a change of hero needs no new
  // registration.
  worlds.setSelectedHeroProvider([] { return heroActorPath(PlayerData::currentHero); });
  // The spawner looks the runtime up when it is called, not when it is registered, so it must be
  // withdrawn before the runtime goes; shutdownEngine does that.
  worlds.setHeroSpawner([](ORV::Scene& scene, const ORV::FilePath& path, const ORV::Vector3& position) {
    return static_cast<ORV::Pickable*>(
        s_host.runtime->actors().spawnActor(position, &scene, path, true, nullptr));
  });

  s_host.powerUps->registerPowerUps();
  s_host.cameraDirector->init();
  s_host.gameConfig->loadGameConfig();
  s_host.game->loadRewardTemplates();

  const char* basePath = kBaseScenePath;
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  // Only the base scene has a second choice. If the fallback has no cooked file either,
  // loadHostWorld stops the program.
  if (!files->exists(std::string(kBaseScenePath) + ".ckd")) basePath = kBaseSceneFallbackPath;
  ORV::World* base = loadHostWorld(*files, basePath);
  base->setEnabled(true);

  // Needs the base world's first scene, hence its place after that load. A failed spawn leaves the
  // pointer null and start-up goes on.
  s_vellMusicManagerActor =
      s_host.runtime->actors().spawnActor(ORV::Vector3(0.0f, 0.0f, 0.0f), base->getFirstScene(),
                                          ORV::FilePath::fromCString(kMusicManagerActorPath), true, nullptr);
  if (s_vellMusicManagerActor != nullptr) s_vellMusicManagerActor->requestResources();

  s_prefetchWorld = loadHostWorld(*files, kPrefetchScenePath);

  for (std::uint32_t id :
       {ORV::Tav_PowerUpManager::kFirst, ORV::Tav_PowerUpManager::kWallRun, ORV::Tav_PowerUpManager::kThird,
        ORV::Tav_PowerUpManager::kFly, ORV::Tav_PowerUpManager::kPunch}) {
    s_host.powerUps->setFlag(id, 1);
  }
}

// Each call is one fixed step, however much real time has passed: at 30 calls a second the engine
// runs at half speed.
void updateEngine() {
  if (s_host.runtime == nullptr) return;
  // The clock moves before the managers run, so what they read during this update is already the
  // new time; 60 updates add up to about one second.
  s_engineTime += s_engineStep;
  s_host.runtime->advanceFrame();
  s_host.powerUps->update(s_engineStep);
  ORV::WorldManager& worlds = s_host.runtime->worlds();
  worlds.updateWorlds();
  s_host.runtime->scenes().update();
  worlds.update(s_engineStep);
  ORV::CameraRegistry::updateActiveAspects();
  s_host.runtime->delayedLinkEvents().update(s_engineStep);
  // metronome 0 advances even when stopped, and stays as it was
  s_host.metronomes->advanceDefault(s_engineStep);
  s_host.runtime->animations().endFrame();
}

void drawEngine() {
  if (s_host.runtime == nullptr) return;
  ORV::GFXAdapter* graphics = s_host.runtime->graphics();
  if (graphics == nullptr) return;
  ORV::WorldManager& worlds = s_host.runtime->worlds();
  graphics->beginFrame();
  worlds.notifyBeforeDraw();
  // Applied before the worlds are drawn; with no current camera this step is skipped and the
  // drawing still goes on.
  if (ORV::Camera* camera = ORV::CameraRegistry::getCurrentCamera()) camera->applyToGfx();
  ORV::drawAnimatedTextures();
  worlds.drawWorlds();
  graphics->drawPrimitiveList();
  graphics->drawScreenLayers();
  worlds.notifyAfterDraw();
}

// The globals are cleared first because the actor and the world they point at belong to the engine
// being destroyed. Resetting the unique_ptr empties it before the runtime's destructor runs, so
// getEngineRuntime already answers null to code called during that teardown.
void shutdownEngine() {
  s_vellMusicManagerActor = nullptr;
  s_prefetchWorld = nullptr;
  if (s_host.runtime != nullptr) {
    ORV::WorldManager& worlds = s_host.runtime->worlds();
    worlds.setSelectedHeroProvider(nullptr);
    worlds.setHeroSpawner(nullptr);
  }
  // every manager goes in the runtime's shut-down order, the game's ones included
  s_host.runtime.reset();
  // Clears the borrowed manager pointers, which would otherwise still point at the managers
  // deleted with the runtime.
  s_host = HostedEngine();
  s_engineTime = 0.0f;
}
