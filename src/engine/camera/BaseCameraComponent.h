#pragma once
// BaseCameraComponent: the base of every camera component, an actor component
// that is a camera controller. When its actor loads it registers with the
// camera director, and becomes the main controller at once (rates 1.0) when
// its template says so; its destructor unregisters it and pops it from the
// director's main-controller stack.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/camera/ICameraController.h"

namespace ORV {

class BaseCameraComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(BaseCameraComponent_Template, TemplateActorComponent)

 public:
  /// Start as main (i32), blend rate, blend smoothing rate.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  std::int32_t m_startAsMain = 0;
  /// Per-frame smoothing rates used when this controller becomes or stops being the main one.
  float m_blendRate = 0.05f;
  float m_blendSmoothingRate = 0.03f;
};

class BaseCameraComponent : public ActorComponent, public ICameraController {
  ORV_DECLARE_CLASS(BaseCameraComponent, ActorComponent)

 public:
  BaseCameraComponent() = default;
  ~BaseCameraComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;

  virtual float getFov() { return 0.7853982f; }
  virtual void teleportComponent(const Vector3& pos) {}
  virtual void onControllerHook() {}
  virtual std::uint32_t getActorRef();

  /// true: becomes the director's main controller with the template's rates; false: pops itself.
  void setAsMainController(bool isMain);

  // ICameraController
  std::uint32_t getControllerActorRef() override { return getActorRef(); }

 protected:
  const BaseCameraComponent_Template* cameraTemplate() const;
};

}  // namespace ORV
