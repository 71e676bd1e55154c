#pragma once
// Tav_SpikyPlatformAIComponent: lowers a platform with one tween instruction
// set ("down") when someone rides it and raises it with another ("up") once it
// is empty, never while a set still plays: riders who come and go meanwhile
// count only once it ends.
//
// Template stream: lowerSet, raiseSet (NameIds).

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"

namespace ORV {

class PolylineComponent;
class TweenComponent;

class Tav_SpikyPlatformAIComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_SpikyPlatformAIComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_SpikyPlatformAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  NameId m_lowerSet = NameId::fromCString("down");
  NameId m_raiseSet = NameId::fromCString("up");
};

class Tav_SpikyPlatformAIComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_SpikyPlatformAIComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_SpikyPlatformAIComponent)

 public:
  Tav_SpikyPlatformAIComponent() = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void validate(bool& ok) override { ok = true; }

  bool isRaised() const { return m_raised; }

 private:
  TweenComponent* m_tween = nullptr;
  PolylineComponent* m_polyline = nullptr;
  bool m_raised = true;
};

}  // namespace ORV
