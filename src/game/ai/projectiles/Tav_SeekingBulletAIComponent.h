#pragma once
// Tav_SeekingBulletAIComponent: a bullet that homes in on a target. It flies
// as the plain bullet but turns its heading towards the target (its position
// raised by an aim height) by at most maxTurnSpeed per second, faces its
// motion (its flip stays as at launch), and may look for the nearest target
// in a box in front of it every retargetPeriod seconds. EventSetTarget gives
// it a target and an aim height (the length of the event's offset); inside
// closeDistance it aims at the target itself from then on.
//
// Template stream after the bullet's fields: maxTurnSpeed angle (10 degrees),
// closeDistance f32 (0), autoRetarget i32 (0), retargetPeriod f32 (1),
// targetBox (group: MIN, MAX).

#include <cstdint>

#include "engine/core/BoundingBox2.h"
#include "game/ai/projectiles/Tav_BulletAIComponent.h"

namespace ORV {

class Tav_SeekingBulletAIComponent_Template : public Tav_BulletAIComponent_Template {
  ORV_DECLARE_CLASS(Tav_SeekingBulletAIComponent_Template, Tav_BulletAIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_SeekingBulletAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Radians per second.
  float m_maxTurnSpeed = 0.17453292f;
  float m_closeDistance = 0.0f;
  std::int32_t m_autoRetarget = 0;
  float m_retargetPeriod = 1.0f;
  BoundingBox2 m_targetBox{{0.0f, 0.0f}, {0.0f, 0.0f}};
};

class Tav_SeekingBulletAIComponent final : public Tav_BulletAIComponent {
  ORV_DECLARE_CLASS(Tav_SeekingBulletAIComponent, Tav_BulletAIComponent)
  ORV_DECLARE_CREATABLE(Tav_SeekingBulletAIComponent)

 public:
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;
  void steer(float dt) override;

  ObjectHandle getTarget() const { return m_target; }
  float getAimHeight() const { return m_aimHeight; }

 private:
  const Tav_SeekingBulletAIComponent_Template& seekingTemplate() const;
  /// The heading turned towards the target by at most the turn limit.
  Vector2 turnTowardsTarget(const Actor& target, float dt) const;
  void retarget(float dt);

  ObjectHandle m_target{0u};
  float m_aimHeight = 0.0f;
  float m_retargetTimeLeft = 0.0f;
};

}  // namespace ORV
