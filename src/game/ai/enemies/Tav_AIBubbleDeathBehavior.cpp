/*
 * Turns an enemy into a floating bubble that players can ride or burst, and ends the actor when
 * the bubble pops. finishSetup builds the actions and listeners; activate saves the body's
 * settings, frees it from the ground and starts the intro or the float. Each update then looks for
 * a reason to pop, and otherwise adds pushes and a drive force to the physics. Hits and other
 * events reach pop through onEvent, and onActionDone closes the sequence. m_popping goes from 0
 * through 1 to 2, while m_popped marks a burst caused by a player, punch, crush or vacuum;
 * deactivate restores the saved body.
 */
#include "game/ai/enemies/Tav_AIBubbleDeathBehavior.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/AIManager.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/events/Tav_VellQueryEvents.h"
#include "game/events/VacuumStim.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr NameId kWaterRegion{0x4b05aaa2u};
constexpr NameId kBubbleShape{0x44215721u};
constexpr NameId kPopMarker{0x3d7efb87u};
constexpr NameId kFeedbackHitter{0xbce3affau};
/// The phantoms of the players (their hit shapes).
constexpr std::uint32_t kPlayerPhantomMask = 4;

/// The slot angles, in degrees from the bubble's up direction.
constexpr float kSlotAnglesDeg[] = {-15.0f, 15.0f, -30.0f, 30.0f};

float degToRad(float deg) { return deg * std::numbers::pi_v<float> / 180.0f; }

/// 1 - s / (hi - lo) with s = clamp(value - lo, 0, hi - lo): 1 below lo, 0 at hi.
float fadeBetween(float value, float lo, float hi) {
  // With lo 2 and hi 6, a value of 3 gives s = 1 and a result of 0.75. An empty or reversed range
  // becomes a plain step at lo, which also avoids dividing by zero.
  const float span = hi - lo;
  if (span <= 0.0f) return value < lo ? 1.0f : 0.0f;
  const float s = std::clamp(value - lo, 0.0f, span);
  return 1.0f - s / span;
}

bool isPlayer(ObjectHandle actor) {
  // Without a game manager nobody counts as a player.
  Tav_GameManager* game = Tav_GameManager::instance();
  return game != nullptr && game->isPlayerActor(actor);
}

bool answersShrunk(Actor& player) {
  // The player's own listeners fill in the answer; if none replies, the event's initial value
  // stands.
  Tav_EventQueryAIData query;
  player.onEvent(&query);
  return query.m_shrunk != 0;
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_AIBubbleDeathBehavior_Template::~Tav_AIBubbleDeathBehavior_Template() {
  // The template owns these five objects. Live behaviours work on actions and reward copies of
  // their own.
  delete m_popReward;
  delete m_bubbleReward;
  delete m_introAction;
  delete m_floatAction;
  delete m_popAction;
}

void Tav_AIBubbleDeathBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIBubbleDeathBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // Reading and writing share this one list of calls, so both go through the fields in the same
  // order, the base class's first.
  TemplateAIBehavior::serializeFields(s, flags);
  serializeSpawnRewardEventPtr(s, "popReward", m_popReward, actorServices().eventFactory, flags);
  serializeSpawnRewardEventPtr(s, "bubbleReward", m_bubbleReward, actorServices().eventFactory, flags);
  s.serializeFilePath("spawnActorPath", m_spawnActorPath);
  s.serializeI32("spawnOnPopMarker", m_spawnOnPopMarker);
  serializePolymorphicActionTemplate(s, "introAction", m_introAction, aiActionTemplateFactory(), flags);
  serializePolymorphicActionTemplate(s, "floatAction", m_floatAction, aiActionTemplateFactory(), flags);
  serializePolymorphicActionTemplate(s, "popAction", m_popAction, aiActionTemplateFactory(), flags);
  s.serializeF32("floatDuration", m_floatDuration);
  s.serializeF32("riseForce", m_riseForce);
  s.serializeF32("pedestalPullForce", m_pedestalPullForce);
  s.serializeF32("wobbleFrequency", m_wobbleFrequency);
  s.serializeAngle("wobbleAngle", m_wobbleAngle);
  s.serializeF32("speedLimitFactor", m_speedLimitFactor);
  s.serializeF32("spareFloat", m_spareFloat);
  s.serializeF32("pushStrength", m_pushStrength);
  s.serializeF32("pushRadiusScale", m_pushRadiusScale);
  s.serializeF32("riseSpeedLow", m_riseSpeedLow);
  s.serializeF32("riseSpeedHigh", m_riseSpeedHigh);
  s.serializeF32("boostSpeedLow", m_boostSpeedLow);
  s.serializeF32("boostSpeedHigh", m_boostSpeedHigh);
  s.serializeF32("pedestalSpeedLow", m_pedestalSpeedLow);
  s.serializeF32("pedestalSpeedHigh", m_pedestalSpeedHigh);
  s.serializeF32("sideSpeedLow", m_sideSpeedLow);
  s.serializeF32("sideSpeedHigh", m_sideSpeedHigh);
  s.serializeF32("pushRampTime", m_pushRampTime);
  s.serializeF32("physRadiusScale", m_physRadiusScale);
  s.serializeF32("groundPopScale", m_groundPopScale);
  s.serializeI32("usePhysRadiusForPush", m_usePhysRadiusForPush);
  s.serializeI32("popOnPlayerCollide", m_popOnPlayerCollide);
  s.serializeF32("sideDrive", m_sideDrive);
  s.serializeF32("blinkTime", m_blinkTime);
  s.serializeF32("blinkFrequency", m_blinkFrequency);
  s.serializeF32("blinkAmplitude", m_blinkAmplitude);
  s.serializeF32("boostTime", m_boostTime);
  s.serializeU32("pedestalSlots", m_pedestalSlots);
  s.serializeF32("pedestalDistance", m_pedestalDistance);
  s.serializeI32("popInRegion", m_popInRegion);
  s.serializeF32("releaseIgnoreTime", m_releaseIgnoreTime);
  s.serializeF32("hitImmunityTime", m_hitImmunityTime);
}

AIBehavior* Tav_AIBubbleDeathBehavior_Template::createBehavior() const {
  // The template is not handed over here; until m_template is set, tpl() answers with default
  // values.
  return new Tav_AIBubbleDeathBehavior();
}

// ============================================================================
// [SECTION] set-up and start
// ============================================================================

Tav_AIBubbleDeathBehavior::~Tav_AIBubbleDeathBehavior() {
  delete m_popRewardCopy;
  delete m_bubbleRewardCopy;
  // Gives back the pool registration made in finishSetup, if there was one.
  if (m_spawnEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_spawnEntry);
}

const Tav_AIBubbleDeathBehavior_Template& Tav_AIBubbleDeathBehavior::tpl() const {
  // Stands in when the template is missing or of another class, so callers can use tpl() without a
  // null test.
  static const Tav_AIBubbleDeathBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIBubbleDeathBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AIBubbleDeathBehavior::finishSetup() {
  const Tav_AIBubbleDeathBehavior_Template& t = tpl();
  // The intro and the pop action are optional: without an intro, activate starts the float
  // directly, and without a pop action, pop finishes at once.
  m_intro = createActionFromTemplate(t.m_introAction);
  m_float = createActionFromTemplate(t.m_floatAction);
  m_pop = createActionFromTemplate(t.m_popAction);
  if (m_actor == nullptr) return;
  m_stickPhys = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  m_phantom = dynamic_cast<PhantomComponent*>(m_actor->findPhantomComponent());
  if (m_aiComponent != nullptr) {
    // The component listens on the behaviour's behalf. The list matches the branches of onEvent,
    // so a new branch needs its event id here unless the component already listens for it.
    for (ClassId id : {AnimGameplayEvent::kClassId, PunchStim::kClassId, EventCrushed::kClassId,
                       EventBlockedByPolyline::kClassId, EventInteractionQuery::kClassId,
                       Tav_EventQueryPedestalInfo::kClassId, Tav_EventReleasePedestal::kClassId,
                       VacuumStim::kClassId, Tav_EventQueryVellCount::kClassId})
      m_actor->registerEventListener(id, m_aiComponent);
  }
  // The kNoEntry test keeps a repeated set-up from registering the same spawn twice.
  if (!t.m_spawnActorPath.isEmpty() && m_spawnEntry == SpawnPool::kNoEntry)
    SpawnPool::registerForActor(m_actor, m_spawnEntry, t.m_spawnActorPath);
  // The placement, receiver and direction are written into a reward before it is sent, so each
  // behaviour needs copies of its own and leaves the template's untouched.
  if (m_popRewardCopy == nullptr) m_popRewardCopy = cloneSpawnRewardEvent(t.m_popReward);
  if (m_bubbleRewardCopy == nullptr) m_bubbleRewardCopy = cloneSpawnRewardEvent(t.m_bubbleReward);
  // a slot count from data beyond what a bubble can hold is cut
  m_holders.assign(std::min(t.m_pedestalSlots, kMaxSlots), ObjectHandle(0u));
  m_floatDurationCopy = t.m_floatDuration;
  m_sideDriveCopy = t.m_sideDrive;
}

void Tav_AIBubbleDeathBehavior::startFloat() {
  m_floatLeft = m_floatDurationCopy;
  // The wobble swings around the angle held at this moment. With the wobble time back at 0 the
  // sine starts at 0 too, so the float begins without a jump in angle.
  if (m_actor != nullptr) m_baseAngle = m_actor->getAngle();
  m_wobbleTime = 0.0f;
  switchAction(m_float, 0);
}

void Tav_AIBubbleDeathBehavior::activate() {
  const Tav_AIBubbleDeathBehavior_Template& t = tpl();
  if (m_actor == nullptr) return;
  // Saved once per stay in the bubble. A second activate without a deactivate between would
  // otherwise store the bubble's own settings as the originals, and the body could not be
  // restored.
  if (m_bodyTaken == 0) {
    m_body = Body{};
    if (m_stickPhys != nullptr) {
      m_body.noStick = m_stickPhys->m_noStick;
      m_body.orientActor = m_stickPhys->m_orientActor;
      m_body.groundProbe = m_stickPhys->m_groundProbe;
      m_body.speedLimitFactor = m_stickPhys->m_speedLimitFactor;
    }
    if (m_phantom != nullptr) m_body.phantomShape = m_phantom->getSelectedShape();
    if (auto* ai = dynamic_cast<Tav_AIComponent*>(m_aiComponent)) m_body.radiusFactor = ai->m_aiRadiusFactor;
    if (auto* anim = dynamic_cast<AnimLightComponent*>(m_animLight)) m_body.drawScale = anim->m_scaleFactor;
    m_bodyTaken = 1;
  }
  if (m_stickPhys != nullptr) {
    // set free: no edge, no sticking, no turning with the ground, at rest
    m_stickPhys->setDisabled(false, false, false);
    m_stickPhys->unstickFromEdge(false);
    m_stickPhys->m_noStick = 1;
    m_stickPhys->m_orientActor = 0;
    m_stickPhys->m_groundProbe = 0;
    m_stickPhys->m_speedLimitFactor = t.m_speedLimitFactor;
    m_stickPhys->setSpeed(Vector2(0.0f, 0.0f));
  }
  // With the marker option off, the content appears as the bubble forms; with it on, it waits for
  // the pop animation's marker in onEvent.
  if (t.m_spawnOnPopMarker == 0) spawnInside();
  m_popping = 0;
  // Zero is harmless during the intro, since floatStep alone reads the time left and does not run
  // then. startFloat sets the real duration.
  m_floatLeft = 0.0f;
  if (m_intro != nullptr)
    switchAction(m_intro, 0);
  else
    startFloat();
  // Runs down to 0 in update; applyPushes uses it to let pushes grow from nothing after
  // activation.
  m_pushRamp = t.m_pushRampTime;
  m_immunityLeft = t.m_hitImmunityTime;
  m_wobbleTime = 0.0f;
  m_popped = 0;
  m_boostLeft = 0.0f;
  std::fill(m_holders.begin(), m_holders.end(), ObjectHandle(0u));
  m_ignored.clear();
  if (m_phantom != nullptr) m_phantom->selectShape(kBubbleShape);
  if (m_aiComponent != nullptr) {
    if (auto* ai = dynamic_cast<Tav_AIComponent*>(m_aiComponent)) {
      // Replaces the AI's radius factor for the length of the stay; the value saved above comes
      // back in deactivate.
      ai->m_aiRadiusFactor = t.m_physRadiusScale;
      // The bubble reward is paid at the start, and just when the AI already knows who is to
      // receive it.
      if (ai->getRewardReceiver().value() != 0 && m_bubbleRewardCopy != nullptr) {
        m_bubbleRewardCopy->resetPlacement();
        placeRewardEvent(*m_bubbleRewardCopy, *m_actor, 0.0f, 0.0f, 0.0f);
        m_bubbleRewardCopy->m_receiver = ai->getRewardReceiver();
        m_bubbleRewardCopy->m_direction = Vector2(0.0f, 1.0f);
        sendRewardToGameManager(*m_bubbleRewardCopy);
      }
    }
  }
  // The next update does nothing but clear this flag, so timers and forces start one update later.
  m_skipUpdate = 1;
}

void Tav_AIBubbleDeathBehavior::deactivate() {
  AIBehavior::deactivate();
  std::fill(m_holders.begin(), m_holders.end(), ObjectHandle(0u));
  m_ignored.clear();
  // Nothing was saved, or it has been put back already; writing m_body now would overwrite live
  // settings with stale ones. The riders and ignore list are cleared above in either case.
  if (m_bodyTaken == 0) return;
  m_bodyTaken = 0;
  if (m_stickPhys != nullptr) {
    m_stickPhys->m_noStick = m_body.noStick;
    m_stickPhys->m_orientActor = m_body.orientActor;
    m_stickPhys->m_groundProbe = m_body.groundProbe;
    m_stickPhys->m_speedLimitFactor = m_body.speedLimitFactor;
    m_stickPhys->setSpeed(Vector2(0.0f, 0.0f));
  }
  if (m_phantom != nullptr) {
    // An invalid saved name means no shape was selected before the bubble, so the selection is
    // cleared instead.
    if (m_body.phantomShape.isValid())
      m_phantom->selectShape(m_body.phantomShape);
    else
      m_phantom->clearSelectedShape();
  }
  if (auto* ai = dynamic_cast<Tav_AIComponent*>(m_aiComponent)) ai->m_aiRadiusFactor = m_body.radiusFactor;
  // Also undoes the blinking, which changes this same scale.
  if (auto* anim = dynamic_cast<AnimLightComponent*>(m_animLight)) anim->m_scaleFactor = m_body.drawScale;
}

void Tav_AIBubbleDeathBehavior::spawnInside() {
  if (m_spawnEntry == SpawnPool::kNoEntry || m_actor == nullptr) return;
  // The new object takes the bubble's current position and angle.
  SpawnPool::instantiate(m_spawnEntry, dynamic_cast<Scene*>(m_actor->getSceneObject()), m_actor->getPos(),
                         m_actor->getAngle());
}

// ============================================================================
// [SECTION] update
// ============================================================================

float Tav_AIBubbleDeathBehavior::physRadius() const {
  return m_actor != nullptr ? m_actor->getPhysRadius() : 0.0f;
}

void Tav_AIBubbleDeathBehavior::pop() {
  // The first cause wins: later calls neither restart the pop action nor end the behaviour again.
  if (m_popping != 0) return;
  // Must be set before the steps below, because onActionDone answers an end outside popping with
  // another pop.
  m_popping = 1;
  if (m_pop != nullptr) {
    switchAction(m_pop, 0);
    return;
  }
  // nothing to play: the pop is over at once
  stopCurrentAction();
  // onActionDone checks for the intro first, so the current action has to be stopped before this
  // call; a bubble burst during its intro would otherwise begin to float.
  onActionDone();
}

void Tav_AIBubbleDeathBehavior::update(float dt) {
  if (m_skipUpdate != 0) {
    m_skipUpdate = 0;
    return;
  }
  // Runs before the tests below, so they see any change of action or popping state it brings.
  AIBehavior::update(dt);
  if (m_actor == nullptr) return;
  if (!isPopping()) {
    // The intro already reacts to ground, riders and pushes, but has no time limit, water test or
    // wobble; those belong to floatStep.
    if (m_intro != nullptr && m_currentAction == m_intro) {
      if (!checkGroundPop()) {
        attachHolders();
        // applyPushes returns true just when a player burst the bubble, and then no more force is
        // wanted.
        if (!applyPushes()) applyDrive();
      }
    } else {
      floatStep(dt);
    }
  }
  // The timers run during the intro and the pop as well. They are lowered after the step, so a
  // float time that reaches 0 here pops the bubble at the next update.
  m_floatLeft = std::max(0.0f, m_floatLeft - dt);
  m_pushRamp = std::max(0.0f, m_pushRamp - dt);
  m_boostLeft = std::max(0.0f, m_boostLeft - dt);
  m_immunityLeft = std::max(0.0f, m_immunityLeft - dt);
  for (Ignored& ignored : m_ignored) ignored.seconds -= dt;
  std::erase_if(m_ignored, [](const Ignored& ignored) { return ignored.seconds <= 0.0f; });
}

void Tav_AIBubbleDeathBehavior::floatStep(float dt) {
  const Tav_AIBubbleDeathBehavior_Template& t = tpl();
  // Near the end the drawn size pulses as a warning. An amplitude of 0.2 swings the scale between
  // 1.0 and 1.4, so a positive amplitude does not shrink it below normal. The frequency is in
  // radians per second, unlike the wobble's cycles.
  if (m_floatLeft < t.m_blinkTime) {
    if (auto* anim = dynamic_cast<AnimLightComponent*>(m_animLight))
      anim->m_scaleFactor = std::max(
          0.0f, t.m_blinkAmplitude + 1.0f + t.m_blinkAmplitude * std::sin(m_floatLeft * t.m_blinkFrequency));
  }
  if (m_floatLeft <= 0.0f) {
    // Running out of time leaves m_popped at 0, so this pop gives no reward and spawns nothing at
    // the marker.
    pop();
    return;
  }
  if (checkGroundPop()) return;
  if (t.m_popInRegion != 0) {
    const Vector3 p = m_actor->getPos();
    // Adding 0.5 and flooring gives the nearest whole depth: 1.6 becomes 2.
    if (findRegionOfType(std::floor(p.z + 0.5f), kWaterRegion, Vector2(p.x, p.y)) != nullptr) {
      pop();
      return;
    }
  }
  attachHolders();
  if (applyPushes()) return;
  m_wobbleTime += dt;
  // A frequency of 0.5 means one swing in two seconds: after 0.5 s the sine's argument is a
  // quarter turn, and the actor leans by the full wobbleAngle.
  m_actor->setAngle(m_baseAngle + std::sin(m_wobbleTime * t.m_wobbleFrequency * kTwoPi) * t.m_wobbleAngle);
  applyDrive();
}

bool Tav_AIBubbleDeathBehavior::checkGroundPop() {
  const Tav_AIBubbleDeathBehavior_Template& t = tpl();
  // A scale of 0 turns popping on ground off.
  if (t.m_groundPopScale == 0.0f || m_actor == nullptr) return false;
  // The polyline the physics currently reports is named as the one to skip in the search.
  const ObjectHandle skip(m_stickPhys != nullptr ? m_stickPhys->getPolylineHandle() : 0u);
  if (findGroundEdgeAround(*m_actor, skip, nullptr, physRadius() * t.m_groundPopScale) == nullptr)
    return false;
  pop();
  return true;
}

float Tav_AIBubbleDeathBehavior::pushRadius() const {
  const Tav_AIBubbleDeathBehavior_Template& t = tpl();
  // Either the physics radius or the length of the actor's scale sets the reach. In the second
  // case a scale of (3, 4) has length 5, which is then multiplied by pushRadiusScale.
  if (t.m_usePhysRadiusForPush != 0) return physRadius() * t.m_physRadiusScale;
  const Vector2 scale = m_actor->getScale();
  return std::sqrt(scale.x * scale.x + scale.y * scale.y) * t.m_pushRadiusScale;
}

bool Tav_AIBubbleDeathBehavior::applyPushes() {
  const Tav_AIBubbleDeathBehavior_Template& t = tpl();
  const float r = pushRadius();
  AIManager* ai = AIManager::instance();
  // Too small a radius cannot push, but false still lets the caller apply the drive force.
  if (r < 0.00001f || ai == nullptr) return false;
  const Vector3 at = m_actor->getPos();
  const Vector2 centre(at.x, at.y);
  std::vector<Actor*> actors;
  ai->collectActorsAtDepth(std::floor(at.z + 0.5f), actors);
  Vector2 sum(0.0f, 0.0f);
  for (Actor* other : actors) {
    // Riders are left out, or they would shove away the bubble that carries them.
    if (other == m_actor || isHolder(other->getHandle())) continue;
    const Vector3 p = other->getPos();
    const float dx = p.x - at.x;
    const float dy = p.y - at.y;
    if (dx * dx + dy * dy > 4.0f * r * r) continue;
    const bool player = isPlayer(other->getHandle());
    if (player) {
      EventQueryIsDead dead;
      other->onEvent(&dead);
      if (dead.m_dead != 0) continue;
      if (t.m_popOnPlayerCollide != 0) {
        // The collision is offered to the player, whose reply in m_hit decides whether the bubble
        // bursts. The phantom's shape is preferred; the circle is a local fallback, so the pointer
        // is good just for this call.
        PhysShapeCircle circle(physRadius());
        EventCollide collide;
        collide.setSender(m_actor->getHandle());
        collide.m_shape = m_phantom != nullptr && m_phantom->getCurrentShape() != nullptr
                              ? static_cast<const void*>(m_phantom->getCurrentShape())
                              : static_cast<const void*>(&circle);
        collide.m_position = centre;
        collide.m_angleRad = m_actor->getAngle();
        other->onEvent(&collide);
        if (collide.m_hit != 0) {
          // Set before pop, so that a marker of the pop action finds it and can spawn the content.
          m_popped = 1;
          givePopReward(other->getHandle(), Vector2(0.0f, 1.0f));
          pop();
          return true;
        }
      }
    }
    const Vector2 push = computeAIRepulsion(*other, centre, r, t.m_riseSpeedHigh, t.m_pushStrength);
    // a player bumps it from below only
    if (player && push.y >= 0.0f) continue;
    // The repulsion is subtracted, so the bubble moves the opposite way: a push of (0, -3) adds 3
    // upward.
    sum = Vector2(sum.x - push.x, sum.y - push.y);
  }
  if (m_stickPhys != nullptr) {
    // Halfway through the ramp k is 0.5, so sideways pushes count a quarter and vertical ones a
    // half. A ramp time of 0 gives full strength at once and avoids the division.
    const float k = t.m_pushRampTime > 0.0f ? 1.0f - m_pushRamp / t.m_pushRampTime : 1.0f;
    m_stickPhys->setForce(m_stickPhys->getForce() + Vector2(k * k * sum.x, k * sum.y));
  }
  return false;
}

Vector2 Tav_AIBubbleDeathBehavior::driveForce(Vector2 v) const {
  const Tav_AIBubbleDeathBehavior_Template& t = tpl();
  Vector2 force;
  if (holderCount() != 0) {
    // A ridden bubble sinks. The pull fades with downward speed: with limits 1 and 3, falling at 2
    // leaves half of it, and at 3 none, which caps the speed this force can build up.
    force.y = -t.m_pedestalPullForce * fadeBetween(-v.y, t.m_pedestalSpeedLow, t.m_pedestalSpeedHigh);
  } else if (m_boostLeft > 0.0f) {
    // For a while after the last rider leaves, the rise uses its own pair of speed limits.
    force.y = t.m_riseForce * fadeBetween(v.y, t.m_boostSpeedLow, t.m_boostSpeedHigh);
  } else {
    force.y = t.m_riseForce * fadeBetween(v.y, t.m_riseSpeedLow, t.m_riseSpeedHigh);
  }
  const float d = m_sideDriveCopy;
  // The sign turns the speed into one measured along the drive. A drive of -4 at speed -2 counts
  // as 2; with limits 1 and 3 the force is -2. A drive of 0 gives no side force.
  const float sign = d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
  force.x = d * fadeBetween(v.x * sign, t.m_sideSpeedLow, t.m_sideSpeedHigh);
  return force;
}

void Tav_AIBubbleDeathBehavior::applyDrive() {
  if (m_stickPhys == nullptr) return;
  // Added to the force already set, so pushes from this update and from other sources are kept.
  m_stickPhys->setForce(m_stickPhys->getForce() + driveForce(m_stickPhys->getSpeed()));
}

// ============================================================================
// [SECTION] holders
// ============================================================================

std::uint32_t Tav_AIBubbleDeathBehavior::holderCount() const {
  return static_cast<std::uint32_t>(
      std::count_if(m_holders.begin(), m_holders.end(), [](ObjectHandle h) { return h.value() != 0; }));
}

bool Tav_AIBubbleDeathBehavior::isHolder(ObjectHandle actor) const {
  // A zero handle marks a free slot, so it must not be looked up: it would match any empty place.
  return actor.value() != 0 && std::find(m_holders.begin(), m_holders.end(), actor) != m_holders.end();
}

bool Tav_AIBubbleDeathBehavior::isIgnored(ObjectHandle actor) const {
  return std::any_of(m_ignored.begin(), m_ignored.end(), [&](const Ignored& i) { return i.actor == actor; });
}

Vector2 Tav_AIBubbleDeathBehavior::slotPosition(std::uint32_t slot) const {
  const float offset = slot < std::size(kSlotAnglesDeg) ? kSlotAnglesDeg[slot] : 0.0f;
  // The slots turn with the bubble. At angle 0 with d = 2, slot 1 (15 degrees) lies about 0.52 to
  // the left and 1.93 up. Slots beyond the table sit straight above.
  const float a = degToRad(offset) + m_actor->getAngle();
  const float d = physRadius() + tpl().m_pedestalDistance;
  const Vector3 p = m_actor->getPos();
  return Vector2(p.x - d * std::sin(a), p.y + d * std::cos(a));
}

void Tav_AIBubbleDeathBehavior::attachHolders() {
  auto freeSlot = [this]() -> std::int32_t {
    for (std::size_t i = 0; i < m_holders.size(); ++i)
      if (m_holders[i].value() == 0) return static_cast<std::int32_t>(i);
    return -1;
  };
  // Saves the physics query when the slots are full or the data allows none.
  if (freeSlot() < 0) return;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return;
  const Vector3 at = m_actor->getPos();
  // A quarter is added as margin: radius 1 and distance 0.6 search within 2.0. Start and end of
  // the query are the same point, so it is an overlap test without a sweep.
  PhysShapeCircle reach((physRadius() + tpl().m_pedestalDistance) * 1.25f);
  PhysContactList contacts;
  world->collidePhantoms(Vector2(at.x, at.y), Vector2(at.x, at.y), &reach, kPlayerPhantomMask, contacts,
                         m_actor->getAngle(), at.z);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    // Looked up again for each contact, as the previous one may have taken the slot.
    const std::int32_t slot = freeSlot();
    if (slot < 0) return;
    Actor* other = resolveActorHandle(ObjectHandle(contacts.m_contacts[i].m_ownerId));
    if (other == nullptr || other == m_actor || !isPlayer(other->getHandle())) continue;
    // One player can show up in several contacts; the holder test keeps it from taking two slots.
    if (isHolder(other->getHandle()) || !answersShrunk(*other)) continue;
    Tav_EventCheckPedestalSupport check;
    check.setSender(m_actor->getHandle());
    // The player is asked about the exact place it would occupy, and gets the slot just when it
    // reports support there.
    check.m_position = slotPosition(static_cast<std::uint32_t>(slot));
    other->onEvent(&check);
    if (check.m_supported == 0) continue;
    m_holders[static_cast<std::size_t>(slot)] = other->getHandle();
    std::erase_if(m_ignored, [&](const Ignored& ignored) { return ignored.actor == other->getHandle(); });
  }
}

// ============================================================================
// [SECTION] events
// ============================================================================

void Tav_AIBubbleDeathBehavior::givePopReward(ObjectHandle receiver, Vector2 direction) {
  if (m_popRewardCopy == nullptr || m_actor == nullptr) return;
  // The same copy is sent again on later lives, so the old placement is wiped before the new one
  // is set.
  m_popRewardCopy->resetPlacement();
  placeRewardEvent(*m_popRewardCopy, *m_actor, 0.0f, 0.0f, 0.0f);
  m_popRewardCopy->m_receiver = receiver;
  m_popRewardCopy->m_direction = direction;
  sendRewardToGameManager(*m_popRewardCopy);
}

void Tav_AIBubbleDeathBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (m_actor == nullptr) return;
  // Read once, before a branch below can start the pop itself.
  const bool popping = isPopping();
  if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    // Without a burst by a player or a stim, as after a timeout, the marker spawns nothing.
    if (marker->m_name == kPopMarker && m_popped != 0 && tpl().m_spawnOnPopMarker != 0) spawnInside();
  } else if (auto* punch = dynamic_cast<PunchStim*>(event)) {
    const ObjectHandle sender = punch->getSender();
    // A punch is refused during the pop, in the first moments of the bubble, from a rider, and
    // from a player who has just got off.
    if (popping || m_immunityLeft > 0.0f || isHolder(sender) || isIgnored(sender)) return;
    if (m_aiComponent == nullptr ||
        !queryStimFactionHitBits(*punch, static_cast<std::int32_t>(m_aiComponent->m_faction), nullptr))
      return;
    m_popped = 1;
    m_popDirection = punch->getDirection();
    pop();
    ObjectHandle receiver = punch->m_hitter;
    if (const auto* ai = dynamic_cast<const Tav_AIComponent*>(m_aiComponent);
        ai != nullptr && ai->getRewardReceiver().value() != 0)
      receiver = ai->getRewardReceiver();
    // A player who sent the punch comes first for the reward, then the receiver set on the AI,
    // then the stim's hitter. With none of them, no reward is sent.
    if (isPlayer(sender)) receiver = sender;
    if (receiver.value() != 0) givePopReward(receiver, m_popDirection);
    if (Actor* attacker = resolveActorHandle(sender)) {
      EventHitSuccessful success;
      success.setSender(m_actor->getHandle());
      success.m_word0 = 0;
      success.m_word1 = 1;
      attacker->onEvent(&success);
    }
    if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController)) {
      const ObjectHandle self = m_actor->getHandle();
      const NameId none;
      const std::uint32_t row = fx->playFeedbackFxBetweenActors(&sender, &kFeedbackHitter, &self, &none);
      // Moved to the point of the hit, provided that an effect was really started.
      if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, punch->m_hitPosition);
    }
  } else if (dynamic_cast<EventCrushed*>(event) != nullptr || dynamic_cast<VacuumStim*>(event) != nullptr) {
    const bool vacuum = dynamic_cast<VacuumStim*>(event) != nullptr;
    // A vacuum can still claim a bubble already popping from a timeout or the ground, as long as
    // nobody has burst it: pop then does nothing, but the reward is given. A crush is refused
    // during any pop.
    if ((vacuum && m_popped != 0) || (!vacuum && popping)) return;
    m_popped = 1;
    m_popDirection = Vector2(0.0f, 1.0f);
    pop();
    givePopReward(event->getSender(), m_popDirection);
  } else if (auto* blocked = dynamic_cast<EventBlockedByPolyline*>(event)) {
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(blocked->m_polyline), blocked->m_edge, polyline, edge);
    if (edge == nullptr || popping) return;
    const Tav_GameMaterial_Template* material =
        Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
    // Contact pops the bubble here just for a damaging material, and leaves m_popped alone, so no
    // reward follows.
    if (material != nullptr && material->m_damageLevel != 0) pop();
  } else if (auto* query = dynamic_cast<EventInteractionQuery*>(event)) {
    Actor* asker = resolveActorHandle(event->getSender());
    // Others than players get 1. A shrunk player gets 0 while a slot is free; any other player is
    // judged by height: feet at 5.2 over a bubble centre at 5.0 give 1, feet at 4.8 give 0.
    if (asker == nullptr || !isPlayer(asker->getHandle())) {
      query->m_answer = 1;
    } else if (answersShrunk(*asker) && holderCount() < m_holders.size()) {
      query->m_answer = 0;
    } else {
      query->m_answer = asker->getBottomPoint().y > m_actor->getPos().y ? 1u : 0u;
    }
  } else if (auto* info = dynamic_cast<Tav_EventQueryPedestalInfo*>(event)) {
    // A popping bubble denies being a carrier, even to those still in its slots.
    if (popping) {
      info->m_isCarrier = 0;
      return;
    }
    for (std::size_t i = 0; i < m_holders.size(); ++i) {
      // Just the rider that asks is answered, with the position of its own slot; a stranger's
      // query stays unchanged.
      if (m_holders[i].value() == 0 || m_holders[i] != event->getSender()) continue;
      info->m_isCarrier = 1;
      info->m_value = 0;
      info->m_position = slotPosition(static_cast<std::uint32_t>(i));
      info->appendCarried(event->getSender());
      return;
    }
  } else if (dynamic_cast<Tav_EventReleasePedestal*>(event) != nullptr) {
    for (ObjectHandle& holder : m_holders) {
      if (holder.value() == 0 || holder != event->getSender()) continue;
      holder = ObjectHandle(0u);
      // For this time the former rider's punches are ignored, so getting off with an attack does
      // not burst the bubble.
      m_ignored.push_back({event->getSender(), tpl().m_releaseIgnoreTime});
    }
    // With another rider still on, the pull down goes on and no boost starts.
    if (holderCount() == 0) m_boostLeft = tpl().m_boostTime;
  } else if (auto* count = dynamic_cast<Tav_EventQueryVellCount*>(event)) {
    if (m_actor->isSpawned()) return;
    const Tav_AIBubbleDeathBehavior_Template& t = tpl();
    for (const Tav_EventSpawnReward* reward : {t.m_popReward, t.m_bubbleReward}) {
      // Vell rewards alone are counted, and a null reward fails the cast. Amounts of 3 and 2 add 5
      // to whatever the query already holds.
      if (dynamic_cast<const Tav_EventSpawnRewardVell*>(reward) != nullptr) count->m_count += reward->m_count;
    }
  }
}

void Tav_AIBubbleDeathBehavior::onActionDone() {
  // The intro's end leads into the float, before any question of popping.
  if (m_currentAction != nullptr && m_currentAction == m_intro) {
    startFloat();
    return;
  }
  if (!isPopping()) {
    // the float action ended
    pop();
    return;
  }
  // While popping, the end of some other action does not count, and the value 2 stops a second
  // finish from ending the actor twice.
  if ((m_pop != nullptr && m_currentAction != m_pop) || m_popping == 2) return;
  // the pop is over, once
  m_popping = 2;
  if (m_actor != nullptr) {
    // A spawned actor is destroyed, while one placed in the scene is just paused and so still
    // exists for a later reactivation.
    if (m_actor->isSpawned())
      m_actor->requestDestroy();
    else
      m_actor->pause();
  }
  // Told last, once the actor's own end is settled, so the component decides what follows from the
  // final state.
  if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
}

}  // namespace ORV
