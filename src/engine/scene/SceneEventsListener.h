#pragma once
// Interface_SceneEventsListener: what the scene manager tells about scenes
// (worlds, the world manager and the link manager listen). Every callback has
// an empty default, so a listener overrides only what it needs.

namespace ORV {

class Pickable;
class Scene;

class Interface_SceneEventsListener {
 public:
  virtual ~Interface_SceneEventsListener() = default;
  /// A scene finished loading (never issued by the scene manager's immediate loads).
  virtual void onSceneLoaded(Scene& scene) {}
  /// Before a scene removes its contents.
  virtual void onSceneBeingCleared(Scene& scene) {}
  /// After a scene's objects are gone.
  virtual void onSceneCleared(Scene& scene) {}
  virtual void onPickableAdded(Scene& scene, Pickable& object) {}
  /// deleted: the object is deleted right after the flush.
  virtual void onPickableRemoved(Scene& scene, Pickable& object, bool deleted) {}
  virtual void onSceneActiveChanged(Scene& scene, bool active) {}
};

}  // namespace ORV
