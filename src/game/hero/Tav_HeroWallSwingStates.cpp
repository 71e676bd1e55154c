/*
 * Runs two of the hero's moves: sliding or running along a wall, and swinging from a rope. On a
 * wall the physics keeps him on an edge, and the state sets his speed along it. On a rope his
 * body's physics is switched off, and the state works out a pendulum and places the actor itself.
 * In both, onEnter prepares the timers, update moves him and runs them down, and checkStateChange
 * reads the result to pick the next state. Both ignore a buffered jump until one update has
 * cleared m_firstFrame.
 */
#include "game/hero/Tav_HeroWallSwingStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroAnimInputs.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/level/Tav_SwingComponent.h"

namespace ORV {

void Tav_HeroWallSwingState::takeParts(Tav_PlayerControllerComponent& hero) {
  Tav_State::takeParts(hero);
  m_hang = &hero.hang();
  m_air = &hero.air();
  m_ground = &hero.ground();
  m_effects = &hero.effects();
}

// ---- StateWallSlide ----------------------------------------------------------------

void Tav_PlayerControllerComponent::StateWallSlide::startStick() {
  // Holds him still on the wall for the stick time. With a stick time of 0 the body is not held,
  // but m_stuckAtEntry is still set, so update will not try to stick him again during this stay.
  m_stickTime = tuning().m_wallSlideStickTime;
  if (m_stickTime != 0.0f && m_physics != nullptr) {
    m_physics->setDisabled(true, false, false);
    m_physics->setSpeed(Vector2());
  }
  m_stuckAtEntry = true;
}

void Tav_PlayerControllerComponent::StateWallSlide::onEnter() {
  Tav_State::onEnter();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  animInputs().setPoseHoldState(kPoseHoldTimed);
  // The speed is copied here because startStick may set the body's speed to zero below, while the
  // entry speed and the run up still need the old one.
  const Vector2 speed = m_physics != nullptr ? m_physics->getSpeed() : Vector2();
  const float fall = speed.dot(gravity().getDir());
  m_stickTime = 0.0f;
  // Read before changeMode replaces the mode. The wall searches and edge checks use it for the
  // rest of the slide.
  m_fromHang = modes().get() == kModeHanging;
  if (m_fromHang) {
    m_stuckAtEntry = true;
    changeMode(kModeWallRun);
  } else if (modes().get() == kModeWallRun) {
    m_stuckAtEntry = true;
  } else {
    m_stuckAtEntry = false;
    // He sticks at once only when he is not rising and falls no faster than the limit. With a
    // limit of 2, a fall of 1 sticks, while 5 or -1 leaves the stick for update to try later.
    if (fall >= 0.0f && fall <= data.m_wallSlideStickMaxSpeed) startStick();
    changeMode(kModeWallRun);
  }
  m_firstFrame = true;
  m_releaseTime = data.m_wallSlideReleaseTime;
  m_entrySpeed = speed.length();
  // Only a hero moving against gravity, and fast enough in total, runs up the wall. A negative
  // fall cannot also pass the stick test above, so one entry never starts both.
  m_runUpTime = fall < 0.0f && m_entrySpeed >= data.m_wallRunUpMinSpeed ? data.m_wallRunUpTime : 0.0f;
  ObjectHandle wall(0u);
  std::int32_t edge = -1;
  bool groundContact = false;
  // The search starts from the edge the air moves remembered and returns the one to use in wall
  // and edge. If it finds none the state is still entered, but nothing here attaches him to a
  // wall.
  if (air().searchSlideWall(air().getWallSlidePolyline(), air().getWallSlideEdge(), m_fromHang, false, wall,
                            edge, groundContact) &&
      m_physics != nullptr) {
    air().setWallSlideEdge(wall, edge);
    ground().setSpeedMultiplierMode(Tav_HeroGroundMoves::kSpeedWallSlide, 0.0f);
    m_physics->stickToEdge(resolvePolylineHandle(wall), edge);
    m_physics->setWallRun(true);
    m_physics->setWallRunLeavesOnConvexDown(false);
    m_physics->setWallRunGravity(false);
    effects().startWallSlideFx();
  }
  PlayerControllerState* previous = leavingState();
  // Holding the jump button goes on shaping his rise only if he came straight from a jump that was
  // still rising.
  m_jumpHold = previous == &states().jump() && states().jump().isRising();
}

void Tav_PlayerControllerComponent::StateWallSlide::onExit() {
  // Time left on the stick means update has not switched the body back on yet, so leaving early,
  // through a hit for example, has to do it here.
  if (m_stickTime != 0.0f && m_physics != nullptr) m_physics->setDisabled(false, false, false);
  m_stickTime = 0.0f;
  ground().clearSpeedMultiplierMode(Tav_HeroGroundMoves::kSpeedWallSlide);
  effects().stopWallSlideFx();
  gravity().clearMode(Tav_HeroGravity::kWallSlide);
  if (m_physics != nullptr) {
    m_physics->setWallRun(false);
    m_physics->setWallRunLeavesOnConvexDown(true);
    m_physics->setWallRunGravity(true);
  }
  air().setWallSlideEdge(ObjectHandle(0u), -1);
}

// The order decides which move wins: a hit, then an attack, then a jump, and only then the state
// of the wall. The later branches handle a wall he still holds first, and then the ways to leave
// one he has lost.
bool Tav_PlayerControllerComponent::StateWallSlide::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  const Tav_PlayerControllerComponent_Template& data = tuning();
  if (combat().tryStartAttack()) return true;
  if (!m_firstFrame && input().isJumpBuffered()) {
    // the jump off the wall: a U-turn takes him away from it
    if (air().getWallKickTimer() == 0.0f) {
      ground().startUTurn(Tav_HeroGroundMoves::kUTurnGround);
    } else {
      forceMode(kModeNormal);
    }
    air().setJumpProfile(1.0f, 1.0f, 0.0f);
    // The polyline is fetched before the state change, so that the wall's owner can still be told
    // of the jump afterwards.
    PolyLine* polyline = m_physics != nullptr ? m_physics->getCurrentPolyline() : nullptr;
    changeState(states().jump());
    if (Actor* wallOwner = polyline != nullptr ? polyline->getOwner() : nullptr) {
      EventWallJump event;
      event.setSender(m_actor->getHandle());
      wallOwner->onEvent(&event);
    }
    return true;
  }
  // He counts as on the wall when stuck to a usable edge, or, when not stuck to any, while the
  // stick time runs. Being stuck to a ground edge means he has slid down to the floor, so he goes
  // idle. Any other unusable edge leaves wall false and he is let go below.
  bool wall = false;
  if (m_physics != nullptr && m_physics->isStuck()) {
    const ObjectHandle polyline(m_physics->getPolylineHandle());
    const std::int32_t edge = m_physics->getEdgeIndex();
    if (air().isWallEdgeUsable(polyline, edge, m_fromHang)) {
      wall = true;
    } else if (const PolyLineEdge* record = m_physics->getCurrentEdge();
               record != nullptr &&
               edgeKind(m_physics->getEdgeOrientation(record->m_direction)) == EdgeKind::Ground) {
      changeState(states().idle());
      return true;
    }
  } else if (m_stickTime > 0.0f) {
    // held still on the wall while the physics waits
    wall = true;
  }
  if (wall) {
    // The exact comparison works because update clamps the timer at 0. The leave lock, the U-turn
    // and the grace time are all set before the falling state is entered.
    if (m_releaseTime == 0.0f) {
      air().setWallLeaveLock(data.m_wallLeaveLockTime);
      ground().startUTurn(Tav_HeroGroundMoves::kUTurnAir);
      states().falling().skipFirstEffects();
      air().setFallGraceTime(data.m_airTimeAfterLeavingGround);
      if (m_physics != nullptr) m_physics->unstickFromEdge(false);
      changeState(states().falling());
      return true;
    }
    if (air().isGeyserBlocking()) {
      air().setFallGraceTime(data.m_airTimeAfterLeavingGround);
      if (m_physics != nullptr) m_physics->unstickFromEdge(false);
      changeState(states().falling());
      return true;
    }
    return stompEnemiesBelow(air());
  }
  // From here on the wall is lost, and fallSpeed below 0 means he is still rising. With a hang
  // limit of 3, a rise of 2 looks for a ledge first, while a rise of 5 goes straight to the jump.
  if (m_physics != nullptr) m_physics->unstickFromEdge(false);
  // running up past the wall's top he catches the ledge there
  if (fallSpeed() < 0.0f && -fallSpeed() <= data.m_wallLeaveHangMaxSpeed) {
    if (Tav_HeroHang::HangRecord spot; hang().findHangSpot(life().isOutsideCameraLimiter(), spot)) {
      changeState(states().of(hang().startHang(spot)));
      return true;
    }
  }
  if (fallSpeed() < 0.0f) {
    // He enters the jump state without its impulse, so that he carries on with the rise he already
    // has instead of gaining a second push.
    states().jump().skipImpulse();
    changeState(states().jump());
  } else {
    air().setFallGraceTime(data.m_airTimeAfterLeavingGround);
    changeState(states().falling());
  }
  return true;
}

void Tav_PlayerControllerComponent::StateWallSlide::update(float dt) {
  const Tav_PlayerControllerComponent_Template& data = tuning();
  if (m_physics == nullptr || m_actor == nullptr) return;
  const Vector2 down = gravity().getDir();
  // The update that uses up the stick time only switches the body back on. Sliding starts with the
  // next one.
  if (m_stickTime > 0.0f) {
    m_stickTime = std::max(0.0f, m_stickTime - dt);
    if (m_stickTime == 0.0f) m_physics->setDisabled(false, false, false);
    m_firstFrame = false;
    return;
  }
  if (!m_physics->isStuck()) {
    m_firstFrame = false;
    return;
  }
  // The edge direction turned by a quarter: an edge running (0, 1) gives the normal (-1, 0).
  const Vector2 e = m_physics->getEdgeDirection();
  // he faces away from the wall, its outward normal
  const Vector2 outward(-e.y, e.x);
  air().setWallNormal(outward);
  ground().faceDirection(
      outward.dot(gravity().getSideAxis()) * (gravity().getSideAxis().x >= 0.0f ? 1.0f : -1.0f) < 0.0f
          ? kDirRight
          : kDirLeft);
  // An edge may run either way along the wall, so the direction pointing against gravity is picked
  // here.
  const Vector2 up = e.dot(down) < 0.0f ? e : e * -1.0f;
  Vector2 v;
  if (m_runUpTime > 0.0f) {
    m_runUpTime = std::max(0.0f, m_runUpTime - dt);
    // The speed falls evenly from the entry speed to the minimum as the run up time runs out.
    // Entering at 8 with a minimum of 4, half the time left gives 4 + 0.5 * 4 = 6. The division is
    // sound because m_runUpTime can be above 0 only if the tuned time is.
    v = up * (data.m_wallRunUpMinSpeed +
              m_runUpTime / data.m_wallRunUpTime * (m_entrySpeed - data.m_wallRunUpMinSpeed));
  } else {
    // Keeps only the part of his speed that lies along the edge. The result is the same whichever
    // way the edge runs.
    v = e * m_physics->getSpeed().dot(e);
  }
  // The limit holds for sliding down only, so a fast run up is not cut short.
  if (v.dot(down) > 0.0f && v.length() > data.m_wallSlideMaxSpeed)
    v = v * (data.m_wallSlideMaxSpeed / v.length());
  const float along = v.dot(down);
  // The second chance to stick, for a hero who entered rising or falling too fast: once his slide
  // is slow enough he is held here. startStick sets m_stuckAtEntry, so this happens at most once
  // in a stay.
  if (!m_stuckAtEntry && along >= 0.0f && along <= data.m_wallSlideStickMaxSpeed) {
    startStick();
    v = Vector2();
  }
  m_physics->setSpeed(v);
  gravity().setMode(Tav_HeroGravity::kWallSlide, v.dot(down) < 0.0f ? 1.0f : data.m_wallSlideGravityFactor);
  if (m_stickTime == 0.0f) {
    if (m_runUpTime > 0.0f) addForce(gravity().getGravity() * -data.m_wallSlideGravityFactor);
    // The rise is damped only as long as the button stays held. One update without it ends this
    // for the rest of the slide, even if he presses again.
    if (m_jumpHold) {
      if (input().isHoverHeld()) {
        air().dampJumpRise();
      } else {
        m_jumpHold = false;
      }
    }
    // holding away from the wall lets go of it after a moment
    const std::int32_t d = input().getDirection();
    const bool away = (d == kDirLeft && !m_actor->isFlipped()) || (d == kDirRight && m_actor->isFlipped());
    // The direction has to be held without a break. With a release time of 0.2, holding for 0.15
    // and then letting go puts the timer back to 0.2. When it reaches 0, checkStateChange drops
    // him from the wall.
    m_releaseTime = away ? std::max(0.0f, m_releaseTime - dt) : data.m_wallSlideReleaseTime;
  }
  m_firstFrame = false;
}

// ---- StateSwing --------------------------------------------------------------------

namespace {

constexpr float kSwingPi = 3.14159265f;

Vector2 swingPosition2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

// Brings an angle in radians into the range from -pi to pi, so that its sign tells the side he is
// on: 4 becomes about -2.28.
float wrapSwingAngle(float angle) {
  while (angle > kSwingPi) angle -= 2.0f * kSwingPi;
  while (angle < -kSwingPi) angle += 2.0f * kSwingPi;
  return angle;
}

// Rotates a vector counterclockwise by an angle in radians.
Vector2 turned(Vector2 v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// Gives the side of a jump off the rope as -1 or 1. A left or right direction on the stick wins.
// Otherwise a slow pendulum, or one near the end of its arc, sends him to the side opposite his
// angle. With a maximum of 1.2 and a window of 0.2, the ends are 1.0 to 1.2 and -1.2 to -1.0, so
// an angle of 1.1 gives -1.
float Tav_PlayerControllerComponent::StateSwing::jumpOffSide(std::int32_t direction, float angle,
                                                             float angularSpeed, float maxAngle,
                                                             float slowSpeed, float endWindow) {
  if (direction == kDirLeft) return -1.0f;
  if (direction == kDirRight) return 1.0f;
  if (std::fabs(angularSpeed) <= slowSpeed) return angle > 0.0f ? -1.0f : 1.0f;
  const bool nearEnd = (angle >= maxAngle - endWindow && angle <= maxAngle) ||
                       (angle >= -maxAngle && angle <= endWindow - maxAngle);
  if (nearEnd) return angle > 0.0f ? -1.0f : 1.0f;
  return angularSpeed > 0.0f ? -1.0f : 1.0f;
}

// Where the pendulum wants him: one rope length from the swing, along gravity turned by his angle
// less the swing's own. With both angles at 0 he hangs straight down.
Vector2 Tav_PlayerControllerComponent::StateSwing::swingTarget(const Actor& swing) const {
  const float length = hang().getSwingRopeLength();
  return swingPosition2D(swing) + turned(gravity().getDir(), m_angle - swing.getAngle()) * length;
}

void Tav_PlayerControllerComponent::StateSwing::onEnter() {
  Tav_State::onEnter();
  m_firstFrame = true;
  m_settleTime = tuning().m_swingSettleTime;
  m_jumpLockTime = tuning().m_swingJumpLockTime;
  hang().setSwingJumpOffSide(0.0f);
  changeMode(kModeSwing);
  effects().playHangFx();
  if (m_actor != nullptr) m_previousPosition = swingPosition2D(*m_actor);
  // The hang part must already know the swing. If the handle resolves to nothing, no pendulum is
  // started and checkStateChange lets him fall.
  if (const Actor* swing = resolveActorHandle(hang().getSwingActor())) startSwing(*swing);
  // Down lets go of the rope, so a direction already held on arrival must not count. Update sets
  // this flag once the stick has been seen in another direction.
  m_startedWithoutDown = input().getDirection() != kDirDown;
}

void Tav_PlayerControllerComponent::StateSwing::startSwing(const Actor& swing) {
  const Vector2 g = gravity().getDir();
  const Vector2 d = swingPosition2D(*m_actor) - swingPosition2D(swing);
  // The floor keeps the divisions by the rope length below from dividing by zero.
  const float length = std::max(hang().getSwingRopeLength(), 0.01f);
  // The signed angle from gravity to the rope. With gravity (0, -1) and the hero at (1, 0) from
  // the swing, the cross part is 1 and the dot part 0, which gives pi / 2.
  m_angle = std::atan2(g.x * d.y - g.y * d.x, g.dot(d));
  const Vector2 speed = m_physics != nullptr ? m_physics->getSpeed() : Vector2();
  // his speed across the rope becomes the pendulum's
  const float across = d.x * speed.y - d.y * speed.x;
  // His whole speed is used, and across only chooses the sign: 6 units a second on a rope of 3
  // gives 2 radians a second.
  m_angularSpeed = speed.length() / length * (across >= 0.0f ? 1.0f : -1.0f);
  // Starts the pendulum three body steps ahead along its way.
  m_angle = wrapSwingAngle(m_angle + Tav_HeroStep::perStep(m_angularSpeed * 3.0f));
  m_entrySpeed = speed;
  if (m_physics != nullptr) m_physics->setDisabled(true);
  const float dLength = d.length();
  const float speedLength = speed.length();
  // Measures how far he moves along the rope instead of across it. Straight across gives 0 and the
  // shortest blend of 0.1 seconds; motion along the rope can lengthen it.
  const float cosine = dLength > 1e-5f && speedLength > 1e-5f ? d.dot(speed) / (dLength * speedLength) : 0.0f;
  m_entryBlendTime = std::max(0.1f, tuning().m_swingEntryBlendFactor * std::fabs(cosine));
  const float maxAngle = hang().getSwingMaxAngle();
  // Applies only beyond the largest angle while he still moves outward. The speed is raised to the
  // least value if it is below it, and its direction is kept.
  if (std::fabs(m_angle) > maxAngle && m_angle * m_angularSpeed > 0.0f) {
    const float s = speedLength * hang().getSwingSpeedScale() / length;
    const float least = std::sqrt(std::max(0.0f, 2.0f * s * (std::cos(m_angle) + 1.0f))) -
                        Tav_HeroStep::perStep(s * std::sin(m_angle)) + tuning().m_swingEntryAngularBoost;
    if (std::fabs(m_angularSpeed) < least) m_angularSpeed = m_angularSpeed > 0.0f ? least : -least;
  }
}

void Tav_PlayerControllerComponent::StateSwing::onExit() {
  hang().detachFromSwing();
  // The mode is reset only if it is still the swing's, so a mode set on the way out is left alone.
  if (modes().get() == kModeSwing) changeMode(kModeNormal);
}

bool Tav_PlayerControllerComponent::StateSwing::checkStateChange(float /*dt*/) {
  const Actor* swing = resolveActorHandle(hang().getSwingActor());
  if (swing == nullptr) {
    changeState(states().falling());
    return true;
  }
  if (!m_firstFrame && input().isJumpBuffered()) {
    if (m_jumpLockTime > 0.0f) {
      // A press made during the lock is thrown away, so it cannot fire later when the lock ends.
      input().clearJumpBuffer();
    } else {
      const Tav_PlayerControllerComponent_Template& data = tuning();
      const float side =
          jumpOffSide(input().getDirection(), m_angle, m_angularSpeed, hang().getSwingMaxAngle(),
                      data.m_swingJumpSlowSpeed, data.m_swingJumpEndWindow);
      hang().setSwingJumpOffSide(side);
      hang().detachFromSwing();
      changeMode(kModeNormal);
      // he leaves to that side with the pendulum's speed
      if (m_physics != nullptr) {
        // At the end of the arc the pendulum hardly moves, so the rope side speed is the least he
        // leaves with. On a rope of 3 with a least speed of 4, 2 radians a second gives 6, and 0
        // gives 4.
        const float speed =
            std::max(std::fabs(m_angularSpeed) * hang().getSwingRopeLength(), data.m_ropeSideSpeed);
        m_physics->setSpeed(gravity().getSideAxis() * (side * speed));
      }
      ground().faceDirection(side < 0.0f ? kDirLeft : kDirRight);
      changeState(states().jump());
      return true;
    }
  }
  if (!m_firstFrame && m_startedWithoutDown && input().getDirection() == kDirDown) {
    changeState(states().falling());
    return true;
  }
  // swung into something solid: he lets go
  if (m_actor != nullptr && m_physics != nullptr) {
    PhysShapeCircle circle(m_physics->getScaledRadius());
    if (hang().isShapeBlocked(circle, m_previousPosition, swingPosition2D(*m_actor), m_actor->getAngle(),
                              ObjectHandle(0u))) {
      changeState(states().falling());
      return true;
    }
  }
  return false;
}

void Tav_PlayerControllerComponent::StateSwing::update(float dt) {
  const Actor* swing = resolveActorHandle(hang().getSwingActor());
  if (swing == nullptr || m_actor == nullptr) return;
  if (!m_startedWithoutDown) m_startedWithoutDown = input().getDirection() != kDirDown;
  // Closes half of the remaining difference to the swing's angle in each update, whatever dt is.
  const float actorAngle = m_actor->getAngle() + angleDelta(m_actor->getAngle(), swing->getAngle()) * 0.5f;
  m_jumpLockTime = std::max(0.0f, m_jumpLockTime - dt);
  // the pendulum
  const float length = std::max(hang().getSwingRopeLength(), 0.01f);
  const float maxAngle = hang().getSwingMaxAngle();
  const float g = gravity().getGravity().length() * hang().getSwingSpeedScale();
  // Once settled, the speed comes from the angle alone, as for a pendulum that just reaches
  // maxAngle, so the arc neither grows nor fades. With g / length at 4 and a maximum of 60
  // degrees, the lowest point gives sqrt(2 * 4 * 0.5) = 2 radians a second. At the very end it
  // gives 0, and the next update's pull starts him back.
  if (m_settleTime == 0.0f) {
    m_angle = std::clamp(m_angle, -maxAngle, maxAngle);
    const float settled = std::sqrt(2.0f * (g / length) * std::fabs(std::cos(m_angle) - std::cos(maxAngle)));
    m_angularSpeed = m_angularSpeed != 0.0f ? (m_angularSpeed > 0.0f ? settled : -settled)
                                            : -(g / length) * std::sin(m_angle) * dt;
  } else {
    if (std::fabs(m_angle) > maxAngle) {
      const float settled =
          std::sqrt(2.0f * (g / length) * std::fabs(std::cos(m_angle) - std::cos(maxAngle)));
      const float goal = m_angularSpeed >= 0.0f ? settled : -settled;
      // While settling, a hero beyond the limit is drawn toward the settled speed by a share that
      // grows as the time runs out: a quarter of the time gone gives a quarter. This branch needs
      // m_settleTime above 0, so the tuned time is not 0 either.
      m_angularSpeed += (goal - m_angularSpeed) * (1.0f - m_settleTime / tuning().m_swingSettleTime);
    }
    m_settleTime = std::max(0.0f, m_settleTime - dt);
    m_angularSpeed -= (g / length) * std::sin(m_angle) * dt;
  }
  m_angle = wrapSwingAngle(m_angle + m_angularSpeed * dt);
  const Vector2 target = swingTarget(*swing);
  Vector2 at = swingPosition2D(*m_actor);
  // During the blend he keeps drifting with his entry speed while being pulled to the rope's path.
  // With 0.1 seconds left and a dt of 0.02 he covers a fifth of the gap. When dt reaches the time
  // left the share is 1, so he lands on the target without a jump.
  if (m_entryBlendTime > 0.0f) {
    at = at + m_entrySpeed * dt;
    at = at + (target - at) * std::min(1.0f, dt / m_entryBlendTime);
    m_entryBlendTime = std::max(0.0f, m_entryBlendTime - dt);
  } else {
    at = target;
  }
  m_actor->setPositionAndAngleFrom(Vector3(at.x, at.y, m_actor->getPos().z), actorAngle, m_owner);
  // the speed along the pendulum's path, for the jump that leaves it
  if (m_physics != nullptr) {
    const Vector2 tangent = turned(gravity().getSideAxis(), m_angle - swing->getAngle());
    m_physics->setSpeed(tangent * (m_angularSpeed * length));
  }
  // the swing's rope follows his hands
  const Vector2 hands = at - gravity().getDir() * hang().handsHeight();
  for (ActorComponent* component : swing->getComponents()) {
    if (auto* rope = dynamic_cast<Tav_SwingComponent*>(component))
      rope->setHangPoint(hands, m_actor->getHandle());
  }
  // The circle is split into four quarters, numbered 0 to 3 as the angle grows from -pi to pi. A
  // flipped actor gets 3 minus that number: an angle of 0.5 is 2, or 1 when flipped.
  const bool flipped = m_actor->isFlipped();
  if (m_angle <= -kSwingPi / 2.0f) {
    m_animSide = flipped ? 3 : 0;
  } else if (m_angle <= 0.0f) {
    m_animSide = flipped ? 2 : 1;
  } else if (m_angle <= kSwingPi / 2.0f) {
    m_animSide = flipped ? 1 : 2;
  } else {
    m_animSide = flipped ? 0 : 3;
  }
  m_firstFrame = false;
  m_previousPosition = at;
}

}  // namespace ORV
