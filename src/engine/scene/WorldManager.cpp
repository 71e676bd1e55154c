// WorldManager: worlds, loading, the active world and the per-frame passes.
#include "engine/scene/WorldManager.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "engine/actors/ActorServices.h"
#include "engine/actors/Pickable.h"
#include "engine/fx/ParticleGeneratorPool.h"
#include "engine/physics/PhysWorld.h"
#include "engine/render/CameraRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScenePickableHost.h"
#include "engine/scene/World.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "platform/Log.h"

namespace ORV {

// Both rectangles start unbounded, so culling lets everything through until a real camera
// rectangle is stored.
BoundingBox2 WorldManager::s_cameraRect = WorldManager::unboundedRectangle();
BoundingBox2 WorldManager::s_screenRect = WorldManager::unboundedRectangle();

namespace {

bool overlaps(const BoundingBox2& a, const BoundingBox2& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y;
}

// Adding a small margin to FLT_MAX rounds back to FLT_MAX, so the unbounded rectangle stays
// finite.
BoundingBox2 widened(const BoundingBox2& box, float margin) {
  return {{box.min.x - margin, box.min.y - margin}, {box.max.x + margin, box.max.y + margin}};
}

}  // namespace

BoundingBox2 WorldManager::unboundedRectangle() { return {{-FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX}}; }

// Installs its own pickable host only when none is set; m_host then owns it. It listens to scene
// events only if the scene manager already exists.
WorldManager::WorldManager() {
  if (actorServices().host == nullptr) {
    m_host = std::make_unique<ScenePickableHost>();
    actorServices().host = m_host.get();
  }
  if (SceneManager* scenes = SceneManager::instance()) scenes->addListener(this);
}

WorldManager::~WorldManager() {
  while (!m_worlds.empty()) removeWorld(m_worlds.back());
  // Worlds created but not loaded are absent from m_worlds, so the loop above does not reach them.
  for (ObjectHandle handle : m_unlistedWorlds) delete resolveHandleAs<World>(handle);
  if (SceneManager* scenes = SceneManager::instance()) scenes->removeListener(this);
  // The shared pointer is cleared only if it still names this manager's host, which dies with it;
  // a host set by someone else is left alone.
  if (m_host != nullptr && actorServices().host == m_host.get()) actorServices().host = nullptr;
}

// ---- worlds -------------------------------------------------------------------

ObjectHandle WorldManager::createWorld() {
  // The new world is tracked by handle in m_unlistedWorlds until loadWorld lists it; until then no
  // per-frame pass touches it.
  const ObjectHandle handle = (new World())->getHandle();
  m_unlistedWorlds.push_back(handle);
  return handle;
}

// Handle 0 means no active world, and a stale handle also gives null.
World* WorldManager::getActiveWorld() const {
  return m_activeWorld.value() != 0 && m_activeWorld.isValid() ? resolveHandleAs<World>(m_activeWorld)
                                                               : nullptr;
}

// Lists the world, then fills it in one of three ways: a fresh scene, a queued load or an
// immediate load. False means only that the handle names no world; a scene that fails to load
// still returns true.
bool WorldManager::loadWorld(ObjectHandle worldHandle, SceneLoadRequest& request) {
  World* world = worldHandle.isValid() ? resolveHandleAs<World>(worldHandle) : nullptr;
  if (world == nullptr) return false;
  // registerInCells does nothing without a grid, so a world meant to have one gets it before any
  // object is loaded.
  if (!request.noGrid) world->setGridMode(false);
  // Loading into a world that is already listed must not list it twice, or it would be updated and
  // drawn twice a frame.
  if (std::find(m_worlds.begin(), m_worlds.end(), world) == m_worlds.end()) m_worlds.push_back(world);
  m_unlistedWorlds.erase(std::remove(m_unlistedWorlds.begin(), m_unlistedWorlds.end(), worldHandle),
                         m_unlistedWorlds.end());
  SceneManager* scenes = SceneManager::instance();
  Scene* scene = nullptr;

  if (request.freshScene) {
    scene = scenes != nullptr ? scenes->createScene(request, true, worldHandle) : nullptr;
    if (scene != nullptr) world->addScene(scene);
  } else {
    // Written into the caller's request, so a load carried out later still knows its world.
    request.worldHandle = worldHandle;
    if (request.deferred) {
      // Holds back the world's drawables in drawWorlds until onSceneLoaded clears the flag.
      world->setLoading(true);
      if (scenes != nullptr) scenes->queueLoad(request);
      world->setGridMode(request.noGrid != 0);
      return true;
    }
    scene = scenes != nullptr ? scenes->loadSceneWithSubScenes(request, true, false, false) : nullptr;
    if (scene == nullptr) {
      world->setGridMode(request.noGrid != 0);
      return true;
    }
    // The scene joins the world before its contents load, and the hero swap comes last because it
    // needs the level's player actor to exist.
    world->addScene(scene);
    scene->loadAll();
    swapInSelectedHero(*scene);
  }

  if (scene != nullptr) {
    scene->setRequestResources(request.requestResources != 0);
    if (request.requestResources) scene->requestAllResources();
  }
  // With noGrid set, this clears the update-allowed flag of the scenes' objects, so it has to run
  // after they are loaded.
  world->setGridMode(request.noGrid != 0);
  return true;
}

// The provider keeps its own copy of the path and replaces any provider set before.
void WorldManager::setSelectedHeroTemplatePath(const FilePath& path) {
  m_heroPathProvider = [path] { return path; };
}

FilePath WorldManager::getSelectedHeroTemplatePath() const {
  return m_heroPathProvider ? m_heroPathProvider() : FilePath();
}

// Replaces the level's player with the selected hero at the same position. Nothing changes when
// there is no player, no selection, no spawner or the spawn fails.
void WorldManager::swapInSelectedHero(Scene& scene) {
  Pickable* player = scene.getPlayerActor();
  const FilePath selected = getSelectedHeroTemplatePath();
  if (player == nullptr || selected.isEmpty()) return;
  const FilePath current = SceneActorAccess::get().getTemplatePath(*player);
  // same folder, then same file name: the level already plays the selected hero
  if (current.directory() == selected.directory() && std::strcmp(current.name(), selected.name()) == 0)
    return;
  if (!m_heroSpawner) {
    Platform::logLine("WORLD", "no hero spawner: the level keeps its own player actor");
    return;
  }
  const Vector3 position = player->getPos();
  // Spawned before the old player is destroyed, so a failed spawn leaves the level with the player
  // it had.
  Pickable* hero = m_heroSpawner(scene, selected, position);
  if (hero == nullptr) return;
  player->requestDestroy();
  // The old actor's queued removal is applied first; only then is the scene's player reset and
  // looked up again, so the lookup does not settle on the actor being replaced.
  scene.flushPending(true);
  scene.resetPlayerActor();
  scene.getPlayerActor();
}

// Takes the request by value because loadWorld writes the world handle into it. Returns handle 0
// on failure.
ObjectHandle WorldManager::createAndLoadWorld(SceneLoadRequest request) {
  const ObjectHandle handle = createWorld();
  if (!loadWorld(handle, request)) return ObjectHandle(0u);
  return handle;
}

ObjectHandle WorldManager::createEmptyWorld(bool noGrid) {
  SceneLoadRequest request;
  request.freshScene = 1;
  request.noGrid = noGrid ? 1u : 0u;
  const ObjectHandle handle = createWorld();
  if (!loadWorld(handle, request)) return ObjectHandle(0u);
  return handle;
}

// Listeners are called twice: with false while the old world is still active, then with true after
// the switch. A handle that names no world passes them null.
void WorldManager::setActiveWorld(ObjectHandle worldHandle) {
  if (worldHandle == m_activeWorld) return;
  World* next =
      worldHandle.value() != 0 && worldHandle.isValid() ? resolveHandleAs<World>(worldHandle) : nullptr;
  // Iterating over a copy lets listeners add or remove themselves during the calls. One removed
  // midway still gets the remaining calls, so it must outlive them.
  EngineArray<Interface_WorldEventsListener*> listeners(m_listeners);
  for (Interface_WorldEventsListener* listener : listeners) listener->onActiveWorldChanged(next, false);
  // The previous world is found through m_activeWorld, so it has to be retired before that is
  // overwritten. If removeWorld resets the handle to 0, the assignment below still sets the new
  // one.
  if (World* previous = getActiveWorld()) {
    previous->setActive(false);
    if (m_removePreviousOnSwitch) removeWorld(previous);
  }
  m_activeWorld = worldHandle;
  if (next != nullptr) next->setActive(true);
  for (Interface_WorldEventsListener* listener : listeners) listener->onActiveWorldChanged(next, true);
}

// Listeners hear of the removal while the world and its scenes still exist; the scenes go next and
// the world itself last.
void WorldManager::removeWorld(World* world) {
  if (world == nullptr) return;
  world->setActive(false);
  EngineArray<Interface_WorldEventsListener*> listeners(m_listeners);
  for (Interface_WorldEventsListener* listener : listeners) listener->onWorldRemoved(*world);
  // the scene manager deletes the scenes it registered; the world drops them as they clear
  SceneManager* scenes = SceneManager::instance();
  if (Scene* first = world->getFirstScene(); first != nullptr && scenes != nullptr)
    scenes->destroyScene(first);
  auto it = std::find(m_worlds.begin(), m_worlds.end(), world);
  if (it != m_worlds.end()) m_worlds.erase(it);
  // The handle is read from the world, so this comparison must come before the delete.
  if (world->getHandle() == m_activeWorld) m_activeWorld = ObjectHandle(0u);
  delete world;
}

void WorldManager::addListener(Interface_WorldEventsListener* listener) {
  if (!m_listeners.contains(listener)) m_listeners.push(listener);
}

// Removal by swap can change the order in which the remaining listeners are called.
void WorldManager::removeListener(Interface_WorldEventsListener* listener) {
  m_listeners.removeBySwap(listener);
}

// Completes a load for the scene's world; a scene without a world is ignored.
void WorldManager::onSceneLoaded(Scene& scene) {
  World* world = scene.findWorld();
  if (world == nullptr) return;
  // A deferred load sets the grid mode before its scene has any objects, so for a world without a
  // grid the flag is cleared here, once they exist.
  if (!world->hasGrid()) scene.clearUpdateAllowed();
  world->setLoading(false);
  // Passes the current value back in: the setting does not change, but it is applied again now
  // that the scene is loaded.
  world->setEnabled(world->isEnabled());
}

// ---- per frame ----------------------------------------------------------------

void WorldManager::updateWorlds() {
  // the views' frustums first: the cell pass and culling read them
  cameraRegistry().updateActiveFrustums();
  // Every world is swapped and flushed, inactive ones included, before any world makes objects
  // current. Queued additions and removals thus do not pile up in a paused world.
  for (World* world : m_worlds) {
    world->swapActiveSets();
    world->flushScenes();
  }
  for (World* world : m_worlds) {
    if (world->isActive()) world->updateWorldCells();
  }
}

// Updates the listed objects, then empties the list for the next frame. InView objects are culled
// here; others update every time and only have their in-view flag maintained.
void WorldManager::updatePass(EngineArray<Pickable*>& list, float dt) {
  // update() runs four passes, so the countdown drops by four per call; in-view flags are
  // rewritten only while it is below zero.
  --m_cullingCountdown;
  const BoundingBox2& camera = s_cameraRect;
  // objects may register more while updating: index, not iterators
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    Pickable* object = list[i];
    object->refreshWorldBox();
    const BoundingBox2& box = object->getWorldBox();
    if (object->getUpdateType() != UpdateType::InView) {
      if (m_cullingCountdown < 0) {
        if (object->getReducedOffscreenUpdate()) {
          // The 10-unit margin flags an object as in view shortly before it reaches the camera:
          // one 8 units off the edge already counts.
          object->setInView(overlaps(box, widened(camera, 10.0f)) ? 1u : 0u);
        } else {
          object->setInView(1);
        }
      }
      object->update(dt);
    } else if ((box.max.x == 0.0f && box.max.y == 0.0f) || (overlaps(box, camera) && object->isActive())) {
      // An InView object must overlap the camera and be active, unless the max corner of its box
      // is exactly (0, 0), which skips both tests.
      object->update(dt);
    }
  }
  list.clear();
}

void WorldManager::update(float dt) {
  // physics first, with the fixed step: the scenes' updates query the world
  // as it stands after this frame's step
  if (PhysWorld* physics = PhysWorld::instance()) physics->step(kEngineStep);
  // One copy serves all three rounds of calls below, so a listener added during this update is
  // first called in the next one.
  EngineArray<Interface_WorldEventsListener*> listeners(m_listeners);
  for (Interface_WorldEventsListener* listener : listeners) listener->onBeforeUpdate(dt);
  for (World* world : m_worlds) {
    if (world->isActive() && world->isUpdateEnabled()) world->updateParticlesAndLinks(dt);
  }
  // released particle generators count their last frames down
  if (ParticleGeneratorPool* pool = ParticleGeneratorPool::instance()) pool->update();
  // The second list runs after the whole first list, so its objects see the first list's results.
  // Dirty bounding boxes are flushed only once both are done.
  updatePass(m_updateLists[0], dt);
  updatePass(m_updateLists[1], dt);
  Pickable::flushDirtyBoundingBoxes();

  // The flag covers both the collecting and the updating of 2D objects, so code called from either
  // can tell which pass is running.
  m_in2DPass = true;
  for (World* world : m_worlds) {
    if (world->isActive()) world->collect2DDrawables(m_updateLists2D);
  }
  updatePass(m_updateLists2D[0], dt);
  updatePass(m_updateLists2D[1], dt);
  m_in2DPass = false;
  // the stims queued by this frame's updates
  if (m_afterUpdatesStep != nullptr) m_afterUpdatesStep(dt);

  // Every listener finishes its late update before any gets the end-of-update call.
  for (Interface_WorldEventsListener* listener : listeners) listener->onLateUpdate(dt);
  for (Interface_WorldEventsListener* listener : listeners) listener->onEndOfUpdate(dt);
  // terrain buffers given back, animated terrain textures posed for the next draw
  updateAnimatedTextures(dt);
}

// Draws in three layers across all worlds: objects, then particles, then 2D. No world's particles
// are drawn before another world's objects.
void WorldManager::drawWorlds() {
  for (World* world : m_worlds) {
    if (world->isActive() && world->isDrawEnabled() && !world->isLoading()) world->registerDrawables();
  }
  for (EngineArray<Pickable*>& list : m_drawLists) {
    // Indexed with a fresh size test, so an object added to the list while drawing is still drawn
    // this frame.
    for (std::uint32_t i = 0; i < list.size(); ++i) list[i]->draw();
    list.clear();
  }
  // Particles also need updates enabled, so a world with frozen updates still draws its objects
  // but not its particles.
  for (World* world : m_worlds) {
    if (world->isActive() && world->isUpdateEnabled() && world->isDrawEnabled()) world->drawParticles();
  }
  for (World* world : m_worlds) {
    if (world->isActive() && world->isDrawEnabled()) world->draw2D();
  }
}

void WorldManager::notifyBeforeDraw() {
  EngineArray<Interface_WorldEventsListener*> listeners(m_listeners);
  for (Interface_WorldEventsListener* listener : listeners) listener->onBeforeDraw();
}

void WorldManager::notifyAfterDraw() {
  EngineArray<Interface_WorldEventsListener*> listeners(m_listeners);
  for (Interface_WorldEventsListener* listener : listeners) listener->onAfterDraw();
}

// With a scene given, only that scene is searched, and a miss does not fall back to the worlds.
// With null, worlds are tried in list order and the first match wins.
Pickable* findObjectByUniqueId(Scene* scene, std::uint64_t id) {
  if (scene != nullptr) return scene->findByUniqueId(id);
  WorldManager* manager = WorldManager::instance();
  if (manager == nullptr) return nullptr;
  for (World* world : manager->getWorlds()) {
    if (Pickable* object = world->findObjectByUniqueId(id)) return object;
  }
  return nullptr;
}

}  // namespace ORV
