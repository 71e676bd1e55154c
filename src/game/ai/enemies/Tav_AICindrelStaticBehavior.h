#pragma once
// Tav_AICindrelStaticBehavior: a Cindrel that stays in place. It recovers
// (first, when it has a recover action), idles for attackInterval seconds,
// attacks, recovers, idles ... Without detection it attacks on that rhythm
// (an EventActivate stops and restarts the rhythm); with detection it attacks
// what enters its box on the side it faces and turns round towards what
// comes from behind, and recovers (or turns) every attackInterval seconds
// while the box stays empty. A turn, or the end of the recovery, mirrors it.
// Animation markers switch its attack effect on (0x1d49ac62) and off
// (0x392a0783).
//
// With holdPhysics the character physics do not move the Cindrel while the
// behaviour runs.
//
// Template stream after the behaviour name: idleAction, turnAction,
// attackAction, recoverAction (action template groups), attackInterval f32
// (2), detectBox (group: MIN, MAX), useDetection i32 (0), holdPhysics i32 (0).

#include <cstdint>

#include "engine/core/BoundingBox2.h"
#include "game/ai/enemies/Tav_AIGroundBaseBehavior.h"

namespace ORV {

class Tav_AICindrelStaticBehavior_Template final : public Tav_AIGroundBaseBehavior_Template {
  ORV_DECLARE_CLASS(Tav_AICindrelStaticBehavior_Template, Tav_AIGroundBaseBehavior_Template)
  ORV_DECLARE_CREATABLE(Tav_AICindrelStaticBehavior_Template)

 public:
  Tav_AICindrelStaticBehavior_Template() = default;
  ~Tav_AICindrelStaticBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  AIAction_Template* m_idleAction = nullptr;
  AIAction_Template* m_turnAction = nullptr;
  AIAction_Template* m_attackAction = nullptr;
  AIAction_Template* m_recoverAction = nullptr;
  /// Seconds of idling between two attacks or turns.
  float m_attackInterval = 2.0f;
  /// Relative to the actor, mirrored with it.
  BoundingBox2 m_detectBox = BoundingBox2::empty();
  std::int32_t m_useDetection = 0;
  std::int32_t m_holdPhysics = 0;
};

class Tav_AICindrelStaticBehavior final : public Tav_AIGroundBaseBehavior {
  ORV_DECLARE_CLASS(Tav_AICindrelStaticBehavior, Tav_AIGroundBaseBehavior)
  ORV_DECLARE_CREATABLE(Tav_AICindrelStaticBehavior)

 public:
  /// Markers that start and stop the attack effect, and that effect.
  static constexpr NameId kFxStartMarker{0x1d49ac62u};
  static constexpr NameId kFxStopMarker{0x392a0783u};
  static constexpr NameId kAttackFx{0xa1de63d9u};

  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void onActionDone() override;

  AIAction* getIdleAction() const { return m_idleAction; }
  AIAction* getTurnAction() const { return m_turnAction; }
  AIAction* getAttackAction() const { return m_attackAction; }
  AIAction* getRecoverAction() const { return m_recoverAction; }
  float getCooldown() const { return m_cooldown; }
  bool isEnabled() const { return m_enabled != 0; }

 private:
  const Tav_AICindrelStaticBehavior_Template& tpl() const;
  void idleStep(float dt);
  void attack();
  void turn();
  void afterAttack();
  void backToIdle();
  void stopAttackFx();
  void setPhysicsHeld(bool held);

  AIAction* m_idleAction = nullptr;
  AIAction* m_turnAction = nullptr;
  AIAction* m_attackAction = nullptr;
  AIAction* m_recoverAction = nullptr;
  float m_cooldown = 0.0f;
  std::uint32_t m_fxRow = 0xFFFFFFFFu;
  std::uint32_t m_enabled = 1;
};

}  // namespace ORV
