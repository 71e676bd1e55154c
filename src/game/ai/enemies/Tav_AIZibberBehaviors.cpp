/*
 * Moves a Zibber either by bounce physics or along a tween, and punches the hero on contact. Both
 * behaviours work alike: events leave flags behind, the next update acts on them in the current
 * state and then clears them, and enterState restores the neutral physics settings before the new
 * state applies its own. The roaming cycle runs from Bouncing to Landing, whose end adds the
 * bounce force, and at the top of the jump through Charging back to Bouncing with an aimed launch.
 * finishSetup has to come before the updates, because it finds the physics component and, for the
 * roaming behaviour, works out the gravity and the bounce force from the template.
 */
#include "game/ai/enemies/Tav_AIZibberBehaviors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/PhysContact.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/AIManager.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/PhysCollide.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/tween/TweenComponent.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/ai/enemies/Tav_ZibberAIComponent.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_HitQueryEvents.h"

namespace ORV {

namespace {

// This name and the two below are built from their text on the first call and then kept, whereas
// the roaming behaviour's other animations are constexpr ids in the header.
const NameId& idleAnim() {
  static const NameId id = NameId::fromCString("Idle");
  return id;
}
const NameId& tinyCrushAnim() {
  static const NameId id = NameId::fromCString("TINYCRUSH");
  return id;
}
const NameId& bristleAnim() {
  static const NameId id = NameId::fromCString("bristle");
  return id;
}

/// The sin and cos of 72 degrees: the steepest launch towards a target.
constexpr float kAimLimitX = 0.95105654f;
// Negative because the launch points downwards. With kAimLimitX it forms a unit vector 72 degrees
// away from straight down, which is 18 degrees below the horizontal.
constexpr float kAimLimitY = -0.30901697f;
constexpr float kDegrees72 = 1.2566371f;
constexpr float kDegrees90 = 1.5707964f;
constexpr float kDegrees108 = 1.8849556f;

/// A horizon not above one step makes the steering divide by zero: two steps instead.
void keepHorizonAboveOneStep(CSerializerObject& s, const char* member, float& horizon) {
  // Writing leaves the value as it is. On reading, exactly one step is replaced as well: with n
  // steps steerTowards divides by n * (n - 1) / 2, which is 0 for n = 1 and 1 for n = 2. A NaN
  // fails the comparison and is replaced too.
  if (!s.isReading() || horizon > kEngineStep) return;
  char what[128];
  std::snprintf(what, sizeof what, "%g s is not above one engine step; %g s used", double(horizon),
                double(2.0f * kEngineStep));
  // Logged before the assignment, while the message still belongs to the value that was read.
  logDataValueReplaced(s, member, what);
  horizon = 2.0f * kEngineStep;
}

// A first word of zero marks the harmless crush. Both onEvent methods latch m_crushedThisFrame for
// that kind alone, so a hurting crush does not lead to the Crushed state here.
bool isCrushHurting(const EventCrushed& event) { return event.m_words[0] != 0; }

}  // namespace

// ============================================================================
// [SECTION] roaming base
// ============================================================================

void Tav_AIZibberRoamingBaseBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  s.serializeU32("attackLevel", m_attackLevel);
  s.serializeF32("attackTime", m_attackTime);
}

// A missing template or one of another type falls back to a default roaming template, which also
// has the base fields, so callers get a valid reference without checking.
const Tav_AIZibberRoamingBaseBehavior_Template& Tav_AIZibberRoamingBaseBehavior::baseTemplate() const {
  static const Tav_AIZibberRoamingBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIZibberRoamingBaseBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

// Callers use the result unchecked: without a Zibber component the program stops here instead of
// returning null.
Tav_ZibberAIComponent& Tav_AIZibberRoamingBaseBehavior::zibber() const {
  auto* component = dynamic_cast<Tav_ZibberAIComponent*>(m_aiComponent);
  // a Zibber behaviour runs only in a Zibber's AI
  if (component == nullptr) std::abort();
  return *component;
}

void Tav_AIZibberRoamingBaseBehavior::playAnim(NameId anim) {
  // Remembered even when there is no animation component, because updateBouncing and updateBounce
  // choose the next animation from this name.
  m_currentAnim = anim;
  if (m_animLight != nullptr) m_animLight->setAnim(anim, -1);
}

// Keeps the punch out of the cone around straight up by moving it to the nearer border: 80 degrees
// becomes 72, while 90 and 95 become 108. 72 is inside the range but maps to itself, and 108 is
// already outside. Angles are radians from atan2, so a target below gives a negative angle, which
// passes unchanged.
float Tav_AIZibberRoamingBaseBehavior::attackAngleRad(Vector2 toTarget) {
  float angle = std::atan2(toTarget.y, toTarget.x);
  if (angle >= kDegrees72 && angle < kDegrees108) angle = angle < kDegrees90 ? kDegrees72 : kDegrees108;
  return angle;
}

void Tav_AIZibberRoamingBaseBehavior::tryAttack() {
  if (!zibber().canAttack()) return;
  if (const IMainPlayerSource* players = getMainPlayerSource()) punchTarget(players->getMainPlayerActor());
}

// Every missing piece (target, actor, phantom shape, stims manager, free stim) ends the attempt
// quietly. The stim is filled completely before queueStim hands it over, so new fields belong
// before that call.
void Tav_AIZibberRoamingBaseBehavior::punchTarget(ObjectHandle target) {
  const Actor* actor = target.isValid() ? resolveActorHandle(target) : nullptr;
  if (actor == nullptr || m_actor == nullptr) return;
  const auto* phantom = dynamic_cast<const PhantomComponent*>(m_actor->findPhantomComponent());
  StimsManager* stims = StimsManager::instance();
  if (phantom == nullptr || phantom->getCurrentShape() == nullptr || stims == nullptr) return;
  auto* stim = dynamic_cast<PunchStim*>(stims->requestPunchStim(phantom->getCurrentShape()));
  if (stim == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  const Vector3 at = actor->getPos();
  stim->m_depth = pos.z;
  stim->setSender(m_actor->getHandle());
  stim->m_level = baseTemplate().m_attackLevel;
  stim->m_angleRad = attackAngleRad(Vector2(at.x - pos.x, at.y - pos.y));
  stim->m_position = Vector2(pos.x, pos.y);
  // Equal previous and current positions make the punch stand still instead of sweeping from
  // wherever the stim was last.
  stim->m_previousPosition = stim->m_position;
  stim->m_radialDirection = 1;
  stim->m_faction = m_aiComponent != nullptr ? static_cast<std::int32_t>(m_aiComponent->m_faction) : -1;
  stims->queueStim(stim);
}

// Tests for overlap at this moment, with the hero supplying his own shape through a query event.
// When the result is false, contact is left untouched, so a caller's stored point keeps its last
// value.
bool Tav_AIZibberRoamingBaseBehavior::touchesHero(Vector2* contact) const {
  if (m_actor == nullptr || !zibber().canAttack()) return false;
  const IMainPlayerSource* players = getMainPlayerSource();
  if (players == nullptr || players->isMainPlayerDead()) return false;
  Actor* hero = resolveActorHandle(players->getMainPlayerActor());
  const PhysComponent* physics = m_actor->getPhysComponent();
  if (hero == nullptr || physics == nullptr) return false;
  EventQueryPhysShape query;
  // The event is answered during this call. A shape that is still null afterwards means the hero
  // offered none, which counts as no touch.
  hero->onEvent(&query);
  if (query.m_shape == nullptr) return false;
  auto* heroShape = const_cast<PhysShape*>(static_cast<const PhysShape*>(query.m_shape));
  PhysShapeCircle circle(physics->getScaledRadius());
  const Vector3 pos = m_actor->getPos();
  PhysSweep own;
  PhysSweep other;
  // Start and end are the same for both sweeps, so this checks the present overlap and not a
  // movement.
  makeShapeSweep(Vector2(pos.x, pos.y), Vector2(pos.x, pos.y), &circle, own, m_actor->getAngle());
  makeShapeSweep(query.m_position, query.m_position, heroShape, other, query.m_angleRad);
  PhysContactList contacts;
  if (!collideShapes(own, other, contacts) || contacts.m_count == 0) return false;
  if (contact != nullptr) {
    Vector2 sum;
    for (std::uint32_t i = 0; i < contacts.m_count; ++i) sum += contacts.m_contacts[i].m_point;
    *contact = sum / float(contacts.m_count);
  }
  return true;
}

// ============================================================================
// [SECTION] bounce part
// ============================================================================

void Tav_AIBounceUtility::resetBounce() {
  m_bouncePending = 0;
  m_pendingVelocity = Vector2();
  m_blockingEdgeDir = Vector2();
}

// Turns the edge into the angle between its upward normal and straight up, positive to the right.
// Edge (0.8, 0.6) gives about -36.9 degrees and the direction (-0.6, 0.8); the reversed edge
// (-0.8, -0.6) gives the same, so the drawing direction of the ground does not matter. As the
// second atan2 argument is not negative, the angle stays within 90 degrees and the default limit
// of pi changes nothing.
Vector2 Tav_AIBounceUtility::bounceVelocity(Vector2 edge) const {
  float a = std::atan2(edge.x < 0.0f ? edge.y : -edge.y, std::fabs(edge.x));
  // Nearly flat ground counts as flat, so small slopes do not make the bounce drift sideways.
  if (std::fabs(a) < m_bounceDeadZone) a = 0.0f;
  a = std::clamp(a, -m_maxBounceAngle, m_maxBounceAngle);
  return Vector2(std::sin(a), std::cos(a)) * m_bounceForce;
}

// The push is added as a force, on top of those already gathered, and the old speed is cleared so
// that it cannot alter the height of the bounce. The call to bounceVelocity is virtual, so a
// roaming Zibber's sideways push is included.
void Tav_AIBounceUtility::applyBounce(StickToPolylinePhysComponent& physics, Vector2 edgeDirection) {
  physics.setForce(physics.getForce() + bounceVelocity(edgeDirection));
  physics.setSpeed(Vector2());
}

void Tav_AIBounceUtility::updateBounce(StickToPolylinePhysComponent& physics, NameId rising, NameId falling,
                                       Vector2 lastSpeed, float bounceParam) {
  // Comes first so that the animation and the top-of-jump test below already see the speed after
  // the wall. A pending bounce waits through other states, since updateBounce runs in Bouncing
  // alone.
  if (m_bouncePending != 0) {
    physics.setSpeed(m_pendingVelocity);
    m_bouncePending = 0;
  }
  const float vy = physics.getSpeed().y;
  // At exactly zero vertical speed the current animation stays. A name that is already playing is
  // not set again, so it is not restarted on each update.
  if (vy != 0.0f) {
    const NameId wanted = vy > 0.0f ? rising : falling;
    if (wanted != currentBounceAnim()) playBounceAnim(wanted);
  }
  // Ground is tested before the top of the jump, and both landing cases return, so one update
  // cannot start a landing and a charge together.
  if (const PolyLineEdge* edge = physics.getCurrentEdge()) {
    startLanding(edge->m_direction);
    return;
  }
  // Handles ground that blocked the Zibber without becoming its current edge. onBlocked stores
  // walls here as well; the orientation test filters them out.
  if ((m_blockingEdgeDir.x != 0.0f || m_blockingEdgeDir.y != 0.0f) &&
      physics.getEdgeOrientation(m_blockingEdgeDir) == 0) {
    startLanding(m_blockingEdgeDir);
    return;
  }
  // True just on the update in which the upward speed passes the threshold: with 0.5, a change
  // from 0.6 to 0.4 starts the charge, while 0.4 to 0.2 does not. This gives one charge per rise.
  if (vy <= bounceParam && lastSpeed.y > bounceParam) startCharge();
}

void Tav_AIBounceUtility::onBlocked(StickToPolylinePhysComponent& physics, std::uint32_t polylineHandle,
                                    std::int32_t edgeIndex, Vector2 v) {
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(ObjectHandle(polylineHandle), edgeIndex, polyline, edge);
  if (polyline == nullptr || edge == nullptr) return;
  const Vector2 e = edge->m_direction;
  // Ignores motion away from the edge's left side. For edge (1, 0), motion (0, 1) gives a cross
  // product of 1 and is dropped, while (0, -1) gives -1 and counts as running into it. Motion
  // along the edge gives 0 and counts too.
  if (e.x * v.y - e.y * v.x > 0.0f) return;
  if (physics.getEdgeOrientation(e) == 1) {
    // s is the sign of the wall normal's x, so g is negative when the Zibber moves into the wall.
    // For edge (0, -1) and motion (-2, 1), s is 1, g is -2 and the new x is -2 + 4 = 2; the
    // vertical speed stays 1.
    const float s = e.y < 0.0f ? 1.0f : -1.0f;
    const float g = s * v.x;
    physics.unstickFromEdge(false);
    physics.resetAngleSmoothing();
    if (g < 0.0f) {
      float x = v.x - 2.0f * s * g;
      // Gives a slow rebound a minimum sideways speed of 0.05 in its own direction, so 0.03
      // becomes 0.05. An x of exactly zero stays zero.
      if (x != 0.0f && std::fabs(x) < 0.05f) x = x < 0.0f ? -0.05f : 0.05f;
      m_bouncePending = 1;
      m_pendingVelocity = Vector2(x, v.y);
    }
  }
  // Kept for walls and grounds alike until the end of the next update, which clears it.
  // updateBounce has to read it before then.
  m_blockingEdgeDir = e;
}

// ============================================================================
// [SECTION] roaming template
// ============================================================================

void Tav_AIZibberRoamingBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIZibberRoamingBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // The base fields come first, and the calls follow the stream order listed in the header, so a
  // new field has to be added in both places.
  Tav_AIZibberRoamingBaseBehavior_Template::serializeFields(s, flags);
  s.serializeF32("jumpHeight", m_jumpHeight);
  s.serializeF32("targetRange", m_targetRange);
  s.serializeF32("tuningA", m_tuningA);
  s.serializeF32("aimLead", m_aimLead);
  s.serializeF32("chargeTime", m_chargeTime);
  s.serializeF32("bounceParam", m_bounceParam);
  s.serializeF32("tuningB", m_tuningB);
  s.serializeF32("chargeSteerTime", m_chargeSteerTime);
  keepHorizonAboveOneStep(s, "chargeSteerTime", m_chargeSteerTime);
  s.serializeF32("attackSteerTime", m_attackSteerTime);
  keepHorizonAboveOneStep(s, "attackSteerTime", m_attackSteerTime);
  s.serializeF32("steerMax", m_steerMax);
  s.serializeF32("aimSpeed", m_aimSpeed);
  s.serializeI32("detectTarget", m_detectTarget);
  s.serializeF32("tuningC", m_tuningC);
  s.serializeF32("repulsion", m_repulsion);
  s.serializeF32("tuningD", m_tuningD);
  s.serializeF32("heroSidePush", m_heroSidePush);
  // Both angles are held in radians: bounceVelocity compares them directly with an atan2 result.
  // The limit must not be negative, because std::clamp needs its lower bound not to exceed the
  // upper one.
  s.serializeAngle("maxBounceAngle", m_maxBounceAngle);
  s.serializeAngle("bounceDeadZone", m_bounceDeadZone);
  s.serializeI32("homeOnly", m_homeOnly);
  s.serializeI32("homing", m_homing);
  s.serializeF32("homeMax", m_homeMax);
  s.serializeI32("autoGravity", m_autoGravity);
  s.serializeF32("boxHeight", m_boxHeight);
  s.serializeF32("margin", m_margin);
  s.serializeF32("riseHeight", m_riseHeight);
  s.serializeF32("minGravityScale", m_minGravityScale);
  s.serializeF32("maxGravityScale", m_maxGravityScale);
  s.serializeF32("fallSpeed", m_fallSpeed);
}

AIBehavior* Tav_AIZibberRoamingBehavior_Template::createBehavior() const {
  return new Tav_AIZibberRoamingBehavior();
}

// ============================================================================
// [SECTION] roaming behaviour
// ============================================================================

const Tav_AIZibberRoamingBehavior_Template& Tav_AIZibberRoamingBehavior::tpl() const {
  static const Tav_AIZibberRoamingBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIZibberRoamingBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

// Order matters here: the gravity scale and bounce force are ready before reset, whose enterState
// already applies m_gravityScale to the physics. Without a physics world the gravity counts as 0,
// and the bounce force becomes 0 with it.
void Tav_AIZibberRoamingBehavior::finishSetup() {
  const Tav_AIZibberRoamingBehavior_Template& t = tpl();
  if (m_actor != nullptr && m_aiComponent != nullptr) {
    for (ClassId id : {EventCrushed::kClassId, Tav_EventAttackGranted::kClassId, EventTrigger::kClassId,
                       EventBlockedByPolyline::kClassId})
      m_actor->registerEventListener(id, m_aiComponent);
  }
  resetBounce();
  m_physComponent =
      m_actor != nullptr
          ? dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent())
          : nullptr;
  if (m_physComponent != nullptr) m_physComponent->m_orientActor = 0;
  float g = 1.0f;
  const Vector3 pos = m_actor != nullptr ? m_actor->getPos() : Vector3();
  const PhysWorld* world = PhysWorld::instance();
  const float gravityY =
      world != nullptr ? std::fabs(world->getGravityAt(Vector2(pos.x, pos.y), pos.z).y) : 0.0f;
  if (t.m_autoGravity != 0) {
    // a serves as the rise time in seconds. The defaults give (3 - 0.32 - 1) / 2 = 0.84, and
    // rising 1.5 in that time needs a gravity of 2 * 1.5 / 0.84², about 4.25; dividing by the
    // world's gravity gives the multiplier. The animation scale would be 0.3 / 0.84, about 0.36,
    // and is raised to the minimum of 0.75.
    float a = (t.m_boxHeight - t.m_margin - t.m_chargeTime) / 2.0f;
    if (a < 0.0f) a = 0.1f;
    m_riseScale = std::clamp(t.m_riseHeight / a, t.m_minGravityScale, t.m_maxGravityScale);
    if (gravityY > 0.0f) g = (2.0f * t.m_jumpHeight / (a * a)) / gravityY;
  }
  m_gravityScale = g;
  if (m_physComponent != nullptr) m_physComponent->setGravityMultiplier(g);
  const float G = g * gravityY;
  // The bounce acts as a force, so the take-off speed is divided by the step, and G is added to
  // cancel gravity during that step. A height of 1.5 under a gravity of 12 needs the speed sqrt(2
  // * 1.5 * 12) = 6.
  m_jumpSpeed = G + std::sqrt(2.0f * t.m_jumpHeight * G) / kEngineStep;
  m_bounceForce = m_jumpSpeed;
  m_maxBounceAngle = t.m_maxBounceAngle;
  m_bounceDeadZone = t.m_bounceDeadZone;
  reset();
}

void Tav_AIZibberRoamingBehavior::reset() {
  m_jumpPending = 0;
  m_crushedThisFrame = 0;
  m_state = None;
  m_lastSpeed = Vector2();
  resetBounce();
  playAnim(idleAnim());
  // Returns before the component's start options are read, so a Zibber that is homeOnly neither
  // waits nor gets the raised start position.
  if (tpl().m_homeOnly != 0) {
    enterState(Homing);
    return;
  }
  const Tav_ZibberAIComponent* component = m_actor != nullptr ? getTav_ZibberAIComponent(*m_actor) : nullptr;
  m_jumpPending = component != nullptr && component->m_startDelayed != 0 ? 1u : 0u;
  enterState(component != nullptr && component->m_startIdle != 0 ? Idle : Waiting);
}

// Waiting and Idle are entered again, which restarts their time. Active states such as Landing or
// Bristling are not resumed but start over from Bouncing or Homing. After a deactivate the state
// is Bouncing, so the start delay does not run again.
void Tav_AIZibberRoamingBehavior::activate() {
  switch (m_state) {
    case Waiting:
      enterState(Waiting);
      break;
    case Idle:
      enterState(Idle);
      break;
    case None:
      reset();
      break;
    default:
      enterState(tpl().m_homeOnly != 0 ? Homing : Bouncing);
      break;
  }
}

void Tav_AIZibberRoamingBehavior::deactivate() {
  AIBehavior::deactivate();
  enterState(Bouncing);
  // Has to follow enterState, which sets the multiplier back to m_gravityScale.
  if (m_physComponent != nullptr) m_physComponent->setGravityMultiplier(1.0f);
}

Actor* Tav_AIZibberRoamingBehavior::findTarget() const {
  const Tav_AIZibberRoamingBehavior_Template& t = tpl();
  if (t.m_detectTarget == 0 || m_actor == nullptr) return nullptr;
  return findNearestTarget(*m_actor, m_actor->isFlipped(), true, nullptr, false, t.m_targetRange);
}

// Entering the current state again is allowed and restarts its time. The neutral settings are
// applied first, so a case below lists just what differs, and leaving a state needs no cleanup of
// its own.
void Tav_AIZibberRoamingBehavior::enterState(State state) {
  const Tav_AIZibberRoamingBehavior_Template& t = tpl();
  m_previousState = m_state;
  m_state = state;
  m_stateTime = 0.0f;
  if (m_physComponent != nullptr) {
    m_physComponent->m_speedScale = Vector2(1.0f, 1.0f);
    m_physComponent->setGravityMultiplier(m_gravityScale);
    m_physComponent->m_airFrictionScale = 0.0f;
  }
  if (m_actor != nullptr) {
    if (Tav_ZibberAIComponent* component = getTav_ZibberAIComponent(*m_actor)) component->m_touchEnabled = 0;
  }
  StickToPolylinePhysComponent* physics = m_physComponent;
  switch (state) {
    case Idle:
    case Waiting:
      if (physics != nullptr) physics->m_speedScale = Vector2();
      playAnim(idleAnim());
      break;
    case Landing:
      if (physics != nullptr) physics->m_speedScale = Vector2();
      playAnim(kLandingAnim);
      break;
    case Crushed:
      playAnim(tinyCrushAnim());
      if (physics != nullptr) {
        physics->setSpeed(Vector2());
        physics->setGravityMultiplier(0.0f);
      }
      break;
    case Bouncing:
      // m_previousState decides here: leaving a charge replaces the speed, while coming from
      // Landing, Crushed or Bristling keeps it, including the effect of the bounce force just
      // added.
      if (m_previousState == Charging && physics != nullptr && m_actor != nullptr) {
        // the launch out of a charge: towards the target, never steeper than 72 degrees, never up
        if (const Actor* target = findTarget()) {
          const Vector3 at = target->getPos();
          const Vector3 pos = m_actor->getPos();
          Vector2 d(at.x - pos.x, at.y - pos.y);
          const float length = d.length();
          d = length > 0.0f ? d / length : Vector2();
          // Directions close to the horizontal are bent down to 18 degrees below it: a target
          // level on the right, (1, 0), becomes (0.951, -0.309). Otherwise an upward part is cut
          // without scaling the rest, so (0.6, 0.8) becomes (0.6, 0) and the launch is slower than
          // aimSpeed.
          if (std::fabs(d.x) > kAimLimitX) {
            d.x = d.x < 0.0f ? -kAimLimitX : kAimLimitX;
            d.y = kAimLimitY;
          } else {
            d.y = std::min(d.y, 0.0f);
          }
          physics->setSpeed(d * t.m_aimSpeed);
        } else {
          // Slightly downwards and not zero, because updateBounce needs a vertical speed other
          // than zero to pick the falling animation.
          physics->setSpeed(Vector2(0.0f, -0.001f));
        }
      }
      break;
    case Bristling:
      playAnim(bristleAnim());
      if (physics != nullptr) {
        physics->setSpeed(Vector2());
        physics->setGravityMultiplier(0.0f);
      }
      break;
    case Charging:
      playAnim(kChargeAnim);
      if (physics != nullptr) {
        physics->setGravityMultiplier(0.0f);
        if (m_actor != nullptr) {
          const Vector3 pos = m_actor->getPos();
          // The point the glide aims at, fixed once on entry. At (10, 5) with speed (2, 0.5) and a
          // lead of 0.5 it is (11, 5.25).
          m_chargeTarget = Vector2(pos.x, pos.y) + physics->getSpeed() * t.m_aimLead;
        }
      }
      break;
    case Homing:
      playAnim(kHomingAnim);
      break;
    default:
      break;
  }
}

void Tav_AIZibberRoamingBehavior::startLanding(Vector2 edgeDirection) {
  // Saved because the bounce happens later, when the landing animation has finished.
  m_landingEdgeDir = edgeDirection;
  enterState(Landing);
}

void Tav_AIZibberRoamingBehavior::startCharge() { enterState(Charging); }

Vector2 Tav_AIZibberRoamingBehavior::bounceVelocity(Vector2 edgeDirection) const {
  Vector2 force = Tav_AIBounceUtility::bounceVelocity(edgeDirection);
  if (const Actor* target = findTarget()) {
    const float push = tpl().m_heroSidePush;
    // Added after the base class has limited the angle, so the final direction may pass
    // maxBounceAngle. findTarget returns null without an actor, which makes m_actor valid here.
    force.x += target->getPos().x < m_actor->getPos().x ? -push : push;
  }
  return force;
}

void Tav_AIZibberRoamingBehavior::steerTowards(Vector2 target, float horizonSec, float limit, bool xOnly) {
  // the template keeps horizons above one step; the limit is data's to keep positive
  if (m_physComponent == nullptr || m_actor == nullptr || horizonSec <= kEngineStep || limit <= 0.0f) return;
  const Vector3 pos = m_actor->getPos();
  const Vector2 p(pos.x, pos.y);
  const Vector2 v = m_physComponent->getSpeed();
  const float n = horizonSec / kEngineStep;
  const float k = m_physComponent->getScaledWeight();
  // Solves for the constant force that covers the remaining distance in n steps. The current speed
  // alone carries v * horizonSec, and a constant acceleration adds step² * n * (n - 1) / 2, which
  // is 435 step² for n = 30. Multiplying by the weight turns the acceleration into a force.
  Vector2 f = (target - p - v * horizonSec) * k / (kEngineStep * kEngineStep * n * (n - 1.0f) / 2.0f);
  const float length = f.length();
  if (length > limit) f = f * (limit / length);
  // Done after the limit, so a vertical part can still use up some of the allowed force before it
  // is dropped.
  if (xOnly) f.y = 0.0f;
  m_physComponent->setForce(m_physComponent->getForce() + f);
}

void Tav_AIZibberRoamingBehavior::home() {
  const Tav_AIZibberRoamingBehavior_Template& t = tpl();
  if (t.m_homing == 0 || m_actor == nullptr) return;
  // Using the actor's own height leaves just the start position's x to steer for, so homing does
  // not disturb the bounce.
  steerTowards(Vector2(m_actor->getWorldInitialPos().x, m_actor->getPos().y), 0.5f, t.m_homeMax, true);
}

void Tav_AIZibberRoamingBehavior::pushOtherZibbers() {
  if (m_actor == nullptr || m_physComponent == nullptr) return;
  const auto* phantom = dynamic_cast<const PhantomComponent*>(m_actor->findPhantomComponent());
  const auto* circle =
      phantom != nullptr ? dynamic_cast<const PhysShapeCircle*>(phantom->getCurrentShape()) : nullptr;
  const AIManager* ai = AIManager::instance();
  // A zero radius has to stop here, since the strength below divides by twice the radius.
  if (circle == nullptr || circle->getRadius() == 0.0f || ai == nullptr) return;
  const float r = circle->getRadius();
  m_actor->refreshWorldBox();
  BoundingBox2 box = m_actor->getWorldBox();
  box.min -= Vector2(1.0f, 1.0f);
  box.max += Vector2(1.0f, 1.0f);
  std::vector<Actor*> actors;
  ai->queryActorsInBox(roundToNearest(m_actor->getPos().z), box, &actors, AIComponent::kClassId, nullptr,
                       ClassId());
  const float repulsion = tpl().m_repulsion;
  for (Actor* other : actors) {
    if (other == nullptr || other == m_actor) continue;
    const auto* otherPhantom = dynamic_cast<const PhantomComponent*>(other->findPhantomComponent());
    if (otherPhantom == nullptr || otherPhantom->getPhantom() == nullptr) continue;
    const Vector2 d = phantom->getShapePosition() - otherPhantom->getShapePosition();
    const float distance = d.length();
    // Pushes when the centres are closer than two of this Zibber's radii, with at most a tenth of
    // the repulsion. For r = 0.5, a distance of 0.95 gives 0.05 of it, 0.9 or less gives 0.1, and
    // 1 or more gives nothing.
    const float strength = repulsion * (1.0f - std::max(0.9f, std::min(1.0f, distance / (2.0f * r))));
    if (strength <= 0.0f) continue;
    // With equal centres d is zero, so there is no direction to push in and no force is added.
    const Vector2 push = distance > 0.0f ? d / distance * strength : d;
    m_physComponent->setForce(m_physComponent->getForce() + push);
  }
}

// Touching wins over a crush in the same update; the unused crush flag is then cleared at the end
// of update.
bool Tav_AIZibberRoamingBehavior::commonChecks() {
  if (touchesHero(&m_contactPoint)) {
    enterState(Bristling);
    return true;
  }
  if (m_crushedThisFrame != 0) {
    enterState(Crushed);
    return true;
  }
  return false;
}

void Tav_AIZibberRoamingBehavior::updateBouncing() {
  NameId falling = kFallStartAnim;
  const bool finished = isAnimationFinished(m_animLight, m_animated);
  const float vy = m_physComponent != nullptr ? m_physComponent->getSpeed().y : 0.0f;
  if (m_currentAnim == kFallAnim) {
    falling = kFallAnim;
  } else if (m_currentAnim == bristleAnim()) {
    falling = kFallFromBristleAnim;
  } else if (m_currentAnim == kFallFromBristleAnim || m_currentAnim == kFallStartAnim) {
    falling = finished && vy < -tpl().m_fallSpeed ? kFallAnim : m_currentAnim;
  }
  updateBounce(*m_physComponent, kRisingAnim, falling, m_lastSpeed, tpl().m_bounceParam);
}

void Tav_AIZibberRoamingBehavior::update(float dt) {
  AIBehavior::update(dt);
  if (m_actor == nullptr || m_physComponent == nullptr) return;
  const Tav_AIZibberRoamingBehavior_Template& t = tpl();
  Tav_ZibberAIComponent& component = zibber();
  m_stateTime += dt;
  // Lifts the Zibber to jump height above its start position once, whatever the state, so a
  // delayed start begins at the top of a jump.
  if (m_jumpPending != 0) {
    const Vector3 start = m_actor->getWorldInitialPos();
    m_actor->setPos(Vector3(start.x, start.y + t.m_jumpHeight, start.z));
    m_jumpPending = 0;
  }
  const Vector3 homePos = m_actor->getWorldInitialPos();
  switch (m_state) {
    case Waiting:
      if (m_stateTime > component.m_startDelay) {
        if (component.m_startDelayed != 0) {
          // the next update leaves the charge with an aimed launch
          enterState(Charging);
          // Set after enterState, which zeroes the time. The next update adds dt, passes
          // chargeTime and enters Bouncing from Charging, which triggers the aimed launch.
          m_stateTime = t.m_chargeTime;
        } else {
          enterState(Bouncing);
        }
      }
      break;
    case Landing:
      pushOtherZibbers();
      if (isAnimationFinished(m_animLight, m_animated)) {
        // The force is added while the saved ground direction applies; enterState then sets the
        // speed scale back to 1 so that the Zibber can move again.
        applyBounce(*m_physComponent, m_landingEdgeDir);
        enterState(Bouncing);
      } else {
        commonChecks();
      }
      break;
    case Crushed:
      home();
      if (isAnimationFinished(m_animLight, m_animated)) enterState(t.m_homeOnly != 0 ? Homing : Bouncing);
      break;
    case Bouncing:
      updateBouncing();
      home();
      // updateBouncing may have started a landing or a charge, and this test keeps the common
      // checks from replacing it in the same update.
      if (m_state == Bouncing) commonChecks();
      break;
    case Bristling: {
      // enterState switched touching off, so it turns on after a full engine step of bristling,
      // the same delay the punch has.
      component.m_touchEnabled = m_stateTime >= kEngineStep ? 1u : 0u;
      // Runs before touchesHero refreshes the point, so it steers towards the contact found
      // earlier. If the hero moves away, the last contact remains the goal.
      if (t.m_detectTarget != 0) steerTowards(m_contactPoint, t.m_attackSteerTime, t.m_steerMax, false);
      home();
      const bool touching = touchesHero(&m_contactPoint);
      // While the hero is still touching, a crush does not interrupt the bristling.
      if (m_crushedThisFrame != 0 && !touching) {
        enterState(Crushed);
        break;
      }
      if (m_stateTime >= kEngineStep && touching) tryAttack();
      if (m_stateTime >= t.m_attackTime) enterState(t.m_homeOnly != 0 ? Homing : Bouncing);
      break;
    }
    case Charging:
      pushOtherZibbers();
      steerTowards(m_chargeTarget, t.m_chargeSteerTime, t.m_steerMax, false);
      if (m_stateTime > t.m_chargeTime) {
        enterState(Bouncing);
      } else {
        commonChecks();
      }
      break;
    case Homing:
      steerTowards(Vector2(homePos.x, homePos.y), 0.1f, t.m_homeMax, component.m_homeXOnly != 0);
      commonChecks();
      break;
    default:
      break;
  }
  // Stored last, so the next top-of-jump test compares against the speed this update ended with,
  // including a launch speed set by enterState.
  m_lastSpeed = m_physComponent->getSpeed();
  m_blockingEdgeDir = Vector2();
  m_crushedThisFrame = 0;
}

void Tav_AIZibberRoamingBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* blocked = dynamic_cast<EventBlockedByPolyline*>(event)) {
    if (m_physComponent != nullptr)
      onBlocked(*m_physComponent, blocked->m_polyline, blocked->m_edge, blocked->m_vector0);
  } else if (auto* crushed = dynamic_cast<EventCrushed*>(event)) {
    if (!isCrushHurting(*crushed)) m_crushedThisFrame = 1;
  } else if (auto* trigger = dynamic_cast<EventTrigger*>(event)) {
    // A trigger matters just in Idle. Going through Waiting starts the component's delay from this
    // moment.
    if (trigger->isActivated() && m_state == Idle) enterState(Waiting);
  }
}

void Tav_AIZibberRoamingBehavior::writeAnimInputs() {
  AIBehavior::writeAnimInputs();
  // Stays at 1 unless finishSetup worked out a scale for automatic gravity.
  setAnimInputFloat(m_animated, kRiseScaleInput, m_riseScale);
}

// ============================================================================
// [SECTION] tweened behaviour
// ============================================================================

void Tav_AIZibberTweenedBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

AIBehavior* Tav_AIZibberTweenedBehavior_Template::createBehavior() const {
  return new Tav_AIZibberTweenedBehavior();
}

void Tav_AIZibberTweenedBehavior::finishSetup() {
  if (m_actor != nullptr && m_aiComponent != nullptr) {
    m_actor->registerEventListener(EventCrushed::kClassId, m_aiComponent);
    m_actor->registerEventListener(Tav_EventAttackGranted::kClassId, m_aiComponent);
  }
  m_physComponent =
      m_actor != nullptr
          ? dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent())
          : nullptr;
  if (m_physComponent != nullptr) {
    m_physComponent->m_orientActor = 0;
    m_physComponent->setGravityMultiplier(1.0f);
  }
  reset();
}

void Tav_AIZibberTweenedBehavior::reset() {
  m_state = None;
  m_crushedThisFrame = 0;
  playAnim(idleAnim());
  enterState(Idle);
}

// Starts from Idle each time and drops an interrupted bristling, which also resumes the tween that
// deactivate paused.
void Tav_AIZibberTweenedBehavior::activate() { reset(); }

void Tav_AIZibberTweenedBehavior::deactivate() {
  AIBehavior::deactivate();
  enterState(Released);
}

void Tav_AIZibberTweenedBehavior::runTween(bool run) {
  auto* tween = m_actor != nullptr ? dynamic_cast<TweenComponent*>(m_actor->getTweenComponent()) : nullptr;
  // Also returns when the tween is already in the wanted state, and then leaves the physics
  // setting alone.
  if (tween == nullptr || tween->isPaused() == !run) return;
  if (run) {
    if (m_physComponent != nullptr) m_physComponent->setDisabled(true);
    tween->resumeSynced();
  } else {
    if (m_physComponent != nullptr) m_physComponent->setDisabled(false);
    tween->pause();
  }
}

// Bristling and Crushed do not call runTween, so a running tween goes on through both; Released is
// the state that pauses it and turns the physics back on.
void Tav_AIZibberTweenedBehavior::enterState(State state) {
  m_state = state;
  m_stateTime = 0.0f;
  if (m_physComponent != nullptr) {
    m_physComponent->m_speedScale = Vector2(1.0f, 1.0f);
    m_physComponent->setGravityMultiplier(1.0f);
    m_physComponent->m_airFrictionScale = 0.0f;
  }
  if (m_actor != nullptr) {
    if (Tav_ZibberAIComponent* component = getTav_ZibberAIComponent(*m_actor)) component->m_touchEnabled = 0;
  }
  switch (state) {
    case Idle:
      if (m_physComponent != nullptr) {
        m_physComponent->setGravityMultiplier(0.0f);
        m_physComponent->m_speedScale = Vector2();
      }
      playAnim(idleAnim());
      runTween(true);
      break;
    case Released:
      runTween(false);
      break;
    case Crushed:
      playAnim(tinyCrushAnim());
      break;
    case Bristling:
      playAnim(bristleAnim());
      if (m_physComponent != nullptr) {
        m_physComponent->setSpeed(Vector2());
        m_physComponent->setGravityMultiplier(0.0f);
      }
      break;
    default:
      break;
  }
}

void Tav_AIZibberTweenedBehavior::update(float dt) {
  AIBehavior::update(dt);
  m_stateTime += dt;
  switch (m_state) {
    case Bristling: {
      zibber().m_touchEnabled = m_stateTime >= kEngineStep ? 1u : 0u;
      const bool touching = touchesHero(nullptr);
      if (m_crushedThisFrame != 0 && !touching) {
        enterState(Crushed);
        break;
      }
      if (m_stateTime >= kEngineStep && touching) tryAttack();
      if (m_stateTime >= baseTemplate().m_attackTime) enterState(Idle);
      break;
    }
    case Crushed:
      if (isAnimationFinished(m_animLight, m_animated)) enterState(Idle);
      break;
    case Idle:
      // Repeated on each idle update because runTween returns early, without disabling the
      // physics, when the tween was already running.
      if (m_physComponent != nullptr) m_physComponent->setDisabled(true);
      // As in the roaming behaviour, touching the hero takes priority over a crush from the same
      // frame.
      if (touchesHero(nullptr)) {
        enterState(Bristling);
      } else if (m_crushedThisFrame != 0) {
        enterState(Crushed);
      }
      break;
    default:
      break;
  }
  // Cleared in every state, so a crush that arrives during Released or Crushed is dropped and not
  // acted on later.
  m_crushedThisFrame = 0;
}

void Tav_AIZibberTweenedBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* crushed = dynamic_cast<EventCrushed*>(event)) {
    if (!isCrushHurting(*crushed)) m_crushedThisFrame = 1;
  } else if (auto* punch = dynamic_cast<PunchStim*>(event)) {
    // Unlike the crush, a punch is not kept for the next update but passed to the component at
    // once, whatever the state.
    zibber().receiveZibberPunch(*punch);
  }
}

}  // namespace ORV
