// Scene: queued object lists, flushes, active sets and the scene-file record.
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/SerializeContainers.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/terrain/Zodud.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

// Drops the elements for which drop() answers true, keeping the order of the
// others, in one pass over the list. Returns the number dropped.
template <class T, class Drop>
std::uint32_t removeIfKeepingOrder(EngineArray<T>& list, Drop drop) {
  // Compacts in place: kept is both the number of survivors and the next slot to write. With [a,
  // b, c, d] and b dropped, a stays, c moves to slot 1, d to slot 2, kept ends at 3, one popBack
  // follows and the result is 1.
  std::uint32_t kept = 0;
  const std::uint32_t count = list.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    // drop() runs exactly once per element, in list order. Callers rely on this, as their drop()
    // also records actors, releases resources or counts matches. It must not change the list,
    // whose size was read before the loop.
    if (drop(list[i])) continue;
    if (kept != i) list[kept] = list[i];
    ++kept;
  }
  for (std::uint32_t i = kept; i < count; ++i) list.popBack();
  return count - kept;
}

// The unsigned char casts matter because tolower is undefined for negative char values other than
// EOF. Neither text may be null.
bool equalsIgnoringCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  // The loop stops at the first terminator, so the texts match only if both ended there: "abc"
  // against "abcd" compares 0 with 'd' and fails.
  return *a == *b;
}

// May answer null, so callers here test it before notifying.
SceneManager* sceneManager() { return SceneManager::instance(); }

}  // namespace

// ---- life ---------------------------------------------------------------------

Scene::Scene() { setObjectType(ObjectType::Scene); }

Scene::~Scene() { destroyContents(); }

// ---- queueing -----------------------------------------------------------------

void Scene::addPickable(Pickable* object) {
  // Only queues: the object enters the scene's lists, gets its scene handle and is announced to
  // the manager in flushPendingAdds.
  VESK_ASSERT_TEXT(object != nullptr, "null object added to a scene");
  if (object->getObjectType() == ObjectType::Zodud) {
    m_pendingZodudAdds.push(static_cast<Zodud*>(object));
  } else {
    VESK_ASSERT_TEXT(object->getObjectType() == ObjectType::Actor,
                     "only terrain pieces and actors join a scene");
    m_pendingActorAdds.push(object);
  }
}

// One set covers both removal queues, so the check needs no walk through them. flushPendingRemoves
// empties it as it takes the queues.
bool Scene::isQueuedForRemoval(const Pickable* object) const { return m_queuedForRemoval.count(object) != 0; }

// Only queues: the object stays in every list until flushPendingRemoves and must stay alive until
// then. destroy decides whether finishRemovals deletes it or merely lets it go.
void Scene::removePickable(Pickable* object, bool destroy) {
  VESK_ASSERT_TEXT(object != nullptr, "null object removed from a scene");
  VESK_ASSERT_TEXT(!isQueuedForRemoval(object), "object queued twice for removal");
  if (object->getObjectType() == ObjectType::Zodud) {
    m_pendingZodudRemovals.push({object, destroy});
  } else {
    VESK_ASSERT_TEXT(object->getObjectType() == ObjectType::Actor,
                     "only terrain pieces and actors leave a scene");
    m_pendingActorRemovals.push({object, destroy});
  }
  m_queuedForRemoval.insert(object);
  // Marked at once, not at the flush, so that collect2DDrawables already skips the actor in the
  // meantime.
  if (destroy) object->markForDeletion();
}

// Keeps the target as a handle, resolved at the flush, because the target scene may be gone by
// then; flushPendingMoves then destroys the object.
void Scene::moveToScene(Pickable* object, ObjectHandle targetScene) {
  m_pendingMoves.push({object, targetScene});
}

// ---- flushing -----------------------------------------------------------------

void Scene::flushPending(bool recursive) {
  // Removals go first: an object taken out and queued again in the same frame would otherwise
  // still be in the lists and trip the "added twice" assertions.
  flushPendingRemoves();
  flushPendingAdds();
  if (!recursive) return;
  // Runs after this scene's own flush, so sub-scene actors that have just joined are visited too.
  // Answering false keeps the walk going.
  visitSubScenes([](Pickable&, Scene* sub) {
    if (sub != nullptr) sub->flushPending(true);
    return false;
  });
}

// Visits direct sub-scenes only; a visitor that wants deeper levels recurses itself. sub is null
// for an owner whose sub-scene is not there, so visitors must test it. Answers true as soon as one
// visit does, and stops there.
bool Scene::visitSubScenes(const std::function<bool(Pickable& owner, Scene* sub)>& visit) const {
  const SceneActorAccess& access = SceneActorAccess::get();
  // by index: a visit may add sub-scene actors to this scene
  for (std::uint32_t i = 0; i < m_subSceneActors.size(); ++i) {
    auto* owner = resolveHandleAs<Pickable>(m_subSceneActors[i]);
    if (owner == nullptr) continue;
    if (visit(*owner, access.getSubScene(*owner))) return true;
  }
  return false;
}

void Scene::flushPendingRemoves() {
  // Moves turn into ordinary removals here, so they must come before the queues are taken to leave
  // in this same flush.
  flushPendingMoves();
  // destructors may queue more removals: repeat until both queues stay empty
  while (!m_pendingZodudRemovals.isEmpty() || !m_pendingActorRemovals.isEmpty()) {
    // The queues are moved into locals and the members reset to empty, so a callback can push new
    // removals without disturbing the arrays being walked. The outer loop picks those up in its
    // next round.
    EngineArray<PendingRemoval> zodudQueue = std::move(m_pendingZodudRemovals);
    m_pendingZodudRemovals = EngineArray<PendingRemoval>();
    EngineArray<PendingRemoval> actorQueue = std::move(m_pendingActorRemovals);
    m_pendingActorRemovals = EngineArray<PendingRemoval>();
    // Taken off the queues: from here on they count as not queued, so that a
    // callback of their removal may queue them again.
    m_queuedForRemoval.clear();

    // Both steps below append to the same two collections, terrain first, and finishRemovals then
    // handles the whole batch together. deleted is the subset of removed that was queued with
    // destroy.
    std::vector<Pickable*> removed;
    std::unordered_set<const Pickable*> deleted;
    removeQueuedZoduds(zodudQueue, removed, deleted);
    removeQueuedActors(actorQueue, removed, deleted);
    finishRemovals(removed, deleted);
  }
}

void Scene::flushPendingMoves() {
  for (const PendingMove& move : m_pendingMoves) {
    VESK_ASSERT_TEXT(move.target.isValid(), "move to no scene");
    Scene* target = resolveHandleAs<Scene>(move.target);
    // Without a target the object has nowhere to go, so it is removed for destruction. An object
    // that already has a removal queued trips the assertion in removePickable.
    removePickable(move.object, target == nullptr);
    // Joins the target's add queue only; it becomes a member when the target itself is flushed.
    if (target != nullptr) target->addPickable(move.object);
  }
  m_pendingMoves.clear();
}

void Scene::removeQueuedZoduds(const EngineArray<PendingRemoval>& queue, std::vector<Pickable*>& removed,
                               std::unordered_set<const Pickable*>& deleted) {
  if (queue.isEmpty()) return;
  // A set makes the membership test cheap while the list is compacted, and its size is the number
  // of pieces that must drop out. A piece missing from m_zoduds therefore shows as a mismatch in
  // the assertion below.
  std::unordered_set<const Pickable*> leaving;
  for (const PendingRemoval& r : queue) {
    VESK_ASSERT_TEXT(r.object->getSceneHandle() == getHandle(), "terrain piece of another scene");
    leaving.insert(r.object);
    removed.push_back(r.object);
    if (r.destroy) deleted.insert(r.object);
  }
  const std::uint32_t dropped =
      removeIfKeepingOrder(m_zoduds, [&leaving](Zodud* piece) { return leaving.count(piece) != 0; });
  VESK_ASSERT_TEXT(dropped == leaving.size(), "terrain piece removed from a scene that does not hold it");
}

void Scene::removeQueuedActors(const EngineArray<PendingRemoval>& queue, std::vector<Pickable*>& removed,
                               std::unordered_set<const Pickable*>& deleted) {
  if (queue.isEmpty()) return;
  std::unordered_set<const Pickable*> queued;
  for (const PendingRemoval& r : queue) queued.insert(r.object);
  // an actor added and removed in the same frame is not in the list yet: it stays queued for addition
  std::unordered_set<const Pickable*> leaving;
  // The drop test also fills leaving with the queued actors really found in m_actors; everything
  // after this works from leaving, not from the queue.
  removeIfKeepingOrder(m_actors, [&](Pickable* actor) {
    if (queued.count(actor) == 0) return false;
    leaving.insert(actor);
    return true;
  });
  if (leaving.empty()) return;
  const auto isLeaving = [&leaving](const Pickable* actor) { return leaving.count(actor) != 0; };

  // Counts the sub-scene actors that leave, to check below that m_subSceneActors lost exactly as
  // many.
  std::uint32_t subScenes = 0;
  for (const PendingRemoval& r : queue) {
    Pickable* actor = r.object;
    if (!isLeaving(actor)) continue;
    VESK_ASSERT_TEXT(actor->getSceneHandle() == getHandle(), "actor of another scene");
    if (isSubSceneActorObject(*actor)) ++subScenes;
    // Drops the cached pointer, which would dangle once the actor is deleted; getPlayerActor
    // searches again on its next call.
    if (m_playerActor == actor) m_playerActor = nullptr;
    removed.push_back(actor);
    if (r.destroy) deleted.insert(actor);
  }
  if (subScenes > 0) {
    // This list holds handles, so each is resolved to compare. It works because the leaving actors
    // are deleted only later, in finishRemovals.
    const std::uint32_t dropped = removeIfKeepingOrder(m_subSceneActors, [&](ObjectHandle handle) {
      const auto* owner = resolveHandleAs<Pickable>(handle);
      return owner != nullptr && isLeaving(owner);
    });
    VESK_ASSERT_TEXT(dropped == subScenes, "sub-scene actor missing from its scene");
  }
  removeIfKeepingOrder(m_held, isLeaving);
  // Releases the resources requested when the actor became 2D, in flushPendingAdds or
  // markActorAs2D.
  removeIfKeepingOrder(m_actors2D, [&](Pickable* actor) {
    if (!isLeaving(actor)) return false;
    actor->releaseResources();
    return true;
  });
  // draw2D calls straight through these pointers, so an actor removed between collecting and
  // drawing must go from here as well.
  removeIfKeepingOrder(m_visible2D, isLeaving);
}

void Scene::finishRemovals(const std::vector<Pickable*>& removed,
                           const std::unordered_set<const Pickable*>& deleted) {
  // The lists are cleared of the whole batch before the first callback runs, so no listener finds
  // a leaving object in them. The active set holds handles, hence the second set with handle
  // values.
  std::unordered_set<const Pickable*> leaving(removed.begin(), removed.end());
  std::unordered_set<std::uint32_t> leavingHandles;
  for (const Pickable* object : removed) leavingHandles.insert(object->getHandle().value());
  removeIfKeepingOrder(m_pickables, [&leaving](Pickable* object) { return leaving.count(object) != 0; });
  removeIfKeepingOrder(m_activeSet, [&leavingHandles](ObjectHandle handle) {
    return leavingHandles.count(handle.value()) != 0;
  });

  SceneManager* manager = sceneManager();
  for (Pickable* object : removed) {
    const bool isDeleted = deleted.count(object) != 0;
    // The manager hears of the removal while the object has not yet been told to leave;
    // onRemovedFromScene must then unbind its scene handle, as the assertion checks.
    if (manager != nullptr) manager->notifyPickableRemoved(*this, *object, isDeleted);
    object->onRemovedFromScene(this);
    VESK_ASSERT_TEXT(object->getSceneHandle() != getHandle(), "object still in its scene after removal");
    auto it = m_idMap.find(object->getUniqueId());
    // Erases the entry only if it points to this very object, so that another object registered
    // under the same id stays reachable.
    if (it != m_idMap.end() && it->second == object) m_idMap.erase(it);
  }
  // A second loop, so that every object of the batch still exists while the callbacks above run.
  // Destructors may queue further removals, which the loop in flushPendingRemoves handles.
  for (Pickable* object : removed)
    if (deleted.count(object) != 0) delete object;
}

// Works in two passes: the first fills the typed lists for the whole batch, the second binds each
// object to the scene and announces it. A callback of the second pass thus finds all new pieces
// and actors in m_zoduds and m_actors, while m_pickables still grows one by one.
void Scene::flushPendingAdds() {
  std::vector<Pickable*> added;
  for (Zodud* piece : m_pendingZodudAdds) {
    VESK_ASSERT_TEXT(!m_zoduds.contains(piece), "terrain piece added twice");
    m_zoduds.push(piece);
    added.push_back(piece);
  }
  m_pendingZodudAdds.clear();

  const SceneActorAccess& access = SceneActorAccess::get();
  // Moved out so that an actor queued while this runs lands in the fresh member queue and waits
  // for the next flush.
  EngineArray<Pickable*> actorQueue = std::move(m_pendingActorAdds);
  m_pendingActorAdds = EngineArray<Pickable*>();
  for (Pickable* actor : actorQueue) {
    VESK_ASSERT_TEXT(!m_actors.contains(actor), "actor added twice");
    m_actors.push(actor);
    added.push_back(actor);
    // 2D actors do not take the usual path: collect2DDrawables activates them, registers their
    // updates and tests them against the screen.
    if (access.is2D(*actor)) {
      actor->setUpdateAllowed(0);
      actor->requestResources();
      m_actors2D.push(actor);
    }
    if (isSubSceneActorObject(*actor)) {
      VESK_ASSERT_TEXT(!m_subSceneActors.contains(actor->getHandle()), "sub-scene actor added twice");
      // Stored as a handle, so that visitSubScenes can skip an owner that no longer exists.
      m_subSceneActors.push(actor->getHandle());
    }
  }

  SceneManager* manager = sceneManager();
  for (Pickable* object : added) {
    VESK_ASSERT_TEXT(!m_pickables.contains(object), "object added twice");
    m_pickables.push(object);
    object->onAddedToScene(this);
    VESK_ASSERT_TEXT(object->getSceneHandle() == getHandle(), "object not bound to the scene it joined");
    // Comes before the notification, since it may change the object's id and listeners should see
    // the final one.
    registerUniqueId(object);
    if (manager != nullptr) manager->notifyPickableAdded(*this, *object);
  }
}

void Scene::registerUniqueId(Pickable* object) {
  // Example: A holds id 7 and B arrives with 7 too. B draws a new id, say 12, and the map ends
  // with 7 for A and 12 for B. Registering the same object again changes nothing.
  auto it = m_idMap.find(object->getUniqueId());
  if (it != m_idMap.end() && it->second != object) {
    // the later object gives way: both stay reachable by id
    object->regenerateObjectId();
  }
  // Reads the id afresh, because regenerateObjectId may just have replaced it.
  m_idMap[object->getUniqueId()] = object;
}

// ---- state --------------------------------------------------------------------

void Scene::setActive(bool active) {
  if ((m_active != 0) == active) return;
  // Flushed first, so that objects still waiting receive the activation callbacks below and
  // leaving ones do not.
  flushPendingRemoves();
  flushPendingAdds();
  if (!active) {
    for (Pickable* object : m_pickables) object->onSceneDeactivated();
    // Objects in the active set get a second callback, onDeactivated, after every object has heard
    // onSceneDeactivated. Emptying the set then leaves registerUpdates and registerDrawables
    // nothing to walk.
    for (ObjectHandle handle : m_activeSet) {
      if (auto* object = resolveHandleAs<Pickable>(handle)) object->onDeactivated();
    }
    m_activeSet.clear();
  } else {
    for (Pickable* object : m_pickables) object->onSceneActivated();
  }
  // Changes only after the object callbacks, which still see the old state; the manager is told
  // last and sees the new one.
  m_active = active ? 1u : 0u;
  if (SceneManager* manager = sceneManager()) manager->notifySceneActiveChanged(*this, active);
}

void Scene::setEnabled(bool enabled) {
  // Not symmetrical: enabling also activates the scene, while disabling leaves its active state as
  // it is.
  if (enabled) setActive(true);
  m_enabled = enabled ? 1u : 0u;
}

// For callers that know the scene belongs to a world; findWorld is the variant that answers null
// when no world is set.
World* Scene::getWorld() const {
  VESK_ASSERT_TEXT(m_worldHandle.isValid(), "scene without world");
  return resolveHandleAs<World>(m_worldHandle);
}

World* Scene::findWorld() const {
  return m_worldHandle.isValid() && m_worldHandle.value() != 0 ? resolveHandleAs<World>(m_worldHandle)
                                                               : nullptr;
}

void Scene::setPickableHeld(Pickable* object, bool held) {
  if (held) {
    // Holds are not checked for duplicates: each call adds an entry, and each release takes out
    // one.
    m_held.push(object);
    object->requestResources();
    object->unregisterFromWorldCells();
    object->setUpdateAllowed(0);
    return;
  }
  VESK_ASSERT_TEXT(m_held.contains(object), "released object was not held");
  // Limits the removal to the first matching entry, as removeIfKeepingOrder would otherwise drop
  // every one.
  bool dropped = false;
  removeIfKeepingOrder(m_held, [&](Pickable* held) {
    if (dropped || held != object) return false;
    dropped = true;
    return true;
  });
  object->resetCellRegistration();
  object->setUpdateAllowed(1);
  object->registerInWorldCells();
}

// For an actor already in the scene that becomes 2D; the same steps as in flushPendingAdds. The
// contains test keeps repeated calls from listing it twice.
void Scene::markActorAs2D(Pickable* actor) {
  actor->setUpdateAllowed(0);
  actor->requestResources();
  if (!m_actors2D.contains(actor)) m_actors2D.push(actor);
}

// ---- queries ------------------------------------------------------------------

Pickable* Scene::getPlayerActor() {
  // Only a hit is cached: while there is no player actor, each call searches again.
  if (m_playerActor == nullptr) m_playerActor = findPlayerActor();
  return m_playerActor;
}

// Looks through this scene's own actors first, then depth first through the sub-scenes; answering
// true ends the walk at the first hit.
Pickable* Scene::findPlayerActor() {
  const SceneActorAccess& access = SceneActorAccess::get();
  for (Pickable* actor : m_actors) {
    if (access.hasPlayerController(*actor)) return actor;
  }
  Pickable* found = nullptr;
  visitSubScenes([&found](Pickable&, Scene* sub) {
    found = sub != nullptr ? sub->findPlayerActor() : nullptr;
    return found != nullptr;
  });
  return found;
}

// Answers the first match in the order the objects joined, and does not look into sub-scenes.
// Unnamed objects are skipped, so an empty text finds nothing.
Pickable* Scene::findPickableByName(const char* text) const {
  for (Pickable* object : m_pickables) {
    const char* name = object->getName().cStr();
    if (name != nullptr && name[0] != 0 && equalsIgnoringCase(name, text)) return object;
  }
  return nullptr;
}

Pickable* Scene::findByUniqueId(std::uint64_t id) const {
  auto it = m_idMap.find(id);
  return it != m_idMap.end() ? it->second : nullptr;
}

bool Scene::areResourcesReady() {
  if (m_loading) return false;
  if (m_pickables.isEmpty()) return true;
  // A disabled scene counts as ready if it has no world or its world has a grid; otherwise its
  // objects are checked like those of an enabled one.
  if (!m_enabled) {
    World* world = findWorld();
    if (world == nullptr || world->hasGrid()) return true;
  }
  const SceneActorAccess& access = SceneActorAccess::get();
  bool ready = true;
  for (Pickable* object : m_pickables) {
    // Read before requestResources, so an object that becomes ready only through that request
    // counts as ready at the next call.
    const bool objectReady = object->checkResourcesReady();
    const bool isActor = isActorObject(*object);
    // Checkpoint save actors neither hold up the scene nor have their resources requested here.
    if (isActor && access.isCheckpointSaveActor(*object)) continue;
    object->requestResources();
    // No early return: every object gets its request in a single pass, even after one has proved
    // not ready.
    if (!objectReady) ready = false;
    if (isSubSceneActorObject(*object)) {
      if (Scene* sub = access.getSubScene(*object)) {
        if (!sub->areResourcesReady()) ready = false;
      }
    }
  }
  return ready;
}

void Scene::requestAllResources() {
  for (Pickable* object : m_pickables) object->requestResources();
}

void Scene::loadAll() {
  if (m_loadedAll) return;
  // Set before the callbacks, so a nested call from onLoaded returns at once. clear() resets it.
  m_loadedAll = 1;
  for (std::uint32_t i = 0; i < m_actors.size(); ++i) m_actors[i]->onLoaded(LoadMode::First);
  for (std::uint32_t i = 0; i < m_zoduds.size(); ++i) {
    m_zoduds[i]->onLoaded(LoadMode::First);
    m_zoduds[i]->finishLoad();
  }
  // Brings in or takes out whatever the load callbacks queued.
  flushPendingRemoves();
  flushPendingAdds();
}

void Scene::collectForLoading(std::vector<Pickable*>& actors, std::vector<Zodud*>& zoduds) {
  const SceneActorAccess& access = SceneActorAccess::get();
  for (Pickable* actor : m_actors) {
    actors.push_back(actor);
    // Receives both lists, so it can add more objects on behalf of this actor.
    access.collectForLoading(*actor, actors, zoduds);
  }
  for (Zodud* piece : m_zoduds) zoduds.push_back(piece);
}

void Scene::loadMissingSubScenes() {
  visitSubScenes([](Pickable& owner, Scene* sub) {
    // An existing sub-scene is searched for missing ones below it; a missing one is loaded through
    // its owner.
    if (sub != nullptr) {
      sub->loadMissingSubScenes();
    } else {
      SceneActorAccess::get().loadSubScene(owner);
    }
    return false;
  });
}

void Scene::clearUpdateAllowed() {
  for (Zodud* piece : m_zoduds) piece->setUpdateAllowed(0);
  for (Pickable* actor : m_actors) actor->setUpdateAllowed(0);
}

void Scene::registerUpdates(EngineArray<Pickable*>* lists) {
  for (ObjectHandle handle : m_activeSet) {
    auto* object = resolveHandleAs<Pickable>(handle);
    // The set holds handles, so objects deleted since are skipped here instead of being reached
    // through stale pointers.
    if (object != nullptr && object->isRunning()) object->registerInUpdateList(lists, false);
  }
}

void Scene::registerDrawables() {
  const SceneActorAccess& access = SceneActorAccess::get();
  for (ObjectHandle handle : m_activeSet) {
    auto* object = resolveHandleAs<Pickable>(handle);
    if (object == nullptr) continue;
    // 2D actors are drawn by draw2D instead. The running test applies to actors only; terrain goes
    // straight to the camera test.
    if (isActorObject(*object) && (access.is2D(*object) || !object->isRunning())) continue;
    if (!object->isVisibleInCamera()) continue;
    object->setLastDrawFrame(engineFrame());
    object->registerInDrawList();
  }
}

void Scene::saveCheckpointStates() {
  const SceneActorAccess& access = SceneActorAccess::get();
  // walk a copy: an actor's save may touch the scene's lists
  const EngineArray<Pickable*> actors(m_actors);
  // The copy holds plain pointers. They outlast a removePickable made during a save, as that only
  // queues, but a flush in this loop could delete actors still to come.
  for (Pickable* actor : actors) access.saveCheckpointState(*actor);
}

void Scene::restoreCheckpointStates() {
  const SceneActorAccess& access = SceneActorAccess::get();
  // Copied for the same reason as in saveCheckpointStates. Unlike that method, this one goes down
  // into the sub-scenes itself.
  const EngineArray<Pickable*> actors(m_actors);
  for (Pickable* actor : actors) {
    access.restoreCheckpointState(*actor);
    // the sub-scene actor puts its content back where it was placed; the content's
    // own states come after, so they are not moved again
    if (isSubSceneActorObject(*actor)) {
      if (Scene* sub = access.getSubScene(*actor)) sub->restoreCheckpointStates();
    }
  }
}

void Scene::refreshCheckpointRegistrations() {
  const SceneActorAccess& access = SceneActorAccess::get();
  const EngineArray<Pickable*> actors(m_actors);
  for (Pickable* actor : actors) access.refreshCheckpointRegistration(*actor);
}

void Scene::collect2DDrawables(EngineArray<Pickable*>* lists) {
  // Emptied before the active test, so an inactive scene leaves nothing over for draw2D.
  m_visible2D.clear();
  if (!m_active) return;
  const BoundingBox2 screen = WorldManager::screenRectangle();
  for (std::uint32_t i = 0; i < m_actors2D.size(); ++i) {
    Pickable* actor = m_actors2D[i];
    if (!actor->isRunning() || actor->isMarkedForDeletion()) continue;
    // Activated on first sight; the state is asked again below because the call need not have made
    // the actor active.
    if (!actor->isActive()) actor->onActivated();
    if (actor->isActive()) {
      if (actor->isResourcesReady()) {
        actor->setLastActivationFrame(engineFrame());
        actor->registerInUpdateList(lists, false);
      } else {
        // Not ready yet: the actor gets no update this time, but its resources are polled so that
        // a later call can find them ready.
        actor->checkResourcesReady();
      }
    }
    // The local box is shifted by x and y only; depth plays no part. The overlap test includes the
    // edges: with a screen from 0 to 100, a box from 100 to 120 counts and one from 101 to 120
    // does not. It does not depend on the readiness test above.
    const BoundingBox2 box = actor->getLocalBox().translated(Vector2{actor->getPos().x, actor->getPos().y});
    if (box.min.x <= screen.max.x && box.max.x >= screen.min.x && box.min.y <= screen.max.y &&
        box.max.y >= screen.min.y)
      m_visible2D.push(actor);
  }
}

void Scene::draw2D() {
  if (m_active) {
    for (Pickable* actor : m_visible2D) actor->draw2D();
  }
  // Each collection serves one draw: a second call without collect2DDrawables in between draws
  // nothing.
  m_visible2D.clear();
}

void Scene::mergeActiveSets(EngineArray<ObjectHandle>& worldSet) const {
  // This scene's handles come first, then those of its sub-scenes, depth first.
  worldSet.appendAll(m_activeSet);
  visitSubScenes([&worldSet](Pickable&, Scene* sub) {
    if (sub != nullptr) sub->mergeActiveSets(worldSet);
    return false;
  });
}

// ---- clearing -----------------------------------------------------------------

void Scene::clear() {
  // Dropped before the flush, which would otherwise carry them out; objects waiting to move stay
  // here and are destroyed with the rest.
  m_pendingMoves.clear();
  flushPendingRemoves();
  // Makes waiting objects members, so that the loops below destroy them as well.
  flushPendingAdds();
  for (Pickable* actor : m_actors) {
    // Callbacks of the flush above may have queued this actor already, and queueing it twice trips
    // an assertion. Since removePickable only queues, m_actors does not change during the walk.
    if (!isQueuedForRemoval(actor)) removePickable(actor, true);
  }
  // Actors are gone before the terrain is queued, so their removal callbacks still find the pieces
  // in place.
  flushPendingRemoves();
  for (Zodud* piece : m_zoduds) {
    if (!isQueuedForRemoval(piece)) removePickable(piece, true);
  }
  flushPendingRemoves();
  m_idMap.clear();
  m_loadedAll = 0;
  m_playerActor = nullptr;
  m_snapshotZoduds.clear();
  m_snapshotActors.clear();
}

void Scene::destroyContents() {
  SceneManager* manager = sceneManager();
  // Sent while the contents are still complete; notifySceneCleared follows once they are gone.
  if (manager != nullptr) manager->notifySceneBeingCleared(*this);
  for (ObjectHandle handle : m_activeSet) {
    // Must happen before clear(), which takes the objects out of the active set and deletes them.
    if (auto* object = resolveHandleAs<Pickable>(handle)) object->releaseResources();
  }
  clear();
  // objects still waiting for their addition were never added: they go too
  for (Zodud* piece : m_pendingZodudAdds) delete piece;
  m_pendingZodudAdds.clear();
  for (Pickable* actor : m_pendingActorAdds) delete actor;
  m_pendingActorAdds.clear();
  if (manager != nullptr) manager->notifySceneCleared(*this);
}

bool Scene::loadFromFile(const FilePath& path) {
  if (!loadSceneFile(*this, path)) return false;
  // Recorded only after a successful load; a failed one leaves the previous path in place.
  m_path = path;
  return true;
}

}  // namespace ORV
