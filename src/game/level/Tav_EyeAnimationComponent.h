#pragma once
// Tav_EyeAnimationComponent: painted eyes that follow the hero. Every update it
// writes two inputs of its actor's animated component (left to right and up to
// down) from where the hero stands relative to the eyes' centre, easing the
// gaze towards its goal. A hero at another depth (more than 0.5 away) leaves
// the eyes where they are. An input the animation does not declare is not
// written.
//
// Template stream: smoothing f32 (0.5: the share of the remaining change per
// update), inputXName NameId ("Eye_LeftToRight"), inputYName NameId ("Eye_UpToDown"),
// gazeMin Vector2 (0, 0), gazeMax Vector2 (1, 1), targetOffset Vector2 (0, 0.5:
// added to the hero's position), eyeOffset Vector2 (0, 0: the eyes' centre in
// actor space, times the actor's scale), sensitivity f32 (0.1 gaze units per
// world unit).

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

class AnimatedComponent;

class Tav_EyeAnimationComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_EyeAnimationComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_EyeAnimationComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_smoothing = 0.5f;
  NameId m_inputXName = NameId::fromCString("Eye_LeftToRight");
  NameId m_inputYName = NameId::fromCString("Eye_UpToDown");
  Vector2 m_gazeMin{0.0f, 0.0f};
  Vector2 m_gazeMax{1.0f, 1.0f};
  Vector2 m_targetOffset{0.0f, 0.5f};
  Vector2 m_eyeOffset{0.0f, 0.0f};
  float m_sensitivity = 0.1f;
};

class Tav_EyeAnimationComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_EyeAnimationComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_EyeAnimationComponent)

 public:
  Tav_EyeAnimationComponent() = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onPostResourcesReady() override;
  void update(float dt) override;

  /// Where the gaze heads for a hero at hero, with eyes on an actor at pos,
  /// turned by angleRad and scaled by scale.
  static Vector2 gazeGoal(const Tav_EyeAnimationComponent_Template& data, const Vector3& pos, float angleRad,
                          Vector2 scale, const Vector3& hero);
  /// One step of the gaze towards a hero at hero (the update without the hero lookup).
  void gazeAt(const Vector3& hero);

  const Vector2& getGaze() const { return m_gaze; }
  std::int32_t getInputX() const { return m_inputX; }
  std::int32_t getInputY() const { return m_inputY; }

 private:
  const Tav_EyeAnimationComponent_Template& eyeTemplate() const;

  AnimatedComponent* m_animated = nullptr;
  Vector2 m_gaze{0.5f, 0.5f};
  std::int32_t m_inputX = -1;
  std::int32_t m_inputY = -1;
};

}  // namespace ORV
