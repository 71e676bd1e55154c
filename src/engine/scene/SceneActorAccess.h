#pragma once
// SceneActorAccess: the questions scenes, worlds and their loaders ask of the
// actors they hold (template path, screen-space drawing, player controller,
// sub-scenes). The default answers from Actor; the sub-scene questions answer
// "none" until the sub-scene code installs an access that knows them.

#include <vector>

#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"

namespace ORV {

class Pickable;
class Scene;
class Zodud;

/// Class ids scene files name.
namespace SceneClassIds {
inline constexpr ClassId kActor{0x97ca628bu};
inline constexpr ClassId kSubSceneActor{0x4fa40f09u};
inline constexpr ClassId kZodud{0x99ba2aa8u};
}  // namespace SceneClassIds

class SceneActorAccess {
 public:
  virtual ~SceneActorAccess() = default;

  /// The actor's template (".act") path; empty when it has none.
  virtual FilePath getTemplatePath(const Pickable& actor) const;
  virtual void setTemplatePath(Pickable& actor, const FilePath& path) const;
  /// True for an actor drawn in screen space.
  virtual bool is2D(const Pickable& actor) const;
  /// True when one of the actor's components is a player controller.
  virtual bool hasPlayerController(const Pickable& actor) const;
  /// The sub-scene path of a sub-scene actor.
  virtual FilePath getSubScenePath(const Pickable& subSceneActor) const { return FilePath(); }
  virtual void setSubScenePath(Pickable& subSceneActor, const FilePath& path) const {}
  /// The loaded sub-scene of a sub-scene actor, or null.
  virtual Scene* getSubScene(const Pickable& subSceneActor) const { return nullptr; }
  /// Loads the sub-scene of a sub-scene actor whose sub-scene is not loaded.
  virtual void loadSubScene(Pickable& subSceneActor) const {}
  /// The actor appends what it loads with (a sub-scene actor: its sub-scene's objects).
  virtual void collectForLoading(Pickable& actor, std::vector<Pickable*>& actors,
                                 std::vector<Zodud*>& zoduds) const;
  /// Second loading pass of a sub-scene actor that asked for it.
  virtual void secondLoadPass(Pickable& subSceneActor) const {}
  /// True when the actor's template is the checkpoint-save actor, left out of readiness counts.
  virtual bool isCheckpointSaveActor(const Pickable& actor) const;
  /// The actor's checkpoint save (its own override runs: a sub-scene actor saves its content).
  void saveCheckpointState(Pickable& actor) const;
  /// The actor's checkpoint restore (its own override runs).
  void restoreCheckpointState(Pickable& actor) const;
  /// The actor's checkpoint re-registration (a new snapshot).
  void refreshCheckpointRegistration(Pickable& actor) const;

  /// The installed access (a default one until something is installed).
  static const SceneActorAccess& get();
  /// Installs access (null: back to the default); the caller keeps ownership.
  static void install(const SceneActorAccess* access);
};

bool isActorObject(const Pickable& object);
bool isSubSceneActorObject(const Pickable& object);

}  // namespace ORV
