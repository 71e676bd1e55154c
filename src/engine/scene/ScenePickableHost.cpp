/*
 * Answers the questions and requests of placed objects by going from the object's scene handle to
 * its scene and from there to its world. Nothing is cached, so each call sees the current scene
 * and world. An object without a live scene or world gets false or null, and requests made for it
 * are dropped silently. Drawing lists, the camera rectangle and the 2D pass state come from the
 * world manager instead.
 */
#include "engine/scene/ScenePickableHost.h"

#include "engine/actors/Actor.h"
#include "engine/actors/Pickable.h"
#include "engine/core/ScenePath.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScenePathResolver.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"

namespace ORV {

namespace {

Scene* sceneOf(const Pickable& object) {
  const ObjectHandle handle = object.getSceneHandle();
  if (!handle.isValid() || handle.value() == 0) return nullptr;
  return resolveHandleAs<Scene>(handle);
}

World* worldOf(const Pickable& object) {
  Scene* scene = sceneOf(object);
  return scene != nullptr ? scene->findWorld() : nullptr;
}

// Edges count as overlap: a box ending at x = 5 meets one starting at x = 5, provided their y
// ranges also meet.
bool overlaps(const BoundingBox2& a, const BoundingBox2& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y;
}

}  // namespace

bool ScenePickableHost::isInActiveWorld(const Pickable& object) {
  World* world = worldOf(object);
  return world != nullptr && world->isActive();
}

bool ScenePickableHost::worldTakesBoxChanges(const Pickable& object) {
  World* world = worldOf(object);
  // All three must hold: a world without a grid has no cells to keep up to date, and one with
  // updates off takes no changes.
  return world != nullptr && world->hasGrid() && world->isUpdateEnabled();
}

void ScenePickableHost::registerInWorldCells(Pickable& object) {
  if (World* world = worldOf(object)) world->registerInCells(object, false);
}

void ScenePickableHost::unregisterFromWorldCells(Pickable& object) {
  // The same world call serves both directions; its last argument is true for removal and false
  // for registration.
  if (World* world = worldOf(object)) world->registerInCells(object, true);
}

void ScenePickableHost::addToSceneVisibleList(Pickable& object) {
  if (Scene* scene = sceneOf(object)) scene->addToActiveSet(object.getHandle());
}

// There are two lists: group 0 goes to the first, any other value to the second. The list holds
// the plain pointer, so the object must outlive its use there.
void ScenePickableHost::addToDrawList(Pickable& object, std::uint32_t group) {
  if (WorldManager* manager = WorldManager::instance())
    manager->getDrawLists()[group != 0 ? 1 : 0].push(&object);
}

// Only x and y are compared, against the main camera's rectangle; z has no influence on the
// answer.
bool ScenePickableHost::isBoxVisibleInCamera(const BoundingBox2& box, float z) {
  return overlaps(box, WorldManager::mainCameraRectangle());
}

void ScenePickableHost::queueForDestruction(Pickable& object) {
  if (Scene* scene = sceneOf(object)) scene->removePickable(&object, true);
}

void ScenePickableHost::registerDraw2DActor(Actor& actor) {
  if (Scene* scene = sceneOf(actor)) scene->markActorAs2D(&actor);
}

void ScenePickableHost::queueDeactivation(Actor& actor) {
  if (World* world = worldOf(actor)) world->queueDeactivation(actor.getHandle());
}

BaseObject* ScenePickableHost::resolveScenePath(const ScenePath& path, Actor& from) {
  // absolute paths start at a world's first scene, the others at the scene of
  // from, stepping through sub-scenes and out to their owners' scenes
  ScenePath lookup = path;
  // The resolver writes the found unique id into the path it is given. Here that is the local
  // copy, so the caller's const path stays unchanged and the next call resolves it afresh.
  if (path.getSceneFileFlag() != 0) return ScenePathResolver::resolveAbsolute(lookup);
  return ScenePathResolver::resolveFrom(from, lookup);
}

Actor* ScenePickableHost::findSceneOwner(const Pickable& object) {
  Scene* scene = sceneOf(object);
  Pickable* owner = scene != nullptr ? scene->getOwner() : nullptr;
  // An owner is handled as a Pickable, so its kind is checked before the cast; an owner that is
  // not an Actor gives null.
  return owner != nullptr && owner->isKindOf(Actor::kClassId) ? static_cast<Actor*>(owner) : nullptr;
}

void ScenePickableHost::addToSceneAndFlush(BaseObject& scene, Pickable& object) {
  // Anything other than a Scene is ignored, which makes the cast below valid. The flush then
  // processes the pending adds at once instead of leaving them for the world's next flush.
  if (!scene.isKindOf(Scene::kClassId)) return;
  auto& target = static_cast<Scene&>(scene);
  target.addPickable(&object);
  target.flushPendingAdds();
}

bool ScenePickableHost::isSceneActive(const Pickable& object) {
  const Scene* scene = sceneOf(object);
  return scene != nullptr && scene->isActive();
}

void ScenePickableHost::requestLinkRebuild(const Pickable& object) {
  if (World* world = worldOf(object)) world->requestLinkRebuild();
}

bool ScenePickableHost::isIn2DPass() {
  const WorldManager* worlds = WorldManager::instance();
  return worlds != nullptr && worlds->isIn2DPass();
}

}  // namespace ORV
