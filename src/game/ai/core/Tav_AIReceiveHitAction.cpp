/*
 * Turns a received punch into a reaction: the hit data is stored first, and activation then works
 * out the side it came from, turns the actor, varies the play rate, pays the reward and mutes
 * external forces. The template holds the shared settings and owns the reward event, while each
 * action keeps its own copy of that event and the state of the current hit. setHitData must run
 * before activate, which reads the stored attacker and direction. The eject variant runs the same
 * activation, then takes over the actor's movement and integrates speed, position and angle on
 * each update until its time runs out.
 */
#include "game/ai/core/Tav_AIReceiveHitAction.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/actors/ActorServices.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/events/DisplayEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/spawn/SpawnPool.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_VellQueryEvents.h"

namespace ORV {

namespace {

constexpr NameId kInputHitLevel{0xccc9f456u};
constexpr NameId kInputHitType{0x1d3d5dbdu};
constexpr NameId kInputHitFromBehind{0x74170609u};
constexpr float kMinPlayRate = 0.1f;

/// The spawn pool keeps one loaded prototype of every enemy it spawns, in a world of its own: a
/// prototype is no enemy of the level, and counting its Vells would count each spawned enemy twice.
bool isInSpawnPoolWorld(const Actor& actor) {
  // With no pool, no pool world or no resolvable scene the answer is false, so such an actor still
  // counts as an enemy of the level.
  const SpawnPool* pool = SpawnPool::instance();
  if (pool == nullptr || pool->getWorldHandle().value() == 0) return false;
  const ObjectHandle sceneHandle = actor.getSceneHandle();
  if (!sceneHandle.isValid() || sceneHandle.value() == 0) return false;
  const Scene* scene = resolveHandleAs<Scene>(sceneHandle);
  const World* world = scene != nullptr ? scene->findWorld() : nullptr;
  return world != nullptr && world->getHandle() == pool->getWorldHandle();
}

// Brings an angle in radians into the range above -pi up to pi. For example 7.0 becomes about
// 0.717 through fmod alone, while 4.0 is above pi and becomes about -2.283.
float wrapAngle(float a) {
  constexpr float kPi = 3.14159265f;
  if (a > -kPi && a < kPi) return a;
  a = std::fmod(a, 6.2831855f);
  if (a > kPi) a -= 6.2831855f;
  if (a <= -kPi) a += 6.2831855f;
  return a;
}

}  // namespace

// ============================================================================
// [SECTION] base template
// ============================================================================

Tav_AIReceiveHitAction_Template::Tav_AIReceiveHitAction_Template() { m_animation = NameId(0x3298c6d8u); }

// The template owns its reward event. Actions send a clone that they delete themselves, so neither
// side frees the other's object.
Tav_AIReceiveHitAction_Template::~Tav_AIReceiveHitAction_Template() { delete m_rewardEvent; }

void Tav_AIReceiveHitAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIReceiveHitAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  // The event factory is passed because the reward can be of a derived event type; onEvent later
  // tests for the Vell type.
  serializeSpawnRewardEventPtr(s, "rewardEvent", m_rewardEvent, actorServices().eventFactory, flags);
  s.serializeF32("animSpeedRandom", m_animSpeedRandom);
  s.serializeI32("turnToAttacker", m_turnToAttacker);
  s.serializeI32("muteForces", m_muteForces);
}

AIAction* Tav_AIReceiveHitAction_Template::createAction() const { return new Tav_AIReceiveHitAction(); }

// ============================================================================
// [SECTION] base action
// ============================================================================

Tav_AIReceiveHitAction::~Tav_AIReceiveHitAction() { delete m_ownRewardEvent; }

// Gives null when there is no template or it is of another type. Callers take null as having no
// options set and skip their step.
const Tav_AIReceiveHitAction_Template* Tav_AIReceiveHitAction::getHitTemplate() const {
  return dynamic_cast<const Tav_AIReceiveHitAction_Template*>(m_template);
}

void Tav_AIReceiveHitAction::setHitData(const HitStim& stim) {
  const auto* punch = dynamic_cast<const PunchStim*>(&stim);
  if (punch == nullptr) return;
  // The explicit hitter takes precedence; the stim's sender is credited only when the hitter
  // handle is 0.
  m_attacker = punch->m_hitter.value() != 0 ? punch->m_hitter : punch->getSender();
  m_hitLevel = punch->m_level;
  m_hitDirection = punch->getDirection();
  if (punch->m_radialDirection != 0 && m_actor != nullptr) {
    // a radial punch hits away from where it struck: the reaction follows that way
    const Vector3 pos = m_actor->getPos();
    m_hitDirection = punch->getDirectionFor(Vector2(pos.x, pos.y));
  }
  m_hitType = punch->m_hitType;
  m_hitValue = punch->m_punchValue;
}

// The order matters: the side of the hit must be known before turnToAttacker reads it. Forces are
// muted last, after the current multiplier has been saved for deactivate, so the two calls must
// pair up; a second activate in between would save the muted 0.
void Tav_AIReceiveHitAction::activate() {
  AIAction::activate();
  if (m_actor != nullptr) {
    if (const Actor* attacker = resolveActorHandle(m_attacker)) {
      const bool attackerLeft = attacker->getPos().x < m_actor->getPos().x;
      // From behind means the attacker stands on the side the actor faces away from: on the left
      // of an unflipped actor, or not on the left of a flipped one. An equal x counts as not left.
      m_hitFromBehind = attackerLeft != m_actor->isFlipped() ? 1u : 0u;
    }
  }
  turnToAttacker();
  applyAnimSpeedRandom();
  givePlayerHitReward();
  const Tav_AIReceiveHitAction_Template* t = getHitTemplate();
  if (t != nullptr && t->m_muteForces != 0 && m_stickPhys != nullptr) {
    m_savedForceMultiplier = m_stickPhys->m_externalForceMultiplier;
    m_stickPhys->m_externalForceMultiplier = 0.0f;
  }
}

void Tav_AIReceiveHitAction::turnToAttacker() {
  const Tav_AIReceiveHitAction_Template* t = getHitTemplate();
  if (t == nullptr || m_actor == nullptr || t->m_turnToAttacker == 0 || m_hitFromBehind == 0) return;
  // m_hitFromBehind stays set after the flip, so writeAnimInputs still reports the side the hit
  // came from.
  m_actor->setFlipped(!m_actor->isFlipped());
}

// Scales the play rate by one random draw. With a setting of 0.2 and a draw of 0.5 the rate is
// 1.1; with -0.2 it is 0.9. A strongly negative setting could bring the rate to zero or below, so
// it is held at kMinPlayRate: -1 with a draw of 0.95 gives 0.05, raised to 0.1.
void Tav_AIReceiveHitAction::applyAnimSpeedRandom() {
  const Tav_AIReceiveHitAction_Template* t = getHitTemplate();
  if (t == nullptr || t->m_animSpeedRandom == 0.0f) return;
  const float s = t->m_animSpeedRandom;
  const float r = nextEngineRandomFloat();
  float rate = s > 0.0f ? 1.0f + s * r : 1.0f - std::fabs(s) * r;
  if (rate < kMinPlayRate) rate = kMinPlayRate;
  if (m_animLight != nullptr) m_animLight->setPlayRate(rate);
}

// Pays only when the attacker is the main player's actor and still resolves.
void Tav_AIReceiveHitAction::givePlayerHitReward() {
  const Tav_AIReceiveHitAction_Template* t = getHitTemplate();
  if (t == nullptr || t->m_rewardEvent == nullptr || m_actor == nullptr) return;
  const IMainPlayerSource* players = getMainPlayerSource();
  if (players == nullptr || m_attacker.value() == 0 || players->getMainPlayerActor() != m_attacker) return;
  if (resolveActorHandle(m_attacker) == nullptr) return;
  // Cloned on the first paid hit and reused afterwards. Placement and receiver are written into
  // the clone, which leaves the template's event unchanged for other actions sharing it.
  if (m_ownRewardEvent == nullptr) m_ownRewardEvent = cloneSpawnRewardEvent(t->m_rewardEvent);
  if (m_ownRewardEvent == nullptr) return;
  // The clone may still carry the placement of an earlier hit, so it is cleared before being
  // placed at the actor again.
  m_ownRewardEvent->resetPlacement();
  placeRewardEvent(*m_ownRewardEvent, *m_actor, 0.0f, 0.0f, 0.0f);
  m_ownRewardEvent->m_receiver = m_attacker;
  sendRewardToGameManager(*m_ownRewardEvent);
}

void Tav_AIReceiveHitAction::deactivate() {
  AIAction::deactivate();
  // Restores the normal rate even if no random rate was applied, so the next animation does not
  // inherit this one's speed.
  if (m_animLight != nullptr) m_animLight->setPlayRate(1.0f);
  const Tav_AIReceiveHitAction_Template* t = getHitTemplate();
  if (t != nullptr && t->m_muteForces != 0 && m_stickPhys != nullptr)
    m_stickPhys->m_externalForceMultiplier = m_savedForceMultiplier;
}

void Tav_AIReceiveHitAction::onEvent(Event* event) {
  AIAction::onEvent(event);
  if (auto* query = dynamic_cast<Tav_EventQueryVellCount*>(event)) {
    if (m_actor == nullptr || isInSpawnPoolWorld(*m_actor)) return;
    const Tav_AIReceiveHitAction_Template* t = getHitTemplate();
    // The cast also gives null for a missing reward, so only an existing Vell reward adds to the
    // query. The count is added rather than assigned, which keeps what others have already put in.
    if (t != nullptr && dynamic_cast<const Tav_EventSpawnRewardVell*>(t->m_rewardEvent) != nullptr)
      query->m_count += t->m_rewardEvent->m_count;
  }
}

void Tav_AIReceiveHitAction::writeAnimInputs() {
  setAnimInputU32(m_animated, kInputHitLevel, m_hitLevel);
  setAnimInputU32(m_animated, kInputHitType, static_cast<std::uint32_t>(m_hitType));
  setAnimInputU32(m_animated, kInputHitFromBehind, m_hitFromBehind);
}

// ============================================================================
// [SECTION] camera eject
// ============================================================================

void Tav_AIReceiveCameraEjectHitAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIReceiveCameraEjectHitAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIReceiveHitAction_Template::serializeFields(s, flags);
  s.serializeVector3("minSpeed", m_minSpeed);
  s.serializeVector3("maxSpeed", m_maxSpeed);
  s.serializeF32("minDepthSpeed", m_minDepthSpeed);
  s.serializeF32("depthDeceleration", m_depthDeceleration);
  s.serializeF32("gravityFactor", m_gravityFactor);
  s.serializeF32("duration", m_duration);
  s.serializeI32("depthDirection", m_depthDirection);
  s.serializeF32("spinSpeed", m_spinSpeed);
  s.serializeVector2("directionScale", m_directionScale);
  s.serializeF32("fadeDuration", m_fadeDuration);
  s.serializeF32("fadeStartTime", m_fadeStartTime);
}

AIAction* Tav_AIReceiveCameraEjectHitAction_Template::createAction() const {
  return new Tav_AIReceiveCameraEjectHitAction();
}

// Base activation comes first, so the turn, reward and force muting also apply here. The
// static_cast below relies on the action having been created from its own eject template.
void Tav_AIReceiveCameraEjectHitAction::activate() {
  Tav_AIReceiveHitAction::activate();
  const auto* t = static_cast<const Tav_AIReceiveCameraEjectHitAction_Template*>(m_template);
  if (m_actor == nullptr || t == nullptr) return;
  // the action moves the actor itself
  if (m_stickPhys != nullptr) m_stickPhys->setDisabled(true, true, true);
  if (ActorBindData* bind = m_actor->getBindData()) {
    bind->m_released = 1;
  } else {
    m_actor->getAttachedList().detachFromParent();
  }
  // Separate draws let each axis vary on its own between its limits. With the default limits,
  // draws of 0.25 give x = 1.25, y = 1.25 and depth = 16.25.
  const float r1 = nextEngineRandomFloat();
  const float r2 = nextEngineRandomFloat();
  const float r3 = nextEngineRandomFloat();
  float x = t->m_minSpeed.x + (t->m_maxSpeed.x - t->m_minSpeed.x) * r1;
  float y = t->m_minSpeed.y + (t->m_maxSpeed.y - t->m_minSpeed.y) * r2;
  float depth = t->m_minSpeed.z + (t->m_maxSpeed.z - t->m_minSpeed.z) * r3;
  // A zero scale means the hit decides the side: a punch directed left mirrors x and leaves y
  // alone. Any other scale replaces that rule, so (-1, 0) sends the actor along negative x with no
  // vertical speed, whatever the hit direction.
  if (t->m_directionScale.x == 0.0f && t->m_directionScale.y == 0.0f) {
    if (m_hitDirection.x < 0.0f) x = -x;
  } else {
    x *= t->m_directionScale.x;
    y *= t->m_directionScale.y;
  }
  if (t->m_depthDirection == 0) {
    // Only this case takes a fourth draw, to choose the sign. The other two force the sign through
    // fabs, whatever the sign of the configured speeds.
    if (nextEngineRandomFloat() <= 0.5f) depth = -depth;
  } else if (t->m_depthDirection < 1) {
    depth = -std::fabs(depth);
  } else {
    depth = std::fabs(depth);
  }
  m_planeSpeed = Vector2(x, y);
  m_depthSpeed = depth;
  m_timeLeft = t->m_duration;
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController)) {
    const std::uint32_t row = fx->playFxDefault(NameId::fromCString("Eject"));
    if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, m_actor->getPos());
  }
}

// Speeds are updated before the position, so each step already moves with the new speed.
void Tav_AIReceiveCameraEjectHitAction::update(float dt) {
  AIAction::update(dt);
  const auto* t = static_cast<const Tav_AIReceiveCameraEjectHitAction_Template*>(m_template);
  if (m_actor == nullptr || t == nullptr) return;
  if (m_depthSpeed > 0.0f) {
    // Depth speed slows toward zero but stops at the minimum, keeping its sign. With the defaults
    // and a step of 0.1, 16.25 drops to 14.25, while 7.5 would reach 5.5 and is held at 7. The
    // other branch mirrors this for negative speeds and also takes a speed of exactly 0.
    m_depthSpeed = std::fmax(m_depthSpeed - t->m_depthDeceleration * dt, t->m_minDepthSpeed);
  } else {
    m_depthSpeed = std::fmin(m_depthSpeed + t->m_depthDeceleration * dt, -t->m_minDepthSpeed);
  }
  if (m_aiComponent != nullptr) {
    m_planeSpeed.x += m_aiComponent->m_gravity.x * t->m_gravityFactor * dt;
    m_planeSpeed.y += m_aiComponent->m_gravity.y * t->m_gravityFactor * dt;
  }
  const Vector3 pos = m_actor->getPos();
  m_actor->setPos(
      Vector3(pos.x + m_planeSpeed.x * dt, pos.y + m_planeSpeed.y * dt, pos.z + m_depthSpeed * dt));
  // Wrapping keeps the angle bounded however long the spin lasts.
  m_actor->setAngle(wrapAngle(m_actor->getAngle() + t->m_spinSpeed * dt));
  const float before = t->m_duration - m_timeLeft;
  m_timeLeft -= dt;
  const float after = t->m_duration - m_timeLeft;
  // True only in the step that crosses the start time, so the fade is sent once. With a start of 4
  // and a step from 3.95 to 4.05 it fires; the next step begins past 4 and does not. The check
  // comes before reportDone, so a fade due in the final step is still sent.
  if (t->m_fadeStartTime > 0.0f && before < t->m_fadeStartTime && t->m_fadeStartTime <= after) {
    EventShow show;
    show.m_alpha = 0.0f;
    show.m_durationSec = t->m_fadeDuration;
    m_actor->onEvent(&show);
  }
  if (m_timeLeft <= 0.0f) reportDone();
}

}  // namespace ORV
