/*
 * Moves the hero where a script rather than the player decides: walks to a point, page changes,
 * rides on a carrier's pedestal, characters on his own, and passes through scale funnels. A walk
 * steers him by overwriting the frame's input block, so the usual movement code carries him. Page
 * changes and funnel passes come in two halves, begin before end, which lets the caller act in
 * between; a page arrival without a push starts a walk itself. The ride asks the carrier again
 * every step and ends as soon as it no longer answers.
 */
#include "game/hero/Tav_HeroScriptedMoves.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "game/events/Tav_PageEvents.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/events/Tav_ScaleTriggerEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroPresence.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_HeroSwimming.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "platform/Log.h"

namespace ORV {

namespace {

using Hero = Tav_HeroNumbers;

// Offsets shorter than this are not normalised; the direction stays zero.
constexpr float kTiny = 1e-5f;
/// The pedestal bone characters stand on, and the effects of leaving a funnel shrunk or grown.
constexpr NameId kPedestalBone{0x1b0619fcu};
constexpr NameId kFunnelShrunkFx{0x49795f9au};
constexpr NameId kFunnelGrownFx{0x538a3a0bu};

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

// He is both sender and receiver of this event, as he is for the trail below.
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

void Tav_HeroScriptedMoves::startMoveToPoint(Vector2 point) {
  // firstFrame holds back the overshoot test in updateMoveToPoint, because the last movement was
  // not yet made toward this target.
  m_moveToPoint.firstFrame = true;
  m_moveToPoint.active = true;
  m_moveToPoint.reached = false;
  m_moveToPoint.target = point;
  // A caller that wants another tolerance sets it after this call, as endPageChange does.
  m_moveToPoint.tolerance = 0.5f;
  // Stays off for the whole walk. Only cancelMoveToPoint turns it on again here, so each way of
  // ending a walk must go through it.
  m_rig.setPhantomEnabled(false);
}

void Tav_HeroScriptedMoves::cancelMoveToPoint() {
  // Without this check, a cancel with no walk running would switch on a phantom that something
  // else had switched off.
  if (!m_moveToPoint.active) return;
  m_moveToPoint.active = false;
  m_moveToPoint.firstFrame = false;
  m_moveToPoint.target = Vector2();
  m_rig.setPhantomEnabled(true);
}

void Tav_HeroScriptedMoves::arriveAtMoveToPoint(Vector2 reference) {
  Actor* actor = m_rig.actor();
  // A swimmer counts as arrived where he is, without being moved.
  if (m_modes.get() != Hero::kModeSwim && actor != nullptr) {
    // his reference point (his feet) goes onto the target
    const Vector2 offset = m_moveToPoint.target - reference;
    // The actor is shifted by what his reference lacks: reference (3, 0) and target (3.2, 0) move
    // him by 0.2 in x, his depth unchanged.
    const Vector3 pos = actor->getPos();
    actor->setPos(Vector3(pos.x + offset.x, pos.y + offset.y, pos.z));
  }
  // cancelMoveToPoint leaves this flag alone, which is how a finished walk differs from one broken
  // off.
  m_moveToPoint.reached = true;
  cancelMoveToPoint();
}

// One step of the walk: measure what is left from his feet, arrive if that is little enough or he
// has run past, and otherwise write the stick for this frame. previousPosition is where his actor
// stood before the last movement.
void Tav_HeroScriptedMoves::updateMoveToPoint(Vector2 previousPosition) {
  Actor* actor = m_rig.actor();
  Tav_HeroStateId state = m_rig.state();
  if (!m_moveToPoint.active || actor == nullptr || state == Tav_HeroStateId::DeadSoul) return;
  CharacterPhysics* physics = m_rig.physics();
  const Vector2 gravityDir = m_gravity.getDir();
  const bool swimming = m_modes.get() == Hero::kModeSwim;
  const float radius = physics != nullptr ? physics->getScaledRadius() : 0.0f;
  const float angle = actor->getAngle();
  const Vector2 pos = position2D(*actor);
  // The feet lie one radius below the centre along his own angle; at angle 0 that is (0, -radius).
  // A swimmer is measured from his centre.
  const Vector2 reference = swimming ? pos : pos + Vector2(std::sin(angle), -std::cos(angle)) * radius;
  Vector2 offset = m_moveToPoint.target - reference;
  // onEdge is true only with a physics, so the pointer needs no check of its own inside.
  if (offset.length() < radius && !swimming && m_rig.onEdge()) {
    // close by on the ground: the target is taken on his edge's line
    const Vector2 along = physics->getEdgeDirection();
    // Only the part along the edge counts: an offset of (0.3, 0.4) on a level edge becomes (0.3,
    // 0), so a target slightly above the ground can still be reached.
    offset = along * offset.dot(along);
  }
  const float squared = offset.dot(offset);
  const float tolerance = m_moveToPoint.tolerance;
  // The swimmer's 0.5 is compared with a squared distance, so he arrives within about 0.71 units,
  // or farther out if the tolerance is larger.
  if ((swimming && squared < 0.5f) || squared < tolerance * tolerance) {
    // Target minus offset, not the feet themselves, so that the arrival moves him by exactly this
    // offset: along the edge only, if it was projected above.
    arriveAtMoveToPoint(m_moveToPoint.target - offset);
    return;
  }
  Tav_HeroInputRoad::InputBlock& input = m_input.block();
  // The player's own input for this frame is wiped first, so nothing but the walk steers him.
  input = Tav_HeroInputRoad::InputBlock();
  const float length = std::sqrt(squared);
  const Vector2 direction = length > kTiny ? offset * (1.0f / length) : Vector2();
  // True when the target lies within about 37 degrees of straight up. Under gravity (0, -1), a
  // target 1 across and 3 up gives about -0.95 and passes; one 3 across and 1 up gives about -0.32
  // and does not.
  if (!swimming && length > 1.0f && direction.dot(gravityDir) < -0.8f) {
    if (state != Tav_HeroStateId::Jump && state != Tav_HeroStateId::DeadSoul) {
      m_air.setJumpProfile(1.0f, 1.0f, 0.0f);
      m_rig.enter(Tav_HeroStateId::Jump);
    }
    input.jumpHeld = 1;
  }
  // The sine of the angle from gravity to the target. Under gravity (0, -1) a target toward +x
  // gives 1, and one straight above or below gives 0.
  const float t = gravityDir.cross(direction);
  if (!m_moveToPoint.firstFrame) {
    const Vector2 movement = pos - previousPosition;
    const float across = std::fabs(movement.cross(gravityDir));
    const bool alongGravity = std::fabs(t) <= 0.8f;
    // Two more ways to arrive. Either the target is almost straight above or below within two
    // radii, where running brings him no closer, or he has run past it: 0.2 short before a step of
    // 0.5, he now has the target behind him, the product is negative, and he is set back onto it.
    if ((alongGravity && std::fabs(t) < 0.1f && length < 2.0f * radius) ||
        (!alongGravity && movement.dot(direction) < 0.0f && across > 0.05f)) {
      arriveAtMoveToPoint(m_moveToPoint.target - offset);
      m_moveToPoint.firstFrame = false;
      return;
    }
  }
  // the way to the side is the way he runs
  if (t > 0.0f) {
    input.stickX = 1.0f;
  } else if (t < 0.0f) {
    input.stickX = -1.0f;
  }
  state = m_rig.state();
  const bool keepState = state == Tav_HeroStateId::Idle || (t < 0.0f && state == Tav_HeroStateId::DeadSoul);
  if (!keepState && !m_rig.isDeadOrDisabled()) m_rig.enter(Tav_HeroStateId::Idle);
  m_moveToPoint.firstFrame = false;
}

// ---- pages -------------------------------------------------------------------------

Tav_HeroScriptedMoves::PageChange Tav_HeroScriptedMoves::beginPageChange(const Tav_EventChangePage& event) {
  Actor* actor = m_rig.actor();
  if (actor == nullptr) return {};
  // Remembered for matchesPlayerIndex, which compares against it while he is inside the page.
  m_pageActor = event.m_pageActor;
  const Tav_HeroStateId state = m_rig.state();
  // The flags are tried in the order enter, arrive, keep, so an event that sets several counts as
  // the first of these.
  if (event.m_enter != 0) {
    m_hang.releaseAllAttachments();
    m_presence.clearSoftCollisionPresence();
    return {PageChange::Enter, false};
  }
  if (event.m_arrive != 0) {
    const bool dead = state == Tav_HeroStateId::Death || state == Tav_HeroStateId::DeadSoul ||
                      state == Tav_HeroStateId::Revive || m_rig.isDeadOrDisabled();
    if (dead) {
      // A soul or a revive already running goes on undisturbed; any other dead hero becomes a
      // soul.
      if (state != Tav_HeroStateId::Revive && state != Tav_HeroStateId::DeadSoul)
        m_rig.enter(Tav_HeroStateId::DeadSoul);
    } else if (state != Tav_HeroStateId::Idle) {
      m_rig.enter(Tav_HeroStateId::Idle);
    }
    sendTrail(*actor, false, 1);
    if (event.m_fade != 0) sendShow(*actor, 1.0f, 0.2f);
    // Whether he was dead is settled before the state changes and handed to endPageChange, which
    // then leaves a dead hero out of the camera's subjects.
    return {PageChange::Arrive, dead};
  }
  // A kept page changes neither the page flags nor his presence.
  if (event.m_keep != 0) return {};
  m_inPage = false;
  m_pageLock = false;
  m_presence.restoreSoftCollisionPresence();
  return {PageChange::Leave, false};
}

void Tav_HeroScriptedMoves::endPageChange(const Tav_EventChangePage& event, const PageChange& change) {
  Actor* actor = m_rig.actor();
  CameraControllerManager* director = CameraControllerManager::instance();
  if (change.step == PageChange::Enter) {
    m_inPage = true;
    m_pageLock = true;
    const Actor* page =
        Actor::fromHandle(Hero::isSet(event.m_pointActor) ? event.m_pointActor : event.m_pageActor);
    // Judged at the place the page leads from, the point actor if one is named, else the page
    // itself. In water he keeps his state instead of being put into Idle.
    const bool inWater = page != nullptr && m_swimming.isPointInWaterRegion(position2D(*page));
    const Tav_HeroStateId state = m_rig.state();
    if (!m_rig.isDeadOrDisabled() && !inWater && state != Tav_HeroStateId::Idle)
      m_rig.enter(Tav_HeroStateId::Idle);
    // A hero riding a parent (a platform, a carrier) would be carried on through the page while
    // it holds him out of play: a bound one has his bind let go, an attached one leaves the list.
    if (ActorBindData* bind = actor->getBindData()) {
      bind->m_released = 1;
    } else {
      actor->getAttachedList().detachFromParent();
    }
    if (event.m_fade != 0) sendShow(*actor, 0.0f, 0.25f);
    // The camera stops following him while he is in the page; the arrival adds him again if he is
    // alive.
    if (director != nullptr) director->removeSubject(actor->getHandle());
    return;
  }
  if (change.step == PageChange::Arrive) {
    const bool dead = change.dead;
    // m_pageLock stays set here; it falls when the page is left, by event or through leavePage.
    m_inPage = false;
    // Without a push he is walked to the target; with one he is thrown out by force and no walk
    // starts.
    if (event.m_push.x == 0.0f && event.m_push.y == 0.0f) {
      startMoveToPoint(event.m_target);
      // Must follow startMoveToPoint, which would set it back to 0.5.
      m_moveToPoint.tolerance = 0.1f;
      if (m_rig.physics() != nullptr) m_rig.physics()->snapToGround();
      m_listener.onPlacedByPage(position2D(*actor));
    } else {
      m_rig.addForce(event.m_push);
    }
    // Arriving outside water in swim mode, he must not keep the region he swam in before the page.
    if (m_modes.get() == Hero::kModeSwim && !m_swimming.isPointInWaterRegion(position2D(*actor)))
      m_swimming.setSwimRegion(ObjectHandle(0u));
    if (!dead && director != nullptr) director->addSubject(actor->getHandle(), true, true, false, 0.0f);
    return;
  }
  sendTrail(*actor, false, 1);
}

bool Tav_HeroScriptedMoves::matchesPlayerIndex(std::int32_t index) const {
  // inside a page only the page's own actor reaches him
  if (!m_inPage) return true;
  // Inside a page the index is read as an object handle's value, not as a player number.
  return static_cast<std::uint32_t>(index) == m_pageActor.value();
}

void Tav_HeroScriptedMoves::leavePage() {
  // Ends the page without an event, so his presence, trail and camera subject stay as they are.
  m_pageLock = false;
  m_inPage = false;
}

// ---- pedestals ---------------------------------------------------------------------

void Tav_HeroScriptedMoves::onCheckPedestalSupport(Tav_EventCheckPedestalSupport& event) {
  const Actor* actor = m_rig.actor();
  const CharacterPhysics* physics = m_rig.physics();
  if (actor == nullptr || physics == nullptr) return;
  Tav_HeroStateId state = m_rig.state();
  if (state != Tav_HeroStateId::Helicopter && state != Tav_HeroStateId::Jump &&
      state != Tav_HeroStateId::Falling)
    return;
  // A negative product means he moves against gravity: he is caught while falling or at rest,
  // never while rising.
  if (m_rig.onEdge() || m_gravity.getDir().dot(physics->getSpeed()) < 0.0f) return;
  const float angle = actor->getAngle();
  const Vector2 feet =
      position2D(*actor) + Vector2(std::sin(angle), -std::cos(angle)) * physics->getScaledRadius();
  const float initial = actor->getWorldInitialScale().x;
  // The reach follows his size relative to his initial one: at half size, a radius of 0.8 becomes
  // 0.4. An initial scale of 0 counts as 1.
  const float scale = initial != 0.0f ? actor->getScale().x / initial : 1.0f;
  if ((feet - event.m_position).length() > m_rig.tuning().m_pedestalSupportRadius * scale) return;
  event.m_supported = 1;
  // one carrier at a time: a second one asking while he rides the first is only told yes
  if (m_carrier.value() != 0) return;
  m_carrier = event.getSender();
  // Marks that no earlier place is known, so the first ride step does not take a speed from the
  // previous carrier's place.
  m_hasCarrierPlace = false;
}

void Tav_HeroScriptedMoves::answerPedestalInfo(Tav_EventQueryPedestalInfo& query) const {
  if ((m_body.getFlags() & Hero::kFlagPedestal) == 0) return;
  // A sender that is not on the list gets its query back untouched.
  if (std::find(m_pedestalUsers.begin(), m_pedestalUsers.end(), query.getSender()) == m_pedestalUsers.end())
    return;
  query.m_isCarrier = 1;
  const Vector3 bone = getPedestalBonePosition();
  query.m_position = Vector2(bone.x, bone.y);
  // the list never holds more than the query takes
  for (ObjectHandle user : m_pedestalUsers) query.appendCarried(user);
}

Vector3 Tav_HeroScriptedMoves::getPedestalBonePosition() const {
  const Actor* actor = m_rig.actor();
  if (actor == nullptr) return {};
  if (const auto* light = dynamic_cast<const AnimLightComponent*>(actor->getAnimLightComponent())) {
    const std::int32_t index = light->getBoneIndex(kPedestalBone);
    Vector3 position;
    // A missing bone or a failed lookup falls through to the actor's own position, so there is a
    // place to stand on while he has an actor.
    if (index >= 0 && light->getBonePosition3D(index, position, false)) return position;
  }
  return actor->getPos();
}

bool Tav_HeroScriptedMoves::addPedestalUser(ObjectHandle user) {
  // A character already on the list is reported as accepted and not entered twice.
  if (std::find(m_pedestalUsers.begin(), m_pedestalUsers.end(), user) != m_pedestalUsers.end()) return true;
  if (m_pedestalUsers.size() >= kMaxPedestalUsers) {
    Platform::logLine("HERO", "pedestal: an eleventh character on the hero; dropped");
    return false;
  }
  m_pedestalUsers.push_back(user);
  return true;
}

void Tav_HeroScriptedMoves::onReleasePedestal(const Tav_EventReleasePedestal& event) {
  if ((m_body.getFlags() & Hero::kFlagPedestal) == 0) return;
  const auto it = std::find(m_pedestalUsers.begin(), m_pedestalUsers.end(), event.getSender());
  if (it == m_pedestalUsers.end()) return;
  *it = m_pedestalUsers.back();
  // The last entry fills the gap, so the order is not kept: releasing B from A, B, C, D leaves A,
  // D, C.
  m_pedestalUsers.pop_back();
}

void Tav_HeroScriptedMoves::setPedestalFlag(bool on) {
  const std::uint16_t flags = m_body.getFlags();
  if (on) {
    m_body.setFlags(static_cast<std::uint16_t>(flags | Hero::kFlagPedestal));
    return;
  }
  m_body.setFlags(static_cast<std::uint16_t>(flags & ~Hero::kFlagPedestal));
  // The riders are forgotten along with the flag, without an event to them; their next query goes
  // unanswered.
  m_pedestalUsers.clear();
}

bool Tav_HeroScriptedMoves::isCarryingOnPedestal() const {
  return (m_body.getFlags() & Hero::kFlagPedestal) != 0 && !m_pedestalUsers.empty();
}

void Tav_HeroScriptedMoves::updatePedestalRide(const Tav_HeroStep& step) {
  const float dt = step.dt;
  if (m_carrier.value() == 0) return;
  Actor* actor = m_rig.actor();
  CharacterPhysics* physics = step.motion;
  Actor* carrier = resolveActorHandle(m_carrier);
  // If the carrier no longer exists there is nobody to tell, so the handle is simply dropped.
  if (actor == nullptr || physics == nullptr || carrier == nullptr) {
    m_carrier = ObjectHandle(0u);
    return;
  }
  if (m_rig.isDeadOrDisabled() || m_rig.onEdge()) {
    leaveCarrier();
    return;
  }
  Tav_EventQueryPedestalInfo info;
  info.setSender(actor->getHandle());
  carrier->onEvent(&info);
  // Read right after onEvent, so a carrier has to fill in its answer while it handles the event.
  if (info.m_isCarrier == 0) {
    // it let him go (it burst): he falls from where he is
    m_carrier = ObjectHandle(0u);
    return;
  }
  if (m_input.isJumpBuffered()) {
    // he jumps from it as from the ground, keeping its drift
    leaveCarrier();
    m_rig.enter(Tav_HeroStateId::Jump);
    return;
  }
  // his feet onto his place, his speed its own
  const Vector2 place = info.m_position;
  // The carrier's drift since the last step: from x = 1 to 1.1 in 0.05 s is a speed of 2. The
  // first step and a step of no time give zero, which also avoids dividing by 0.
  const Vector2 speed = m_hasCarrierPlace && dt > 0.0f ? (place - m_carrierPlace) * (1.0f / dt) : Vector2();
  m_carrierPlace = place;
  m_hasCarrierPlace = true;
  const float angle = actor->getAngle();
  const Vector2 up(-std::sin(angle), std::cos(angle));
  // The reverse of the feet offset used elsewhere here: the centre goes one radius above the
  // place, so his feet meet it.
  const Vector2 at = place + up * physics->getScaledRadius();
  actor->setPos(Vector3(at.x, at.y, actor->getPos().z));
  physics->setSpeed(speed);
}

void Tav_HeroScriptedMoves::leaveCarrier() {
  const ObjectHandle carrier = m_carrier;
  // Cleared before the event goes out, so that anything the carrier does in reply already finds
  // him free. The clearing also holds if the carrier is gone.
  m_carrier = ObjectHandle(0u);
  m_hasCarrierPlace = false;
  Actor* other = resolveActorHandle(carrier);
  const Actor* actor = m_rig.actor();
  if (other == nullptr || actor == nullptr) return;
  Tav_EventReleasePedestal release;
  release.setSender(actor->getHandle());
  other->onEvent(&release);
}

// ---- scale -------------------------------------------------------------------------

Tav_HeroScriptedMoves::FunnelPass Tav_HeroScriptedMoves::passScaleFunnel(
    const Tav_EventScaleFunnelTrigger& event) {
  Actor* actor = m_rig.actor();
  if (actor == nullptr) return FunnelPass::None;
  // Going in only fades him out and starts the trail; size and place change on the way out.
  if (event.m_entering != 0) {
    sendShow(*actor, 0.0f, 0.25f);
    sendTrail(*actor, true, 0);
    return FunnelPass::In;
  }
  // Taken from the initial scale, not the present one, so passes do not add up: two funnels of 0.5
  // leave him at half size, not a quarter.
  actor->setScale(actor->getWorldInitialScale() * event.m_scale);
  EventTeleport teleport;
  teleport.setSender(ObjectHandle(0u));
  teleport.m_position = Vector3(event.m_point.x, event.m_point.y, actor->getPos().z);
  teleport.m_angleRad = actor->getAngle();
  teleport.m_reset = 1;
  actor->onEvent(&teleport);
  // Sent after the scaling and the teleport, so he fades in at the exit with his new size.
  sendShow(*actor, 1.0f, 0.2f);
  sendTrail(*actor, false, 0);
  return FunnelPass::Out;
}

void Tav_HeroScriptedMoves::endScaleFunnel(const Tav_EventScaleFunnelTrigger& event) {
  // Runs after passScaleFunnel has scaled the actor, since the body takes its size from him.
  m_body.applyActorScale();
  // A scale of exactly 1 plays the grown effect.
  if (FXControllerComponent* fx = m_effects.fxController())
    fx->playFxDefault(event.m_scale < 1.0f ? kFunnelShrunkFx : kFunnelGrownFx);
}

}  // namespace ORV
