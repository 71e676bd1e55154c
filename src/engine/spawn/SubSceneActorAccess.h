#pragma once
// SubSceneActorAccess: answers the scene code's sub-scene questions (path,
// loaded scene, loading, second loading pass) for SubSceneActor. Installed
// once at engine start-up, after the scene code exists:
//   ORV::SubSceneActorAccess::install();

#include "engine/scene/SceneActorAccess.h"

namespace ORV {

class SubSceneActorAccess final : public SceneActorAccess {
 public:
  FilePath getSubScenePath(const Pickable& subSceneActor) const override;
  void setSubScenePath(Pickable& subSceneActor, const FilePath& path) const override;
  Scene* getSubScene(const Pickable& subSceneActor) const override;
  /// Loads the sub-scene of a sub-scene actor that is not embedded.
  void loadSubScene(Pickable& subSceneActor) const override;
  void secondLoadPass(Pickable& subSceneActor) const override;

  /// Installs the one process-wide access (SceneActorAccess::install).
  static void install();
  /// Back to the scene code's default access.
  static void uninstall();
};

}  // namespace ORV
