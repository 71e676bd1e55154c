#pragma once
// The bases of the game's walking-enemy behaviours.
//
// Tav_AIGroundBaseBehavior: a behaviour that knows its actor's character
// physics. Tav_AIGroundBaseMovementBehavior adds five actions (idle, move,
// U-turn, bounce to layer, bounce): a Tav_EventBounceToLayer or a BounceStim
// reaching the actor starts the matching bounce at the next update (with a
// landing feedback on the ground it leaves), and the end of the U-turn turns
// the actor round. Concrete behaviours derive from it and start their first
// action themselves.
//
// The members accept only templates of their kind: idle an AIIdleAction
// template, move an AIMoveAction template, U-turn an AIUTurnAction template,
// bounce to layer an AIBezierAction template (set up from the event's shape
// values, flag and target); the bounce action may be any action (it plays as
// its template says). A member of another kind is dropped with a log line
// naming the file.
//
// Template stream after the behaviour name: idleAction, moveAction,
// uturnAction, bounceToLayerAction, bounceAction (action template groups),
// then six spare f32 (1.5, 2, 1.5, 3, 0.5, 0.1) kept so that cooked files
// read unchanged.

#include <cstdint>

#include "engine/ai/AIBehavior.h"

namespace ORV {

class AIBezierAction;
class StickToPolylinePhysComponent;

class Tav_AIGroundBaseBehavior_Template : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIGroundBaseBehavior_Template, TemplateAIBehavior)
};

class Tav_AIGroundBaseBehavior : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AIGroundBaseBehavior, AIBehavior)

 public:
  /// The actor's character physics.
  void finishSetup() override;

  StickToPolylinePhysComponent* getPhysComponent() const { return m_physComponent; }

 protected:
  StickToPolylinePhysComponent* m_physComponent = nullptr;
};

class Tav_AIGroundBaseMovementBehavior_Template : public Tav_AIGroundBaseBehavior_Template {
  ORV_DECLARE_CLASS(Tav_AIGroundBaseMovementBehavior_Template, Tav_AIGroundBaseBehavior_Template)

 public:
  Tav_AIGroundBaseMovementBehavior_Template() = default;
  ~Tav_AIGroundBaseMovementBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// Owned; null for none.
  AIAction_Template* m_idleAction = nullptr;
  AIAction_Template* m_moveAction = nullptr;
  AIAction_Template* m_uturnAction = nullptr;
  AIAction_Template* m_bounceToLayerAction = nullptr;
  AIAction_Template* m_bounceAction = nullptr;
  float m_tuning[6] = {1.5f, 2.0f, 1.5f, 3.0f, 0.5f, 0.1f};
};

class Tav_AIGroundBaseMovementBehavior : public Tav_AIGroundBaseBehavior {
  ORV_DECLARE_CLASS(Tav_AIGroundBaseMovementBehavior, Tav_AIGroundBaseBehavior)

 public:
  void finishSetup() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void activate() override {}
  void deactivate() override;
  void onActionDone() override;

  /// Tells the AI component, then plays the U-turn from its first frame (or turns at once without one).
  virtual void startUTurn();
  /// The actor turns round.
  virtual void onUTurnDone();
  virtual void onBounceToLayerDone() {}
  virtual void onBounceDone() {}
  virtual void onMoveDone() {}

  AIAction* getIdleAction() const { return m_idleAction; }
  AIAction* getMoveAction() const { return m_moveAction; }
  AIAction* getUTurnAction() const { return m_uturnAction; }
  AIAction* getBounceToLayerAction() const;
  AIAction* getBounceAction() const { return m_bounceAction; }
  bool isBounceToLayerPending() const { return m_bounceToLayerPending != 0; }
  bool isBouncePending() const { return m_bouncePending != 0; }

 protected:
  void playLandingFeedback();

  AIAction* m_idleAction = nullptr;
  AIAction* m_moveAction = nullptr;
  AIAction* m_uturnAction = nullptr;
  AIBezierAction* m_bounceToLayerAction = nullptr;
  AIAction* m_bounceAction = nullptr;
  std::uint32_t m_bounceToLayerPending = 0;
  std::uint32_t m_bouncePending = 0;
};

}  // namespace ORV
