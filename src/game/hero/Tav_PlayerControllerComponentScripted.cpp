// The hero controller's scripted moves: walks to a point, teleports and
// doors, the pages of a level, the characters standing on him (pedestals),
// the scale funnels and his scale across checkpoint reloads.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/events/Tav_DoorEvents.h"
#include "game/events/Tav_PageEvents.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/events/Tav_ScaleTriggerEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "platform/Log.h"

namespace ORV {

// Static, so it outlives a single controller and is shared by all of them. applyActorScale writes
// it for heroes with a player index and onCheckpointLoaded reads it; 1 means the placed size.
float Tav_PlayerControllerComponent::s_heroScaleRatio = 1.0f;

namespace {

// Shortest length that is still divided by when a direction is normalised.
constexpr float kTiny = 1e-5f;
/// The pedestal bone characters stand on, and the effects of leaving a funnel shrunk or grown.
constexpr NameId kPedestalBone{0x1b0619fcu};
constexpr NameId kFunnelShrunkFx{0x49795f9au};
constexpr NameId kFunnelGrownFx{0x538a3a0bu};

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

// The event lives on the stack and goes straight to the actor's own handler, with the actor as
// sender. Alpha 0 fades him out and 1 brings him back.
void sendShow(Actor& actor, float alpha, float seconds) {
  EventShow show;
  show.setSender(actor.getHandle());
  show.m_alpha = alpha;
  show.m_durationSec = seconds;
  actor.onEvent(&show);
}

void sendTrail(Actor& actor, bool on, std::uint32_t second) {
  EventTrail trail;
  trail.setSender(actor.getHandle());
  trail.m_on = on ? 1 : 0;
  trail.m_word0 = 0;
  trail.m_word1 = second;
  actor.onEvent(&trail);
}

}  // namespace

// ---- walks to a point --------------------------------------------------------------

void Tav_PlayerControllerComponent::startMoveToPoint(Vector2 point) {
  m_moveToPoint.firstFrame = true;
  m_moveToPoint.active = true;
  m_moveToPoint.reached = false;
  m_moveToPoint.target = point;
  // A default that is set on each start, so a caller wanting another tolerance must write it after
  // this call.
  m_moveToPoint.tolerance = 0.5f;
  // The phantom stays off for the whole walk; cancelMoveToPoint turns it on again.
  setPhantomEnabled(false);
}

void Tav_PlayerControllerComponent::cancelMoveToPoint() {
  // Lets callers cancel without asking first, and leaves the phantom alone when no walk had
  // switched it off.
  if (!m_moveToPoint.active) return;
  m_moveToPoint.active = false;
  m_moveToPoint.firstFrame = false;
  m_moveToPoint.target = Vector2();
  setPhantomEnabled(true);
}

// Moves the actor by the gap between reference and target, keeping his depth. With the reference
// at (3, 0) and the target at (3.2, 0) he shifts by 0.2. A swimmer stays where he is. The shift
// must come before the cancel, which clears the target.
void Tav_PlayerControllerComponent::arriveAtMoveToPoint(Vector2 reference) {
  if (m_movementMode != kModeSwim && m_actor != nullptr) {
    // his reference point (his feet) goes onto the target
    const Vector2 offset = m_moveToPoint.target - reference;
    const Vector3 pos = m_actor->getPos();
    m_actor->setPos(Vector3(pos.x + offset.x, pos.y + offset.y, pos.z));
  }
  // The cancel below does not touch this, so it remains readable after the walk has ended.
  m_moveToPoint.reached = true;
  cancelMoveToPoint();
}

// Runs a walk by writing his input block as a player would, until one of the arrival tests calls
// arriveAtMoveToPoint.
void Tav_PlayerControllerComponent::updateMoveToPoint() {
  if (!m_moveToPoint.active || m_actor == nullptr || m_currentState == m_stateDeadSoul) return;
  const bool swimming = m_movementMode == kModeSwim;
  const float radius = m_stickToPolyline != nullptr ? m_stickToPolyline->getScaledRadius() : 0.0f;
  const float angle = m_actor->getAngle();
  const Vector2 pos = position2D(*m_actor);
  // The feet lie one radius from the centre against his up direction: angle 0 gives (0, -radius).
  // A swimmer is measured from his centre.
  const Vector2 reference = swimming ? pos : pos + Vector2(std::sin(angle), -std::cos(angle)) * radius;
  Vector2 offset = m_moveToPoint.target - reference;
  if (offset.length() < radius && !swimming && isOnEdge()) {
    // close by on the ground: the target is taken on his edge's line
    const Vector2 along = m_stickToPolyline->getEdgeDirection();
    // Keeps only the part along the edge, so a target slightly above or below the ground can still
    // be reached. On a level edge, (0.3, 0.2) becomes (0.3, 0).
    offset = along * offset.dot(along);
  }
  const float squared = offset.dot(offset);
  const float tolerance = m_moveToPoint.tolerance;
  // Both sides are squares. A swimmer arrives within about 0.71 units, while on foot the default
  // tolerance of 0.5 compares against 0.25.
  if ((swimming && squared < 0.5f) || squared < tolerance * tolerance) {
    // Passing target minus offset makes the final shift equal to the offset, including when that
    // was reduced to the edge's line.
    arriveAtMoveToPoint(m_moveToPoint.target - offset);
    return;
  }
  // Starts from an empty block each frame, so that no earlier stick or button value mixes with the
  // walk.
  m_input = InputBlock();
  const float length = std::sqrt(squared);
  const Vector2 direction = length > kTiny ? offset * (1.0f / length) : Vector2();
  // The target is steeply above when its direction is within about 37 degrees of straight against
  // gravity. With gravity (0, -1), a direction of (0.3, 0.95) gives -0.95 and passes, while (0.8,
  // 0.6) gives -0.6 and does not.
  if (!swimming && length > 1.0f && direction.dot(m_gravityDir) < -0.8f) {
    if (m_currentState != m_stateJump && m_currentState != m_stateDeadSoul) {
      setJumpProfile(1.0f, 1.0f, 0.0f);
      changeState(m_stateJump);
    }
    m_input.jumpHeld = 1;
  }
  // The sine of the angle between gravity and the way to the target: near 0 when the target is
  // straight above or below, near 1 in size when it is to the side. Its sign picks the stick side.
  const float t = m_gravityDir.cross(direction);
  // On the first frame the previous position does not yet describe a step of this walk.
  if (!m_moveToPoint.firstFrame) {
    const Vector2 movement = pos - m_previousPosition;
    const float across = std::fabs(movement.cross(m_gravityDir));
    const bool alongGravity = std::fabs(t) <= 0.8f;
    // Two further ways to arrive: the target is almost straight above or below within two radii,
    // or he has run past it. With a tolerance of 0.1 and a target at x 5, a step from 4.8 to 5.3
    // points away from the target and crosses more than 0.05, so he is put back onto it.
    if ((alongGravity && std::fabs(t) < 0.1f && length < 2.0f * radius) ||
        (!alongGravity && movement.dot(direction) < 0.0f && across > 0.05f)) {
      arriveAtMoveToPoint(m_moveToPoint.target - offset);
      m_moveToPoint.firstFrame = false;
      return;
    }
  }
  // the way to the side is the way he runs
  if (t > 0.0f) {
    m_input.stickX = 1.0f;
  } else if (t < 0.0f) {
    m_input.stickX = -1.0f;
  }
  const bool keepState = m_currentState == m_stateIdle || (t < 0.0f && m_currentState == m_stateDeadSoul);
  if (!keepState && !isDeadOrDisabled()) changeState(m_stateIdle);
  m_moveToPoint.firstFrame = false;
}

// ---- teleports ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::onTeleportEvent(Event* event) {
  Tav_BasicPlayerControllerComponent::onTeleportEvent(event);
  auto* teleport = dynamic_cast<EventTeleport*>(event);
  if (teleport == nullptr || m_actor == nullptr) return;
  // A walk aimed from the old place must not go on from the new one, and this also turns the
  // phantom back on.
  cancelMoveToPoint();
  // Under a page lock the soft collision presence stays cleared; onChangePage restores it when the
  // lock ends.
  if (!m_pageLock) restoreSoftCollisionPresence();
  endUTurn();
  resetFacingRequest();
  // his own carries by a current and teleports that reset him keep nothing; the others keep his speed
  const bool ownCarry = teleport->getSender() == m_actor->getHandle();
  const bool keepsSpeed = teleport->m_reset == 0 && !ownCarry;
  if (!keepsSpeed && m_stickToPolyline != nullptr) {
    // Among the teleports that do not simply keep his speed, doors redirect it to suit the exit.
    if (const auto* door = dynamic_cast<const Tav_DoorTeleport*>(teleport)) {
      Vector2 speed = m_stickToPolyline->getSpeed();
      if (isOnEdge()) {
        const float sign = teleport->m_word0 != 0 ? -1.0f : 1.0f;
        // The whole length goes along the edge, so (3, 4) becomes 5 units along it, or 5 against
        // it when the flip word is set.
        speed = m_stickToPolyline->getEdgeDirection() * (speed.length() * sign);
      } else {
        const float turn = angleDelta(door->m_entryAngleRad, door->m_exitAngleRad);
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        // A plain rotation that keeps the length: a quarter turn takes (2, 0) to (0, 2).
        speed = Vector2(speed.x * c - speed.y * s, speed.x * s + speed.y * c);
      }
      m_stickToPolyline->setSpeed(speed);
    }
  } else if (keepsSpeed && !isDeadOrDisabled()) {
    changeState(m_stateFalling);
  }
  if (teleport->m_word1 != 0) {
    // the teleport turns him to the side its flip flag gives
    const bool flip = teleport->m_word0 != 0;
    // mirrorInputRecords is a toggle, so it may run only when his side really changes.
    if (flip != m_actor->isFlipped()) {
      m_actor->setFlipped(flip);
      resetFacingRequest();
      mirrorInputRecords();
    }
  }
  // The region and its push belonged to the place he left and must not act on him at the new one.
  m_currentRegion = ObjectHandle(0u);
  m_currentRegionPush = Vector2();
}

// Swaps the sides of the stored stick values and direction, so that a stick held through the flip
// keeps its meaning relative to his facing. Directions other than left and right are unchanged.
void Tav_PlayerControllerComponent::mirrorInputRecords() {
  m_inputRaw.x = -m_inputRaw.x;
  m_inputReference.x = -m_inputReference.x;
  m_moveInput.x = -m_moveInput.x;
  if (m_inputDirection == kDirLeft) {
    m_inputDirection = kDirRight;
  } else if (m_inputDirection == kDirRight) {
    m_inputDirection = kDirLeft;
  }
  turnInputWithGravity();
}

// ---- pages -------------------------------------------------------------------------

void Tav_PlayerControllerComponent::onChangePage(const Tav_EventChangePage& event) {
  if (m_actor == nullptr) return;
  // Stored in each phase, since matchesPlayerIndex compares against it while he is inside.
  m_pageActor = event.m_pageActor;
  CameraControllerManager* director = CameraControllerManager::instance();
  // The phases are tested in order: enter, arrive, then the end. Entering sets both page flags;
  // arriving clears only m_inPage, so the lock and the cleared soft collision last until the end
  // phase.
  if (event.m_enter != 0) {
    releaseAllAttachments();
    clearSoftCollisionPresence();
    setDisabled(true);
    m_inPage = true;
    m_pageLock = true;
    const Actor* page = Actor::fromHandle(isSet(event.m_pointActor) ? event.m_pointActor : event.m_pageActor);
    const bool inWater = page != nullptr && isPointInWaterRegion(position2D(*page));
    if (!isDeadOrDisabled() && !inWater && m_currentState != m_stateIdle) changeState(m_stateIdle);
    if (event.m_fade != 0) sendShow(*m_actor, 0.0f, 0.25f);
    if (director != nullptr) director->removeSubject(m_actor->getHandle());
    return;
  }
  if (event.m_arrive != 0) {
    const bool dead = m_currentState == m_stateDeath || m_currentState == m_stateDeadSoul ||
                      m_currentState == m_stateRevive || isDeadOrDisabled();
    if (dead) {
      if (m_currentState != m_stateRevive && m_currentState != m_stateDeadSoul) changeState(m_stateDeadSoul);
    } else if (m_currentState != m_stateIdle) {
      changeState(m_stateIdle);
    }
    sendTrail(*m_actor, false, 1);
    if (event.m_fade != 0) sendShow(*m_actor, 1.0f, 0.2f);
    setDisabled(false);
    m_inPage = false;
    // An exactly zero push means he walks to the target; otherwise he is thrown out by the push
    // and no walk starts.
    if (event.m_push.x == 0.0f && event.m_push.y == 0.0f) {
      startMoveToPoint(event.m_target);
      // Must follow startMoveToPoint, which sets its own tolerance.
      m_moveToPoint.tolerance = 0.1f;
      if (m_stickToPolyline != nullptr) m_stickToPolyline->snapToGround();
      // Without this, the walk's movement test could take the jump out of the page for a step.
      m_previousPosition = position2D(*m_actor);
    } else {
      addForce(event.m_push);
    }
    // A swimmer who comes out on dry ground loses his swim region.
    if (m_movementMode == kModeSwim && !isPointInWaterRegion(position2D(*m_actor)))
      setSwimRegion(ObjectHandle(0u));
    // Returns him to the camera that dropped him on entering, unless he is dead.
    if (!dead && director != nullptr) director->addSubject(m_actor->getHandle(), true, true, false, 0.0f);
    return;
  }
  // The sender wants the page state held, so the lock stays on.
  if (event.m_keep != 0) return;
  m_inPage = false;
  m_pageLock = false;
  restoreSoftCollisionPresence();
  setDisabled(false);
  sendTrail(*m_actor, false, 1);
}

bool Tav_PlayerControllerComponent::matchesPlayerIndex(std::int32_t index) const {
  // inside a page only the page's own actor reaches him
  if (!m_inPage) return true;
  // Here the index carries an actor handle's value, hence the unsigned comparison.
  return static_cast<std::uint32_t>(index) == m_pageActor.value();
}

// ---- pedestals ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::onCheckPedestalSupport(Tav_EventCheckPedestalSupport& event) const {
  if (m_actor == nullptr || m_stickToPolyline == nullptr) return;
  // Only a hero in the air can be caught by a pedestal. Each early return leaves the event's
  // answer as it came.
  if (m_currentState != m_stateHelicopter && m_currentState != m_stateJump &&
      m_currentState != m_stateFalling)
    return;
  // A negative product means he moves against gravity. With gravity (0, -1), a speed of (0, 3)
  // gives -3 and is refused; falling or standing still passes.
  if (isOnEdge() || m_gravityDir.dot(m_stickToPolyline->getSpeed()) < 0.0f) return;
  const float angle = m_actor->getAngle();
  const Vector2 feet = position2D(*m_actor) +
                       Vector2(std::sin(angle), -std::cos(angle)) * m_stickToPolyline->getScaledRadius();
  const float initial = m_actor->getWorldInitialScale().x;
  // The support radius follows his size against the placed one: a radius of 0.6 at half size
  // reaches 0.3. A zero initial scale counts as 1 to avoid the division.
  const float scale = initial != 0.0f ? m_actor->getScale().x / initial : 1.0f;
  if ((feet - event.m_position).length() <= heroTemplate()->m_pedestalSupportRadius * scale)
    event.m_supported = 1;
}

void Tav_PlayerControllerComponent::answerPedestalInfo(Tav_EventQueryPedestalInfo& query) const {
  if ((m_stateFlags & kFlagPedestal) == 0) return;
  // Only a character already on his list gets an answer.
  if (std::find(m_pedestalUsers.begin(), m_pedestalUsers.end(), query.getSender()) == m_pedestalUsers.end())
    return;
  query.m_isCarrier = 1;
  const Vector3 bone = getPedestalBonePosition();
  query.m_position = Vector2(bone.x, bone.y);
  // the list never holds more than the query takes
  for (ObjectHandle user : m_pedestalUsers) query.appendCarried(user);
}

// Falls back to the actor's position when there is no such component, the bone is unknown, or its
// position cannot be read.
Vector3 Tav_PlayerControllerComponent::getPedestalBonePosition() const {
  if (m_actor == nullptr) return {};
  if (const auto* light = dynamic_cast<const AnimLightComponent*>(m_actor->getAnimLightComponent())) {
    const std::int32_t index = light->getBoneIndex(kPedestalBone);
    Vector3 position;
    if (index >= 0 && light->getBonePosition3D(index, position, false)) return position;
  }
  return m_actor->getPos();
}

// True means the user is on the list afterwards, so adding the same one twice is harmless. False
// means the list was full.
bool Tav_PlayerControllerComponent::addPedestalUser(ObjectHandle user) {
  if (std::find(m_pedestalUsers.begin(), m_pedestalUsers.end(), user) != m_pedestalUsers.end()) return true;
  if (m_pedestalUsers.size() >= kMaxPedestalUsers) {
    Platform::logLine("HERO", "pedestal: an eleventh character on the hero; dropped");
    return false;
  }
  m_pedestalUsers.push_back(user);
  return true;
}

void Tav_PlayerControllerComponent::onReleasePedestal(const Tav_EventReleasePedestal& event) {
  if ((m_stateFlags & kFlagPedestal) == 0) return;
  const auto it = std::find(m_pedestalUsers.begin(), m_pedestalUsers.end(), event.getSender());
  if (it == m_pedestalUsers.end()) return;
  *it = m_pedestalUsers.back();
  // The last entry has filled the gap, so removal is cheap but the order of users is not kept.
  m_pedestalUsers.pop_back();
}

void Tav_PlayerControllerComponent::setPedestalFlag(bool on) {
  if (on) {
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags | kFlagPedestal);
    return;
  }
  m_stateFlags = static_cast<std::uint16_t>(m_stateFlags & ~kFlagPedestal);
  // Turning the flag off also forgets the users, so the next pedestal starts empty.
  m_pedestalUsers.clear();
}

// ---- scale -------------------------------------------------------------------------

void Tav_PlayerControllerComponent::onScaleFunnelTrigger(const Tav_EventScaleFunnelTrigger& event) {
  if (m_actor == nullptr) return;
  // Entering only hides and stops him; the new size, the teleport and his return come with the
  // second trigger.
  if (event.m_entering != 0) {
    sendShow(*m_actor, 0.0f, 0.25f);
    sendTrail(*m_actor, true, 0);
    sendStopPlayer(true);
    return;
  }
  // Scales from the placed size, not the current one, so funnels do not add up: two passes at 0.5
  // leave him at 0.5, not 0.25.
  m_actor->setScale(m_actor->getWorldInitialScale() * event.m_scale);
  EventTeleport teleport;
  teleport.setSender(ObjectHandle(0u));
  teleport.m_position = Vector3(event.m_point.x, event.m_point.y, m_actor->getPos().z);
  teleport.m_angleRad = m_actor->getAngle();
  // With reset set, onTeleportEvent does not push him into the falling state.
  teleport.m_reset = 1;
  m_actor->onEvent(&teleport);
  sendShow(*m_actor, 1.0f, 0.2f);
  sendTrail(*m_actor, false, 0);
  sendStopPlayer(false);
  // Fits the query shapes to the new size and records the ratio for later reloads.
  applyActorScale();
  if (FXControllerComponent* fx = fxController())
    fx->playFxDefault(event.m_scale < 1.0f ? kFunnelShrunkFx : kFunnelGrownFx);
}

bool Tav_PlayerControllerComponent::isShrunk() const { return compareScaleToInitial() == 0; }

// Gives 0 for smaller, 1 for equal and 2 for larger. With an initial scale of 1, 0.5 gives 0,
// 1.0005 gives 1 and 2.0 gives 2. Without an actor he counts as equal.
std::int32_t Tav_PlayerControllerComponent::compareScaleToInitial() const {
  if (m_actor == nullptr) return 1;
  const float scale = m_actor->getScale().x;
  const float initial = m_actor->getWorldInitialScale().x;
  if (std::fabs(scale - initial) <= 1e-3f) return 1;
  return scale < initial ? 0 : 2;
}

void Tav_PlayerControllerComponent::onCheckpointLoaded() {
  Tav_BasicPlayerControllerComponent::onCheckpointLoaded();
  if (m_actor == nullptr || m_playerIndex == -1) return;
  // Rebuilds his size from the stored ratio: shrunk to half before the reload, he is half his
  // placed size after it.
  m_actor->setScale(m_actor->getWorldInitialScale() * s_heroScaleRatio);
  applyActorScale();
}

}  // namespace ORV
