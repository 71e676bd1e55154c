#pragma once
// RenderSimpleAnimComponent: takes over the drawing of its actor's light
// animation. The light animation keeps advancing and posing in its own update
// but leaves the actor's draw lists; this component stands in them instead,
// places the posed mesh on the actor every frame (unless a component that
// places the animation itself cleared the pose placement flag), forwards the
// draw calls and announces each update to its actor with EventAnimUpdated
// (it is the only sender of that event).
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
  /// With a light animation that draws in the world.
  bool needsDraw() const override;
  /// With a light animation that draws on a screen layer.
  bool needsDraw2D() const override;
  /// Finds the light animation and takes its place in the draw lists.
  void onOwnerLoaded(LoadMode mode) override;
  /// Nothing without a ready light animation; else places the pose (when
  /// asked) and sends EventAnimUpdated (dt) to the actor.
  void update(float dt) override;
  void draw() override;
  void draw2D() override;

  AnimLightComponent* getAnimLight() const { return m_animLight; }

  /// Set: the pose is placed at the actor's transform every update.
  std::uint32_t m_posePlacement = 1;

 private:
  AnimLightComponent* m_animLight = nullptr;
};

}  // namespace ORV
