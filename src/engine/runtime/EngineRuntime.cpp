// EngineRuntime: start-up and shut-down of the engine's singletons and hooks.
#include "engine/runtime/EngineRuntime.h"

#include "engine/actors/ActorResources.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimManager.h"
#include "engine/core/BaseObjectFactory.h"
#include "engine/core/IdServer.h"
#include "engine/events/EventManager.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/ParticleGeneratorPool.h"
#include "engine/gameplay/AIManager.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/LinkManager.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/RegionsManager.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/render/UVAtlasManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WorldManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/spawn/ActorsManager.h"
#include "engine/spawn/SpawnPool.h"
#include "engine/spawn/SubSceneActorAccess.h"
#include "engine/templates/TemplateDatabase.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "engine/tween/TweenRegistries.h"
#include "framework/Assert.h"
#include "framework/device/LogicalScreen.h"

namespace ORV {

namespace {

bool noActorServices() {
  const ActorServices& services = actorServices();
  return services.host == nullptr && services.registry == nullptr && services.templates == nullptr &&
         services.resources == nullptr && services.componentFactory == nullptr &&
         services.eventFactory == nullptr && services.animTreeNodeTemplateFactory == nullptr;
}

}  // namespace

EngineRuntime::EngineRuntime(const EngineRuntimeOptions& options) {
  VESK_ASSERT_TEXT(!s_running, "one EngineRuntime at a time");
  // a service left by an earlier user would be kept by the managers below,
  // which install their own only where none is installed
  VESK_ASSERT_TEXT(noActorServices(), "no actor services installed before the engine starts");
  s_running = true;
  m_random.seed(options.randomSeed);
  installEngineRandom(&m_random);
  m_views = std::make_unique<CameraRegistry>();
  installCameraRegistry(m_views.get());
  m_ids = std::make_unique<IdServer>();
  m_objects = std::make_unique<BaseObjectFactory>();
  m_events = std::make_unique<EventManager>();
  m_templates = std::make_unique<TemplateDatabase>();
  m_resources = std::make_unique<ResourceManager>();
  m_scenes = std::make_unique<SceneManager>();
  m_worlds = std::make_unique<WorldManager>();
  m_physics = std::make_unique<PhysWorld>();
  m_actors = std::make_unique<ActorsManager>();
  m_animations = std::make_unique<AnimManager>();
  m_atlases = std::make_unique<UVAtlasManager>();
  ResourceLoader::setCreator(ResourceType::kZodudConfig, &ZodudConfig::create);
  if (options.graphicsAdapter) {
    m_graphics = std::make_unique<GFXAdapter_Vesk>();
    // as the screen shows it: the globals hold the short side first, and the camera's
    // projection takes its aspect from the adapter's width / height
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Vesk::getOrientedLogicalScreenSize(width, height);
    m_graphics->setScreenSize(width, height);
    m_graphics->createPatchBuffers();
  }
  m_stims = std::make_unique<StimsManager>();
  // the world update delivers the stims its passes queued, before the late update
  m_worlds->setAfterUpdatesStep([](float dt) {
    if (StimsManager* stims = StimsManager::instance()) stims->updateStims(dt);
  });
  m_factions = std::make_unique<FactionManager>();
  m_regions = std::make_unique<RegionsManager>();
  m_ai = std::make_unique<AIManager>();
  // the tween instruction registries fill themselves once, here at the latest
  tweenInstructionTemplateRegistry();
  tweenInstructionRegistry();
  m_links = std::make_unique<LinkManager>();
  m_delayedLinkEvents = std::make_unique<DelayedLinkEventQueue>();
  m_particlePool = std::make_unique<ParticleGeneratorPool>();
  m_particlePool->random().seedFrom(m_random.gameplay());
  m_sounds = std::make_unique<SoundManager>();
  m_feedback = std::make_unique<FeedbackFXManager>();
  registerEngineClasses(factoryMaps());
  installHooks(options);
}

void EngineRuntime::loadManagerData() {
  m_factions->loadFactionConfig();
  m_links->registerWithSceneManager();
  m_feedback->loadArchetypes();
}

EngineRuntime::~EngineRuntime() {
  // The order is the one listed in the header; the numbers below are its steps.
  // 1. views
  m_views->clear();
  // 2. the game's rules
  deleteAdopted(AdoptedManager::kGameRules);
  // 3. links, then the link events still waiting
  m_links.reset();
  m_delayedLinkEvents.reset();
  // 4. content, while every service it calls back into is still installed
  SpawnPool::destroy();
  m_worlds->setMainCameraRectangle(WorldManager::unboundedRectangle());
  m_worlds->setScreenRectangle(WorldManager::unboundedRectangle());
  m_worlds.reset();
  m_scenes.reset();
  // 5.
  deleteAdopted(AdoptedManager::kCameraDirector);
  deleteAdopted(AdoptedManager::kGameConfiguration);
  deleteAdopted(AdoptedManager::kAvoidance);
  // 6.
  deleteAdopted(AdoptedManager::kPowerUps);
  m_regions.reset();
  m_sounds.reset();
  deleteAdopted(AdoptedManager::kMetronomes);
  // 7.
  m_factions.reset();
  m_stims.reset();
  m_feedback.reset();
  // generators hold vertex buffers of the adapter: they go well before it
  m_particlePool.reset();
  m_atlases.reset();
  m_animations.reset();
  m_actors.reset();
  removeHooks();
  m_actorResources.reset();
  // the game materials stay loaded for the process-wide client list until now: they let
  // go of their resource groups while the resource manager still exists
  TemplateDatabase::materialClients().releaseAll();
  m_templates.reset();
  m_events.reset();
  // after every world: polylines hand their bodies back to it as they go
  m_physics.reset();
  m_objects.reset();
  m_ids.reset();
  m_ai.reset();
  // 8. textures give their platform textures back through the adapter: it goes after them;
  // the default terrain configuration is kept static for the whole run, so it is freed here
  releaseDefaultZodudConfig();
  m_resources.reset();
  // terrain buffers still waiting for their release go back before the adapter
  shutdownZodudFrameServices();
  ResourceLoader::setCreator(ResourceType::kZodudConfig, nullptr);
  m_graphics.reset();
  installEngineRandom(nullptr);
  installCameraRegistry(nullptr);
  s_running = false;
}

void EngineRuntime::enableTemplateLoading() { m_templates->setLoadingEnabled(true); }

void EngineRuntime::adoptErased(AdoptedManager place, void* manager, Deleter deleter) {
  Adopted& slot = m_adopted[static_cast<std::size_t>(place)];
  VESK_ASSERT_TEXT(slot.manager == nullptr, "one adopted manager in each place");
  slot.manager = manager;
  slot.deleter = deleter;
}

void EngineRuntime::deleteAdopted(AdoptedManager place) {
  Adopted& slot = m_adopted[static_cast<std::size_t>(place)];
  if (slot.manager == nullptr) return;
  void* manager = slot.manager;
  slot.manager = nullptr;
  slot.deleter(manager);
}

EngineFactoryMaps EngineRuntime::factoryMaps() {
  EngineFactoryMaps maps = m_actors->getFactoryMaps();
  // component templates and template objects are read by the template database
  maps.componentTemplates = &m_templates->getComponentTemplateFactory();
  maps.templateObjects = &m_templates->getTemplateObjectFactory();
  return maps;
}

std::uint32_t EngineRuntime::advanceFrame() { return m_frames.advance(); }

void EngineRuntime::installHooks(const EngineRuntimeOptions& options) {
  ActorServices& services = actorServices();
  services.templates = options.templateSource;
  if (options.actorResources != nullptr) {
    services.resources = options.actorResources;
  } else if (!options.withoutActorResources) {
    m_actorResources = std::make_unique<ActorResources>();
    services.resources = m_actorResources.get();
  }
  SubSceneActorAccess::install();
  installEngineFrameCounter(&m_frames);
  if (options.enableTemplateLoading) m_templates->setLoadingEnabled(true);
}

void EngineRuntime::removeHooks() {
  m_templates->setLoadingEnabled(false);
  // the scene-file settings are process-wide; the next runtime starts from the defaults
  SceneFileSettings::current() = SceneFileSettings();
  installEngineFrameCounter(nullptr);
  SubSceneActorAccess::uninstall();
  ActorServices& services = actorServices();
  services.resources = nullptr;
  services.templates = nullptr;
}

}  // namespace ORV
