/*
 * Drives one Vell through its states: events start it, and the per-frame update carries it to its
 * end. A pick-up, a throw or an orbit pick-up all go through collect(), which asks for the credit,
 * sets up m_flight and then enters the matching state. Update moves the actor along that flight or
 * arc and passes copies of the work to the score component as flying records. The orbit fields,
 * m_pickMode and m_vellCount carry the pick-up's details between these steps, so they must be
 * filled before startScoreFlight() reads them. A checkpoint revert comes back through
 * resetToIdle(), which setup uses too.
 */
#include "game/ai/rewards/Tav_AIVells2Behavior.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/actors/Actor_Template.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/RegionsManager.h"
#include "engine/render/GFXAdapter.h"
#include "engine/sound/SoundComponent.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/ai/rewards/Tav_AIVells2Component.h"
#include "game/ai/rewards/Tav_ScoreVellAIComponent.h"
#include "game/ai/rewards/Tav_VellMusicManagerAIComponent.h"
#include "game/events/Tav_EventAddVell.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventVellEjection.h"
#include "game/rules/Tav_GameManager.h"
#include "platform/Log.h"

namespace ORV {

namespace {

/// The water region type, where the player detector grows.
constexpr NameId kWaterRegion{0x4b05aaa2u};
/// Animation list entries of this type idle, and are put out of step.
constexpr std::uint32_t kIdleAnimType = 8;

// setState() chooses among the yellow names and redTwin() swaps them, so a new animation that
// should turn red needs a pair here and a line there.
const NameId kYellowStand = NameId::fromCString("Yellow_Stand");
const NameId kYellowFly = NameId::fromCString("Yellow_Fly_Normal");
const NameId kYellowPicked = NameId::fromCString("Yellow_Picked_Normal");
const NameId kRedStand = NameId::fromCString("Red_Stand");
const NameId kRedFly = NameId::fromCString("Red_Fly_Normal");
const NameId kRedPicked = NameId::fromCString("Red_Picked_Normal");

/// The Vell's slot among the 32 frames of the periodic region test (0 without a game).
std::int32_t takeStaggerSlot() {
  // Taken once, in the constructor. Vells made without a game manager all get slot 0 and so test
  // their region on the same frame.
  Tav_GameManager* game = Tav_GameManager::instance();
  return game != nullptr ? game->takeVellStaggerSlot() : 0;
}

// A name with no red twin comes back unchanged.
NameId redTwin(NameId yellow) {
  if (yellow == kYellowStand) return kRedStand;
  if (yellow == kYellowFly) return kRedFly;
  if (yellow == kYellowPicked) return kRedPicked;
  return yellow;
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_AIVells2Behavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  // When the group is not there, the fields keep the defaults from the header.
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

// The calls follow the stream order listed in the header, after the base class's fields. The spare
// fields keep their turn so that the ones behind them stay in place.
void Tav_AIVells2Behavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  s.serializeF32("leadTimeX", m_leadTimeX);
  s.serializeF32("leadTimeY", m_leadTimeY);
  s.serializeF32("spareFloatA", m_spareFloatA);
  s.serializeF32("arrivalAlpha", m_arrivalAlpha);
  s.serializeF32("orbitTimeUnit", m_orbitTimeUnit);
  s.serializeI32("startsStage", m_startsStage);
  s.serializeNameId("spareNameA", m_spareNameA);
  s.serializeNameId("spareNameB", m_spareNameB);
  s.serializeFilePath("spareFile", m_spareFile);
  s.serializeF32("spareFloatB", m_spareFloatB);
  s.serializeF32("handOverStagger", m_handOverStagger);
  s.serializeF32("orbitAngularSpeed", m_orbitAngularSpeed);
  s.serializeU32("spareValue", m_spareValue);
  s.serializeF32("vanishDelay", m_vanishDelay);
  s.serializeF32("worldFlightTime", m_worldFlightTime);
  serializeBoundingBox2(s, "spriteBox", m_spriteBox);
  s.serializeF32("endSizeFactor", m_endSizeFactor);
  s.serializeF32("fadeStart", m_fadeStart);
  s.serializeF32("regionDetectorScale", m_regionDetectorScale);
}

AIBehavior* Tav_AIVells2Behavior_Template::createBehavior() const { return new Tav_AIVells2Behavior(); }

// ============================================================================
// [SECTION] behaviour
// ============================================================================

Tav_AIVells2Behavior::Tav_AIVells2Behavior() : m_staggerIndex(takeStaggerSlot()) {}

Tav_AIVells2Behavior::~Tav_AIVells2Behavior() {
  // The AI component is what finishSetup() registered, so it is what must be removed. The event
  // manager may already be gone at shutdown, and m_listening is false if setup never got that far.
  if (m_listening && EventManager::instance() != nullptr && m_aiComponent != nullptr)
    EventManager::instance()->unregisterListener(EventRevertToLastCheckpoint::kClassId, m_aiComponent);
}

// Falls back to one shared set of default values when the template is missing or of another type,
// so callers can use the result without a check.
const Tav_AIVells2Behavior_Template& Tav_AIVells2Behavior::tpl() const {
  static const Tav_AIVells2Behavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIVells2Behavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

bool Tav_AIVells2Behavior::isCollected() const {
  // The flag lives in the component when that is a Tav_AIVells2Component, and in
  // m_collectedFallback otherwise. setCollected() makes the same choice; the two must agree or a
  // written flag would not be read back.
  if (const auto* vells = dynamic_cast<const Tav_AIVells2Component*>(m_aiComponent))
    return vells->m_collected != 0;
  return m_collectedFallback != 0;
}

void Tav_AIVells2Behavior::setCollected(bool collected) {
  if (auto* vells = dynamic_cast<Tav_AIVells2Component*>(m_aiComponent))
    vells->m_collected = collected ? 1u : 0u;
  else
    m_collectedFallback = collected ? 1u : 0u;
}

void Tav_AIVells2Behavior::finishSetup() {
  // Without an actor or AI component the state stays 0, for which update() has no case.
  if (m_actor == nullptr || m_aiComponent == nullptr) return;
  if (EventManager* events = EventManager::instance()) {
    events->registerListener(EventRevertToLastCheckpoint::kClassId, m_aiComponent);
    m_listening = true;
  }
  // The detector must be found before resetToIdle() below, which sizes it. Just the first one is
  // kept and scaled.
  for (ActorComponent* component : m_actor->getComponents()) {
    if (auto* detector = dynamic_cast<PlayerDetectorComponent*>(component)) {
      m_playerDetector = detector;
      break;
    }
  }
  m_actor->registerEventListener(Tav_EventVellEjection::kClassId, m_aiComponent);
  m_actor->registerEventListener(AnimGameplayEvent::kClassId, m_aiComponent);
  m_actor->registerEventListener(EventTrigger::kClassId, m_aiComponent);
  m_actor->registerEventListener(Tav_EventRewardPickedUp::kClassId, m_aiComponent);
  m_aiComponent->setFaction(0);
  resetToIdle();
}

void Tav_AIVells2Behavior::onPostResourcesReady() {
  AIBehavior::onPostResourcesReady();
  auto* light = dynamic_cast<AnimLightComponent*>(m_animLight);
  // A stage-starting Vell takes its own patch variant and returns before the phase list is built,
  // so its idle animations are not put out of step.
  if (tpl().m_startsStage != 0) {
    if (light != nullptr) light->setPatchVariant(NameId(1u));
    return;
  }
  // Starting again from zero lets a repeated call rebuild the list instead of adding to it.
  m_phaseAnimCount = 0;
  if (light == nullptr) return;
  for (std::size_t i = 0; i < light->m_animList.size(); ++i) {
    const AnimListEntry& entry = light->m_animList[i];
    if (entry.m_enabled == 0 || entry.m_type != kIdleAnimType) continue;
    // the list holds at most kMaxPhaseAnims: later idle animations keep their own phase
    if (m_phaseAnimCount >= kMaxPhaseAnims) break;
    m_phaseAnimIndices[m_phaseAnimCount++] = static_cast<std::int32_t>(i);
  }
  dephaseIdleAnims();
}

// Gives neighbouring Vells different start phases, worked out from the position alone, so the same
// place gives the same phase each time.
void Tav_AIVells2Behavior::dephaseIdleAnims() {
  auto* light = dynamic_cast<AnimLightComponent*>(m_animLight);
  if (m_actor == nullptr || light == nullptr || !m_actor->isResourcesReady() || m_phaseAnimCount == 0) return;
  const Vector3 p = m_actor->getPos();
  // A step of 0.25 in x or y moves the phase by one eighth. At (1.5, 2.0) the spread is 4 *
  // (100001.5 + 100002) = 800014, which leaves 6 modulo 8, so the phase is 0.75. The large offset
  // keeps the sums positive for ordinary negative coordinates, so mirrored places are not folded
  // together.
  const float spread = 4.0f * (std::fabs(p.x + 100000.0f) + std::fabs(p.y + 100000.0f));
  const float phase = static_cast<float>(static_cast<std::uint32_t>(spread) % 8u) * 0.125f;
  for (std::uint32_t i = 0; i < m_phaseAnimCount; ++i) {
    const auto index = static_cast<std::size_t>(m_phaseAnimIndices[i]);
    // The indices were recorded earlier, so they are checked against the list as it is now.
    if (index < light->m_animList.size()) light->m_animList[index].m_startPhase = phase;
  }
}

void Tav_AIVells2Behavior::setDrawn(bool drawn) {
  if (m_actor == nullptr) return;
  // Just the draw flag changes here. The actor is not paused, so a hidden Vell can go on following
  // its flight.
  if (auto* light = dynamic_cast<AnimLightComponent*>(m_animLight)) {
    light->m_drawEnabled = drawn ? 1u : 0u;
    return;
  }
  // a Vell drawn as a plain picture hides by pausing its graphic
  if (ActorComponent* graphic = m_actor->getGraphicComponent()) {
    if (drawn)
      graphic->unpause();
    else
      graphic->pause();
  }
}

// Acts on the animation component alone; a Vell drawn as a plain picture keeps its alpha.
void Tav_AIVells2Behavior::setAlpha(float alpha) {
  if (auto* light = dynamic_cast<AnimLightComponent*>(m_animLight)) light->m_colorFactor.a = alpha;
}

void Tav_AIVells2Behavior::resetToIdle() {
  if (m_actor == nullptr) return;
  Vector3 home = m_actor->getWorldInitialPos();
  // The depth is added to the initial position, not to the current one, so repeated resets do not
  // push the Vell further away.
  if (const Actor_Template* t = m_actor->getTemplate()) home.z += t->m_depth;
  m_actor->setPos(home);
  // Forgetting the name makes setState() set the animation again even if it is the one last used.
  m_currentAnim = NameId();
  // Must come before updateRedMode(), which reads the kind.
  m_vellKind = kOrdinaryVellKind;
  updateRedMode();
  m_aimAtPicker = 0;
  m_vellCount = 1;
  // Read before setState(kIdle) below clears the flag. A collected Vell goes straight to its end
  // state and is not shown again.
  if (!isCollected()) {
    if (ActorComponent* tween = m_actor->getTweenComponent()) tween->unpause();
    // a Vell hidden at a hand-over after the last checkpoint is seen again, whatever the
    // checkpoint restore of its actor or animation did
    setDrawn(true);
    setAlpha(1.0f);
    m_actor->unpause();
    setState(kIdle);
  } else {
    setState(kCollected);
  }
  // Comes after the move home, because the region is looked up at the actor's position.
  updateDetectorScale();
}

// A stage-starting Vell or one of another kind is never red. Without a score behaviour the last
// value of m_red is kept.
void Tav_AIVells2Behavior::updateRedMode() {
  if (tpl().m_startsStage != 0 || m_vellKind != kOrdinaryVellKind) {
    m_red = 0;
  } else if (const Tav_AIScoreVellBehavior* score = getScoreVellBehavior()) {
    m_red = score->isInStage() ? 1u : 0u;
  }
}

void Tav_AIVells2Behavior::updateDetectorScale() {
  if (m_actor == nullptr || m_playerDetector == nullptr) return;
  const Vector3 p = m_actor->getPos();
  // Rounds the depth to the nearest whole number for the region lookup: 2.4 gives 2, and 2.5 gives
  // 3.
  const float depth = std::floor(p.z + 0.5f);
  const bool inWater = findRegionOfType(depth, kWaterRegion, Vector2(p.x, p.y)) != nullptr;
  m_playerDetector->setShapeScaleFactor(inWater ? tpl().m_regionDetectorScale : 1.0f);
  m_playerDetector->rebuildScaledShape();
}

// Entering the same state again keeps m_stateTime but still runs the state's actions. Idle relies
// on this: update() calls it every frame, and the animation changes colour when the red stage
// starts or ends.
void Tav_AIVells2Behavior::setState(std::int32_t state) {
  if (state != m_state) {
    m_state = state;
    m_stateTime = 0.0f;
  }
  NameId anim;
  switch (state) {
    case kIdle:
      setCollected(false);
      if (m_actor != nullptr) m_actor->setFlipped(false);
      anim = kYellowStand;
      break;
    case kPicked:
      // Runs before the animation is chosen, because it refreshes m_red, which the red swap below
      // reads.
      playPickEffects();
      anim = kYellowPicked;
      break;
    case kFlying:
      anim = kYellowFly;
      break;
    case kCollected:
      if (m_actor != nullptr) {
        // A spawned Vell is asked to go, while a placed one is just paused, so that resetToIdle()
        // can wake it after a checkpoint revert.
        if (m_actor->isSpawned()) m_actor->requestDestroy();
        m_actor->pause();
      }
      break;
    // Both skip the picked animation and go straight to the flying one.
    case kEjected:
    case kOrbit:
      playPickEffects();
      if (m_actor != nullptr) m_actor->setFlipped(false);
      anim = kYellowFly;
      break;
    default:
      break;
  }
  // States without an animation of their own, such as collected, stop here and leave the current
  // one alone.
  if (!anim.isValid()) return;
  if (m_red != 0) anim = redTwin(anim);
  auto* light = dynamic_cast<AnimLightComponent*>(m_animLight);
  // The name test keeps the per-frame idle call from setting the same animation over and over.
  if (light != nullptr && anim != m_currentAnim) {
    light->setAnim(anim, -1);
    m_currentAnim = anim;
  }
}

void Tav_AIVells2Behavior::playPickEffects() {
  if (m_actor == nullptr) return;
  m_flight.startLeg(true, m_actor->getPos());
  // Set at the pick-up, not at the arrival, so isCollected() already holds during the whole
  // flight.
  setCollected(true);
  // Must precede playPickSound(), which chooses the sound by m_red.
  updateRedMode();
  // The flight or arc moves the actor from here on, so the tween must not move it as well.
  // resetToIdle() starts it again.
  if (ActorComponent* tween = m_actor->getTweenComponent()) tween->pause();
  if (tpl().m_startsStage != 0) setAlwaysActiveInScene(m_actor, true);
  playPickSound();
}

void Tav_AIVells2Behavior::playPickSound() {
  // The sound is played on the music manager's actor, not on the Vell, which is soon hidden and
  // may be destroyed. With no manager the pick-up is silent.
  Actor* manager = Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor();
  if (manager == nullptr) return;
  if (auto* sound = dynamic_cast<SoundComponent*>(manager->getSoundComponent()))
    sound->playSound(m_red == 1 ? kRedPickSound : kPlainPickSound, -1, nullptr, nullptr);
}

void Tav_AIVells2Behavior::collect(ObjectHandle picker, bool aim, std::uint32_t mode, std::uint32_t count) {
  Actor* pickerActor = picker.isValid() ? resolveActorHandle(picker) : nullptr;
  if (tpl().m_startsStage != 0 && m_actor != nullptr) {
    // the stage-starting Vell always orbits round its own place, at half its size
    const Tav_AIScoreVellBehavior* score = getScoreVellBehavior();
    if (score == nullptr) return;
    // The height is measured before the scale is halved, so the radius is half the full-size
    // height: a box 0.8 high gives 0.4.
    m_actor->refreshWorldBox();
    const BoundingBox2& box = m_actor->getWorldBox();
    const float height = std::max(0.0f, box.max.y - box.min.y);
    // Computed from the initial scale, so a second call would not halve it again.
    m_actor->setScale(m_actor->getLocalInitialScale() * 0.5f);
    m_orbitCentre = m_actor->getPos();
    m_orbitTimeUnit = tpl().m_orbitTimeUnit;
    m_orbitAngularSpeed = tpl().m_orbitAngularSpeed;
    m_orbitRadius = height * 0.5f;
    // This is the number of places on the orbit. The number of records comes from m_vellCount,
    // which sendAddVell() multiplies by the credit.
    m_orbitCount = score->tpl().m_orbitCount;
    m_orbitIndex = 0;
    mode = kOrbitPickup;
  }
  m_aimAtPicker = aim ? 1u : 0u;
  m_pickMode = mode;
  m_vellCount = count;
  Tav_GameManager* game = Tav_GameManager::instance();
  // A picker that is not a player's actor leaves the Vell in its present state, with no credit
  // asked for.
  if (pickerActor == nullptr || game == nullptr || !game->isPlayerActor(picker)) return;
  // a Vell the hero touched where it lay, or one a prize (a bubble, a berry) handed him where he took it,
  // not one a beaten creature threw out: tests follow his path by them
  if (game->isLoggingPlacedVells() && mode != kEjection && m_actor != nullptr)
    Platform::logLine("GAME", "a Vell caught at %.1f %.1f", static_cast<double>(m_actor->getPos().x),
                      static_cast<double>(m_actor->getPos().y));
  if (mode != kPlainPickup) m_aimAtPicker = 0;
  // The flight is set up before the state changes, because playPickEffects(), called from
  // setState(), starts a leg on it.
  if (!startScoreFlight(pickerActor, mode == kPlainPickup)) return;
  if (mode == kEjection)
    setState(kEjected);
  else if (mode == kOrbitPickup)
    setState(kOrbit);
  else
    setState(kPicked);
}

bool Tav_AIVells2Behavior::startScoreFlight(Actor* picker, bool direct) {
  if (picker == nullptr || m_actor == nullptr) return false;
  const Tav_AIVells2Behavior_Template& t = tpl();
  m_directPickup = direct ? 1u : 0u;
  m_scoreTarget = Vector2(0.0f, 0.0f);
  // Goes first, because the flight below is given m_addVellSent and m_addVellResult. A request
  // that could not be sent does not stop the flight.
  sendAddVell(picker->getHandle());
  m_scoreTarget = kScoreTarget;
  const float scale = m_actor->getScale().x;
  // The sprite box follows the actor's scale: at scale 0.5 the default box shrinks to 0.25 wide
  // and 0.1725 high.
  const BoundingBox2 box(t.m_spriteBox.min * scale, t.m_spriteBox.max * scale);
  FlyingVell::Orbit orbit;
  orbit.centre = m_orbitCentre;
  orbit.duration = m_orbitTimeUnit;
  orbit.angularSpeed = m_orbitAngularSpeed;
  orbit.radius = m_orbitRadius;
  orbit.count = m_orbitCount;
  orbit.index = m_orbitIndex;
  // The orbit is passed for an orbit pick-up alone; other modes give null, so old values in the
  // orbit fields do no harm.
  m_flight.init(m_scoreTarget, picker->getHandle(), t.m_leadTimeX, t.m_leadTimeY, m_aimAtPicker != 0,
                picker->getPos(), box, m_addVellSent, m_addVellResult, t.m_arrivalAlpha, t.m_endSizeFactor,
                t.m_fadeStart, m_pickMode == kOrbitPickup ? &orbit : nullptr, m_actor->getPos());
  return true;
}

void Tav_AIVells2Behavior::sendAddVell(ObjectHandle picker) {
  Actor* score = getScoreVellActor();
  m_addVellResult = 0;
  m_addVellSent = 0;
  Tav_GameManager* game = Tav_GameManager::instance();
  // On this early return m_vellCount keeps the count from collect() and m_addVellSent stays 0.
  if (score == nullptr || game == nullptr || game->getPlayerForActor(picker) == nullptr) return;
  Tav_EventAddVell add;
  add.setSender(m_actor->getHandle());
  add.m_double = 0;
  add.m_startsStage = tpl().m_startsStage;
  add.m_picker = picker;
  add.m_vellKind = m_vellKind;
  add.m_credited = 0;
  for (std::uint32_t i = 0; i < m_vellCount; ++i) score->onEvent(&add);
  // One event object is sent once per Vell, and its credit is read after the last send. A count of
  // 3 with a final credit of 4 makes 12 flying records; a credit of 0 makes none.
  m_vellCount *= add.m_credited;
  m_addVellResult = 0;
  m_addVellSent = 1;
}

void Tav_AIVells2Behavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* pickUp = dynamic_cast<Tav_EventRewardPickedUp*>(event)) {
    m_vellKind = pickUp->m_vellKind;
    // A Vell already picked or thrown ignores further touches, so it is not credited twice.
    if (m_state != kIdle) return;
    if (pickUp->m_fromPosition == 0) {
      collect(pickUp->m_picker, true, kPlainPickup, 1);
      return;
    }
    // The orbit fields must be filled before collect(), which leads to their being copied into the
    // flight. For a stage-starting Vell collect() replaces them with its own.
    m_orbitCentre = pickUp->m_position;
    m_orbitTimeUnit = tpl().m_orbitTimeUnit;
    m_orbitAngularSpeed = tpl().m_orbitAngularSpeed;
    m_orbitRadius = pickUp->m_flightScale;
    m_orbitCount = pickUp->m_count;
    m_orbitIndex = 0;
    // A count of zero is taken as one Vell.
    collect(pickUp->m_picker, true, kOrbitPickup, pickUp->m_count != 0 ? pickUp->m_count : 1);
  } else if (auto* ejection = dynamic_cast<Tav_EventVellEjection*>(event)) {
    if (m_state == kIdle) onVellEjection(*ejection);
  } else if (dynamic_cast<EventRevertToLastCheckpoint*>(event) != nullptr) {
    // Accepted in every state, unlike the pick-up and the throw, which need an idle Vell.
    resetToIdle();
  }
}

void Tav_AIVells2Behavior::onVellEjection(const Tav_EventVellEjection& event) {
  if (m_actor == nullptr) return;
  const Vector3 p = m_actor->getPos();
  Vector2 g(0.0f, 0.0f);
  // Without a physics world gravity stays zero and the throw is a straight line.
  if (const PhysWorld* world = PhysWorld::instance()) g = world->getGravityAt(Vector2(p.x, p.y), p.z);
  const float a = event.m_gravityAngleRad;
  // Turns gravity by the event's angle: (0, -10) turned by a quarter circle becomes (10, 0).
  const Vector2 turned(g.x * std::cos(a) - g.y * std::sin(a), g.y * std::cos(a) + g.x * std::sin(a));
  // Half the acceleration is stored because the path is start + velocity * d + half * d * d. With
  // a stored velocity of (2, 6), a half of (0, -5) and d = 1, the Vell ends at (2, 1) from its
  // start.
  m_ejectHalfAccel = turned * 0.5f;
  m_ejectVelocity = (event.m_velocity + turned) * kEngineStep;
  m_ejectStart = Vector2(p.x, p.y);
  m_ejectDuration = event.m_ejectionTimeSec;
  const float d = m_ejectDuration;
  // The same formula as in the ejected state of update(). They must stay alike, or a reset would
  // put the Vell somewhere other than its landing place.
  const Vector2 end = m_ejectStart + m_ejectVelocity * d + m_ejectHalfAccel * (d * d);
  // a later reset puts the Vell where its throw ends
  m_actor->setInitialPosFromWorld(Vector3(end.x, end.y, p.z));
  // The event's sender serves as the picker, so the throw starts when that is a player's actor.
  collect(event.getSender(), false, kEjection, 1);
}

// Moves the actor to the flight's present point and returns the flight's progress, which update()
// compares with 1. The point is on the screen and is turned into a world position each frame, so
// the path holds to the screen when the camera moves. Without a graphics adapter the actor stays
// where it is, but progress is still returned.
float Tav_AIVells2Behavior::followFlight() {
  m_flight.startLeg(false, m_flight.legStartWorld);
  FlyingVell::Sample sample;
  const float t = m_flight.evaluate(sample);
  if (m_actor != nullptr) {
    m_actor->setFlipped(false);
    if (const GFXAdapter* gfx = GFXAdapter::instance()) {
      Vector3 world(0.0f, 0.0f, 0.0f);
      gfx->unprojectFromScreen(sample.screen, world);
      m_actor->teleportTo(world);
    }
  }
  setAlpha(sample.alpha);
  return t;
}

void Tav_AIVells2Behavior::handOverToScore() {
  Tav_ScoreVellAIComponent* score = getScoreVellComponent();
  // The state is left unchanged here, so update() tries again on the next frame.
  if (score == nullptr) return;
  setDrawn(false);
  // The records start one after another: with a stagger of 0.1, three Vells get delays of 0, 0.1
  // and 0.2.
  for (std::uint32_t i = 0; i < m_vellCount; ++i)
    score->addFlyingVell(m_flight).delay = static_cast<float>(i) * tpl().m_handOverStagger;
  setState(kFlying);
}

// Spreads the records over rings of five. Within a ring the orbit times run from one to five
// units, so the Vells leave one by one.
void Tav_AIVells2Behavior::handOverOrbit() {
  Tav_ScoreVellAIComponent* score = getScoreVellComponent();
  if (score == nullptr) return;
  setDrawn(false);
  const std::uint32_t n = std::max<std::uint32_t>(m_vellCount, 1);
  for (std::uint32_t i = 0; i < m_vellCount; ++i) {
    FlyingVell& record = score->addFlyingVell(m_flight);
    record.orbitIndex = i;
    record.orbitDuration = static_cast<float>(i % 5 + 1) * tpl().m_orbitTimeUnit;
    // Rings grow outward to m_orbitRadius. With n = 10, record 2 gets factor 1/2 and record 7 gets
    // 2/2, with an orbit time of 3 units. When n is not a multiple of five the last ring lies
    // further out: n = 12 gives record 11 a factor of 3/2. Up to five Vells share the full radius,
    // which also keeps n / 5 from being zero.
    const float factor = n <= 5 ? 1.0f : static_cast<float>(i / 5 + 1) / static_cast<float>(n / 5);
    record.orbitRadius = factor * m_orbitRadius;
  }
  setState(kFlying);
}

void Tav_AIVells2Behavior::update(float dt) {
  AIBehavior::update(dt);
  m_stateTime += dt;
  m_flight.frameTime += dt;
  m_flight.elapsed += dt;
  if (m_actor == nullptr) return;
  auto* light = dynamic_cast<AnimLightComponent*>(m_animLight);
  if (light != nullptr) {
    // Just idle Vells are tested against the camera; in the other states the animation keeps
    // running wherever the actor is. An empty box or a missing host also counts as visible.
    bool visible = true;
    if (m_state == kIdle) {
      m_actor->refreshWorldBox();
      BoundingBox2 box = m_actor->getWorldBox();
      if (!box.isEmpty()) {
        // idle Vells animate only near the screen
        const float grow = std::max(std::fabs(m_actor->getScale().x), 1.0f);
        box = BoundingBox2(box.min - Vector2(grow, grow), box.max + Vector2(grow, grow));
        IPickableHost* host = actorServices().host;
        visible = host == nullptr || host->isBoxVisibleInCamera(box, m_actor->getPos().z);
      }
    }
    if (visible)
      light->unpause();
    else
      light->pause();
  }
  // Spreads the region lookups over 32 frames: a Vell with slot 5 tests on frames 27, 59 and so
  // on.
  if ((engineFrame() + static_cast<std::uint32_t>(m_staggerIndex)) % 32u == 0) updateDetectorScale();
  switch (m_state) {
    case kIdle:
      m_actor->unpause();
      updateRedMode();
      // Repeated each frame so that a change of m_red reaches the animation.
      setState(kIdle);
      break;
    case kPicked:
      followFlight();
      // Until this time is up the Vell's own picture flies; afterwards the records take over.
      if (m_flight.frameTime >= tpl().m_worldFlightTime || m_directPickup == 0) handOverToScore();
      break;
    case kFlying:
      if (followFlight() >= 1.0f && m_state != kArrived) {
        // Set directly, since arriving needs no effects or animation. The timer must then be
        // cleared by hand, because the vanish delay below is counted from it.
        m_state = kArrived;
        m_stateTime = 0.0f;
      }
      break;
    case kArrived:
      if (m_stateTime >= tpl().m_vanishDelay) setState(kCollected);
      break;
    case kEjected: {
      // Limited to the throw's length, so a long frame cannot carry the Vell past its landing
      // place.
      const float d = std::min(m_stateTime, m_ejectDuration);
      m_actor->setPos2D(m_ejectStart + m_ejectVelocity * d + m_ejectHalfAccel * (d * d));
      if (m_stateTime > m_ejectDuration) {
        // The flight to the counter must start from the landing place, so its leg is started again
        // before the records are made from it.
        m_flight.startLeg(true, m_actor->getPos());
        handOverToScore();
      }
      break;
    }
    case kOrbit:
      // Leaves this state at the first update, unless there is no score component yet; then it
      // tries again each frame.
      handOverOrbit();
      break;
    default:
      break;
  }
}

}  // namespace ORV
