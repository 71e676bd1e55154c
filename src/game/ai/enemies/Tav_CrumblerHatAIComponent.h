#pragma once
// Tav_CrumblerHatAIComponent: the AI of a Crumbler's hat once it has fallen
// off. It runs its hat behaviour and lies however the ground lies (its angle
// no longer follows the edges); in a fluid region (0x4b05aaa2) it switches to
// its fluid behaviour, when it has one, until that behaviour has swum for
// 0.2 s.
//
// The fluid behaviour is any behaviour that also offers Tav_IFluidBehavior
// (takes the region's polyline, counts its time); one that does not is never
// switched to, and neither is a missing one.
//
// Template stream after Tav_AIComponent's fields: hatBehavior, fluidBehavior
// (behaviour template groups).

#include "engine/core/ObjectHandle.h"
#include "game/ai/core/Tav_AIComponent.h"

namespace ORV {

/// What the hat needs of its fluid behaviour.
class Tav_IFluidBehavior {
 public:
  virtual ~Tav_IFluidBehavior() = default;
  /// The swim polyline the behaviour is in from now on.
  virtual void changeSwimPolyline(ObjectHandle polyline) = 0;
  /// Seconds it has run since it became current.
  virtual float getSwimTime() const = 0;
};

class Tav_CrumblerHatAIComponent_Template final : public Tav_AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_CrumblerHatAIComponent_Template, Tav_AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_CrumblerHatAIComponent_Template)

 public:
  Tav_CrumblerHatAIComponent_Template() = default;
  ~Tav_CrumblerHatAIComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Owned; null for none.
  TemplateAIBehavior* m_hatBehavior = nullptr;
  TemplateAIBehavior* m_fluidBehavior = nullptr;
};

class Tav_CrumblerHatAIComponent final : public Tav_AIComponent {
  ORV_DECLARE_CLASS(Tav_CrumblerHatAIComponent, Tav_AIComponent)
  ORV_DECLARE_CREATABLE(Tav_CrumblerHatAIComponent)

 public:
  /// Seconds the fluid behaviour runs before the hat behaviour comes back.
  static constexpr float kFluidTime = 0.2f;

  void onOwnerLoaded(LoadMode mode) override;
  void update(float dt) override;
  void validate(bool& ok) override { ok = true; }

  AIBehavior* getHatBehavior() const { return m_hatBehavior; }
  AIBehavior* getFluidBehavior() const { return m_fluidBehavior; }

 private:
  AIBehavior* m_hatBehavior = nullptr;
  AIBehavior* m_fluidBehavior = nullptr;
  StickToPolylinePhysComponent* m_physComponent = nullptr;
};

}  // namespace ORV
