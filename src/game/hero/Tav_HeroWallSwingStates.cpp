#include "game/hero/Tav_HeroWallSwingStates.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"

namespace ORV {

// ---- StateWallSlide ----------------------------------------------------------------

void Tav_PlayerControllerComponent::StateWallSlide::startStick() {
  m_stickTime = tuning().m_wallSlideStickTime;
  if (m_stickTime != 0.0f && m_stickToPolyline != nullptr) {
    m_stickToPolyline->setDisabled(true, false, false);
    m_stickToPolyline->setSpeed(Vector2());
  }
  m_stuckAtEntry = true;
}

void Tav_PlayerControllerComponent::StateWallSlide::onEnter() {
  Tav_State::onEnter();
  Tav_PlayerControllerComponent& owner = hero();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  owner.setPoseHoldState(kPoseHoldTimed);
  const Vector2 speed = m_stickToPolyline != nullptr ? m_stickToPolyline->getSpeed() : Vector2();
  const float fall = speed.dot(owner.getGravityDir());
  m_stickTime = 0.0f;
  m_fromHang = owner.getMovementMode() == kModeHanging;
  if (m_fromHang) {
    m_stuckAtEntry = true;
    owner.changeMode(kModeWallRun);
  } else if (owner.getMovementMode() == kModeWallRun) {
    m_stuckAtEntry = true;
  } else {
    m_stuckAtEntry = false;
    if (fall >= 0.0f && fall <= data.m_wallSlideStickMaxSpeed) startStick();
    owner.changeMode(kModeWallRun);
  }
  m_firstFrame = true;
  m_releaseTime = data.m_wallSlideReleaseTime;
  m_entrySpeed = speed.length();
  m_runUpTime = fall < 0.0f && m_entrySpeed >= data.m_wallRunUpMinSpeed ? data.m_wallRunUpTime : 0.0f;
  ObjectHandle wall(0u);
  std::int32_t edge = -1;
  bool ground = false;
  if (owner.searchSlideWall(owner.getWallSlidePolyline(), owner.getWallSlideEdge(), m_fromHang, false, wall,
                            edge, ground) &&
      m_stickToPolyline != nullptr) {
    owner.setWallSlideEdge(wall, edge);
    owner.setSpeedMultiplierMode(8, 0.0f);
    m_stickToPolyline->stickToEdge(resolvePolylineHandle(wall), edge);
    m_stickToPolyline->m_wallRun = 1;
    m_stickToPolyline->m_wallRunLeaveOnConvexDown = 0;
    m_stickToPolyline->m_wallRunGravity = 0;
    owner.startWallSlideFx();
  }
  PlayerControllerState* previous = owner.getLeavingState();
  m_jumpHold = previous == &owner.stateJump() && owner.stateJump().isRising();
}

void Tav_PlayerControllerComponent::StateWallSlide::onExit() {
  Tav_PlayerControllerComponent& owner = hero();
  if (m_stickTime != 0.0f && m_stickToPolyline != nullptr)
    m_stickToPolyline->setDisabled(false, false, false);
  m_stickTime = 0.0f;
  owner.clearSpeedMultiplierMode(8);
  owner.stopWallSlideFx();
  owner.clearGravityMode(kGravityWallSlide);
  if (m_stickToPolyline != nullptr) {
    m_stickToPolyline->m_wallRun = 0;
    m_stickToPolyline->m_wallRunLeaveOnConvexDown = 1;
    m_stickToPolyline->m_wallRunGravity = 1;
  }
  owner.setWallSlideEdge(ObjectHandle(0u), -1);
}

bool Tav_PlayerControllerComponent::StateWallSlide::checkStateChange(float /*dt*/) {
  if (checkHitAndBounce()) return true;
  Tav_PlayerControllerComponent& owner = hero();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  if (owner.tryStartAttack()) return true;
  if (!m_firstFrame && owner.isJumpBuffered()) {
    // the jump off the wall: a U-turn takes him away from it
    if (owner.getWallKickTimer() == 0.0f) {
      owner.startUTurn(1);
    } else {
      owner.forceMode(kModeNormal);
    }
    owner.setJumpProfile(1.0f, 1.0f, 0.0f);
    PolyLine* polyline = m_stickToPolyline != nullptr ? m_stickToPolyline->getCurrentPolyline() : nullptr;
    owner.changeState(&owner.stateJump());
    if (Actor* wallOwner = polyline != nullptr ? polyline->getOwner() : nullptr) {
      EventWallJump event;
      event.setSender(m_actor->getHandle());
      wallOwner->onEvent(&event);
    }
    return true;
  }
  bool wall = false;
  if (m_stickToPolyline != nullptr && m_stickToPolyline->isStuck()) {
    const ObjectHandle polyline(m_stickToPolyline->getPolylineHandle());
    const std::int32_t edge = m_stickToPolyline->getEdgeIndex();
    if (owner.isWallEdgeUsable(polyline, edge, m_fromHang)) {
      wall = true;
    } else if (const PolyLineEdge* record = m_stickToPolyline->getCurrentEdge();
               record != nullptr && m_stickToPolyline->getEdgeOrientation(record->m_direction) == 0) {
      owner.changeState(&owner.stateIdle());
      return true;
    }
  } else if (m_stickTime > 0.0f) {
    // held still on the wall while the physics waits
    wall = true;
  }
  if (wall) {
    if (m_releaseTime == 0.0f) {
      owner.setWallLeaveLock(data.m_wallLeaveLockTime);
      owner.startUTurn(2);
      owner.stateFalling().skipFirstEffects();
      owner.setFallGraceTime(data.m_airTimeAfterLeavingGround);
      if (m_stickToPolyline != nullptr) m_stickToPolyline->unstickFromEdge(false);
      owner.changeState(&owner.stateFalling());
      return true;
    }
    if (owner.isGeyserBlocking()) {
      owner.setFallGraceTime(data.m_airTimeAfterLeavingGround);
      if (m_stickToPolyline != nullptr) m_stickToPolyline->unstickFromEdge(false);
      owner.changeState(&owner.stateFalling());
      return true;
    }
    return false;
  }
  if (m_stickToPolyline != nullptr) m_stickToPolyline->unstickFromEdge(false);
  if (fallSpeed() < 0.0f) {
    owner.stateJump().skipImpulse();
    owner.changeState(&owner.stateJump());
  } else {
    owner.setFallGraceTime(data.m_airTimeAfterLeavingGround);
    owner.changeState(&owner.stateFalling());
  }
  return true;
}

void Tav_PlayerControllerComponent::StateWallSlide::update(float dt) {
  Tav_PlayerControllerComponent& owner = hero();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Vector2 gravity = owner.getGravityDir();
  if (m_stickTime > 0.0f) {
    m_stickTime = std::max(0.0f, m_stickTime - dt);
    if (m_stickTime == 0.0f) m_stickToPolyline->setDisabled(false, false, false);
    m_firstFrame = false;
    return;
  }
  if (!m_stickToPolyline->isStuck()) {
    m_firstFrame = false;
    return;
  }
  const Vector2 e = m_stickToPolyline->getEdgeDirection();
  // he faces away from the wall, its outward normal
  const Vector2 outward(-e.y, e.x);
  owner.setWallNormal(outward);
  owner.faceDirection(outward.dot(owner.getSideAxis()) * (owner.getSideAxis().x >= 0.0f ? 1.0f : -1.0f) < 0.0f
                          ? kDirRight
                          : kDirLeft);
  const Vector2 up = e.dot(gravity) < 0.0f ? e : e * -1.0f;
  Vector2 v;
  if (m_runUpTime > 0.0f) {
    m_runUpTime = std::max(0.0f, m_runUpTime - dt);
    v = up * (data.m_wallRunUpMinSpeed +
              m_runUpTime / data.m_wallRunUpTime * (m_entrySpeed - data.m_wallRunUpMinSpeed));
  } else {
    v = e * m_stickToPolyline->getSpeed().dot(e);
  }
  if (v.dot(gravity) > 0.0f && v.length() > data.m_wallSlideMaxSpeed)
    v = v * (data.m_wallSlideMaxSpeed / v.length());
  const float along = v.dot(gravity);
  if (!m_stuckAtEntry && along >= 0.0f && along <= data.m_wallSlideStickMaxSpeed) {
    startStick();
    v = Vector2();
  }
  m_stickToPolyline->setSpeed(v);
  owner.setGravityMode(kGravityWallSlide, v.dot(gravity) < 0.0f ? 1.0f : data.m_wallSlideGravityFactor);
  if (m_stickTime == 0.0f) {
    if (m_runUpTime > 0.0f) owner.addForce(owner.getGravity() * -data.m_wallSlideGravityFactor);
    if (m_jumpHold) {
      if (owner.isHoverHeld()) {
        owner.dampJumpRise();
      } else {
        m_jumpHold = false;
      }
    }
    // holding away from the wall lets go of it after a moment
    const std::int32_t d = owner.getInputDirection();
    const bool away = (d == kDirLeft && !m_actor->isFlipped()) || (d == kDirRight && m_actor->isFlipped());
    m_releaseTime = away ? std::max(0.0f, m_releaseTime - dt) : data.m_wallSlideReleaseTime;
  }
  m_firstFrame = false;
}

// ---- StateSwing --------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateSwing::onEnter() {
  Tav_State::onEnter();
  hero().setMovementMode(kModeSwing);
}

void Tav_PlayerControllerComponent::StateSwing::onExit() {
  hero().setMovementMode(kModeNormal);
  hero().releaseAllAttachments();
}

bool Tav_PlayerControllerComponent::StateSwing::checkStateChange(float /*dt*/) {
  Tav_PlayerControllerComponent& owner = hero();
  if (isSet(owner.getSwingActor()) && Actor::fromHandle(owner.getSwingActor()) != nullptr &&
      !owner.isOnEdge()) {
    return false;
  }
  owner.changeState(&owner.stateFalling());
  return true;
}

}  // namespace ORV
