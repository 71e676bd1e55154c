// The hero in the air and on walls: the jump impulse by movement mode and its
// air-control lock, air control, the jump gravity, the hover's movement, the
// wall run that sticks him to walls while he sprints (and tells the front end
// which way he runs), the wall jump, the search for a wall to slide down, and
// the bouncy edges he touches, which wait as an impulse the jump applies.

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

namespace {

/// The engine's fixed step: an impulse in the pending force changes the speed by impulse * step.
constexpr float kStep = 1.0f / 60.0f;
/// Bodies: the terrain and the platforms.
constexpr std::uint32_t kBodyMask = 2u;
/// The running direction codes and how long a report holds, in milliseconds.
constexpr std::int32_t kRunRight = 2;
constexpr std::int32_t kRunLeft = 4;
constexpr std::int64_t kRunDirectionHoldMs = 800;
constexpr std::int32_t kRunDirectionKindHero = 1;
/// A jump from wall-run mode reports its direction when its kept side speed is beyond this.
constexpr float kWallJumpReportSpeed = 10.0f;
/// A run up a wall reports its direction when its speed x is beyond this.
constexpr float kWallRunReportSpeed = 2.0f;

// The edge direction turned a quarter to the left, length kept. The wall code takes it as the
// outward side of an edge: a wall running (0, 1) gives (-1, 0), so it stands on his right, and one
// running (0, -1) gives (1, 0), so it stands on his left.
Vector2 leftNormal(Vector2 e) { return {-e.y, e.x}; }

}  // namespace

// Passes on just the sign of speedX, and a zero would count as left. Callers therefore filter
// first: performJump sends 1, -1 or a speed beyond 10, updateWallRun a speed beyond 2.
void Tav_PlayerControllerComponent::reportRunDirection(float speedX) {
  Tav_GameManager* game = Tav_GameManager::instance();
  Tav_GameFlowHost* host = game != nullptr ? game->getGameFlowHost() : nullptr;
  // a second player's hero does not steer the run
  if (host == nullptr || m_playerIndex > 0) return;
  host->setRunDirection(speedX > 0.0f ? kRunRight : kRunLeft, kRunDirectionHoldMs, kRunDirectionKindHero);
}

// ---- the jump ------------------------------------------------------------------------

void Tav_PlayerControllerComponent::setJumpProfile(float scaleX, float scaleY, float extra) {
  // The scales are by world axis and stay until the next call. performJump uses them where
  // applyHangJumpHorizontal returns false: x scales the impulse's x, y scales its y and the upward
  // impulse.
  m_jumpProfile = Vector2(scaleX, scaleY);
  m_jumpProfileExtra = extra;
}

// Starts a lock, or ends one when duration is 0. The full duration is kept beside the remaining
// time because control returns by their ratio. A full lock stops air control until it runs out, a
// partial one lets it grow back. The floor goes back to 0 here, so a caller that wants some
// control from the start must set it after this call.
void Tav_PlayerControllerComponent::setAirControlLock(float duration, bool partial) {
  m_airControlLockDuration = duration;
  m_airControlLockRemaining = duration;
  m_airControlLockPartial = partial;
  m_airControlLockFloor = 0.0f;
}

// Replaces his speed with the part worth keeping and adds the rest of the jump as a pending force.
// What it reads must be set before the call: the jump profile, the wall direction, m_wallRunJump
// and the movement mode pick the branch and the direction of the push.
void Tav_PlayerControllerComponent::performJump() {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  m_nearlyStopped = false;
  const Vector2 side = getSideAxis();
  const Vector2 speed = m_stickToPolyline->getSpeed();
  // Read before the branches below let go of the edge. The previous mode counts too, so a jump
  // made just after wall-run mode ended still reports its direction.
  const bool fromWallMode = m_movementMode == kModeWallRun || m_previousMovementMode == kModeWallRun;
  // away from the wall: the wall edge's outward normal along the side axis
  const float away = leftNormal(m_wallDirection).dot(side) >= 0.0f ? 1.0f : -1.0f;
  Vector2 kept;
  Vector2 impulse;
  float lock = 0.0f;
  m_weakAirControl = false;
  // This test comes before the mode test because tryWallJump forces wall-run mode for both kinds
  // of wall jump, and m_wallRunJump alone tells them apart.
  if (m_wallRunJump) {
    const PolyLineEdge* edge = m_stickToPolyline->getCurrentEdge();
    // Orientation 2 is an edge above him: the run's side speed is kept in part and the push goes
    // along gravity, off the surface. The ordinary upward impulse is still added further down, so
    // the two partly cancel.
    if (edge != nullptr && m_stickToPolyline->getEdgeOrientation(edge->m_direction) == 2) {
      kept = side * (side.dot(speed) * data->m_wallRunJumpKeepRatio);
      impulse = m_gravityDir * data->m_wallRunJumpImpulse;
    } else {
      // On a wall the kept part is the speed along gravity, so a run up the wall carries on into
      // the jump while the push sends him off sideways. Having no edge also lands here.
      kept = m_gravityDir * (m_gravityDir.dot(speed) * data->m_wallRunJumpKeepRatio);
      impulse = side * (away * data->m_wallRunJumpImpulse);
    }
    lock = data->m_wallRunJumpControlLock;
  } else if (m_movementMode == kModeWallRun) {
    // From wall-run mode he keeps his side speed and loses the speed along gravity. The weak air
    // control set here makes applyAirControl use m_airControlPush instead of
    // m_airControlPushAfterJump, and the edge is released so that it does not hold him.
    kept = side * side.dot(speed);
    impulse = side * (away * data->m_wallRunModeJumpImpulse);
    lock = data->m_wallRunModeJumpControlLock;
    m_weakAirControl = true;
    m_stickToPolyline->unstickFromEdge(false);
  } else {
    // Speed along gravity is dropped, so a jump in the fall grace rises as high as one from
    // standing, however fast he was already falling.
    kept = side * side.dot(speed);
  }
  float up = data->m_jumpImpulse;
  if (!applyHangJumpHorizontal(impulse, up)) {
    impulse = Vector2(impulse.x * m_jumpProfile.x, impulse.y * m_jumpProfile.y);
    up *= m_jumpProfile.y;
  }
  // Added after the profile's scaling, so a weakened jump still takes the carrier's full share.
  impulse = impulse + carrierJumpBoost();
  // A plain jump passes 0 here, which also ends a lock left from an earlier wall jump.
  setAirControlLock(lock, false);
  // The speed is set outright and the impulse comes on top at the physics step. With the step of
  // 1/60, an upward impulse of 600 adds 10 to the speed.
  m_stickToPolyline->setSpeed(kept);
  addForce(m_gravityDir * -up + impulse);
  m_stickToPolyline->resetAngleSmoothing();
  // The press and the grace are both used up here. Left standing, they could allow a second jump
  // in the air from the same press.
  m_jumpBufferTime = 0.0f;
  m_fallGraceTime = 0.0f;
  // A wall-run jump keeps the sticking flag and its time so that he can catch the next wall. Other
  // jumps clear both: updateWallRun rewrites the flag from the time, so clearing the flag alone
  // would be undone there.
  if (!m_wallRunJump) {
    m_stickToPolyline->m_wallRun = 0;
    m_stickToPolyline->m_fallHold = 0;
    m_wallRunTime = 0.0f;
  }
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->markSubjectJumped(m_actor->getHandle());
  // the front end runs the way a jump off a wall sends him
  if (m_wallRunJump) {
    // The side speed he will have after the next step: kept 0 and an impulse of 300 along the side
    // axis give 5. Multiplying by side.x turns it into a world direction, so 5 along an axis of
    // (-1, 0) is reported as left.
    const float launch = (kept + impulse * kStep).dot(side);
    if (launch != 0.0f) reportRunDirection(launch * side.x >= 0.0f ? 1.0f : -1.0f);
  } else if (fromWallMode) {
    // Here the kept side speed alone decides, without the push. The sign of side.x turns it into a
    // world direction before the comparison.
    const float horizontal = kept.dot(side) * (side.x >= 0.0f ? 1.0f : -1.0f);
    if (horizontal < -kWallJumpReportSpeed || horizontal > kWallJumpReportSpeed)
      reportRunDirection(horizontal);
  }
}

// ---- carriers ------------------------------------------------------------------------

Vector2 Tav_PlayerControllerComponent::carrierJumpBoost() const {
  // Turns the carrier's speed into an impulse by dividing by the step. A carrier moving sideways
  // at 3 with factor 1 gives 180, which the physics step turns back into 3; factor 0.5 hands over
  // half.
  const Vector2 speed = m_carrier.speed;
  if (speed.x == 0.0f && speed.y == 0.0f) return {};
  const Vector2 side = getSideAxis();
  Vector2 boost;
  if (m_carrier.factors.x != 0.0f) boost = boost + side * (speed.dot(side) / kStep * m_carrier.factors.x);
  // only a carrier that rises lifts him
  const float along = m_gravityDir.dot(speed);
  // A negative value along gravity means rising. For -2 and factor 1 the term is -120 along
  // gravity, which adds 2 upwards; a sinking carrier adds nothing, so it does not shorten the
  // jump.
  if (m_carrier.factors.y != 0.0f && along < 0.0f)
    boost = boost + m_gravityDir * (along / kStep * m_carrier.factors.y);
  return boost;
}

// Where the carrier's point is now: an actor answers through the snap query, an edge gives its
// start plus the stored distance along it. Asked again a frame later with the same record, it
// shows how far the carrier took that point, turning included. On false, point is left as it was.
bool Tav_PlayerControllerComponent::carrierPoint(const Carrier& carrier, Vector2& point) const {
  if (isSet(carrier.actor)) {
    Actor* actor = resolveActorHandle(carrier.actor);
    if (actor == nullptr) return false;
    EventQuerySnapData query;
    query.setSender(m_actor->getHandle());
    actor->onEvent(&query);
    point = query.getPosition();
    return true;
  }
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(carrier.polyline, carrier.edge, polyline, edge);
  if (edge == nullptr) return false;
  point = edge->m_pos + edge->m_direction * carrier.position;
  return true;
}

// Works in two passes whose order matters. First the speed of last frame's carrier is measured
// from its own point, then the carrier of this frame is chosen and its point stored for the next
// call. Choosing first would compare points of two different carriers and give a false speed on
// each change.
void Tav_PlayerControllerComponent::updateCarrierMotion(float dt) {
  Vector2 point;
  if (dt > 0.0f && carrierPoint(m_carrier, point)) {
    // With dt 1/60, a point that moved 0.05 gives a speed of 3.
    m_carrier.speed = (point - m_carrier.previousPoint) * (1.0f / dt);
  } else if (m_fallGraceTime == 0.0f) {
    // a carrier just left keeps its speed for the fall grace's jump
    m_carrier.speed = Vector2();
  }
  // the carrier of this frame: what he hangs from, his rope, else the edge under him
  Carrier next;
  // The new carrier starts with the speed just measured, since its own can only be known at the
  // next call, once it has two points.
  next.speed = m_carrier.speed;
  if (isSet(m_hang.getHangPolyline()) && m_hang.getHangEdge() >= 0) {
    next.polyline = m_hang.getHangPolyline();
    next.edge = m_hang.getHangEdge();
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(next.polyline, next.edge, polyline, edge);
    // The hang point projected on the edge gives the distance from the edge's start, the same
    // measure that carrierPoint reads back.
    if (edge != nullptr) next.position = (m_hang.getHangRecord().point - edge->m_pos).dot(edge->m_direction);
  } else if (isSet(m_hang.getHangActor())) {
    next.actor = m_hang.getHangActor();
  } else if (isSet(m_hang.getRopePolyline()) && m_hang.getRopeEdgeIndex() >= 0) {
    next.polyline = m_hang.getRopePolyline();
    next.edge = m_hang.getRopeEdgeIndex();
    next.position = m_hang.getRopePosition();
  } else if (m_stickToPolyline != nullptr && isOnEdge()) {
    next.polyline = ObjectHandle(m_stickToPolyline->getPolylineHandle());
    next.edge = m_stickToPolyline->getEdgeIndex();
    next.position = m_stickToPolyline->getDistance();
  }
  // Without a carrier the record is emptied except for the speed. The next call finds no point to
  // measure and clears that speed once the fall grace is 0.
  if (!carrierPoint(next, next.previousPoint)) {
    m_carrier = Carrier();
    m_carrier.speed = next.speed;
    return;
  }
  // The edge's material says how much of the carrier's motion a jump takes. Actors, and edges
  // without such a material, keep the default factors.
  if (!isSet(next.actor)) {
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(next.polyline, next.edge, polyline, edge);
    if (const Tav_GameMaterial_Template* material =
            edge != nullptr ? Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial) : nullptr)
      next.factors = material->m_carrierTransferFactors;
  }
  m_carrier = next;
}

// Steers him in the air by adding a side force, which is also kept in m_airControlPush. The
// magnet's pull is outside the steering: a lock, a blocking contact or the speed cap leaves it
// untouched.
void Tav_PlayerControllerComponent::applyAirControl(bool withMagnet) {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  Vector2 magnet;
  if (withMagnet && isSet(m_magnetTarget)) {
    if (const Actor* target = Actor::fromHandle(m_magnetTarget)) {
      // The pull grows with distance: a target 3 away with strength 2 pulls with 6, fading to
      // nothing as he reaches it.
      magnet = (Vector2(target->getPos().x, target->getPos().y) -
                Vector2(m_actor->getPos().x, m_actor->getPos().y)) *
               m_magnetStrength;
    }
  }
  const Vector2 side = getSideAxis();
  const float input = m_inputRaw.dot(side);
  const bool hasSide = m_inputDirection == kDirLeft || m_inputDirection == kDirRight;
  const std::int32_t facing = m_actor->isFlipped() ? kDirLeft : kDirRight;
  const bool turning = hasSide && m_inputDirection != facing;
  // A full lock takes the push away and leaves the magnet. He may still turn round, but only while
  // jumping or hovering, not in a fall landing and not during another U-turn.
  if (m_airControlLockRemaining > 0.0f && !m_airControlLockPartial) {
    if (turning && (m_currentState == m_stateJump || m_currentState == m_stateHelicopter) && !m_fallLanding &&
        !isUTurning()) {
      startUTurn(2);
    }
    m_airControlPush = Vector2();
    addForce(magnet);
    return;
  }
  float control = 1.0f;
  if (m_airControlLockRemaining > 0.0f && m_airControlLockDuration > 0.0f) {
    // A partial lock gives control back as it runs down. With duration 0.4, 0.1 left and floor
    // 0.2, the ratio gives 0.75 and the floor raises it to 0.2 + 0.75 * 0.8 = 0.8.
    control = 1.0f - m_airControlLockRemaining / m_airControlLockDuration;
    control = m_airControlLockFloor + control * (1.0f - m_airControlLockFloor);
  }
  const Vector2 speed = m_stickToPolyline->getSpeed();
  const float sideSpeed = speed.dot(side);
  Vector2 push;
  if (hasSide && input != 0.0f) {
    const float sign = input > 0.0f ? 1.0f : -1.0f;
    // a contact on that side already blocks him
    bool blocked = false;
    const PhysContactList& contacts = m_stickToPolyline->getContacts();
    const Vector2 at(m_actor->getPos().x, m_actor->getPos().y);
    for (std::uint32_t i = 0; i < contacts.m_count && !blocked; ++i)
      blocked = (contacts.m_contacts[i].m_point - at).dot(side) * sign > 0.0f;
    if (!blocked) {
      float strength =
          control * (m_weakAirControl ? data->m_airControlPush : data->m_airControlPushAfterJump);
      // Pushing the way he already moves fades to nothing at the cap: with cap 8 and side speed 6
      // a quarter of the push is left. Steering against his motion keeps full strength, so he can
      // always brake or turn back. A cap of 0 or less switches the fading off, which also avoids
      // dividing by zero.
      if (sideSpeed * sign > 0.0f && data->m_airControlSpeedCap > 0.0f) {
        strength *=
            1.0f - std::min(std::fabs(sideSpeed), data->m_airControlSpeedCap) / data->m_airControlSpeedCap;
      }
      push = side * (strength * sign);
    }
    if (turning && !isUTurning()) startUTurn(2);
  } else if (m_nearlyStopped) {
    // With no side input, and only while nearly stopped, a force against his side speed brings him
    // to rest. Otherwise he drifts on.
    push = side * (-sideSpeed * data->m_airBrakeFactor);
  }
  m_airControlPush = push;
  addForce(push + magnet);
}

// Changes the weight of the last part of a rise by adding a share of gravity the other way.
// Nothing happens while he falls, at or above the upper speed, or on an edge outside wall-run
// mode.
void Tav_PlayerControllerComponent::dampJumpRise() {
  if (m_stickToPolyline == nullptr) return;
  if (isOnEdge() && m_movementMode != kModeWallRun) return;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  const float rise = -m_stickToPolyline->getSpeed().dot(m_gravityDir);
  if (rise <= 0.0f || rise >= data->m_riseDampSpeedMax) return;
  const float span = data->m_riseDampSpeedMax - data->m_riseDampSpeedMin;
  // With limits 2 and 10, a rise of 6 gives 0.5, so factors of 0.2 and 0.6 blend to 0.4 and offset
  // that share of gravity. A rise below 2 uses the factor at the minimum. An empty span gives 0
  // instead of a division by zero.
  const float t = span <= 0.0f ? 0.0f
                               : (std::clamp(rise, data->m_riseDampSpeedMin, data->m_riseDampSpeedMax) -
                                  data->m_riseDampSpeedMin) /
                                     span;
  const float factor =
      data->m_riseDampFactorAtMin + (data->m_riseDampFactorAtMax - data->m_riseDampFactorAtMin) * t;
  addForce(m_gravity * -factor);
}

// Works once for each time it is allowed: the permission is used up here and must be given again
// before another jump can start the mode. A timer still running refuses as well.
void Tav_PlayerControllerComponent::startJumpGravityMode() {
  if (!m_allowJumpGravity || m_jumpGravityTimer > 0.0f) return;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  m_jumpGravityTimer = data->m_jumpGravityTime;
  setGravityMode(kGravityJump, data->m_jumpGravityValue);
  m_allowJumpGravity = false;
}

// Leaves everything alone when another gravity mode has taken over, so ending a jump does not
// clear that mode.
void Tav_PlayerControllerComponent::endJumpGravityMode() {
  if (m_gravityMode != kGravityJump) return;
  m_jumpGravityTimer = 0.0f;
  clearGravityMode(kGravityJump);
}

void Tav_PlayerControllerComponent::setAirSpeedLimits(bool on) {
  if (m_stickToPolyline == nullptr) return;
  if (on) {
    const Tav_PlayerControllerComponent_Template* data = heroTemplate();
    m_stickToPolyline->setSpeedLimits(data->m_edgeSpeedLimit, data->m_airSideSpeedLimit,
                                      data->m_airGravitySpeedLimit);
  } else {
    m_stickToPolyline->clearSpeedLimits();
  }
}

// ---- the hover ---------------------------------------------------------------------------

bool Tav_PlayerControllerComponent::canStartHover() const {
  // A fresh press starts the hover at once. A button merely held starts it only when the cooldown
  // or the air-control lock has just been flagged as ended, so a player who holds through either
  // need not press again.
  if (isOnEdge() || m_movementMode == kModeSwim || m_hoverCooldown > 0.0f ||
      !isPowerUpActive(Tav_PowerUpManager::kFly))
    return false;
  return m_input.hoverPressed != 0 ||
         (m_input.hoverHeld != 0 && (m_hoverCooldownEnded || m_airControlLockEnded));
}

// The test for going on with a hover: the same conditions as for starting, but holding the button
// is enough.
bool Tav_PlayerControllerComponent::canHoverHold() const {
  return !isOnEdge() && m_movementMode != kModeSwim && m_hoverCooldown == 0.0f &&
         isPowerUpActive(Tav_PowerUpManager::kFly) && m_input.hoverHeld != 0;
}

// Raises the physics' fall hold, and while that is set findWallForSlide refuses walls. The
// negative timer replaces a hover fall time that stompEnemiesBelow may have set.
void Tav_PlayerControllerComponent::startFallDelay() {
  m_fallDelay = heroTemplate()->m_fallDelayTime;
  if (m_stickToPolyline != nullptr) m_stickToPolyline->m_fallHold = 1;
  m_hoverFallTimer = -1.0f;
}

// Moves him sideways by force up to a soft speed cap, sets how much gravity he feels from his fall
// speed, then lets the wind act. The forces are only pending, so the wind still reads the speed
// this method started from.
void Tav_PlayerControllerComponent::updateHoverMovement(float dt) {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  const Vector2 x = getSideAxis();
  const bool lockFree = m_airControlLockRemaining == 0.0f || m_airControlLockPartial;
  // A full lock makes the stick read as zero for the push. Turning and facing use m_inputDirection
  // and go on during the lock.
  const Vector2 p = lockFree ? m_inputRaw : Vector2();
  const float i = p.dot(x);
  const Vector2 speed = m_stickToPolyline->getSpeed();
  const float w = speed.dot(x);
  const float cap = data->m_hoverSideSpeedCap;
  // Only the excess over the cap is braked: with cap 6, speed 8 and brake 10 the force is -20.
  // Wind or a jump can thus carry him over the cap, and he is eased back, not cut off.
  const float brake =
      std::fabs(w) > cap ? (std::fabs(w) - cap) * data->m_hoverSideBrake * (w > 0.0f ? -1.0f : 1.0f) : 0.0f;
  float m = 0.0f;
  // This product has the sign of input times side speed. Pushing along his motion fades toward the
  // cap, so speed 3 of 6 leaves half the push, and past the cap the brake alone acts. Pushing
  // against it gets the full push, with the brake helping.
  if ((x * i).dot(speed) >= 0.0f) {
    m = std::fabs(w) > cap ? brake : i * (1.0f - std::fabs(w) / cap) * data->m_hoverSidePush;
  } else {
    m = i * data->m_hoverSidePush + brake;
  }
  const std::int32_t facing = m_actor->isFlipped() ? kDirLeft : kDirRight;
  if (!isUTurning() && (m_inputDirection == kDirLeft || m_inputDirection == kDirRight) &&
      m_inputDirection != facing)
    startUTurn(2);
  if (m_airControlLockPartial && m_airControlLockDuration > 0.0f &&
      m_airControlLockRemaining < m_airControlLockDuration) {
    // The same return of control as in applyAirControl, here on push and brake together: floor 0.2
    // with half the lock left gives 0.2 + 0.5 * 0.8 = 0.6.
    m *= m_airControlLockFloor +
         (1.0f - m_airControlLockRemaining / m_airControlLockDuration) * (1.0f - m_airControlLockFloor);
  }
  m_runPush = x * m;
  Vector2 force = m_runPush;
  // the fall: slowed toward the reference speed while he comes down, full gravity while he rises
  const float r = speed.dot(m_gravityDir);
  if (r >= 0.0f) {
    // Divided by the step, this takes off a share of the fall speed in each step: falling at 4
    // with a lift of 0.5 loses 2. It makes the start of a hover catch him before the gentler rules
    // below hold him.
    if (m_hoverLiftTimer > 0.0f) force = force - m_gravityDir * (r * data->m_hoverLift / kStep);
    if (r >= data->m_hoverFallSpeedRef) {
      // At or past the reference speed gravity is off and a tenth of the excess goes in each step:
      // with reference 2, a fall at 7 loses 0.5 in the first one. He nears the reference smoothly
      // instead of stopping short.
      m_stickToPolyline->setGravityMultiplier(0.0f);
      force = force - m_gravityDir * ((r - data->m_hoverFallSpeedRef) * 0.1f / kStep);
    } else {
      // Below the reference gravity weakens as he speeds up: reference 2, fall 0.5 and factor 0.8
      // give 0.75 * 0.8 = 0.6. It reaches 0 at the reference, where the branch above takes over
      // without a jump.
      m_stickToPolyline->setGravityMultiplier(data->m_hoverFallSpeedRef > 0.0f
                                                  ? (1.0f - r / data->m_hoverFallSpeedRef) *
                                                        data->m_hoverGravityFactor
                                                  : 0.0f);
    }
  } else {
    m_stickToPolyline->setGravityMultiplier(1.0f);
  }
  addForce(force);
  if (!isUTurning()) faceDirection(m_inputDirection);
  m_hoverLiftTimer = std::max(0.0f, m_hoverLiftTimer - dt);
  applyHoverWind();
}

// ---- the wind on the hover ---------------------------------------------------------------

void Tav_PlayerControllerComponent::applyHoverWind() {
  // Wind acts in two ways, judged field by field: one blowing nearly upwards adds a lift force,
  // one blowing nearly sideways scales his speed. A slanted field can do both if the angle limits
  // allow. Lifts add up over the fields, scales multiply.
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template& d = *heroTemplate();
  const Vector2 g = m_gravityDir;
  const Vector2 speed = m_stickToPolyline->getSpeed();
  // Past the rise limit no field lifts him further, though sideways wind still scales his speed.
  const bool risingFast = -speed.dot(g) >= d.m_hoverMaxRiseSpeed;
  Vector2 lift;
  Vector2 scale(1.0f, 1.0f);
  for (std::uint32_t i = 0; i < m_forceFields.m_count; ++i) {
    const PhysForceFieldHit& hit = m_forceFields.m_hits[i];
    // a field he carries himself does not blow on him
    if (Actor* owner = Actor::fromHandle(ObjectHandle(hit.m_ownerKey));
        owner != nullptr &&
        (owner == m_actor || owner->getAttachedList().getParent() == m_actor->getHandle()))
      continue;
    const float strength = hit.m_force.length();
    // A field with almost no force gets a zero direction instead of a division by zero. Both angle
    // tests below then read it as 90 degrees off.
    const Vector2 u = strength < 1e-5f ? Vector2() : hit.m_force / strength;
    // The angle between the wind and straight up: for gravity (0, -1), a wind of (0.6, 0.8) is
    // about 0.64 radians off. The clamp keeps rounding from handing acos a value outside its
    // range, which would give NaN.
    if (!risingFast && std::acos(std::clamp(-u.dot(g), -1.0f, 1.0f)) <= d.m_hoverWindUpAngle)
      lift = lift + hit.m_force * d.m_hoverWindFactor;
    // The cross product with gravity is the cosine of the angle to the side axis, and its absolute
    // value treats left and right alike. A wind of (0.8, 0.6) gives 0.8, about 0.64 radians from
    // level.
    if (std::acos(std::clamp(std::fabs(g.x * u.y - g.y * u.x), 0.0f, 1.0f)) <= d.m_hoverWindSideAngle) {
      scale.x *= d.m_hoverWindSpeedScale.x * hit.m_multipliers.x;
      scale.y *= d.m_hoverWindSpeedScale.y * hit.m_multipliers.y;
    }
  }
  if (lift.x != 0.0f || lift.y != 0.0f) addForce(lift);
  if (scale.x == 1.0f && scale.y == 1.0f && speed.y <= d.m_hoverMaxRiseSpeed) return;
  Vector2 carried(speed.x * scale.x, speed.y * scale.y);
  // A rise over the limit loses a tenth per call instead of being cut to it: with a limit of 10,
  // 12 becomes 10.8, then less on later calls.
  if (carried.y > d.m_hoverMaxRiseSpeed) carried.y *= 0.9f;
  m_stickToPolyline->setSpeed(carried);
}

// ---- the stomp ----------------------------------------------------------------------------

bool Tav_PlayerControllerComponent::stompEnemiesBelow() {
  // Crushes what he falls on and sets the bounce that throws him back up. It asks each touched
  // actor first and crushes those that answer 1. The result is true only if something was crushed
  // and no impulse lock runs; under a lock the impulse stays set for later.
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_actor == nullptr || m_stickToPolyline == nullptr || m_queryShape == nullptr)
    return false;
  if (m_life.isDisabled() || m_scripted.isWalkingToPoint()) return false;
  // On an edge he cannot stomp, except while sliding down a wall, where he is on an edge and still
  // falling.
  if (isOnEdge() && m_currentState != m_stateWallSlide) return false;
  const Tav_PlayerControllerComponent_Template& d = *heroTemplate();
  if (m_stickToPolyline->getSpeed().dot(m_gravityDir) < d.m_stompMinFallSpeed) return false;
  const Vector3 pos = m_actor->getPos();
  const Vector2 at(pos.x, pos.y);
  PhysContactList contacts;
  // The shape is swept from his previous position to the present one, so a fast fall does not pass
  // through a thin target between two frames. It relies on m_previousPosition being kept up to
  // date.
  world->collidePhantoms(m_previousPosition, at, m_queryShape, kStompPhantomMask, contacts,
                         m_actor->getAngle(), pos.z);
  const std::uint32_t self = m_actor->getHandle().value();
  // One slot per possible contact, so the list cannot run over even if each contact belongs to a
  // different actor.
  std::uint32_t asked[PhysContactList::kCapacity] = {};
  std::uint32_t askedCount = 0;
  bool crushed = false;
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    const std::uint32_t handle = contact.m_ownerId;
    // each actor once, however many of its shapes he touches
    if (handle == 0 || handle == self || std::find(asked, asked + askedCount, handle) != asked + askedCount)
      continue;
    asked[askedCount++] = handle;
    Actor* target = resolveActorHandle(ObjectHandle(handle));
    if (target == nullptr) continue;
    EventInteractionQuery query;
    query.setSender(m_actor->getHandle());
    target->onEvent(&query);
    if (query.m_answer != 1) continue;
    EventCrushed crush;
    crush.setSender(m_actor->getHandle());
    // The first word is 0 when he is shrunk, else 1. The others carry floats bit for bit: gravity
    // direction, contact point and depth. A receiver must turn them back the same way, not convert
    // them as integers.
    crush.m_words[0] = isShrunk() ? 0u : 1u;
    crush.m_words[1] = std::bit_cast<std::uint32_t>(m_gravityDir.x);
    crush.m_words[2] = std::bit_cast<std::uint32_t>(m_gravityDir.y);
    crush.m_words[3] = std::bit_cast<std::uint32_t>(contact.m_point.x);
    crush.m_words[4] = std::bit_cast<std::uint32_t>(contact.m_point.y);
    crush.m_words[5] = std::bit_cast<std::uint32_t>(pos.z);
    target->onEvent(&crush);
    // he bounces up off it, drawn over it
    setImpulse(0, 1, NameId(), m_gravityDir * -1.0f, m_stickToPolyline->getSpeed());
    // When several actors are crushed in one call, the contact point of the last one stays as the
    // target.
    m_impulse.target = contact.m_point;
    if (d.m_stompHoverFallTime != 0.0f) {
      m_hoverFallTimer = d.m_stompHoverFallTime;
      m_stickToPolyline->m_fallHold = 1;
    }
    if (m_playerIndex == 0) {
      EventQueryIsDead dead;
      dead.setSender(m_actor->getHandle());
      target->onEvent(&dead);
    }
    crushed = true;
  }
  // the state takes the bounce now, or once the impulse lock lets it
  return crushed && m_impulseLockTime == 0.0f;
}

// ---- walls -----------------------------------------------------------------------------

bool Tav_PlayerControllerComponent::isGeyserBlocking() const {
  // True as soon as one force field's owner, other than himself, answers with a behavior other
  // than 0. findWallForSlide then takes no wall.
  for (std::uint32_t i = 0; i < m_forceFields.m_count; ++i) {
    Actor* owner = Actor::fromHandle(ObjectHandle(m_forceFields.m_hits[i].m_ownerKey));
    if (owner == nullptr || owner == m_actor) continue;
    Tav_EventQueryGeyserBehavior query;
    query.setSender(m_actor->getHandle());
    owner->onEvent(&query);
    if (query.m_behavior != 0) return true;
  }
  return false;
}

// Tells whether he can jump off this edge, and through lowWall whether it should be a plain jump
// instead. A low wall still returns true. The last point of a polyline starts no edge, so with 5
// points the valid edges are 0 to 3.
bool Tav_PlayerControllerComponent::isWallJumpEdge(const PolyLine& polyline, std::int32_t edge,
                                                   bool& lowWall) const {
  // Cleared on each call, so in tryWallJump's loop the value belongs to the edge tested last and
  // not to one already passed over.
  lowWall = false;
  if (edge < 0 || std::uint32_t(edge) + 1 >= polyline.getPosCount() || m_stickToPolyline == nullptr)
    return false;
  const PolyLineEdge& record = polyline.getEdgeAt(std::uint32_t(edge));
  if (const GameMaterial* material = GameMaterial::findMaterial(record.m_gameMaterial);
      material != nullptr && material->m_noWallStick != 0)
    return false;
  if (m_stickToPolyline->getEdgeOrientation(record.m_direction) != 1) return false;
  // Both cases steer away from the wall: an edge with negative y stands on his left, one with
  // positive y on his right. Such a clear wish to leave skips the low-wall test.
  if ((m_inputDirection == kDirRight && record.m_direction.y < 0.0f) ||
      (m_inputDirection == kDirLeft && record.m_direction.y > 0.0f))
    return true;
  // a wall that ends in ground close ahead is a low wall: a plain jump
  PolyLine* found = nullptr;
  std::int32_t foundEdge = -1;
  const Vector2 at(m_actor->getPos().x, m_actor->getPos().y);
  const float reach = heroTemplate()->m_lowWallCheckDistance * m_actor->getScale().y;
  // An edge that runs down along gravity is followed backward, so the search for ground goes up
  // the wall whichever way the polyline was drawn. The reach grows with his scale.
  const bool backward = record.m_direction.dot(m_gravityDir) > 0.0f;
  lowWall = findEdgeAheadInAngleRange(at, const_cast<PolyLine*>(&polyline), std::uint32_t(edge), backward,
                                      m_gravityDir * -1.0f, &found, &foundEdge, reach, 0.0f,
                                      m_stickToPolyline->getGroundAngleLimit());
  return true;
}

// Finds the wall, either the edge he holds or one near him in the air, tells its owner and enters
// the jump state. On false no jump was made and the caller may try something else.
bool Tav_PlayerControllerComponent::tryWallJump(bool onWall) {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return false;
  // A wall-run jump still under way keeps its stick flag. Without this test he could jump again
  // before reaching another surface.
  if (m_wallRunJump && m_stickToPolyline->m_wallRun != 0 && m_currentState == m_stateJump) return false;
  PolyLine* wall = nullptr;
  std::int32_t wallEdge = -1;
  bool lowWall = false;
  if (onWall) {
    PolyLine* current = m_stickToPolyline->getCurrentPolyline();
    const PolyLineEdge* edge = m_stickToPolyline->getCurrentEdge();
    if (current == nullptr || edge == nullptr) return false;
    const std::int32_t index = m_stickToPolyline->getEdgeIndex();
    // isWallJumpEdge accepts walls only, so an edge above him, orientation 2, is let in
    // separately; lowWall is false for it.
    if (isWallJumpEdge(*current, index, lowWall) ||
        m_stickToPolyline->getEdgeOrientation(edge->m_direction) == 2) {
      wall = current;
      wallEdge = index;
    }
  } else if (PhysWorld* world = PhysWorld::instance()) {
    const Vector2 at(m_actor->getPos().x, m_actor->getPos().y);
    PhysShapeCircle circle(m_stickToPolyline->getScaledRadius() +
                           m_actor->getScale().y * heroTemplate()->m_wallJumpSearchRadius);
    PhysContactList contacts;
    world->collideBodies(at, at, &circle, kBodyMask, contacts, m_actor->getAngle(), m_actor->getPos().z);
    const Vector2 facing = m_actor->isFlipped() ? getSideAxis() * -1.0f : getSideAxis();
    const Vector2 speed = m_stickToPolyline->getSpeed();
    for (std::uint32_t i = 0; i < contacts.m_count && wall == nullptr; ++i) {
      const PhysContact& contact = contacts.m_contacts[i];
      PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
      if (polyline == nullptr || !isWallJumpEdge(*polyline, contact.m_edgeIndex, lowWall)) continue;
      const Vector2 toWall = contact.m_point - at;
      // The wall must lie on the side he faces, and he must not be moving away from it. Standing
      // still passes, since a zero speed gives 0.
      if (toWall.dot(facing) <= 0.0f || speed.dot(toWall) < 0.0f) continue;
      wall = polyline;
      wallEdge = contact.m_edgeIndex;
    }
  }
  if (wall == nullptr) return false;
  EventWallJump event;
  event.setSender(m_actor->getHandle());
  if (Actor* owner = wall->getOwner()) owner->onEvent(&event);
  // While the wall-kick timer runs, or at a low wall, he gets an ordinary jump: wall-run mode is
  // not entered, so no push away from the wall is added.
  if (m_wallKickTimer > 0.0f || lowWall) {
    endUTurn();
    setJumpProfile(1.0f, 1.0f, 0.0f);
    changeState(m_stateJump);
    return true;
  }
  endUTurn();
  // Stored before the jump, because performJump takes from it which side is away from the wall.
  m_wallDirection = wall->getEdgeAt(std::uint32_t(wallEdge)).m_direction;
  // he turns his back to the wall as he leaves it
  const bool wallOnRight = leftNormal(m_wallDirection).dot(getSideAxis()) > 0.0f;
  // wallOnRight is true when the wall's outward side points along his side axis. If he is flipped
  // then, he faces the wall and must turn; the same holds for false and not flipped. With edge (0,
  // -1) and axis (1, 0) the value is true, so a hero facing left turns round.
  if (wallOnRight == m_actor->isFlipped()) startUTurn(1);
  forceMode(kModeWallRun);
  m_stickToPolyline->resetMotionHistory();
  setJumpProfile(1.0f, 1.0f, 0.0f);
  // Set before the state change so that the jump finds it: it tells performJump to use the
  // wall-run impulse and to leave the sticking on.
  m_wallRunJump = m_stickToPolyline->m_wallRun != 0;
  changeState(m_stateJump);
  return true;
}

// Keeps the time he may stick to walls, hands it to the physics as a flag, and handles what
// happens on the wall itself: running on, dropping off, sliding, or turning a slow fall into a
// climb.
void Tav_PlayerControllerComponent::updateWallRun(float dt) {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  // The time is refilled on each call while he sprints on an edge or is in a wall-run jump, so it
  // starts to run down only when one of these conditions ends.
  if (isSprinting() && m_movementMode == kModeNormal && (isOnEdge() || m_wallRunJump) &&
      isPowerUpActive(Tav_PowerUpManager::kWallRun) && !m_wallRunUsed) {
    m_wallRunTime = data->m_wallRunTime;
  } else {
    m_wallRunTime = std::max(0.0f, m_wallRunTime - dt);
  }
  if (m_currentState != m_stateWallSlide) {
    // The flag is rewritten from the time on each call, so code that ends a wall run must clear
    // both. During a wall slide the physics settings are left alone.
    m_stickToPolyline->m_wallRun = m_wallRunTime != 0.0f ? 1u : 0u;
    m_stickToPolyline->m_wallRunLeaveOnConvexDown = 1;
    m_stickToPolyline->m_wallRunGravity = 1;
    m_stickToPolyline->m_wallRunDirection = Vector2(m_inputRaw.x, 0.0f);
  }
  const PolyLineEdge* edge = m_stickToPolyline->getCurrentEdge();
  const std::uint32_t kind = edge != nullptr ? m_stickToPolyline->getEdgeOrientation(edge->m_direction) : 0u;
  if (m_wallRunTime != 0.0f && edge != nullptr && kind != 0) {
    const Vector2 speed = m_stickToPolyline->getSpeed();
    if (m_onGroundLastFrame) {
      // Pressing down under an edge above him drops him. Time and flag go together, and the edge
      // is released at once instead of at the next physics step.
      if (kind == 2 && m_inputDirection == kDirDown) {
        m_wallRunTime = 0.0f;
        m_stickToPolyline->m_wallRun = 0;
        m_stickToPolyline->unstickFromEdge(false);
      } else {
        m_wallRunFlag = true;
        if (speed.x > kWallRunReportSpeed || speed.x < -kWallRunReportSpeed) reportRunDirection(speed.x);
      }
    } else {
      setCompactShape(false);
      const float fall = speed.dot(m_gravityDir);
      // He has just met the wall while falling. A fall beyond the limit becomes a wall slide, a
      // slower one is turned round into a run. The slide's edge is stored before the state change,
      // so it is in place when the state begins.
      if (kind == 1 && fall > 0.0f) {
        if (fall > data->m_wallSlideMinFallSpeed) {
          setWallSlideEdge(ObjectHandle(m_stickToPolyline->getPolylineHandle()),
                           m_stickToPolyline->getEdgeIndex());
          changeState(m_stateWallSlide);
        } else {
          // The reversed speed is raised to the minimum if needed: falling at (0, -2) with a
          // minimum of 6 becomes (0, 2), then (0, 6). A faster one is kept as it is.
          Vector2 reversed = speed * -1.0f;
          const float length = reversed.length();
          if (length > 0.0f && length < data->m_wallRunMinSpeed)
            reversed = reversed * (data->m_wallRunMinSpeed / length);
          m_stickToPolyline->setSpeed(reversed);
          // The side speed is turned into a world direction before the facing is chosen. A speed
          // straight up the wall gives 0 and faces him right.
          faceDirection(reversed.dot(getSideAxis()) * (getSideAxis().x >= 0.0f ? 1.0f : -1.0f) < 0.0f
                            ? kDirLeft
                            : kDirRight);
        }
      }
    }
  }
  // The flag outlives contact with the wall only while the stick stays unchanged, sprint is held
  // and he is in one of these four states. Any other case drops it.
  const bool keeps = m_inputUnchanged && m_input.sprintHeld != 0 &&
                     (m_currentState == m_stateIdle || m_currentState == m_stateJump ||
                      m_currentState == m_stateHitRelease || m_currentState == m_stateFalling);
  if (!keeps) m_wallRunFlag = false;
}

void Tav_PlayerControllerComponent::setWallSlideEdge(ObjectHandle polyline, std::int32_t edge) {
  m_wallSlidePolyline = polyline;
  m_wallSlideEdgeIndex = edge;
}

// A usable edge exists, stands as a wall and has no harmful material. Unless skipLowGroundTest is
// set, there must also be no ground within reach along the polyline.
bool Tav_PlayerControllerComponent::isWallEdgeUsable(ObjectHandle polylineHandle, std::int32_t edge,
                                                     bool skipLowGroundTest) const {
  PolyLine* polyline = resolvePolylineHandle(polylineHandle);
  if (polyline == nullptr || edge < 0 || std::uint32_t(edge) + 1 >= polyline->getPosCount() ||
      m_stickToPolyline == nullptr || m_actor == nullptr)
    return false;
  const PolyLineEdge& record = polyline->getEdgeAt(std::uint32_t(edge));
  if (m_stickToPolyline->getEdgeOrientation(record.m_direction) != 1) return false;
  if (const Tav_GameMaterial_Template* material =
          Tav_GameMaterial_Template::findGameMaterial(record.m_gameMaterial);
      material != nullptr && !material->isHarmless())
    return false;
  if (skipLowGroundTest) return true;
  const Vector2 at(m_actor->getPos().x, m_actor->getPos().y);
  const float reach = heroTemplate()->m_wallSlideLowGroundDistance;
  // Both ways are searched, because the ground may join the wall at either end. One find is enough
  // to refuse it.
  for (const bool backward : {false, true}) {
    PolyLine* found = nullptr;
    std::int32_t foundEdge = -1;
    if (findEdgeAheadInAngleRange(at, polyline, std::uint32_t(edge), backward, m_gravityDir * -1.0f, &found,
                                  &foundEdge, reach, 0.0f, m_stickToPolyline->getGroundAngleLimit()))
      return false;
  }
  return true;
}

bool Tav_PlayerControllerComponent::searchSlideWall(ObjectHandle storedPolyline, std::int32_t storedEdge,
                                                    bool skipLowGroundTest, bool approachTest,
                                                    ObjectHandle& wallPolyline, std::int32_t& wallEdge,
                                                    bool& groundContact) const {
  // The results are cleared first, so the early exits leave no stale wall behind.
  wallPolyline = ObjectHandle(0u);
  wallEdge = -1;
  groundContact = false;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_stickToPolyline == nullptr || m_actor == nullptr) return false;
  const Vector2 at(m_actor->getPos().x, m_actor->getPos().y);
  PhysShapeCircle circle(m_stickToPolyline->getScaledRadius() + heroTemplate()->m_wallSlideSearchRadius);
  PhysContactList contacts;
  world->collideBodies(at, at, &circle, kBodyMask, contacts, m_actor->getAngle(), m_actor->getPos().z);
  bool flipped = m_actor->isFlipped();
  // In a U-turn not yet completed he counts as already facing the new way, so the wall he is
  // turning toward can be taken.
  if (isUTurning() && !m_uTurnCompleted) flipped = !flipped;
  const Vector2 facing = flipped ? getSideAxis() * -1.0f : getSideAxis();
  // The speed onBlockedByPolyline kept is preferred: once the wall has stopped him, his present
  // speed may no longer show that he ran into it.
  const Vector2 approach =
      m_blockedSpeed.x != 0.0f || m_blockedSpeed.y != 0.0f ? m_blockedSpeed : m_stickToPolyline->getSpeed();
  float lowest = 0.0f;
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId));
    if (polyline == nullptr || contact.m_edgeIndex < 0 ||
        std::uint32_t(contact.m_edgeIndex) + 1 >= polyline->getPosCount())
      continue;
    if (Actor* owner = polyline->getOwner()) {
      EventQueryCanStickOrCollide query;
      query.setSender(m_actor->getHandle());
      owner->onEvent(&query);
      // One owner that refuses ends the whole search, even if a wall was found among earlier
      // contacts. The wall results may then be filled in, so callers must go by the return value.
      if (query.m_canStick == 0) return false;
    }
    const PolyLineEdge& record = polyline->getEdgeAt(std::uint32_t(contact.m_edgeIndex));
    const Vector2 e = record.m_direction;
    // His place along the edge, measured from its start. Beyond either end the contact must be
    // within his own radius: on an edge of length 4, a place of 4.5 passes only if the touch point
    // is that close.
    const float t = (at - record.m_pos).dot(e);
    if ((t < 0.0f || t > record.m_length) &&
        (contact.m_point - at).length() > m_stickToPolyline->getScaledRadius())
      continue;
    // Noted before the wall tests, so that ground is reported whether or not a wall is found.
    if (m_stickToPolyline->getEdgeOrientation(e) == 0) groundContact = true;
    const Vector2 n = contact.m_normal;
    // Skips contacts whose normal points to the edge's outward side. For edge (0, 1), a normal of
    // (-1, 0) gives 1 and is skipped, while (1, 0) gives -1 and is kept.
    if (e.x * n.y - e.y * n.x > 0.0f) continue;
    if (!isWallEdgeUsable(polyline->getHandle(), contact.m_edgeIndex, skipLowGroundTest)) continue;
    if (approachTest) {
      // Any one of three signs is enough: moving into the wall, steering into it with no control
      // lock, or facing it. For edge (0, 1), a speed of (2, 0) gives -2 and counts; the limit of
      // -0.5 leaves out mere grazing.
      const bool runsInto = e.x * approach.y - e.y * approach.x < -0.5f;
      const bool steers =
          m_airControlLockRemaining == 0.0f &&
          ((m_inputDirection == kDirLeft && e.y < 0.0f) || (m_inputDirection == kDirRight && e.y > 0.0f));
      const bool faces = facing.dot(leftNormal(e)) < 0.0f;
      if (!runsInto && !steers && !faces) continue;
    }
    const float depth = (contact.m_point - at).dot(m_gravityDir);
    // The wall touched lowest along gravity wins. The first one is taken whatever its depth, since
    // touches above his centre are negative: of -0.4 and 0.3, the second is kept.
    if (wallEdge < 0 || depth > lowest) {
      lowest = depth;
      wallPolyline = polyline->getHandle();
      wallEdge = contact.m_edgeIndex;
    }
  }
  // The stored wall is a fallback for when no contact qualifies, and must still be usable. A
  // caller without one passes a zero handle and -1, as findWallForSlide does.
  if (wallEdge < 0 && isSet(storedPolyline) &&
      isWallEdgeUsable(storedPolyline, storedEdge, skipLowGroundTest)) {
    wallPolyline = storedPolyline;
    wallEdge = storedEdge;
  }
  return wallEdge >= 0;
}

// On true the wall is already stored through setWallSlideEdge, ready for the slide state. Touching
// ground at the same time refuses the slide, even with a good wall beside him.
bool Tav_PlayerControllerComponent::findWallForSlide() {
  // a wall he just let go of stays let go for the leave lock
  if (m_stickToPolyline == nullptr || m_stickToPolyline->m_fallHold != 0 || m_wallLeaveLock > 0.0f ||
      isGeyserBlocking())
    return false;
  ObjectHandle polyline(0u);
  std::int32_t edge = -1;
  bool ground = false;
  if (!searchSlideWall(ObjectHandle(0u), -1, false, true, polyline, edge, ground) || ground) return false;
  setWallSlideEdge(polyline, edge);
  return true;
}

// ---- bouncy polylines ------------------------------------------------------------------

void Tav_PlayerControllerComponent::storePolylineBounce(std::uint32_t polyline, std::int32_t edge,
                                                        Vector2 speed) {
  // Only records the touch; applyPendingPolylineBounce throws it later. A hit level of 0 or more
  // marks a waiting record. Edges that do not bounce leave an earlier record as it is, and a later
  // bouncy one replaces it.
  const PolyLine* line = resolvePolylineHandle(ObjectHandle(polyline));
  if (line == nullptr || edge < 0 || std::uint32_t(edge) + 1 >= line->getPosCount()) return;
  const PolyLineEdge& record = line->getEdgeAt(std::uint32_t(edge));
  const Tav_GameMaterial_Template* material =
      Tav_GameMaterial_Template::findGameMaterial(record.m_gameMaterial);
  if (material == nullptr || material->m_bounce == 0) return;
  m_polylineBounce.edgeDirection = record.m_direction;
  m_polylineBounce.hitLevel = static_cast<std::int32_t>(material->m_damageLevel);
  m_polylineBounce.polyline = ObjectHandle(polyline);
  m_polylineBounce.edge = edge;
  m_polylineBounce.material = record.m_gameMaterial;
  m_polylineBounce.speed = speed;
}

void Tav_PlayerControllerComponent::onStickOnPolylineUpdate(const EventStickOnPolylineUpdate& event) {
  if (event.m_polyline == 0) {
    // off every polyline: the wall run ends unless he jumped from it
    if (!(m_currentState == m_stateJump && m_wallRunJump) && m_stickToPolyline != nullptr) {
      // The flag and the time are cleared together, as updateWallRun would otherwise raise the
      // flag again from the time left. A wall-run jump is spared because he is meant to stick to
      // the next wall.
      m_stickToPolyline->m_wallRun = 0;
      m_stickToPolyline->m_wallRunLeaveOnConvexDown = 1;
      m_stickToPolyline->m_wallRunGravity = 1;
      m_wallRunTime = 0.0f;
    }
    return;
  }
  // The polyline that threw him last is ignored, so contact reported while he is leaving it does
  // not throw him again.
  if (ObjectHandle(event.m_polyline) == m_lastBouncedPolyline) return;
  storePolylineBounce(event.m_polyline, event.m_edge, event.m_speed);
}

// Records a bounce if the polyline gives one, else keeps the speed he came with for the wall
// search. Apart from that, being blocked while running on a wall or overhead ends the wall run.
void Tav_PlayerControllerComponent::onBlockedByPolyline(const EventBlockedByPolyline& event) {
  if (!hasPendingImpulse() && ObjectHandle(event.m_polyline) != m_lastBouncedPolyline) {
    storePolylineBounce(event.m_polyline, event.m_edge, event.m_vector0);
    // A hit level below 0 means no bounce is waiting, so this is a plain obstacle. searchSlideWall
    // later reads the speed kept here to tell that he ran into the wall.
    if (m_polylineBounce.hitLevel < 0 &&
        (m_currentState == m_stateJump || m_currentState == m_stateFalling) && m_stickToPolyline != nullptr)
      m_blockedSpeed = m_stickToPolyline->getSpeed();
  }
  if (m_stickToPolyline == nullptr || m_stickToPolyline->m_wallRun == 0) return;
  const PolyLineEdge* edge = m_stickToPolyline->getCurrentEdge();
  if (edge != nullptr && m_stickToPolyline->getEdgeOrientation(edge->m_direction) != 0) {
    // Sprinting ends along with the time and the flag; if it went on, updateWallRun could refill
    // the time and stick him to the wall again.
    setSprinting(false);
    m_stickToPolyline->m_wallRun = 0;
    m_stickToPolyline->m_wallRunLeaveOnConvexDown = 1;
    m_wallRunTime = 0.0f;
    m_stickToPolyline->unstickFromEdge(false);
  }
}

// Turns the stored bounce into an impulse, unless another impulse is already pending. The record
// is emptied in both cases, so a bounce that came second is dropped and does not wait behind the
// first.
void Tav_PlayerControllerComponent::applyPendingPolylineBounce() {
  if (m_polylineBounce.hitLevel < 0) return;
  if (!hasPendingImpulse()) {
    std::int32_t kind = 3;
    // The direction starts as the edge's outward side: an edge (1, 0) throws along (0, 1). An
    // upward material throws straight against gravity instead, whatever the slope.
    Vector2 direction(-m_polylineBounce.edgeDirection.y, m_polylineBounce.edgeDirection.x);
    if (const Tav_GameMaterial_Template* material =
            Tav_GameMaterial_Template::findGameMaterial(m_polylineBounce.material)) {
      if (material->m_upward != 0) {
        kind = 4;
        direction = m_gravityDir * -1.0f;
      } else {
        kind = material->getBounceKind();
      }
    }
    const ObjectHandle bounced = m_polylineBounce.polyline;
    setImpulse(std::uint32_t(m_polylineBounce.hitLevel), kind, m_polylineBounce.material, direction,
               m_polylineBounce.speed);
    // Remembered so that the two contact handlers above pass over this polyline.
    m_lastBouncedPolyline = bounced;
    // The owner hears of the bounce only if an impulse is now pending or carries a hit level, so a
    // bounce that did not take is not announced.
    if (hasPendingImpulse() || m_impulse.hitLevel > 0) {
      if (const PolyLine* line = resolvePolylineHandle(bounced)) {
        if (Actor* owner = line->getOwner()) {
          EventBouncedOnPolyline event(bounced.value(), m_polylineBounce.edge, direction);
          event.setSender(m_actor->getHandle());
          owner->onEvent(&event);
        }
      }
    }
  }
  m_polylineBounce = PolylineBounce();
}

// ---- the down punch's delayed push ------------------------------------------------------

}  // namespace ORV
