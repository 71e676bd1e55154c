/*
 * Gives walking enemies a shared set of actions and turns events into switches between them. The
 * template loads and owns the action templates; finishSetup creates the behaviour's own actions
 * from them and registers for the bounce events it can answer. onEvent only marks a bounce as
 * pending, update starts it, and onActionDone matches the finished action to a virtual hook.
 * Overrides in derived behaviours need to call these versions to keep bounces and turns working.
 */
#include "game/ai/enemies/Tav_AIGroundBaseBehavior.h"

#include "engine/actors/Actor.h"
#include "engine/ai/AIBezierAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/ai/AIIdleAction.h"
#include "engine/ai/AIMoveAction.h"
#include "engine/ai/AIUTurnAction.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/events/BounceStim.h"
#include "game/events/Tav_EventBounceToLayer.h"
#include "game/events/Tav_GroundEnemyEvents.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

constexpr NameId kLandingFeedback{0xc5c211afu};

}  // namespace

// ============================================================================
// [SECTION] ground base
// ============================================================================

void Tav_AIGroundBaseBehavior::finishSetup() {
  // Stays null without an actor or when its component is of another kind, so code using the field
  // has to test it.
  m_physComponent =
      m_actor != nullptr
          ? dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent())
          : nullptr;
}

// ============================================================================
// [SECTION] movement template
// ============================================================================

Tav_AIGroundBaseMovementBehavior_Template::~Tav_AIGroundBaseMovementBehavior_Template() {
  delete m_idleAction;
  delete m_moveAction;
  delete m_uturnAction;
  delete m_bounceToLayerAction;
  delete m_bounceAction;
}

void Tav_AIGroundBaseMovementBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup("Tav_AIGroundBaseMovementBehavior_Template")) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIGroundBaseMovementBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // The class in between declares no fields, so the call goes straight to TemplateAIBehavior.
  TemplateAIBehavior::serializeFields(s, flags);
  serializeActionTemplateOfKind(s, "idleAction", m_idleAction, AIIdleAction_Template::kClassId,
                                "AIIdleAction_Template", flags);
  serializeActionTemplateOfKind(s, "moveAction", m_moveAction, AIMoveAction_Template::kClassId,
                                "AIMoveAction_Template", flags);
  serializeActionTemplateOfKind(s, "uturnAction", m_uturnAction, AIUTurnAction_Template::kClassId,
                                "AIUTurnAction_Template", flags);
  serializeActionTemplateOfKind(s, "bounceToLayerAction", m_bounceToLayerAction,
                                AIBezierAction_Template::kClassId, "AIBezierAction_Template", flags);
  serializePolymorphicActionTemplate(s, "bounceAction", m_bounceAction, aiActionTemplateFactory(), flags);
  const char* names[6] = {"tuning0", "tuning1", "tuning2", "tuning3", "tuning4", "tuning5"};
  for (int i = 0; i < 6; ++i) s.serializeF32(names[i], m_tuning[i]);
}

// ============================================================================
// [SECTION] movement behaviour
// ============================================================================

AIAction* Tav_AIGroundBaseMovementBehavior::getBounceToLayerAction() const { return m_bounceToLayerAction; }

void Tav_AIGroundBaseMovementBehavior::finishSetup() {
  const auto* t = dynamic_cast<const Tav_AIGroundBaseMovementBehavior_Template*>(m_template);
  // With a template of another kind the five actions stay null, and neither bounce event is
  // registered below.
  if (t != nullptr) {
    m_idleAction = createActionFromTemplate(t->m_idleAction);
    m_moveAction = createActionFromTemplate(t->m_moveAction);
    m_uturnAction = createActionFromTemplate(t->m_uturnAction);
    m_bounceToLayerAction = dynamic_cast<AIBezierAction*>(createActionFromTemplate(t->m_bounceToLayerAction));
    m_bounceAction = createActionFromTemplate(t->m_bounceAction);
  }
  Tav_AIGroundBaseBehavior::finishSetup();
  if (m_actor == nullptr || m_aiComponent == nullptr) return;
  if (m_bounceToLayerAction != nullptr)
    m_actor->registerEventListener(Tav_EventBounceToLayer::kClassId, m_aiComponent);
  if (m_bounceAction != nullptr) m_actor->registerEventListener(BounceStim::kClassId, m_aiComponent);
}

void Tav_AIGroundBaseMovementBehavior::deactivate() {
  AIBehavior::deactivate();
  // A bounce requested but not yet started is dropped here; otherwise it would start in the first
  // update after the next activation.
  m_bounceToLayerPending = 0;
  m_bouncePending = 0;
}

void Tav_AIGroundBaseMovementBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* bounce = dynamic_cast<Tav_EventBounceToLayer*>(event)) {
    if (m_bounceToLayerAction == nullptr) return;
    m_bounceToLayerPending = 1;
    // The values go to the action now, since update sees only the flag and no longer has the
    // event. A second event before that update sets the action up again, and one bounce starts for
    // both.
    m_bounceToLayerAction->setupBounce(bounce->m_flag, bounce->m_target, bounce->m_value2, bounce->m_value0,
                                       bounce->m_value1);
  } else if (dynamic_cast<BounceStim*>(event) != nullptr) {
    if (m_bounceAction != nullptr) m_bouncePending = 1;
  }
}

void Tav_AIGroundBaseMovementBehavior::update(float dt) {
  AIBehavior::update(dt);
  // Bounce to layer goes first. If both are pending, only its flag is cleared here, so the plain
  // bounce is switched to in the next update.
  if (m_bounceToLayerPending != 0) {
    m_bounceToLayerPending = 0;
    switchAction(m_bounceToLayerAction, 0);
  } else if (m_bouncePending != 0) {
    m_bouncePending = 0;
    switchAction(m_bounceAction, 1);
  } else {
    return;
  }
  playLandingFeedback();
}

void Tav_AIGroundBaseMovementBehavior::playLandingFeedback() {
  auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController);
  if (fx == nullptr || m_physComponent == nullptr || m_actor == nullptr) return;
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(ObjectHandle(m_physComponent->getPolylineHandle()), m_physComponent->getEdgeIndex(),
                      polyline, edge);
  // The material comes from the edge, so without one there is nothing to choose the effect by.
  if (polyline == nullptr || edge == nullptr) return;
  const GameMaterial_Template* material = Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
  const std::uint32_t row = fx->playFeedbackFxOnMaterial(kLandingFeedback, material);
  // The effect can only be moved to the actor's lowest point when playing it returned a row.
  if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, m_actor->getBottomPoint());
}

void Tav_AIGroundBaseMovementBehavior::onActionDone() {
  AIAction* current = m_currentAction;
  // This test must stay first: an action the template lacks is null too, so a null current action
  // would match a null m_uturnAction and flip the actor.
  if (current == nullptr) return;
  if (current == m_uturnAction) {
    onUTurnDone();
  } else if (current == m_bounceToLayerAction) {
    onBounceToLayerDone();
  } else if (current == m_bounceAction) {
    onBounceDone();
  } else if (current == m_moveAction) {
    onMoveDone();
  }
}

void Tav_AIGroundBaseMovementBehavior::startUTurn() {
  Tav_EventUturn uturn;
  if (m_aiComponent != nullptr) m_aiComponent->onEvent(&uturn);
  if (m_uturnAction == nullptr) {
    // The hook is called directly, so the flip goes through the same virtual function with or
    // without a turn action.
    onUTurnDone();
    return;
  }
  switchAction(m_uturnAction, 1);
  if (m_animLight != nullptr) m_animLight->restart();
}

void Tav_AIGroundBaseMovementBehavior::onUTurnDone() {
  // The flip comes at the end of the turn, so isFlipped gives the old facing while the turn plays.
  // Code that picks a walking direction must run after this.
  if (m_actor != nullptr) m_actor->setFlipped(!m_actor->isFlipped());
}

}  // namespace ORV
