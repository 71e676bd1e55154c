/*
 * Drives a flying bomb through fly-in, hover, fuse and explosion by switching between four actions
 * built from its template. A trigger event picks the target and starts the flight, while
 * activation without waiting goes straight to hover, or to the fuse when there is no hover action.
 * From then on onActionDone chains one action to the next, and update can cut that chain short
 * when the fuse time runs out or the detector reports a suitable actor. Shots come in through
 * onEvent and can also force the explosion. The blink and countdown clocks advanced by update
 * become animation inputs in writeAnimInputs, which also finds the animation lengths those clocks
 * depend on.
 */
#include "game/ai/enemies/Tav_AIShooterFlyingBombBehavior.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIBezierAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/ai/VirtualLinkComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/events/EventStim.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/events/Tav_DynamicFogEvents.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_AIShooterFlyingBombBehavior_Template::~Tav_AIShooterFlyingBombBehavior_Template() {
  // The template owns these four action templates; deleting a null one does nothing.
  delete m_flyInAction;
  delete m_hoverAction;
  delete m_fuseAction;
  delete m_explodeAction;
}

void Tav_AIShooterFlyingBombBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIShooterFlyingBombBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // The base fields come first, and the calls below follow the stream layout given in the header,
  // so the two must change together.
  TemplateAIBehavior::serializeFields(s, flags);
  const ClassFactoryMap* actions = aiActionTemplateFactory();
  serializeActionTemplateOfKind(s, "flyInAction", m_flyInAction, AIBezierAction_Template::kClassId,
                                "AIBezierAction_Template", flags);
  serializePolymorphicActionTemplate(s, "hoverAction", m_hoverAction, actions, flags);
  serializePolymorphicActionTemplate(s, "fuseAction", m_fuseAction, actions, flags);
  serializePolymorphicActionTemplate(s, "explodeAction", m_explodeAction, actions, flags);
  s.serializeNameId("fuseLoopAnim", m_fuseLoopAnim);
  s.serializeNameId("countdownAnim", m_countdownAnim);
  s.serializeF32("fuseTime", m_fuseTime);
  s.serializeI32("waitForTrigger", m_waitForTrigger);
  s.serializeF32("startScale", m_startScale);
  s.serializeU32("patchVariant", m_patchVariant);
  s.serializeI32("explodeAfterFlyIn", m_explodeAfterFlyIn);
  s.serializeVector2("offsetMin", m_offsetMin);
  s.serializeVector2("offsetMax", m_offsetMax);
}

AIBehavior* Tav_AIShooterFlyingBombBehavior_Template::createBehavior() const {
  return new Tav_AIShooterFlyingBombBehavior();
}

// ============================================================================
// [SECTION] behaviour
// ============================================================================

const Tav_AIShooterFlyingBombBehavior_Template& Tav_AIShooterFlyingBombBehavior::tpl() const {
  // Shared defaults stand in when the template is missing or of another class, so callers can use
  // the reference without a null check.
  static const Tav_AIShooterFlyingBombBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIShooterFlyingBombBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AIShooterFlyingBombBehavior::finishSetup() {
  const Tav_AIShooterFlyingBombBehavior_Template& t = tpl();
  // The cast leaves m_flyIn null for any other kind of action, and flyIn() then does nothing.
  m_flyIn = dynamic_cast<AIBezierAction*>(createActionFromTemplate(t.m_flyInAction));
  m_hover = createActionFromTemplate(t.m_hoverAction);
  m_fuse = createActionFromTemplate(t.m_fuseAction);
  m_explode = createActionFromTemplate(t.m_explodeAction);
  if (m_actor == nullptr) return;
  // Both events are registered for the AI component, not for this behaviour; onEvent handles them
  // here.
  m_actor->registerEventListener(EventTrigger::kClassId, m_aiComponent);
  m_actor->registerEventListener(HitStim::kClassId, m_aiComponent);
  m_detector = dynamic_cast<DetectorComponent*>(m_actor->findComponent(DetectorComponent::kClassId));
}

void Tav_AIShooterFlyingBombBehavior::onPostResourcesReady() {
  AIBehavior::onPostResourcesReady();
  if (m_animLight != nullptr) m_animLight->setPatchVariant(NameId(tpl().m_patchVariant));
}

void Tav_AIShooterFlyingBombBehavior::onDeactivated() {
  AIBehavior::onDeactivated();
  // Only a spawned actor that no checkpoint tracks goes on to be destroyed; the keep flag below
  // can still spare it.
  if (m_actor == nullptr || !m_actor->isSpawned() || m_actor->isCheckpointTracked()) return;
  const auto* ai = dynamic_cast<const Tav_AIComponent*>(m_aiComponent);
  if (ai != nullptr && ai->m_keepWhenDeactivated != 0) return;
  m_actor->requestDestroy();
}

void Tav_AIShooterFlyingBombBehavior::switchIfAny(AIAction* action) {
  if (action != nullptr) switchAction(action);
}

void Tav_AIShooterFlyingBombBehavior::startFuse() {
  // Both clocks restart together, because the blink rate is worked out from the elapsed fuse time.
  m_fuseElapsed = 0.0f;
  m_blinkTime = 0.0f;
  switchIfAny(m_fuse);
}

void Tav_AIShooterFlyingBombBehavior::activate() {
  m_hitCooldown = 0.0f;
  // No action is chosen here in this case; the bomb stays as it is until onTrigger starts the
  // flight.
  if (tpl().m_waitForTrigger != 0) return;
  if (m_hover != nullptr) {
    switchAction(m_hover);
  } else {
    startFuse();
  }
}

void Tav_AIShooterFlyingBombBehavior::deactivate() {
  // Leaving in mid-flight would otherwise keep the partly grown scale. The test runs before the
  // base call, while m_currentAction still names the action being interrupted.
  if (m_flyIn != nullptr && m_currentAction == m_flyIn && m_actor != nullptr) m_actor->setScale(m_savedScale);
  AIBehavior::deactivate();
  m_blinkInput = 0.0f;
  m_countdownInput = 0.0f;
  setAnimInputFloat(m_animated, kBlinkInput, 0.0f);
  setAnimInputFloat(m_animated, kCountdownInput, 0.0f);
}

void Tav_AIShooterFlyingBombBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* trigger = dynamic_cast<EventTrigger*>(event)) {
    onTrigger(*trigger);
  } else if (auto* stim = dynamic_cast<HitStim*>(event)) {
    onShot(*stim);
  }
}

void Tav_AIShooterFlyingBombBehavior::onTrigger(const EventTrigger& trigger) {
  // Only the activating edge of a trigger counts, and its sender must still resolve to an actor.
  if (!trigger.isActivated() || m_actor == nullptr) return;
  Actor* activator = resolveActorHandle(trigger.getSender());
  if (activator == nullptr) return;
  Tav_EventDynamicFogParamQuery query;
  query.setSender(m_actor->getHandle());
  // Colour 0 and distance 30 are what the query starts with; they are passed on to the bomb only
  // if something marks the query as answered.
  query.m_color = 0;
  query.m_distance = 30.0f;
  activator->onEvent(&query);
  if (query.m_answered != 0) {
    Tav_EventDynamicFogParamSet set;
    set.setSender(m_actor->getHandle());
    set.m_color = query.m_color;
    set.m_distance = query.m_distance;
    m_actor->onEvent(&set);
  }
  // The activator itself is the target unless it has a virtual link component, whose first child
  // then replaces it.
  m_target = activator->getHandle();
  if (const auto* link = dynamic_cast<const VirtualLinkComponent*>(
          activator->findComponent(VirtualLinkComponent::kClassId))) {
    // the actor the link holds; none when it holds nobody
    m_target = ObjectHandle(link->getChildren().empty() ? 0u : link->getChildren().front());
  }
  flyIn();
}

void Tav_AIShooterFlyingBombBehavior::flyIn() {
  if (m_flyIn == nullptr || m_actor == nullptr) return;
  const Tav_AIShooterFlyingBombBehavior_Template& t = tpl();
  const Vector3 p = m_actor->getPos();
  const Actor* target = resolveActorHandle(m_target);
  // With no resolvable target the curve starts and ends at the bomb's own position.
  const Vector3 q = target != nullptr ? target->getPos() : p;
  const float r1 = nextEngineRandomFloat();
  const float r2 = nextEngineRandomFloat();
  // One random offset, drawn per axis between the two template corners, bends both inner control
  // points the same way. From (0, 0) to (3, 0) with the default corners it is exactly (0, 0.5),
  // giving inner points (0.99, 0.5) and (1.98, 0.5).
  const Vector3 offset(t.m_offsetMin.x + (t.m_offsetMax.x - t.m_offsetMin.x) * r1,
                       t.m_offsetMin.y + (t.m_offsetMax.y - t.m_offsetMin.y) * r2, 0.0f);
  const Vector3 d = q - p;
  m_flyIn->setControlPoints(p, p + d * 0.33f + offset, p + d * 0.66f + offset, q);
  // The full scale must be saved before the start scale overwrites it: update grows toward it, and
  // onActionDone and deactivate restore it.
  m_savedScale = m_actor->getScale();
  m_actor->setScale(Vector2(t.m_startScale, t.m_startScale));
  switchAction(m_flyIn);
}

void Tav_AIShooterFlyingBombBehavior::onShot(const HitStim& stim) {
  if (m_actor == nullptr || m_aiComponent == nullptr) return;
  Actor* sender = resolveActorHandle(stim.getSender());
  if (sender == nullptr) return;
  if (!queryStimFactionHitBits(stim, static_cast<std::int32_t>(m_aiComponent->m_faction), nullptr)) return;
  // Once the explosion is running, further shots have no effect and get no reply.
  if (m_explode != nullptr && m_currentAction == m_explode) return;
  if (!m_actor->isActive() || !m_actor->isRunning()) return;
  // The cooldown guards only the damage. A hit that arrives during it still restarts the
  // countdown, plays the feedback effect and is reported to the sender.
  if (m_hitCooldown <= 0.0f) {
    m_aiComponent->receiveHitStim(stim, 1, 0);
    m_hitCooldown = kHitCooldown;
    // Health is read after the stim has been received, so the shot that brings it below 1 sets off
    // the explosion at once.
    if (m_aiComponent->m_health < 1 && m_explode != nullptr) switchAction(m_explode);
  }
  // The length is cached by writeAnimInputs, so it is 0 until that has found the animation.
  m_countdownTime = m_countdownLength;
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController)) {
    const ObjectHandle from = stim.getSender();
    const ObjectHandle self = m_actor->getHandle();
    const NameId feedback = stim.getFeedbackId();
    const NameId none;
    const std::uint32_t row = fx->playFeedbackFxBetweenActors(&from, &feedback, &self, &none);
    if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, stim.m_hitPosition);
  }
  EventHitSuccessful success;
  success.setSender(m_actor->getHandle());
  success.m_word0 = 0;
  success.m_word1 = 1;
  sender->onEvent(&success);
}

void Tav_AIShooterFlyingBombBehavior::update(float dt) {
  AIBehavior::update(dt);
  const Tav_AIShooterFlyingBombBehavior_Template& t = tpl();
  if (m_actor != nullptr && m_flyIn != nullptr && m_currentAction == m_flyIn) {
    // Growth is linear in flight progress and uses the saved x for both axes: from 0.2 to 1,
    // halfway gives 0.6. The exact saved scale, with its own y, returns when the flight ends.
    const float scale = t.m_startScale + m_flyIn->getProgress() * (m_savedScale.x - t.m_startScale);
    m_actor->setScale(Vector2(scale, scale));
  }
  // A fuse time of 0 skips this block, so time alone never sets the bomb off.
  if (m_fuse != nullptr && m_currentAction == m_fuse && t.m_fuseTime > 0.0f) {
    // The blink clock adds up a growing rate instead of multiplying elapsed time, which keeps the
    // phase continuous. With a 2 s fuse, the rate 1 s in is 1 + 10 * 1 / 2 = 6.
    m_fuseElapsed += dt;
    if (m_fuseElapsed < t.m_fuseTime) {
      // the blink speeds up from 1x to 11x over the fuse
      m_blinkTime += dt * (1.0f + 10.0f * m_fuseElapsed / t.m_fuseTime);
    } else {
      m_blinkTime = 0.0f;
      switchIfAny(m_explode);
    }
  }
  // The null test matters because m_hover and m_fuse may be null themselves and would then match
  // an empty current action. During the fly-in the detector is ignored.
  const bool watching =
      m_currentAction != nullptr && (m_currentAction == m_hover || m_currentAction == m_fuse);
  if (watching && m_detector != nullptr && m_aiComponent != nullptr) {
    const EngineArray<std::uint32_t>& detected = m_detector->getDetected();
    for (std::uint32_t i = 0; i < detected.size(); ++i) {
      const Actor* other = resolveActorHandle(ObjectHandle(detected[i]));
      if (other == nullptr) continue;
      if (queryFactionHitBits(lookupActorFaction(*other), static_cast<std::int32_t>(m_aiComponent->m_faction),
                              nullptr)) {
        switchIfAny(m_explode);
        // One match is enough; the rest of the list is not looked at.
        break;
      }
    }
  }
  // Clamping at 0 keeps the fmod in writeAnimInputs from seeing a negative time.
  m_countdownTime = std::max(0.0f, m_countdownTime - dt);
  m_hitCooldown = std::max(0.0f, m_hitCooldown - dt);
}

float Tav_AIShooterFlyingBombBehavior::animLength(NameId name) const {
  if (m_animLight == nullptr || !name.isValid()) return 0.0f;
  const SubAnimEntry* entry = m_animLight->getSubAnimSet().findSubAnim(name);
  if (entry == nullptr || entry->m_subAnim == nullptr) return 0.0f;
  return entry->m_subAnim->m_end - entry->m_subAnim->m_start;
}

void Tav_AIShooterFlyingBombBehavior::writeAnimInputs() {
  AIBehavior::writeAnimInputs();
  const Tav_AIShooterFlyingBombBehavior_Template& t = tpl();
  // A length of 0 doubles as "not found yet", so the lookup repeats on each write until the
  // animation is available.
  if (m_fuseLoopLength == 0.0f) m_fuseLoopLength = animLength(t.m_fuseLoopAnim);
  if (m_countdownLength == 0.0f) m_countdownLength = animLength(t.m_countdownAnim);
  const bool fusing = m_fuse != nullptr && m_currentAction == m_fuse;
  // Wraps the blink clock into one loop of the animation: a clock of 1.2 with a length of 0.5
  // leaves 0.2, which gives 0.4. Outside the fuse, or with no length, the input is 0.
  m_blinkInput =
      fusing && m_fuseLoopLength > 0.0f ? std::fmod(m_blinkTime, m_fuseLoopLength) / m_fuseLoopLength : 0.0f;
  // With a length of 0.5, a remaining time of 0.4 gives 1 - 0.8 = 0.2 and 0.1 gives 0.8. Both a
  // full and an expired countdown give 1, since fmod returns 0 for each.
  m_countdownInput = m_countdownLength > 0.0f
                         ? 1.0f - std::fmod(m_countdownTime, m_countdownLength) / m_countdownLength
                         : 0.0f;
  setAnimInputFloat(m_animated, kBlinkInput, m_blinkInput);
  setAnimInputFloat(m_animated, kCountdownInput, m_countdownInput);
}

void Tav_AIShooterFlyingBombBehavior::onActionDone() {
  if (m_actor == nullptr || m_currentAction == nullptr) return;
  // Only the ends of the fly-in and the hover lead on from here; the fuse is ended by update,
  // through its timer or the detector, or by a shot.
  if (m_currentAction == m_flyIn) {
    m_actor->setScale(m_savedScale);
    if (tpl().m_explodeAfterFlyIn != 0) {
      switchIfAny(m_explode);
    } else {
      switchIfAny(m_hover);
    }
  } else if (m_currentAction == m_hover) {
    startFuse();
  }
}

}  // namespace ORV
