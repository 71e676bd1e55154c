#pragma once
// Tav_AICrumblerStaticBehavior: a Crumbler that stands in place and watches
// the hero on its layer. Idle while he is away; alert (turning to face him)
// once he comes within alertRadius; it attacks when he steps into its attack
// box (in front of it, mirrored with it, scaled with the actor) and goes back
// to idle once he has stayed away for alertTime.
//
// Template stream after the behaviour name: idleAction, uturnAction,
// alertAction, attackAction (action template groups), alertRadius f32 (5),
// alertTime f32 (0.5), attackBox (group: MIN, MAX).

#include "engine/core/BoundingBox2.h"
#include "game/ai/enemies/Tav_AIGroundBaseBehavior.h"

namespace ORV {

class Tav_AICrumblerStaticBehavior_Template final : public Tav_AIGroundBaseBehavior_Template {
  ORV_DECLARE_CLASS(Tav_AICrumblerStaticBehavior_Template, Tav_AIGroundBaseBehavior_Template)
  ORV_DECLARE_CREATABLE(Tav_AICrumblerStaticBehavior_Template)

 public:
  Tav_AICrumblerStaticBehavior_Template() = default;
  ~Tav_AICrumblerStaticBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  AIAction_Template* m_idleAction = nullptr;
  AIAction_Template* m_uturnAction = nullptr;
  AIAction_Template* m_alertAction = nullptr;
  AIAction_Template* m_attackAction = nullptr;
  float m_alertRadius = 5.0f;
  /// Seconds the hero must stay away before the Crumbler idles again.
  float m_alertTime = 0.5f;
  /// Relative to the actor, in actor units before scaling.
  BoundingBox2 m_attackBox{{0.0f, 0.0f}, {0.0f, 0.0f}};
};

class Tav_AICrumblerStaticBehavior final : public Tav_AIGroundBaseBehavior {
  ORV_DECLARE_CLASS(Tav_AICrumblerStaticBehavior, Tav_AIGroundBaseBehavior)
  ORV_DECLARE_CREATABLE(Tav_AICrumblerStaticBehavior)

 public:
  void finishSetup() override;
  void activate() override;
  void update(float dt) override;
  void onActionDone() override;

  /// The attack box around the actor: scaled, ordered, mirrored when it is flipped.
  BoundingBox2 effectiveAttackBox() const;

  AIAction* getIdleAction() const { return m_idleAction; }
  AIAction* getUTurnAction() const { return m_uturnAction; }
  AIAction* getAlertAction() const { return m_alertAction; }
  AIAction* getAttackAction() const { return m_attackAction; }
  float getAlertTimer() const { return m_alertTimer; }

 private:
  const Tav_AICrumblerStaticBehavior_Template& tpl() const;
  void startAttack();
  void startAlert();
  void turnAround();

  AIAction* m_idleAction = nullptr;
  AIAction* m_uturnAction = nullptr;
  AIAction* m_alertAction = nullptr;
  AIAction* m_attackAction = nullptr;
  float m_alertTimer = 0.0f;
};

}  // namespace ORV
