#pragma once
// Three small actions that move an actor:
//
//  - Tav_AIBlowOffAction: pushes a flying actor along the direction it was
//    moving, turns the push straight up, and ends after its three times or
//    once the actor has not moved for its stuck time; the actor's angle
//    wobbles meanwhile.
//  - Tav_AIFlyIdleAction: keeps a flying actor hovering round its home (where
//    it was activated or teleported), pulled by a spring towards the home
//    plus a random offset drawn anew every second. It never ends.
//  - Tav_AIFollowBezierCurveAction: carries the actor along the curve of its
//    BezierCurveComponent at a speed that eases towards the template's, with
//    the physics off; at the end it hands the physics its speed along the
//    curve's end tangent.
//
// The first two steer by adding to the physics force each update: a spring
// or push term, a damping of the speed and a term that cancels the AI's
// gravity.
//
// Template streams after the action fields:
//  - blow-off (animation 0x266be9d1): pushStrength f32 (5), speedDamping f32
//    (10), two spare values f32 (1) and angle (0), wobbleFrequency f32 (1),
//    wobbleAngle angle (0), straightTime f32 (1), turnUpTime f32 (1), upTime
//    f32 (1), stuckTime f32 (1), stuckDistance f32 (0.00001);
//  - fly-idle (animation 0x53f2c1c6): springStrength f32 (2), speedDamping f32 (0.3);
//  - follow curve: curveSpeed f32 (1).

#include <cstdint>

#include "engine/ai/AIAction.h"
#include "engine/core/Vector2.h"

namespace ORV {

class BezierCurveComponent;
class PhysComponent;

class Tav_AIBlowOffAction_Template final : public AIAction_Template {
  ORV_DECLARE_CLASS(Tav_AIBlowOffAction_Template, AIAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIBlowOffAction_Template)

 public:
  Tav_AIBlowOffAction_Template();
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_pushStrength = 5.0f;
  float m_speedDamping = 10.0f;
  float m_spare = 1.0f;
  float m_spareAngle = 0.0f;
  float m_wobbleFrequency = 1.0f;
  float m_wobbleAngle = 0.0f;
  float m_straightTime = 1.0f;
  float m_turnUpTime = 1.0f;
  float m_upTime = 1.0f;
  float m_stuckTime = 1.0f;
  float m_stuckDistance = 0.00001f;
};

class Tav_AIBlowOffAction final : public AIAction {
  ORV_DECLARE_CLASS(Tav_AIBlowOffAction, AIAction)
  ORV_DECLARE_CREATABLE(Tav_AIBlowOffAction)

 public:
  void finishSetup() override;
  void activate() override;
  void update(float dt) override;

  /// The push direction at the elapsed time.
  Vector2 directionAt(float elapsed) const;

 private:
  const Tav_AIBlowOffAction_Template& blowOffTemplate() const;

  PhysComponent* m_phys = nullptr;
  Vector2 m_startDirection;
  float m_elapsed = 0.0f;
  float m_stuckElapsed = 0.0f;
  Vector2 m_previousPos;
};

class Tav_AIFlyIdleAction_Template final : public AIAction_Template {
  ORV_DECLARE_CLASS(Tav_AIFlyIdleAction_Template, AIAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIFlyIdleAction_Template)

 public:
  Tav_AIFlyIdleAction_Template();
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_springStrength = 2.0f;
  float m_speedDamping = 0.3f;
};

class Tav_AIFlyIdleAction final : public AIAction {
  ORV_DECLARE_CLASS(Tav_AIFlyIdleAction, AIAction)
  ORV_DECLARE_CREATABLE(Tav_AIFlyIdleAction)

 public:
  /// Seconds between two random offsets.
  static constexpr float kRerollPeriod = 2.0f;

  void finishSetup() override;
  void activate() override;
  void onTeleport() override;
  void update(float dt) override;

  Vector2 getHome() const { return m_home; }
  Vector2 getOffset() const { return m_offset; }

 private:
  PhysComponent* m_phys = nullptr;
  Vector2 m_home;
  Vector2 m_offset;
  float m_rerollTimer = kRerollPeriod;
};

class Tav_AIFollowBezierCurveAction_Template final : public AIAction_Template {
  ORV_DECLARE_CLASS(Tav_AIFollowBezierCurveAction_Template, AIAction_Template)
  ORV_DECLARE_CREATABLE(Tav_AIFollowBezierCurveAction_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_curveSpeed = 1.0f;
};

class Tav_AIFollowBezierCurveAction final : public AIAction {
  ORV_DECLARE_CLASS(Tav_AIFollowBezierCurveAction, AIAction)
  ORV_DECLARE_CREATABLE(Tav_AIFollowBezierCurveAction)

 public:
  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;

  float getSpeed() const { return m_speed; }
  float getDistance() const { return m_distance; }

 private:
  PhysComponent* m_phys = nullptr;
  BezierCurveComponent* m_curve = nullptr;
  float m_speed = 0.0f;
  float m_distance = 0.0f;
};

}  // namespace ORV
