#pragma once
// ICameraController: what the camera director blends. Every camera component
// offers itself as one; each frame the director asks the active controllers for
// a camera position, field of view and depth (the distance to the plane it
// frames) and mixes them with smoothed weights.

#include <cstdint>

#include "engine/core/Vector3.h"

namespace ORV {

class CameraModifierComponent;
class Event;

class ICameraController {
 public:
  virtual ~ICameraController() = default;
  virtual Vector3 getCameraPosition() = 0;
  /// Vertical field of view.
  virtual float getCameraFov() { return 0.7853982f; }
  virtual float getCameraDepth() = 0;
  virtual void teleport(const Vector3& cameraPos) {}
  /// The owning actor's handle value.
  virtual std::uint32_t getControllerActorRef() = 0;
  /// Fills a query event (the game's camera limiter, for one).
  virtual void processQuery(Event* query) {}
  virtual void updateController(float dt) {}
  virtual bool isAlwaysActive() { return false; }
  virtual CameraModifierComponent* getCurrentModifier() { return nullptr; }
};

}  // namespace ORV
