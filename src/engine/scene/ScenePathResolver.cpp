/*
 * Turns a ScenePath into a live scene or object in two stages: the path's levels are walked scene
 * by scene, then the object is looked up in the scene reached. Absolute paths begin at the world
 * whose first scene has the file path of level 0, relative ones at the origin's scene. Both end in
 * findObject, which searches by name until the path holds a unique id and by that id afterwards. A
 * step that finds nothing ends the walk with null.
 */
#include "engine/scene/ScenePathResolver.h"

#include <cstring>
#include <string>

#include "engine/core/ScenePath.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"

namespace ORV {

namespace {

Scene* sceneOf(const Pickable& object) {
  const ObjectHandle handle = object.getSceneHandle();
  if (!handle.isValid() || handle.value() == 0) return nullptr;
  return resolveHandleAs<Scene>(handle);
}

std::string pathText(const FilePath& path) {
  char buffer[FilePath::kTextBufferSize];
  path.toCString(buffer);
  return buffer;
}

/// The sub-scene of the first live sub-scene actor of scene named name (exact), or null.
Scene* namedSubScene(const Scene& scene, const NarrowString& name) {
  // A name may hold a null C string; it is treated as empty because strcmp must not be given null.
  const char* wanted = name.cStr() != nullptr ? name.cStr() : "";
  // the sub-scene actors are the spawn code's: their sub-scenes are reached through the installed access
  for (ObjectHandle handle : scene.getSubSceneActors()) {
    auto* actor = resolveHandleAs<Pickable>(handle);
    if (actor == nullptr || !isSubSceneActorObject(*actor)) continue;
    const char* own = actor->getName().cStr() != nullptr ? actor->getName().cStr() : "";
    // The first actor with the name decides, even when its sub-scene is null; later actors of the
    // same name are not tried.
    if (std::strcmp(own, wanted) == 0) return SceneActorAccess::get().getSubScene(*actor);
  }
  return nullptr;
}

Pickable* findObject(Scene& scene, ScenePath& path) {
  Pickable* found = nullptr;
  if (!path.isResolved()) {
    const char* name = path.getObjectName().cStr();
    found = scene.findPickableByName(name != nullptr ? name : "");
  } else {
    // that scene first, then every scene of every world
    found = scene.findByUniqueId(path.getCachedUniqueId());
    if (found == nullptr) found = findObjectByUniqueId(nullptr, path.getCachedUniqueId());
  }
  if (found == nullptr || !found->isKindOf(Pickable::kClassId)) return nullptr;
  // The id is stored only after the kind check, so a failed lookup leaves the path as it was.
  path.setCachedUniqueId(found->getUniqueId());
  return found;
}

}  // namespace

Scene* ScenePathResolver::resolveAbsoluteScene(const ScenePath& path) {
  const auto& levels = path.getLevels();
  // A first level is required because levels[0] is read below as the scene file's path.
  if (path.getSceneFileFlag() == 0 || levels.empty()) return nullptr;
  WorldManager* worlds = WorldManager::instance();
  if (worlds == nullptr) return nullptr;
  const char* first = levels[0].name.cStr() != nullptr ? levels[0].name.cStr() : "";
  Scene* scene = nullptr;
  for (World* world : worlds->getWorlds()) {
    Scene* candidate = world != nullptr ? world->getFirstScene() : nullptr;
    if (candidate != nullptr && pathText(candidate->getPath()) == first) {
      scene = candidate;
      break;
    }
  }
  // Level 0 was used up by the world search, so the walk into sub-scenes starts at 1 and stops at
  // the first name that is not found.
  for (std::size_t i = 1; i < levels.size() && scene != nullptr; ++i)
    scene = namedSubScene(*scene, levels[i].name);
  return scene;
}

Pickable* ScenePathResolver::resolveAbsolute(ScenePath& path) {
  Scene* scene = resolveAbsoluteScene(path);
  return scene != nullptr ? findObject(*scene, path) : nullptr;
}

Pickable* ScenePathResolver::resolveFrom(const Pickable& origin, ScenePath& path) {
  if (path.getSceneFileFlag() != 0) return nullptr;
  Scene* scene = sceneOf(origin);
  for (const ScenePath::Level& level : path.getLevels()) {
    if (scene == nullptr) return nullptr;
    // A parent level leaves through the actor that owns this scene. The levels "..", "Cave" go to
    // the owner's scene and then into its sub-scene "Cave"; a scene without owner gives null. With
    // no levels at all, the origin's own scene is searched.
    if (level.isParent != 0) {
      Pickable* owner = scene->getOwner();
      scene = owner != nullptr ? sceneOf(*owner) : nullptr;
    } else {
      scene = namedSubScene(*scene, level.name);
    }
  }
  return scene != nullptr ? findObject(*scene, path) : nullptr;
}

}  // namespace ORV
