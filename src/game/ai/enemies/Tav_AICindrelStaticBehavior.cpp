/*
 * Runs a stationary enemy as a small state machine whose state is the current action. The template
 * reads the settings and builds the behaviour, and finishSetup turns the action templates into
 * actions. While the idle action is current, update either counts down the shared cooldown or
 * looks for a target, then starts an attack, a turn or a recovery. Those actions run untouched by
 * update until onActionDone picks the next one, and the path back to idle refills the cooldown.
 * The attack effect runs beside this, switched by animation markers, and its row is kept so that
 * it can be stopped later.
 */
#include "game/ai/enemies/Tav_AICindrelStaticBehavior.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

Tav_AICindrelStaticBehavior_Template::~Tav_AICindrelStaticBehavior_Template() {
  delete m_idleAction;
  delete m_turnAction;
  delete m_attackAction;
  delete m_recoverAction;
}

void Tav_AICindrelStaticBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AICindrelStaticBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  const ClassFactoryMap* actions = aiActionTemplateFactory();
  serializePolymorphicActionTemplate(s, "idleAction", m_idleAction, actions, flags);
  serializePolymorphicActionTemplate(s, "turnAction", m_turnAction, actions, flags);
  serializePolymorphicActionTemplate(s, "attackAction", m_attackAction, actions, flags);
  serializePolymorphicActionTemplate(s, "recoverAction", m_recoverAction, actions, flags);
  s.serializeF32("attackInterval", m_attackInterval);
  serializeBoundingBox2(s, "detectBox", m_detectBox);
  s.serializeI32("useDetection", m_useDetection);
  s.serializeI32("holdPhysics", m_holdPhysics);
}

AIBehavior* Tav_AICindrelStaticBehavior_Template::createBehavior() const {
  return new Tav_AICindrelStaticBehavior();
}

// Falls back to one shared default template when m_template is null or of another type, so callers
// need no null check. The defaults hold no actions, no detection and an interval of 2 seconds.
const Tav_AICindrelStaticBehavior_Template& Tav_AICindrelStaticBehavior::tpl() const {
  static const Tav_AICindrelStaticBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AICindrelStaticBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AICindrelStaticBehavior::finishSetup() {
  Tav_AIGroundBaseBehavior::finishSetup();
  const Tav_AICindrelStaticBehavior_Template& t = tpl();
  m_idleAction = createActionFromTemplate(t.m_idleAction);
  m_turnAction = createActionFromTemplate(t.m_turnAction);
  m_attackAction = createActionFromTemplate(t.m_attackAction);
  m_recoverAction = createActionFromTemplate(t.m_recoverAction);
  if (m_actor != nullptr && m_aiComponent != nullptr) {
    // The AI component is registered as the listener, not this behaviour, so both pointers must be
    // set before any registration is made.
    m_actor->registerEventListener(AnimGameplayEvent::kClassId, m_aiComponent);
    m_actor->registerEventListener(EventActivate::kClassId, m_aiComponent);
  }
  m_enabled = 1;
}

void Tav_AICindrelStaticBehavior::setPhysicsHeld(bool held) {
  // held: the character physics keep the Cindrel where it stands
  if (m_physComponent == nullptr) return;
  // Releasing writes a scale of 1 and does not bring back an earlier value. Holding also clears
  // the speed, so that none is left over when the scale returns to 1.
  m_physComponent->m_speedScale = held ? Vector2(0.0f, 0.0f) : Vector2(1.0f, 1.0f);
  if (held) m_physComponent->setSpeed(Vector2());
}

void Tav_AICindrelStaticBehavior::activate() {
  if (tpl().m_holdPhysics != 0) setPhysicsHeld(true);
  // The recovery path leaves the cooldown alone because onActionDone fills it when the recovery
  // ends. Starting directly in idle has no such step, so it is filled here.
  if (m_recoverAction != nullptr) {
    switchAction(m_recoverAction, 0);
  } else {
    m_cooldown = tpl().m_attackInterval;
    switchAction(m_idleAction, 0);
  }
}

void Tav_AICindrelStaticBehavior::deactivate() {
  AIBehavior::deactivate();
  if (tpl().m_holdPhysics != 0) setPhysicsHeld(false);
  // Leaving in mid-attack can come before the stop marker, so the effect is ended here as well.
  stopAttackFx();
}

// The row is forgotten even when there is no effect controller, and a second call returns at once,
// so the stop marker and deactivate may both call this.
void Tav_AICindrelStaticBehavior::stopAttackFx() {
  if (m_fxRow == FXControllerComponent::kNoRow) return;
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController)) fx->stopFx(m_fxRow, false);
  m_fxRow = FXControllerComponent::kNoRow;
}

void Tav_AICindrelStaticBehavior::update(float dt) {
  AIBehavior::update(dt);
  // The null test matters: without it, a missing idle action would match a missing current action
  // and the idle step would run.
  if (m_idleAction != nullptr && m_currentAction == m_idleAction) idleStep(dt);
}

void Tav_AICindrelStaticBehavior::idleStep(float dt) {
  const Tav_AICindrelStaticBehavior_Template& t = tpl();
  if (m_actor == nullptr) return;
  if (t.m_useDetection != 0) {
    if (const Actor* target =
            findNearestTargetInBox(*m_actor, m_actor->isFlipped(), t.m_detectBox, nullptr)) {
      // While an animation transition runs, the decision is put off to a later update. The
      // cooldown stands still too, as it does whenever a target is in the box.
      if (m_animated != nullptr && m_animated->isTransitionRunning()) return;
      const Vector2 look = lookDirection(*m_actor);
      const Vector3 at = target->getPos();
      const Vector3 pos = m_actor->getPos();
      // The sign of the dot product tells front from behind. With look (1, 0), the actor at x 5
      // and the target at x 3, d is -2, so it turns; a target exactly level gives 0 and counts as
      // in front.
      const float d = look.x * (at.x - pos.x) + look.y * (at.y - pos.y);
      if (d >= 0.0f) {
        attack();
      } else if (m_turnAction != nullptr) {
        turn();
      }
      return;
    }
    // The exact comparison is sound because the countdown is clamped to 0. Counting and acting
    // fall in separate updates: with 0.01 left and a dt of 0.016 this update stores 0, and the
    // next one acts.
    if (m_cooldown == 0.0f) {
      if (m_recoverAction != nullptr) {
        switchAction(m_recoverAction, 0);
      } else {
        turn();
      }
    } else {
      m_cooldown = std::max(0.0f, m_cooldown - dt);
    }
    return;
  }
  // While disabled, the cooldown still runs down to 0 and waits there, so the attack can follow in
  // the first idle update after enabling. m_enabled is not consulted in the detection branch
  // above.
  if (m_cooldown == 0.0f && m_enabled != 0) {
    attack();
  } else {
    m_cooldown = std::max(0.0f, m_cooldown - dt);
  }
}

void Tav_AICindrelStaticBehavior::attack() {
  // Without an attack action the cycle goes on as if the attack had just ended.
  if (m_attackAction == nullptr) {
    afterAttack();
    return;
  }
  if (m_animated != nullptr) m_animated->restartCurrentNode();
  if (m_animLight != nullptr) m_animLight->restart();
  switchAction(m_attackAction, 1);
}

void Tav_AICindrelStaticBehavior::turn() {
  if (m_turnAction == nullptr) {
    backToIdle();
    return;
  }
  if (m_animLight != nullptr) m_animLight->restart();
  switchAction(m_turnAction, 1);
}

void Tav_AICindrelStaticBehavior::afterAttack() {
  if (m_recoverAction != nullptr) {
    switchAction(m_recoverAction, 0);
  } else {
    turn();
  }
}

void Tav_AICindrelStaticBehavior::backToIdle() {
  m_cooldown = tpl().m_attackInterval;
  // The mirroring waits until the turn action has finished. When turn() comes here for lack of a
  // turn action, the facing stays as it is.
  if (m_turnAction != nullptr && m_actor != nullptr) m_actor->setFlipped(!m_actor->isFlipped());
  switchAction(m_idleAction, 0);
}

void Tav_AICindrelStaticBehavior::onActionDone() {
  AIAction* done = m_currentAction;
  // Any of the action pointers may be null, so a null current action must not reach the
  // comparisons below, where it would match a missing one.
  if (done == nullptr) return;
  if (done == m_turnAction) {
    backToIdle();
  } else if (done == m_attackAction) {
    afterAttack();
  } else if (done == m_recoverAction) {
    m_cooldown = tpl().m_attackInterval;
    // The end of a recovery mirrors the actor whether or not there is a turn action, unlike
    // backToIdle.
    if (m_actor != nullptr) m_actor->setFlipped(!m_actor->isFlipped());
    switchAction(m_idleAction, 0);
  }
}

void Tav_AICindrelStaticBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController);
    if (marker->m_name == kFxStartMarker) {
      if (fx != nullptr) m_fxRow = fx->playFxDefault(kAttackFx);
    } else if (marker->m_name == kFxStopMarker) {
      stopAttackFx();
    }
  } else if (auto* activate = dynamic_cast<EventActivate*>(event)) {
    m_enabled = activate->m_activate != 0 ? 1u : 0u;
  }
}

}  // namespace ORV
