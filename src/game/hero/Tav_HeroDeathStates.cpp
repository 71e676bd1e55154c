/*
 * Carries the hero from dying, through a ghost the player steers, to the flight back to a reviver.
 * Each state makes its one-time switches on entry, moves the actor in update and leaves through
 * checkStateChange. Death ends by its animation, its marker or a prepared sequence and passes to
 * the dead soul, which hands its stored reviver, tangent and target to the revive state before
 * changing to it. Camera subject, phantom shape, soft collision and physics switches are shared
 * with the rest of the hero, so a switch made on entry is usually put back on exit, sometimes by a
 * later state.
 */
#include "game/hero/Tav_HeroDeathStates.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/camera/CameraSubjectComponent.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroPresence.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_HeroSwimming.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

// Lengths up to this count as zero, so no direction or angle is taken from a vector too short to
// have one.
constexpr float kTiny = 1e-5f;

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

void placeAt(Actor& actor, Vector2 position) {
  actor.setPos(Vector3(position.x, position.y, actor.getPos().z));
}

// The rectangle is ordered low x, low y, high x, high y. std::clamp needs low not above high,
// which getMarginRect ensures by collapsing an axis that crosses over.
Vector2 clampInto(Vector2 p, const float (&rect)[4]) {
  return {std::clamp(p.x, rect[0], rect[2]), std::clamp(p.y, rect[1], rect[3])};
}

void addHeroAsCameraSubject(const Actor& actor, bool snap) {
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->addSubject(actor.getHandle(), true, snap, false, 0.0f);
}

void dropHeroAsCameraSubject(const Actor& actor) {
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->removeSubject(actor.getHandle());
}

// At b = 0 this is p0 and at b = 1 it is p3; p1 and p2 only bend the path. At b = 0.5 the weights
// are 1/8, 3/8, 3/8 and 1/8.
Vector2 cubicBezier(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float b) {
  const float u = 1.0f - b;
  return p0 * (u * u * u) + p1 * (3.0f * u * u * b) + p2 * (3.0f * u * b * b) + p3 * (b * b * b);
}

// The slope is taken by b, the parameter of one curve, not by the flight's t. That is enough for
// its user, which needs only the heading.
Vector2 cubicBezierDerivative(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float b) {
  const float u = 1.0f - b;
  return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * b) + (p3 - p2) * (3.0f * b * b);
}

}  // namespace

void Tav_HeroDeathState::takeParts(Tav_PlayerControllerComponent& hero) {
  // The base takes its parts first. The pointers are borrowed from the hero and the accessors
  // dereference them unchecked, so this has to run before a state uses them.
  Tav_State::takeParts(hero);
  m_presence = &hero.presence();
  m_scripted = &hero.scripted();
  m_effects = &hero.effects();
  m_swimming = &hero.swimming();
  m_ground = &hero.ground();
}

// On false, out is left unwritten, so callers must test the result. Negative margins narrow the
// rectangle: a visible 0 to 10 with margins of -6 gives 6 to 4, which crosses over and becomes 5
// to 5.
bool getMarginRect(const Tav_PlayerControllerComponent_Template::ScreenMargins& margins, float z,
                   float (&out)[4]) {
  const CameraControllerManager* director = CameraControllerManager::instance();
  float visible[4];
  if (director == nullptr || !director->getVisibleRect(visible, z)) return false;
  out[0] = visible[0] - margins.m_left;
  out[2] = visible[2] + margins.m_right;
  out[1] = visible[1] - margins.m_bottom;
  out[3] = visible[3] + margins.m_top;
  // margins that cross an axis over leave its middle
  if (!(out[0] < out[2])) out[0] = out[2] = (visible[0] + visible[2]) * 0.5f;
  if (!(out[1] < out[3])) out[1] = out[3] = (visible[1] + visible[3]) * 0.5f;
  return true;
}

// ---- StateDeath --------------------------------------------------------------------

Tav_PlayerControllerComponent::StateDeath::~StateDeath() { destroySpawnedActors(); }

void Tav_PlayerControllerComponent::StateDeath::onEnter() {
  Tav_State::onEnter();
  // Markers left from an earlier death would otherwise end this one, or spawn a second actor, on
  // the first frame.
  m_soulStart = false;
  m_spawnAgain = false;
  // a sequence prepared during an earlier death is over
  m_inSequence = false;
  if (m_actor == nullptr) return;
  life().sendStopPlayer(true);
  changeMode(kModeNormal);
  dropHeroAsCameraSubject(*m_actor);
  spawnDeathActor();
}

// The death actors outlive the state: leaving it does not destroy them, reset() and the destructor
// do.
void Tav_PlayerControllerComponent::StateDeath::onExit() { life().clearDeathCause(); }

bool Tav_PlayerControllerComponent::StateDeath::checkStateChange(float /*dt*/) {
  // A prepared sequence wins over the marker and the animation. The flag stays set until the next
  // death clears it in onEnter.
  if (m_inSequence) {
    changeState(states().deadSoul());
    states().deadSoul().onSequencePrepare();
    return true;
  }
  bool ended = m_soulStart;
  if (!ended) {
    // The animated component decides when there is one; the light component is asked only in its
    // absence.
    if (m_animated != nullptr) {
      ended = isAnimFinished();
    } else if (const auto* light = m_actor != nullptr ? dynamic_cast<const AnimLightComponent*>(
                                                            m_actor->getAnimLightComponent())
                                                      : nullptr) {
      ended = light->isAnimFinished();
    }
    // with no animation at all he lies dead until his soul marker or the level's restart
  }
  if (!ended) return false;
  m_soulStart = false;
  life().sendStopPlayer(false);
  changeState(states().deadSoul());
  return true;
}

void Tav_PlayerControllerComponent::StateDeath::update(float /*dt*/) {
  if (m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template& data = tuning();
  // The marker only raises a flag and the actor is made here. The flag drops even when no path is
  // set or no actor could be made, so one marker gives one try.
  if (m_spawnAgain) {
    if (!data.m_deathSpawnPath.isEmpty()) createDeathActor(position2D(*m_actor));
    m_spawnAgain = false;
  }
  const float z = m_actor->getPos().z;
  float rect[4];
  // The handle is resolved anew each frame, since the actor may be gone by now. Its rectangle is
  // taken at its own depth, which may differ from the hero's.
  if (Actor* first = isSet(m_firstDeathActor) ? Actor::fromHandle(m_firstDeathActor) : nullptr) {
    if (getMarginRect(data.m_deathSpawnScreenMargins, first->getPos().z, rect))
      placeAt(*first, clampInto(position2D(*first), rect));
  }
  // A set handle means he died off screen; a hero who died in view is left where he lies. The
  // handle alone counts here, so the pull goes on even if that actor no longer exists.
  if (isSet(m_firstDeathActor) && getMarginRect(data.m_deathHeroScreenMargins, z, rect)) {
    // he is drawn back into view a share of the way each frame
    const Vector2 h = position2D(*m_actor);
    const Vector2 c = clampInto(h, rect);
    // With a pull of 0.1, a hero 10 units outside moves 1 unit, then 0.9, and so on. Inside the
    // rectangle c equals h and he stays put. The share is per frame and not scaled by time.
    placeAt(*m_actor, h + (c - h) * data.m_deathScreenPull);
  }
}

void Tav_PlayerControllerComponent::StateDeath::onEvent(Event* event) {
  const auto* marker = dynamic_cast<const AnimGameplayEvent*>(event);
  // Events of other types are ignored. The flags raised below are served by update and
  // checkStateChange.
  if (marker == nullptr) return;
  if (marker->m_name == NameId(kSpawnAgainMarker)) m_spawnAgain = true;
  if (marker->m_name == NameId(kSoulStartMarker)) m_soulStart = true;
}

void Tav_PlayerControllerComponent::StateDeath::spawnDeathActor() {
  // Cleared before the early returns, so that each of them leaves the death marked as one in view
  // and update moves nobody.
  m_firstDeathActor = ObjectHandle(0u);
  float rect[4];
  if (!getMarginRect(tuning().m_deathSpawnScreenMargins, m_actor->getPos().z, rect)) return;
  float box[4];
  if (const CameraSubjectComponent* subject = getCameraSubjectComponent(*m_actor)) {
    subject->worldBox(box);
  } else {
    const Vector2 p = position2D(*m_actor);
    // Without a camera subject his box shrinks to a point, and the overlap test becomes a test of
    // his position.
    box[0] = box[2] = p.x;
    box[1] = box[3] = p.y;
  }
  // The comparisons are strict, so a box that just touches the edge counts as in view. A box from
  // -5 to -1 against a rectangle from 0 to 10 is out, as -1 < 0.
  const bool overlaps = !(box[0] > rect[2] || box[2] < rect[0] || box[1] > rect[3] || box[3] < rect[1]);
  if (overlaps) return;
  const Vector2 p = clampInto(position2D(*m_actor), rect);
  if (Actor* actor = createDeathActor(p)) {
    m_firstDeathActor = actor->getHandle();
    // He is moved only once the actor exists; if none could be made he stays where he died.
    placeAt(*m_actor, p);
  }
}

Actor* Tav_PlayerControllerComponent::StateDeath::createDeathActor(Vector2 position) {
  const std::uint32_t entry = life().getDeathSpawnEntry();
  // Without a spawn entry or a pool there is no death actor, and callers must cope with null.
  if (entry == SpawnPool::kNoEntry || SpawnPool::instance() == nullptr) return nullptr;
  auto* scene = dynamic_cast<Scene*>(m_actor->getSceneObject());
  Actor* actor =
      SpawnPool::instantiate(entry, scene, Vector3(position.x, position.y, m_actor->getPos().z), 0.0f);
  if (actor == nullptr) return nullptr;
  actor->setFlipped(m_actor->isFlipped());
  actor->unpause();
  // Only the handle is kept, which is how destroySpawnedActors finds the actor again later.
  m_spawnedActors.push_back(actor->getHandle());
  return actor;
}

void Tav_PlayerControllerComponent::StateDeath::destroySpawnedActors() {
  for (ObjectHandle handle : m_spawnedActors) {
    // An actor that is already gone resolves to null and is skipped.
    if (Actor* actor = Actor::fromHandle(handle)) actor->requestDestroy();
  }
  m_spawnedActors.clear();
  // With this handle cleared, update stops pulling the hero towards the screen.
  m_firstDeathActor = ObjectHandle(0u);
}

// ---- StateDeadSoul -----------------------------------------------------------------

void Tav_PlayerControllerComponent::StateDeadSoul::onEnter() {
  // The hero becomes a ghost here. What is switched off below (force fields, ground probe,
  // collision, his usual gravity and shape) is put back in onExit, so a switch added to one needs
  // its partner in the other.
  Tav_State::onEnter();
  const Tav_PlayerControllerComponent_Template& data = tuning();
  const StateDeadSoul_Template& soul = data.m_deadSoul;
  m_owner->setFaction(data.m_altFaction);
  effects().startDeadSoulFx();
  if (m_actor != nullptr) {
    if (auto* light = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent()))
      light->m_drawEnabled = 1;
    if (soul.m_soulTrail != 0) {
      EventTrail trail;
      trail.setSender(m_actor->getHandle());
      trail.m_colour = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
      trail.m_on = 1;
      m_actor->onEvent(&trail);
    }
    // The soul leans by angle instead of facing a side, so both the flip and any pending facing
    // request are dropped.
    m_actor->setFlipped(false);
  }
  ground().resetFacingRequest();
  // A template without a soul shape keeps the shape he has.
  if (soul.m_soulPhantomShape != nullptr) m_owner->setPhantomShape(soul.m_soulPhantomShape);
  presence().setSoftCollisionRadiusFactor(soul.m_soulSoftCollisionFactor);
  gravity().setMode(Tav_HeroGravity::kSoul, 0.0f);
  if (m_physics != nullptr) {
    m_physics->setForceFieldMultiplier(0.0f);
    if (soul.m_soulDetachFromGround != 0) {
      m_physics->setCollide(false);
      m_physics->unstickFromEdge(false);
    }
    m_physics->setGroundProbe(false);
    // The soul starts from rest instead of drifting on with the speed he died with.
    m_physics->setSpeed(Vector2());
  }
  m_smoothedInput = Vector2();
  m_angle = 0.0f;
  m_tilt = 0.0f;
  // A reviver set before this entry is forgotten, so setReviver has to be called while the soul is
  // already active.
  m_reviver = ObjectHandle(0u);
  m_reviveStartTangent = Vector2();
  m_wasMovingToPoint = false;
  life().resetDeadSoulClock();
  // Dropped here as well as in StateDeath, because the revive state's exit can make him a subject
  // again before he returns to this state.
  if (m_actor != nullptr) dropHeroAsCameraSubject(*m_actor);
  if (Tav_Player* player = life().getPlayerRecord()) player->m_deadSoul = 1;
}

void Tav_PlayerControllerComponent::StateDeadSoul::onExit() {
  const Tav_PlayerControllerComponent_Template& data = tuning();
  m_owner->setFaction(data.m_faction);
  effects().stopDeadSoulFx();
  if (data.m_deadSoul.m_soulTrail != 0 && m_actor != nullptr) {
    EventTrail trail;
    trail.setSender(m_actor->getHandle());
    trail.m_on = 0;
    m_actor->onEvent(&trail);
  }
  // The body chooses the phantom shape again, replacing the soul's.
  body().refreshPhantomShape();
  presence().setSoftCollisionRadiusFactor(data.m_softCollisionRadiusFactor);
  gravity().clearMode(Tav_HeroGravity::kSoul);
  if (m_physics != nullptr) {
    m_physics->setForceFieldMultiplier(1.0f);
    m_physics->setCollide(true);
    m_physics->setGroundProbe(true);
  }
  if (m_actor != nullptr) m_actor->setAngle(0.0f);
  const PlayerControllerState* next = enteringState();
  // A revive gives the hit point and the camera back in its own exit, and a new death wants
  // neither.
  if (next == &states().revive() || next == &states().death()) return;
  // back without a reviver: one hit point, and the camera follows him again
  if (Tav_Player* player = life().getPlayerRecord()) player->m_hitPoints = 1;
  if (m_actor != nullptr && m_actor->isActive()) addHeroAsCameraSubject(*m_actor, true);
}

bool Tav_PlayerControllerComponent::StateDeadSoul::checkStateChange(float /*dt*/) {
  if (!isSet(m_reviver)) return false;
  // The flight must be set up before the change: it records his present position as the start, and
  // the revive state's entry already reads the reviver for his scale.
  states().revive().setupRevive(m_reviver, m_reviveStartTangent, m_reviveTarget);
  changeState(states().revive());
  return true;
}

void Tav_PlayerControllerComponent::StateDeadSoul::update(float /*dt*/) {
  if (m_actor == nullptr) return;
  const Tav_HeroScriptedMoves::MoveToPoint& walk = scripted().getMoveToPoint();
  // A scripted move shuts out the player's steering and the push into view for as long as it is
  // active.
  if (walk.active) {
    // a script leads the soul: it drifts after a point that drifts after the target
    if (!m_wasMovingToPoint) m_followPoint = position2D(*m_actor);
    // Two lags in a row give a soft start. With the target 100 away, the point moves to 10 and the
    // soul to 1; next frame the point is at 19 and the soul at 2.8.
    m_followPoint = m_followPoint + (walk.target - m_followPoint) * 0.1f;
    const Vector2 p = position2D(*m_actor);
    const Vector2 moved = p + (m_followPoint - p) * 0.1f;
    placeAt(*m_actor, moved);
    // The distance is compared squared, so 0.25 means within half a unit of the target.
    if ((moved - walk.target).dot(moved - walk.target) < 0.25f) scripted().setMoveToPointReached();
    // He is placed directly here, so leftover speed must not move him as well or carry into the
    // floating afterwards.
    if (m_physics != nullptr) m_physics->setSpeed(Vector2());
  } else {
    updateSoulFloat();
    pushSoulIntoView();
  }
  // Remembered so that the next scripted move starts its follow point at his position, not at the
  // end of the last one.
  m_wasMovingToPoint = walk.active;
}

void Tav_PlayerControllerComponent::StateDeadSoul::updateSoulFloat() {
  const StateDeadSoul_Template& soul = tuning().m_deadSoul;
  // Each frame closes a share of the gap to the raw input, so a released stick fades out instead
  // of cutting off.
  m_smoothedInput = m_smoothedInput + (input().getMoveInput() - m_smoothedInput) * soul.m_soulInputSmoothing;
  const float c = m_smoothedInput.length();
  const Vector2 d = c > 0.0f ? m_smoothedInput * (1.0f / c) : Vector2();
  const float top = input().getBlock().sprintHeld != 0 ? soul.m_soulSpeedSprint : soul.m_soulSpeed;
  // With a minimum of 1, a top of 5 and half input this gives 3. At no input it gives the minimum,
  // but d is zero then and the soul still aims for rest.
  const float targetSpeed = soul.m_soulSpeedMin + c * (top - soul.m_soulSpeedMin);
  Vector2 cameraSpeed;
  if (const CameraControllerManager* director = CameraControllerManager::instance())
    cameraSpeed = Vector2(director->getVelocity().x, director->getVelocity().y);
  // The camera's speed is added in proportion to the input, so a soul left alone is not carried
  // along with the view.
  const Vector2 target = d * targetSpeed + cameraSpeed * (c * soul.m_soulCameraFollow);
  const Vector2 speed = m_physics != nullptr ? m_physics->getSpeed() : Vector2();
  // The force grows with the gap between wanted and present speed. Since top is also the gain,
  // sprinting both raises the goal and makes him reach it more sharply.
  addForce((target - speed) * top);

  const float range = soul.m_soulTiltSpeedMax - soul.m_soulTiltSpeedMin;
  // The tuned maximum must not lie below the minimum, as std::clamp requires; equal limits are
  // handled by the zero range below.
  const float s = std::clamp(speed.length(), soul.m_soulTiltSpeedMin, soul.m_soulTiltSpeedMax);
  const float share = range > 0.0f ? (s - soul.m_soulTiltSpeedMin) / range : 0.0f;
  // With speed limits 2 and 6 and rates 0.1 and 0.3, a speed of 4 is a share of 0.5 and gives a
  // rate of 0.2.
  const float rate = soul.m_soulTiltRateMin + (soul.m_soulTiltRateMax - soul.m_soulTiltRateMin) * share;
  if (c < soul.m_soulTiltMinInput) {
    m_tilt += 0.1f * angleDelta(m_tilt, 0.0f);
  } else {
    // d has unit length, so the lean depends on the direction pushed and not on how hard; pushing
    // to +x leans to a negative angle.
    m_tilt += rate * angleDelta(m_tilt, -d.x * soul.m_soulTiltAngle);
  }
  // The drawn angle chases the tilt, which itself chases the input, so sudden turns are smoothed
  // twice.
  m_angle += rate * angleDelta(m_angle, m_tilt);
  if (m_actor != nullptr) m_actor->setAngle(m_angle);
}

void Tav_PlayerControllerComponent::StateDeadSoul::pushSoulIntoView() {
  const CameraControllerManager* director = CameraControllerManager::instance();
  float rect[4];
  if (director == nullptr || m_actor == nullptr || !director->getVisibleRect(rect, m_actor->getPos().z))
    return;
  const Vector2 margin = tuning().m_deadSoul.m_soulScreenMargin;
  const Vector2 p = position2D(*m_actor);
  // Gives the signed overshoot, zero inside the range: with a low edge of 0, x = -3 gives -3.
  const auto outside = [](float x, float low, float high) {
    if (x < low) return x - low;
    if (x > high) return x - high;
    return 0.0f;
  };
  const Vector2 o(outside(p.x, rect[0] + margin.x, rect[2] - margin.x),
                  outside(p.y, rect[1] + margin.y, rect[3] - margin.y));
  // The minus turns the overshoot back inwards, like a spring. It is a force and not a clamp, so
  // the soul can pass the edge for a while before it returns.
  addForce(o * -tuning().m_deadSoul.m_soulScreenPush);
}

// ---- StateRevive -------------------------------------------------------------------

void Tav_PlayerControllerComponent::StateRevive::setupRevive(ObjectHandle reviver, Vector2 startTangent,
                                                             Vector2 target) {
  // The first reviver holds until onExit clears it, so a later call cannot restart the flight or
  // move its start.
  if (isSet(m_reviver)) return;
  m_reviver = reviver;
  m_startTangent = startTangent;
  m_target = target;
  m_start = m_actor != nullptr ? position2D(*m_actor) : Vector2();
  m_elapsed = 0.0f;
}

void Tav_PlayerControllerComponent::StateRevive::onEnter() {
  Tav_State::onEnter();
  if (m_actor == nullptr) return;
  if (const Actor* reviver = Actor::fromHandle(m_reviver)) {
    const float initial = reviver->getWorldInitialScale().x;
    if (initial != 0.0f) {
      // He takes on the reviver's change of size: a reviver at scale 2 with an initial 1, and an
      // own initial scale of 1.5, give 3. The test above avoids dividing by zero.
      const float k = reviver->getScale().x / initial * m_actor->getWorldInitialScale().x;
      m_actor->setScale(Vector2(k, k));
    }
  }
  // The flight places him directly each frame, so physics stays off until onExit turns it back on.
  if (m_physics != nullptr) m_physics->setDisabled(true, false, false);
  const StateDeadSoul_Template& soul = tuning().m_deadSoul;
  if (soul.m_soulPhantomShape != nullptr) m_owner->setPhantomShape(soul.m_soulPhantomShape);
  presence().clearSoftCollisionPresence();
}

void Tav_PlayerControllerComponent::StateRevive::onExit() {
  // Clearing the reviver is what lets setupRevive accept the next flight.
  m_reviver = ObjectHandle(0u);
  m_target = Vector2();
  m_start = Vector2();
  m_startTangent = Vector2();
  m_elapsed = 0.0f;
  m_done = false;
  if (m_physics != nullptr) m_physics->setDisabled(false, false, false);
  body().refreshPhantomShape();
  presence().restoreSoftCollisionPresence();
  if (m_actor == nullptr) return;
  m_actor->setAngle(0.0f);
  m_owner->updatePhantom();
  if (m_actor->isActive() && !scripted().isPageLocked()) addHeroAsCameraSubject(*m_actor, false);
  const PlayerControllerState* next = enteringState();
  // Leaving for the soul or for death is not a completed revive, so no hit point is given then.
  if (m_owner->getPlayerIndex() != -1 && next != &states().deadSoul() && next != &states().death()) {
    if (Tav_Player* player = life().getPlayerRecord()) player->m_hitPoints = 1;
  }
  combat().setHitCooldown(tuning().m_reviveInvulnerableTime);
  combat().setHitProtection(tuning().m_reviveProtectionTime);
}

bool Tav_PlayerControllerComponent::StateRevive::checkStateChange(float /*dt*/) {
  if (!m_done) return false;
  // Falling is chosen only when checkWaterRegion answers false, but true is returned in both
  // cases, as the flight is over.
  if (!swimming().checkWaterRegion(false)) changeState(states().falling());
  return true;
}

// Two cubics meet at an apex beside the target, at t = 0.5. From (0,0) to (10,0) with an offset of
// 2, u is (1,0), n is (0,1) and the apex (10,2). Both curves run along u there, so the heading has
// no kink. The second has its last control point at (10,-2), so he reaches the target heading
// along n.
Tav_PlayerControllerComponent::StateRevive::CurvePoint Tav_PlayerControllerComponent::StateRevive::evaluate(
    float t) const {
  const StateRevive_Template& revive = tuning().m_revive;
  const Vector2 span = m_target - m_start;
  const float length = span.length();
  // When start and target coincide, u and n are zero and the apex falls on the target, instead of
  // a division by zero.
  const Vector2 u = length > kTiny ? span * (1.0f / length) : Vector2();
  const Vector2 n(-u.y, u.x);
  const Vector2 apex = m_target + n * revive.m_reviveApexOffset;
  if (t < 0.5f) {
    // Each half of the flight runs its own curve from 0 to 1: t = 0.25 is the middle of the first,
    // t = 0.75 the middle of the second.
    const float b = 2.0f * t;
    const Vector2 p1 = m_start + m_startTangent * revive.m_reviveStartTangentScale;
    const Vector2 p2 = apex - u * revive.m_reviveApexTangent;
    return {cubicBezier(m_start, p1, p2, apex, b), cubicBezierDerivative(m_start, p1, p2, apex, b)};
  }
  const float b = std::min(2.0f * t - 1.0f, 1.0f);
  const Vector2 p1 = apex + u * revive.m_reviveApexTangent;
  const Vector2 p2 = m_target - n * revive.m_reviveApexOffset;
  return {cubicBezier(apex, p1, p2, m_target, b), cubicBezierDerivative(apex, p1, p2, m_target, b)};
}

void Tav_PlayerControllerComponent::StateRevive::update(float dt) {
  if (m_actor == nullptr) return;
  // The end of the curve follows a moving reviver while the start stays fixed. If the reviver is
  // gone, the last target holds and the flight still finishes.
  if (const Actor* reviver = Actor::fromHandle(m_reviver)) m_target = position2D(*reviver);
  const float duration = tuning().m_revive.m_reviveDuration;
  // the flight lasts its whole duration, however long: its end is the curve's end
  m_elapsed += dt;
  // A duration of zero or less ends the flight on the first update.
  const float t = duration > 0.0f ? std::min(m_elapsed / duration, 1.0f) : 1.0f;
  const CurvePoint point = evaluate(t);
  placeAt(*m_actor, point.position);
  // A vanishing derivative has no heading, so he keeps the angle of the frame before.
  if (point.derivative.length() > kTiny)
    m_actor->setAngle(std::atan2(point.derivative.y, point.derivative.x));
  if (t < 1.0f) return;
  m_done = true;
  const Actor* reviver = Actor::fromHandle(m_reviver);
  const auto* reviverPhysics =
      reviver != nullptr
          ? dynamic_cast<const StickToPolylinePhysComponent*>(reviver->getStickToPolylinePhysComponent())
          : nullptr;
  // He takes over the reviver's speed at the end, so he goes on moving along with it.
  if (reviverPhysics != nullptr && m_physics != nullptr) m_physics->setSpeed(reviverPhysics->getSpeed());
}

void Tav_PlayerControllerComponent::StateRevive::updateAnimInput() {
  const float duration = tuning().m_revive.m_reviveDuration;
  // The input reaches 1 halfway, at the apex: with a duration of 2, it is 0.5 at elapsed 0.5 and
  // stays at 1 from elapsed 1.
  setAnimInput(52, duration > 0.0f ? std::min(2.0f * m_elapsed / duration, 1.0f) : 1.0f);
}

}  // namespace ORV
