#pragma once
// Tav_CameraControllerManager: the camera director. So far it keeps the
// current view's camera on the active world's player: at the end of each world
// update it puts the camera kOffsetY above the player, kDistance in front of it.

#include "engine/core/TemplateSingleton.h"
#include "engine/scene/WorldManager.h"

namespace ORV {

class Camera;

class Tav_CameraControllerManager final : public TemplateSingleton<Tav_CameraControllerManager>,
                                          public Interface_WorldEventsListener {
 public:
  static constexpr float kDistance = 20.0f;
  static constexpr float kOffsetY = 2.0f;

  Tav_CameraControllerManager() = default;
  ~Tav_CameraControllerManager() override;

  /// Listens to the world manager (the follow runs at the end of each update).
  void init();
  void onEndOfUpdate(float dt) override;
  /// The follow of one update: the camera over the active world's player, if any.
  static void follow(Camera& camera);
};

}  // namespace ORV
