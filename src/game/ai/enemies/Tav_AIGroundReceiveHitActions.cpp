/*
 * Plays an enemy's reaction to a hit by pushing its physics and bending its gravity until the
 * reaction is over. activate saves the physics values it changes, applies the impulse through a
 * virtual applyHitImpulse and loads the float and ramp timers. update then watches for the
 * landing, moves gravity from zero back up through those timers, and calls reportDone at the end.
 * deactivate puts the saved values back, so it has to follow each activate. One family keeps a
 * simple floating flag, the other steps through named phases that the animation also reads.
 */
#include "game/ai/enemies/Tav_AIGroundReceiveHitActions.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"
#include "game/ai/core/Tav_AIUtils.h"

namespace ORV {

namespace {

constexpr NameId kInputFallFlag{0x3f2070ceu};
constexpr NameId kInputEarthquakeApplied{0x3da90872u};
constexpr NameId kInputPhase{0x8890b077u};
constexpr NameId kInputFloatTime{0xb04c320bu};
/// An In-air reaction that has not landed 3 s after its fall began lands anyway, and ends 4 s later.
constexpr float kFallPhaseLimit = 3.0f;
constexpr float kLandingPhaseLimit = 4.0f;

// Stops at exactly 0 instead of going below, so callers can test for > 0: 0.05 left with a dt of
// 0.1 gives 0, not -0.05.
float countDown(float timer, float dt) { return timer - dt > 0.0f ? timer - dt : 0.0f; }

template <class T>
void serializeGroup(T& object, CSerializerObject& s, std::uint32_t flags) {
  // The group name comes from the static type T, so each class calls this from its own serialize
  // to get its own name.
  if (!s.openGroup(T::kClassName)) return;
  object.serializeFields(s, flags);
  s.closeGroup();
}

}  // namespace

// ============================================================================
// [SECTION] ground base
// ============================================================================

void Tav_AIGroundReceiveHitAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  serializeGroup(*this, s, flags);
}

void Tav_AIGroundReceiveHitAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIReceiveHitAction_Template::serializeFields(s, flags);
  s.serializeF32("unstickFactor", m_unstickFactor);
}

AIAction* Tav_AIGroundReceiveHitAction_Template::createAction() const {
  return new Tav_AIGroundReceiveHitAction();
}

bool Tav_AIGroundReceiveHitAction::isOnEdge() const {
  // Without a physics component the actor counts as airborne.
  return m_stickPhys != nullptr && m_stickPhys->isStuck();
}

void Tav_AIGroundReceiveHitAction::addImpulse(Vector2 impulse) {
  // Adds to the pending force instead of replacing it, so the hit, random and push impulses of one
  // activation sum up.
  if (m_stickPhys != nullptr) m_stickPhys->setForce(m_stickPhys->getForce() + impulse);
}

float Tav_AIGroundReceiveHitAction::getGravity() const {
  return m_stickPhys != nullptr ? m_stickPhys->getGravityMultiplier() : 1.0f;
}

void Tav_AIGroundReceiveHitAction::setGravity(float multiplier) {
  if (m_stickPhys != nullptr) m_stickPhys->setGravityMultiplier(multiplier);
}

void Tav_AIGroundReceiveHitAction::activate() {
  Tav_AIReceiveHitAction::activate();
  m_justLanded = 0;
  const auto* t = dynamic_cast<const Tav_AIGroundReceiveHitAction_Template*>(m_template);
  if (m_stickPhys != nullptr) {
    // Saved before it is overwritten, for deactivate to restore. A template of another kind leaves
    // the scale as it was.
    m_savedUnstickFactor = m_stickPhys->m_unstickForceScale;
    if (t != nullptr) m_stickPhys->m_unstickForceScale = t->m_unstickFactor;
  }
  // Taken from the present state, so a hit received on the ground does not count as a landing in
  // the first update.
  m_wasAirborne = isOnEdge() ? 0u : 1u;
}

void Tav_AIGroundReceiveHitAction::deactivate() {
  Tav_AIReceiveHitAction::deactivate();
  // Relies on activate having filled the saved value; without it an old factor would be written to
  // the physics.
  if (m_stickPhys != nullptr) m_stickPhys->m_unstickForceScale = m_savedUnstickFactor;
}

void Tav_AIGroundReceiveHitAction::updateLanding() {
  const bool onEdge = isOnEdge();
  // Set for a single call, the one that first finds the actor on an edge after being airborne.
  // Airborne then on edge gives 1, and the next call gives 0. Call it once per update, or the
  // landing is lost before it is read.
  m_justLanded = m_wasAirborne != 0 && onEdge ? 1u : 0u;
  m_wasAirborne = onEdge ? 0u : 1u;
}

// ============================================================================
// [SECTION] Normal
// ============================================================================

void Tav_AIGround_ReceiveNormalHitAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  serializeGroup(*this, s, flags);
}

void Tav_AIGround_ReceiveNormalHitAction_Template::serializeFields(CSerializerObject& s,
                                                                   std::uint32_t flags) {
  Tav_AIGroundReceiveHitAction_Template::serializeFields(s, flags);
  s.serializeF32("hitFriction", m_hitFriction);
  s.serializeF32("airGravity", m_airGravity);
  s.serializeF32("hitImpulse", m_hitImpulse);
  s.serializeF32("upImpulse", m_upImpulse);
  s.serializeF32("randomImpulse", m_randomImpulse);
  // In memory the angle is in radians, as applyRandomImpulse adds it to the result of atan2.
  s.serializeAngle("randomAngle", m_randomAngle);
  s.serializeF32("reserved7", m_reserved7);
  s.serializeF32("floatTime", m_floatTime);
  s.serializeF32("gravityRampTime", m_gravityRampTime);
  s.serializeF32("attackerPush", m_attackerPush);
  s.serializeI32("blocksHits", m_blocksHits);
  s.serializeF32("reserved12", m_reserved12);
  s.serializeF32("reserved13", m_reserved13);
  s.serializeF32("fallAnimSpeed", m_fallAnimSpeed);
  s.serializeF32("riseGravity", m_riseGravity);
  s.serializeF32("riseHeight", m_riseHeight);
  s.serializeF32("reserved17", m_reserved17);
  s.serializeI32("endOnHitTimer", m_endOnHitTimer);
  s.serializeI32("floatAtOnce", m_floatAtOnce);
  s.serializeI32("impulseAlongGround", m_impulseAlongGround);
}

AIAction* Tav_AIGround_ReceiveNormalHitAction_Template::createAction() const {
  return new Tav_AIGround_ReceiveNormalHitAction();
}

const Tav_AIGround_ReceiveNormalHitAction_Template& Tav_AIGround_ReceiveNormalHitAction::normal() const {
  // The cast is unchecked and the template must not be null: this action may only be paired with a
  // Normal template or one derived from it.
  return *static_cast<const Tav_AIGround_ReceiveNormalHitAction_Template*>(m_template);
}

void Tav_AIGround_ReceiveNormalHitAction::finishSetup() {
  Tav_AIGroundReceiveHitAction::finishSetup();
  // Null when the owner is another kind of behaviour; update then takes the hit timer as 0.
  m_receiveHitBehavior = dynamic_cast<Tav_AIReceiveHitBehavior*>(m_behavior);
  if (m_actor != nullptr && m_aiComponent != nullptr) {
    m_actor->registerEventListener(EventStimNotify::kClassId, m_aiComponent);
    m_actor->registerEventListener(EventQueryBlocksHits::kClassId, m_aiComponent);
  }
}

void Tav_AIGround_ReceiveNormalHitAction::activate() {
  Tav_AIGroundReceiveHitAction::activate();
  const Tav_AIGround_ReceiveNormalHitAction_Template& t = normal();
  if (m_stickPhys != nullptr) {
    // Both values are saved before the changes below, so deactivate can put them back.
    m_savedFriction = m_stickPhys->m_frictionScale;
    m_savedGravity = m_stickPhys->getGravityMultiplier();
    m_stickPhys->m_frictionScale = t.m_hitFriction;
    if (!isOnEdge()) setGravity(t.m_airGravity);
    // Speed from before the hit is dropped, so the impulses that follow start from rest.
    m_stickPhys->setSpeed(Vector2());
  }
  // With floatAtOnce the float and ramp start with the hit; otherwise they wait until update sees
  // the enemy start to fall.
  m_floating = t.m_floatAtOnce != 0 ? 1u : 0u;
  m_fallProgress = 0.0f;
  m_firstUpdate = 1;
  applyHitImpulse();
  // The hit value serves as the radius of this push, so it must not be 0 before the division. Only
  // an enemy on the ground is pushed.
  if (t.m_attackerPush > 0.0f && m_hitValue != 0.0f && isOnEdge() && m_actor != nullptr) {
    if (const Actor* attacker = resolveActorHandle(m_attacker)) {
      const Vector3 a = attacker->getPos();
      const Vector3 p = m_actor->getPos();
      const float d = std::sqrt((a.x - p.x) * (a.x - p.x) + (a.y - p.y) * (a.y - p.y));
      // The push fades evenly with distance in x and y. With a hit value of 4, a distance of 1 and
      // an attackerPush of 8 it is 0.75 * 8 = 6; at a distance of 4 or more there is none.
      if (d < m_hitValue) addImpulse(m_hitDirection * ((1.0f - d / m_hitValue) * t.m_attackerPush));
    }
  }
  m_floatTimer = 0.0f;
  m_rampTimer = 0.0f;
  if (t.m_floatTime > 0.0f || t.m_gravityRampTime > 0.0f) {
    m_floatTimer = t.m_floatTime;
    m_rampTimer = t.m_gravityRampTime;
    // Gravity goes to zero right away instead of at the first update, so the float has no frame of
    // falling before it.
    if (m_floating != 0 && t.m_floatTime > 0.0f) setGravity(0.0f);
  }
  // update measures the height risen from here.
  m_startHeight = m_actor != nullptr ? m_actor->getPos().y : 0.0f;
}

void Tav_AIGround_ReceiveNormalHitAction::applyHitImpulse() {
  const Tav_AIGround_ReceiveNormalHitAction_Template& t = normal();
  Vector2 up;
  const PolyLineEdge* edge = m_stickPhys != nullptr ? m_stickPhys->getCurrentEdge() : nullptr;
  if (t.m_impulseAlongGround != 0 && edge != nullptr) {
    // The edge direction turned a quarter left, which is the normal of the slope: (1, 0) gives (0,
    // 1). Off the ground, or without impulseAlongGround, up is the opposite of gravity.
    up = Vector2(-edge->m_direction.y, edge->m_direction.x);
  } else if (m_aiComponent != nullptr) {
    up = Vector2(-m_aiComponent->m_gravityDir.x, -m_aiComponent->m_gravityDir.y);
  }
  addImpulse(m_hitDirection * t.m_hitImpulse + up * t.m_upImpulse);
  // With a zero randomImpulse no random number is drawn, so the engine's sequence does not move
  // on.
  if (t.m_randomImpulse != 0.0f) applyRandomImpulse();
}

void Tav_AIGround_ReceiveNormalHitAction::applyRandomImpulse() {
  const Tav_AIGround_ReceiveNormalHitAction_Template& t = normal();
  const PolyLineEdge* edge = m_stickPhys != nullptr ? m_stickPhys->getCurrentEdge() : nullptr;
  const Vector2 base = edge != nullptr ? Vector2(-edge->m_direction.y, edge->m_direction.x) : m_hitDirection;
  const float r = nextEngineRandomFloat();
  // Maps r from 0..1 to -1..1 and spreads the direction evenly to both sides of the base. With r =
  // 0.75 and a randomAngle of 0.4 the direction turns by +0.2.
  const float angle = std::atan2(base.y, base.x) + (2.0f * r - 1.0f) * t.m_randomAngle;
  addImpulse(Vector2(std::cos(angle), std::sin(angle)) * t.m_randomImpulse);
  // the activation has turned the enemy toward its attacker already: turning
  // again here would leave it facing away
}

void Tav_AIGround_ReceiveNormalHitAction::update(float dt) {
  const Tav_AIGround_ReceiveNormalHitAction_Template& t = normal();
  AIAction::update(dt);
  updateLanding();
  if (m_justLanded != 0) setGravity(m_savedGravity);
  // The first update never ends the reaction, even if the animation reports finished or the hit
  // timer is 0 already.
  if (m_firstUpdate == 0) {
    const float hitTimer = m_receiveHitBehavior != nullptr ? m_receiveHitBehavior->getHitTimer() : 0.0f;
    // With endOnHitTimer only the timer counts. Otherwise the animation's end is enough, or a
    // landing with the timer at 0. m_justLanded lasts one update, so a landing while the timer
    // still runs does not end the reaction later; the animation's end then has to.
    const bool over = t.m_endOnHitTimer != 0
                          ? hitTimer == 0.0f
                          : isAnimationFinished() || (hitTimer == 0.0f && m_justLanded != 0);
    if (over) {
      reportDone();
      return;
    }
  }
  const Vector2 speed = m_stickPhys != nullptr ? m_stickPhys->getSpeed() : Vector2();
  const Vector2 down = m_aiComponent != nullptr ? m_aiComponent->m_gravityDir : Vector2(0.0f, -1.0f);
  // The speed along gravity, positive when falling: a speed of (3, -2) with down (0, -1) gives 2.
  const float fallSpeed = speed.x * down.x + speed.y * down.y;
  if (m_floating != 0) {
    if (m_floatTimer > 0.0f) {
      m_floatTimer = countDown(m_floatTimer, dt);
      setGravity(0.0f);
    } else if (m_rampTimer > 0.0f) {
      m_rampTimer = countDown(m_rampTimer, dt);
      // Gravity climbs by 1 over the ramp and ends at the saved value. With a saved gravity of 1,
      // a ramp time of 0.5 and 0.25 left it is 1 - 0.5 = 0.5. The ramp time cannot be 0 here,
      // since the timer was loaded from it.
      setGravity(m_rampTimer > 0.0f ? m_savedGravity - m_rampTimer / t.m_gravityRampTime : m_savedGravity);
    } else {
      setGravity(m_savedGravity);
    }
  } else if (fallSpeed <= 0.0f || isOnEdge()) {
    float extra = 0.0f;
    if (t.m_riseHeight > 0.0f && m_actor != nullptr)
      extra = t.m_riseGravity * (1.0f - (m_actor->getPos().y - m_startHeight) / t.m_riseHeight);
    setGravity(m_savedGravity + extra);
  } else {
    // the enemy starts to fall: float, then the ramp
    m_floating = 1;
    // The timers were loaded in activate and begin to count in the next update.
    if (t.m_floatTime != 0.0f || t.m_gravityRampTime != 0.0f) setGravity(0.0f);
  }
  if (t.m_fallAnimSpeed != 0.0f) {
    // Equals 0.5 plus fallSpeed / fallAnimSpeed, held to 0..1. With a fallAnimSpeed of 10, rising
    // at 5 gives 0, the top of the arc 0.5 and falling at 5 gives 1.
    const float value = (0.5f * t.m_fallAnimSpeed + fallSpeed) / t.m_fallAnimSpeed;
    m_fallProgress = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  }
  m_firstUpdate = 0;
}

void Tav_AIGround_ReceiveNormalHitAction::onEvent(Event* event) {
  Tav_AIGroundReceiveHitAction::onEvent(event);
  if (auto* query = dynamic_cast<EventQueryBlocksHits*>(event))
    query->m_blocks = static_cast<std::uint32_t>(normal().m_blocksHits);
}

void Tav_AIGround_ReceiveNormalHitAction::writeAnimInputs() {
  Tav_AIGroundReceiveHitAction::writeAnimInputs();
  setAnimInputFloat(m_animated, kInputFallFlag, 0.0f);
  // the playing fall animations follow how far the fall has gone
  if (m_animated != nullptr && normal().m_fallAnimSpeed != 0.0f)
    m_animated->setSubAnimParameter(m_fallProgress);
}

void Tav_AIGround_ReceiveNormalHitAction::deactivate() {
  Tav_AIGroundReceiveHitAction::deactivate();
  m_floatTimer = 0.0f;
  m_rampTimer = 0.0f;
  if (m_stickPhys != nullptr) {
    m_stickPhys->m_frictionScale = m_savedFriction;
    // The reaction can be cut short in mid-float, and without this the actor would keep its zero
    // gravity.
    setGravity(m_savedGravity);
  }
}

// ---- Earthquake --------------------------------------------------------------------------------

void Tav_AIGround_ReceiveEarthquakeHitAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  serializeGroup(*this, s, flags);
}

void Tav_AIGround_ReceiveEarthquakeHitAction_Template::serializeFields(CSerializerObject& s,
                                                                       std::uint32_t flags) {
  Tav_AIGround_ReceiveNormalHitAction_Template::serializeFields(s, flags);
  s.serializeF32("groundHitChance", m_groundHitChance);
}

AIAction* Tav_AIGround_ReceiveEarthquakeHitAction_Template::createAction() const {
  return new Tav_AIGround_ReceiveEarthquakeHitAction();
}

void Tav_AIGround_ReceiveEarthquakeHitAction::applyHitImpulse() {
  // The cast needs an Earthquake template, which createAction's own class supplies.
  const auto& t = static_cast<const Tav_AIGround_ReceiveEarthquakeHitAction_Template&>(normal());
  if (isOnEdge()) {
    const float r = nextEngineRandomFloat();
    // On the ground the hit lifts the enemy only by chance: with a groundHitChance of 0.25 an r of
    // 0.2 applies it and 0.3 does not. An airborne enemy is always hit.
    m_hitApplied = r < t.m_groundHitChance ? 1u : 0u;
  } else {
    m_hitApplied = 1;
  }
  // Skipping this drops the hit, up and random impulses together; the rest of activate, with the
  // attacker's push, still runs.
  if (m_hitApplied != 0) Tav_AIGround_ReceiveNormalHitAction::applyHitImpulse();
}

void Tav_AIGround_ReceiveEarthquakeHitAction::writeAnimInputs() {
  Tav_AIGround_ReceiveNormalHitAction::writeAnimInputs();
  setAnimInputU32(m_animated, kInputEarthquakeApplied, m_hitApplied);
}

// ============================================================================
// [SECTION] In-air and Upper
// ============================================================================

void Tav_AIGroundPhasedHitAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIGroundReceiveHitAction_Template::serializeFields(s, flags);
  s.serializeF32("hitGravity", m_hitGravity);
  // The In-air and Upper reactions share this field, and impulseName() supplies the name it is
  // stored under.
  s.serializeF32(impulseName(), m_impulse);
  s.serializeF32("floatTime", m_floatTime);
  s.serializeF32("gravityRampTime", m_gravityRampTime);
  s.serializeI32("blocksHits", m_blocksHits);
}

void Tav_AIGround_ReceiveInAirHitAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  serializeGroup(*this, s, flags);
}

AIAction* Tav_AIGround_ReceiveInAirHitAction_Template::createAction() const {
  return new Tav_AIGround_ReceiveInAirHitAction();
}

void Tav_AIGround_ReceiveUpperHitAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  serializeGroup(*this, s, flags);
}

void Tav_AIGround_ReceiveUpperHitAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIGroundPhasedHitAction_Template::serializeFields(s, flags);
  s.serializeF32("riseGravity", m_riseGravity);
  s.serializeF32("riseHeight", m_riseHeight);
}

AIAction* Tav_AIGround_ReceiveUpperHitAction_Template::createAction() const {
  return new Tav_AIGround_ReceiveUpperHitAction();
}

const Tav_AIGroundPhasedHitAction_Template& Tav_AIGroundPhasedHitAction::phased() const {
  // Unchecked like normal(): the template must be a phased one and not null.
  return *static_cast<const Tav_AIGroundPhasedHitAction_Template*>(m_template);
}

void Tav_AIGroundPhasedHitAction::finishSetup() {
  Tav_AIGroundReceiveHitAction::finishSetup();
  if (m_actor == nullptr || m_aiComponent == nullptr) return;
  // the In-air reaction also hears how its relayed stims went
  if (dynamic_cast<const Tav_AIGround_ReceiveInAirHitAction_Template*>(m_template) != nullptr)
    m_actor->registerEventListener(EventStimNotify::kClassId, m_aiComponent);
  m_actor->registerEventListener(EventQueryBlocksHits::kClassId, m_aiComponent);
}

void Tav_AIGroundPhasedHitAction::onEvent(Event* event) {
  Tav_AIGroundReceiveHitAction::onEvent(event);
  if (auto* query = dynamic_cast<EventQueryBlocksHits*>(event))
    query->m_blocks = static_cast<std::uint32_t>(phased().m_blocksHits);
}

void Tav_AIGroundPhasedHitAction::startPhases() {
  if (m_stickPhys != nullptr) {
    m_savedFriction = m_stickPhys->m_frictionScale;
    m_savedGravity = m_stickPhys->getGravityMultiplier();
    m_stickPhys->setSpeed(Vector2());
    // Clears forces still pending, so this has to run before applyHitImpulse or it would wipe out
    // the new impulse. The phase is not set here; each activate sets it itself.
    m_stickPhys->setForce(Vector2());
  }
  setGravity(phased().m_hitGravity);
  m_firstUpdate = 1;
  m_phaseTime = 0.0f;
  m_floatTimeCounter = 0.0f;
  m_floatTimer = 0.0f;
  m_rampTimer = 0.0f;
}

void Tav_AIGroundPhasedHitAction::runTimers(float dt) {
  const Tav_AIGroundPhasedHitAction_Template& t = phased();
  if (m_floatTimer > 0.0f) {
    m_floatTimer = countDown(m_floatTimer, dt);
    // While time is left the function returns, so the ramp timer does not move until the float is
    // over.
    if (m_floatTimer > 0.0f) {
      setGravity(0.0f);
      return;
    }
    // In the update that uses up the float, the phase changes and the ramp takes its first step as
    // well. The phase time restarts, because the fall limit counts from here.
    if (m_phase == Phase::Floating) {
      m_phase = Phase::Falling;
      m_phaseTime = 0.0f;
    }
  }
  if (m_rampTimer > 0.0f) {
    m_rampTimer = countDown(m_rampTimer, dt);
    // The same climb as in the Normal reaction, but toward the template's hitGravity: with 1.5, a
    // ramp time of 0.5 and 0.1 left it is 1.5 - 0.2 = 1.3.
    setGravity(m_rampTimer > 0.0f ? t.m_hitGravity - m_rampTimer / t.m_gravityRampTime : t.m_hitGravity);
  }
}

void Tav_AIGroundPhasedHitAction::writeAnimInputs() {
  Tav_AIGroundReceiveHitAction::writeAnimInputs();
  setAnimInputU32(m_animated, kInputPhase, static_cast<std::uint32_t>(m_phase));
  setAnimInputFloat(m_animated, kInputFloatTime, m_floatTimeCounter);
}

void Tav_AIGroundPhasedHitAction::deactivate() {
  Tav_AIGroundReceiveHitAction::deactivate();
  m_floatTimer = 0.0f;
  m_rampTimer = 0.0f;
  if (m_stickPhys != nullptr) {
    m_stickPhys->m_frictionScale = m_savedFriction;
    // Puts back the gravity from before the hit, whichever phase the reaction was stopped in.
    setGravity(m_savedGravity);
  }
}

// ---- In-air ------------------------------------------------------------------------------------

void Tav_AIGround_ReceiveInAirHitAction::activate() {
  Tav_AIGroundPhasedHitAction::activate();
  const Tav_AIGroundPhasedHitAction_Template& t = phased();
  // The order matters: startPhases saves the physics and sets hitGravity, then the impulse is
  // added, and only then may the float replace that gravity with zero.
  startPhases();
  applyHitImpulse();
  if (t.m_floatTime > 0.0f || t.m_gravityRampTime > 0.0f) {
    m_floatTimer = t.m_floatTime;
    m_rampTimer = t.m_gravityRampTime;
    setGravity(0.0f);
    m_phase = Phase::Floating;
  } else {
    m_phase = Phase::Falling;
  }
}

void Tav_AIGround_ReceiveInAirHitAction::applyHitImpulse() {
  addImpulse(m_hitDirection * phased().m_impulse);
}

void Tav_AIGround_ReceiveInAirHitAction::update(float dt) {
  AIAction::update(dt);
  m_phaseTime += dt;
  // m_justLanded still holds the previous update's result, as updateLanding runs further down, so
  // a touch-down becomes Landing one update later.
  if ((m_justLanded != 0 && m_phase != Phase::Landing) ||
      (m_phase == Phase::Falling && m_phaseTime > kFallPhaseLimit)) {
    m_phase = Phase::Landing;
    setGravity(m_savedGravity);
    // Restarted so that the landing limit counts from the landing and not from the fall.
    m_phaseTime = 0.0f;
  }
  updateLanding();
  // The normal end needs a finished animation and ground under the enemy. After a forced landing
  // in mid-air the ground may be missing, and the time limit ends the reaction.
  if (m_phase == Phase::Landing &&
      ((isAnimationFinished() && m_firstUpdate == 0 && isOnEdge()) || m_phaseTime > kLandingPhaseLimit)) {
    reportDone();
    return;
  }
  if (m_phase == Phase::Floating) m_floatTimeCounter += dt;
  // The timers stop in Landing, or they would overwrite the gravity restored above.
  if (m_phase != Phase::Landing) runTimers(dt);
  m_firstUpdate = 0;
}

// ---- Upper -------------------------------------------------------------------------------------

void Tav_AIGround_ReceiveUpperHitAction::activate() {
  Tav_AIGroundPhasedHitAction::activate();
  const Tav_AIGroundPhasedHitAction_Template& t = phased();
  startPhases();
  m_phase = Phase::Rising;
  applyHitImpulse();
  m_floating = 0;
  if (t.m_floatTime > 0.0f || t.m_gravityRampTime > 0.0f) {
    // Only loaded here: update does not run these timers until the rise is over and m_floating is
    // set.
    m_floatTimer = t.m_floatTime;
    m_rampTimer = t.m_gravityRampTime;
  }
  m_startHeight = m_actor != nullptr ? m_actor->getPos().y : 0.0f;
}

void Tav_AIGround_ReceiveUpperHitAction::applyHitImpulse() {
  // straight up in world space, whatever the slope
  addImpulse(Vector2(0.0f, phased().m_impulse));
}

void Tav_AIGround_ReceiveUpperHitAction::update(float dt) {
  const auto& t = static_cast<const Tav_AIGround_ReceiveUpperHitAction_Template&>(phased());
  AIAction::update(dt);
  // Runs before the phase tests, so a landing is acted on in the same update, unlike in the In-air
  // reaction.
  updateLanding();
  if (m_phase == Phase::Landing) {
    if (isAnimationFinished() && m_firstUpdate == 0 && isOnEdge()) {
      reportDone();
      return;
    }
  } else if (m_justLanded != 0 && (m_phase == Phase::Floating || m_phase == Phase::Falling)) {
    m_phase = Phase::Landing;
    setGravity(m_savedGravity);
  }
  if (m_phase != Phase::Landing) {
    if (m_floating != 0) {
      runTimers(dt);
    } else {
      const Vector2 speed = m_stickPhys != nullptr ? m_stickPhys->getSpeed() : Vector2();
      // The top of the rise, judged by world height and not by the gravity direction. The speed is
      // cleared below so the enemy hangs in place instead of keeping its first bit of fall.
      if (speed.y < 0.0f && !isOnEdge()) {
        m_floating = 1;
        m_phase = Phase::Floating;
        if (m_stickPhys != nullptr) m_stickPhys->setSpeed(Vector2());
        if (t.m_floatTime != 0.0f || t.m_gravityRampTime != 0.0f) setGravity(0.0f);
      } else if (t.m_riseHeight > 0.0f && t.m_riseGravity > 0.0f && m_actor != nullptr) {
        const float extra = t.m_riseGravity * (1.0f - (m_actor->getPos().y - m_startHeight) / t.m_riseHeight);
        // The extra is cut off at 0. With a riseGravity of 2 and a riseHeight of 4, a rise of 1
        // adds 1.5 to hitGravity, and a rise of 5 would give -0.5 and adds nothing.
        setGravity(t.m_hitGravity + (extra > 0.0f ? extra : 0.0f));
      } else {
        setGravity(t.m_hitGravity);
      }
    }
  }
  // Adds up the time spent Floating, which writeAnimInputs hands to the animation. An update in
  // which runTimers has moved on to Falling is not counted.
  if (m_phase == Phase::Floating) m_floatTimeCounter += dt;
  m_firstUpdate = 0;
}

}  // namespace ORV
