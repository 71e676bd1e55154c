#pragma once
// SpeedInputProviderComponent: measures how fast its actor moves and publishes
// the speed and its x, y and z parts every update as float inputs
// (EventSetFloatInput) to its own actor and, at once, to its linked children,
// so that an actor moved by a tween or a trajectory can blend its animation
// by speed without a physics component.
//
// Template stream: speedInput, speedXInput, speedYInput, speedZInput (NameIds;
// the invalid id sends nothing).

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector3.h"

namespace ORV {

class LinkComponent;

class SpeedInputProviderComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(SpeedInputProviderComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(SpeedInputProviderComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  NameId m_speedInput;
  NameId m_speedXInput;
  NameId m_speedYInput;
  NameId m_speedZInput;
};

class SpeedInputProviderComponent : public ActorComponent {
  ORV_DECLARE_CLASS(SpeedInputProviderComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(SpeedInputProviderComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Publishes the speed since the last update; an update of dt 0 publishes nothing.
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  /// Measures from the position at activation.
  void onActivated() override;

  float getSpeed() const { return m_speed; }

 private:
  void publish(NameId input, float value);

  LinkComponent* m_link = nullptr;
  Vector3 m_previousPosition{0.0f, 0.0f, 0.0f};
  float m_speed = 0.0f;
};

}  // namespace ORV
