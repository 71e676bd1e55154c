#pragma once
// RenderSimpleAnimComponent: announces each update of the actor's light
// animation to the actor with an EventAnimUpdated carrying the frame's dt,
// once the animation is ready (it is the only sender of that event). The pose
// placement flag, cleared by components that place the animation themselves,
// is kept for the drawing side; the light animation still poses and draws
// itself.
//
// Template stream: no fields.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"

namespace ORV {

class AnimLightComponent;

class RenderSimpleAnimComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(RenderSimpleAnimComponent_Template, 0x81832143u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(RenderSimpleAnimComponent_Template)

 public:
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
};

class RenderSimpleAnimComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(RenderSimpleAnimComponent, 0x1ab45c5du, ActorComponent)
  ORV_DECLARE_CREATABLE(RenderSimpleAnimComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  /// Nothing without a ready light animation; else sends EventAnimUpdated (dt) to the actor.
  void update(float dt) override;

  AnimLightComponent* getAnimLight() const { return m_animLight; }

  /// Set: the pose is placed at the actor's transform before it is updated.
  std::uint32_t m_posePlacement = 1;

 private:
  AnimLightComponent* m_animLight = nullptr;
};

}  // namespace ORV
