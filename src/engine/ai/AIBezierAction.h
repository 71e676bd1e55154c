#pragma once
// AIBezierAction: carries the actor along a cubic Bezier curve P0..P3, either
// in a given duration with an easing of the progress, or at a speed along the
// chord P0-P3. The physics of the actor is disabled while it runs. The points
// come from setControlPoints or from an EventSetupBezier sent to the actor.
// A curve whose ends meet (P0 = P3) has no chord: in speed mode the action
// puts the actor at P3 at once and ends. The progress is the eased curve
// parameter t.
//
// A bounce set-up (setupBounce) replaces the points at the next activation by
// a jump from where the actor stands to a landing point: the flag names the
// actor to land on (its position plus the target offset, at its depth; without
// such an actor the target is an offset from the jumper), the first two shape
// values lift P1 above the start and P2 above the landing point, and a third
// value above 0 is the speed along the chord for this jump (else the template's
// timing holds). The set-up is used once.
//
// Template stream after the action fields: orientToCurve i32 (0),
// keepEndSpeed i32 (0), speed f32 (1), duration f32 (0), easing u32 (0).

#include <cstdint>

#include "engine/ai/AIAction.h"
#include "engine/core/Vector3.h"

namespace ORV {

class PhysComponent;

class AIBezierAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS_WITH_ID(AIBezierAction_Template, 0x155f0c44u, AIAction_Template)
  ORV_DECLARE_CREATABLE(AIBezierAction_Template)

 public:
  AIBezierAction_Template();
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  std::int32_t m_orientToCurve = 0;
  std::int32_t m_keepEndSpeed = 0;
  float m_speed = 1.0f;
  float m_duration = 0.0f;
  /// 0: linear; 1..4: u^2..u^5; 5..8: 1 - (1 - u)^2..1 - (1 - u)^5; others stay at 0.
  std::uint32_t m_easing = 0;
};

/// The eased progress of u for an easing code (0 for an unknown code).
float bezierActionEase(std::uint32_t easing, float u);

class AIBezierAction : public AIAction {
  ORV_DECLARE_CLASS_WITH_ID(AIBezierAction, 0x4e6a12e8u, AIAction)
  ORV_DECLARE_CREATABLE(AIBezierAction)

 public:
  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void onEvent(Event* event) override;
  void writeAnimInputs() override;
  void update(float dt) override;

  /// Stores the points and puts the actor at P0.
  void setControlPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3);
  /// Stores a bounce for the next activation (see above).
  void setupBounce(std::uint32_t flag, const Vector2& target, float startHeight, float endHeight,
                   float speed);
  const Vector3& getControlPoint(std::uint32_t index) const { return m_points[index < 4 ? index : 3]; }
  bool isBouncePending() const { return m_bouncePending != 0; }

 private:
  /// The jump of a pending bounce set-up becomes the curve.
  void startBounce();

  float m_elapsed = 0.0f;
  Vector3 m_points[4] = {};
  std::uint32_t m_savedDisabled = 0;
  PhysComponent* m_phys = nullptr;
  std::uint32_t m_bouncePending = 0;
  std::uint32_t m_bounceFlag = 0;
  Vector2 m_bounceTarget{0.0f, 0.0f};
  float m_bounceValues[3] = {0.0f, 0.0f, 0.0f};
  /// The chord speed of the jump running now; 0: the template's timing.
  float m_bounceSpeed = 0.0f;
};

}  // namespace ORV
