/*
 * Carries the actors linked under a tree out to their own initial places and back, with the tree's
 * animations played around the move. Events or the scene start choose the phase, enterPhase does
 * the work due once on entry, and stepPhase watches for the end of a phase. Each update moves the
 * children first, by a progress from 0 (in the tree) to 1 (at its own place) kept in m_children;
 * the phase step then reads those progresses to see whether all have arrived. On the way, a
 * platform child is moved through requestMove, and a plain one has its transform set directly.
 */
#include "game/level/Tav_PlatformTreeComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/SubAnimSet.h"
#include "engine/camera/BaseCurveParams.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/tween/LinkCurveComponent.h"
#include "engine/tween/TweenComponent.h"
#include "game/level/Tav_PlatformAIComponent.h"
#include "game/level/Tav_SwingComponent.h"
#include "game/level/Tav_TriggerBounceComponent.h"

namespace ORV {

namespace {

// Null for a child without the platform component; the callers use that to choose between setting
// a stage and plainly pausing or unpausing the child.
Tav_PlatformAIComponent* platformOf(const Actor& actor) {
  return dynamic_cast<Tav_PlatformAIComponent*>(actor.findComponent(Tav_PlatformAIComponent::kClassId));
}

/// The logistic ease the engine's curves use by default.
float ease(float x) {
  static const LogisticParams kCurve;
  return kCurve.evaluate(x);
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_PlatformTreeComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeI32("ignoreTriggers", m_ignoreTriggers);
  s.serializeF32("maxDelay", m_maxDelay);
  s.serializeF32("growSpeed", m_growSpeed);
  s.serializeF32("extraFloat", m_extraFloat);
  s.serializeI32("symmetricEase", m_symmetricEase);
  s.serializeF32("alignStart", m_alignStart);
  s.serializeF32("branchShare", m_branchShare);
  // The four limits go in StageLimits order, so [0] and [1] are the pair around stage 1, and [2]
  // and [3] the pair around stage 2. stepChildren reads them by index, so the order must not
  // change.
  s.serializeF32("stageRiseTo1", m_stageLimits[0]);
  s.serializeF32("stageFallTo0", m_stageLimits[1]);
  s.serializeF32("stageRiseTo2", m_stageLimits[2]);
  s.serializeF32("stageFallTo1", m_stageLimits[3]);
  s.serializeNameId("animOpenIdle", m_animOpenIdle);
  s.serializeNameId("animClosedIdle", m_animClosedIdle);
  s.serializeNameId("animEnd", m_animEnd);
  s.serializeNameId("animStart", m_animStart);
  s.serializeNameId("animGrowing", m_animGrowing);
  s.serializeF32("openWait", m_openWait);
  s.serializeF32("closeWait", m_closeWait);
  m_softCollision.serializeFields(s);
  s.serializeI32("reactToPlayers", m_reactToPlayers);
  s.serializeNameId("extraAnim", m_extraAnim);
  s.serializeNameId("animOpenReact", m_animOpenReact);
  s.serializeNameId("animClosedReact", m_animClosedReact);
  s.serializeI32("toggleCollision", m_toggleCollision);
  s.serializeI32("pauseWhenOpen", m_pauseWhenOpen);
}

void Tav_PlatformTreeComponent_Template::onTemplateLoaded() {
  TemplateActorComponent::onTemplateLoaded();
  // The inverse is not serialized, so it has to be worked out after each load. A share of 0.5
  // gives 2, and the branch is then full at half of the child's way; a share of 0 falls back to 1
  // to avoid the division.
  m_branchShareInverse = m_branchShare != 0.0f ? 1.0f / m_branchShare : 1.0f;
}

ActorComponent* Tav_PlatformTreeComponent_Template::createComponent() const {
  return new Tav_PlatformTreeComponent();
}

ClassId Tav_PlatformTreeComponent_Template::getComponentClassId() const {
  return Tav_PlatformTreeComponent::kClassId;
}

// ============================================================================
// [SECTION] life and events
// ============================================================================

const Tav_PlatformTreeComponent_Template& Tav_PlatformTreeComponent::treeTemplate() const {
  // Stands in when the template is absent or of another type, so callers can use the reference
  // without a check.
  static const Tav_PlatformTreeComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_PlatformTreeComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_PlatformTreeComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  ActorComponent::serializeFields(s, flags);
  if ((flags & SerializeFlags::kInitialValues) != 0) s.serializeI32("startOpen", m_startOpen);
}

void Tav_PlatformTreeComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  const Tav_PlatformTreeComponent_Template& data = treeTemplate();
  if (data.m_ignoreTriggers == 0) m_actor->registerEventListener(EventTrigger::kClassId, this);
  m_actor->registerEventListener(EventGeneric::kClassId, this);
  m_link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  m_linkCurve = dynamic_cast<LinkCurveComponent*>(m_actor->findComponent(LinkCurveComponent::kClassId));
  m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  // Everything later plays through m_animLight, so an actor with only an AnimatedComponent is
  // driven through that. m_animated stays set as well, since play() uses it to decide whether to
  // look the name up.
  if (m_animLight == nullptr) m_animLight = m_animated;
  m_playerDetector =
      dynamic_cast<DetectorComponent*>(m_actor->findComponent(PlayerDetectorComponent::kClassId));
  m_softCollision.init(&data.m_softCollision, this);
}

void Tav_PlatformTreeComponent::onSceneActivated() {
  if (m_startOpen != 0) {
    openAtOnce();
  } else {
    closeAtOnce();
  }
}

void Tav_PlatformTreeComponent::onCheckpointLoaded() {
  // Only a tree that has no phase yet is placed; one already at work keeps its phase and its
  // children's progress. onActivated follows the same rule.
  if (m_phase == Phase::Unset) onSceneActivated();
}

void Tav_PlatformTreeComponent::onActivated() {
  if (m_phase == Phase::Unset) onSceneActivated();
}

// Requests count only while the tree is settled: during a move or a wait both isOpen() and
// isClosed() are false, and the request is dropped, not queued. With the phase still Unset both
// are true, so "open" and "close" are each accepted.
void Tav_PlatformTreeComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  bool toggle = false;
  if (auto* generic = dynamic_cast<EventGeneric*>(event)) {
    if (generic->m_id == NameId::fromCString("close")) {
      if (isOpen()) enterPhase(Phase::ClosingStart);
    } else if (generic->m_id == NameId::fromCString("open")) {
      if (isClosed()) enterPhase(Phase::OpeningStart);
    } else {
      toggle = generic->m_id == kToggleId;
    }
  } else if (auto* trigger = dynamic_cast<EventTrigger*>(event)) {
    // the engine's trigger carries no immediate-switch flag: every activated one toggles
    toggle = trigger->isActivated();
  } else {
    m_softCollision.onEvent(event);
  }
  if (!toggle) return;
  // Closed is asked first, so a toggle in the Unset phase opens the tree.
  if (isClosed()) {
    enterPhase(Phase::OpeningStart);
  } else if (isOpen()) {
    enterPhase(Phase::ClosingStart);
  }
}

void Tav_PlatformTreeComponent::openAtOnce() { placeAllAtOnce(true); }

void Tav_PlatformTreeComponent::closeAtOnce() { placeAllAtOnce(false); }

void Tav_PlatformTreeComponent::placeAllAtOnce(bool open) {
  if (m_actor == nullptr) return;
  m_phase = Phase::Unset;
  // The phase is entered before the loop because recordFor() reads it for the first progress of a
  // new record. It is also set when there is no link component and so no child to place.
  enterPhase(open ? Phase::OpenIdle : Phase::ClosedIdle);
  if (m_link == nullptr) return;
  const Tav_PlatformTreeComponent_Template& data = treeTemplate();
  LinkChildIterator children(*m_link, true);
  while (Actor* child = children.nextActorWithTag(kChildTag, false)) {
    recordFor(*child).progress = open ? 1.0f : 0.0f;
    setBranch(*child, open ? 1.0f : 0.0f);
    child->setPos2D(open ? child->getWorldInitialPos().xy() : m_actor->getPos().xy());
    if (Tav_PlatformAIComponent* platform = platformOf(*child)) {
      // With apply set, the platform shows its stage at once instead of playing the transitions
      // towards it.
      platform->setStageFromValue(open, true, data.m_stageLimits, open ? 1.0f : 0.0f);
    } else if (open) {
      child->unpause();
    } else {
      child->pause();
    }
  }
}

// ============================================================================
// [SECTION] phases
// ============================================================================

bool Tav_PlatformTreeComponent::play(NameId anim) {
  if (m_animLight == nullptr || !anim.isValid()) return false;
  // a name the light animation's set does not hold is not there to play (a tree's names are its own)
  if (m_animated == nullptr && m_animLight->getSubAnimSet().getEntryCount() > 0 &&
      m_animLight->getSubAnimSet().findSubAnim(anim) == nullptr)
    return false;
  m_animLight->setAnim(anim, -1);
  return true;
}

bool Tav_PlatformTreeComponent::isAnimFinished() const {
  return m_animLight == nullptr || m_animLight->isAnimFinished();
}

void Tav_PlatformTreeComponent::setCollisionOff(std::int32_t value) {
  // The event goes out only when the value changes, so entering several phases with the same
  // setting sends it once.
  if (treeTemplate().m_toggleCollision == 0 || value == m_collisionOff || m_actor == nullptr) return;
  m_collisionOff = value;
  EventDisableCollision disable;
  disable.setSender(m_actor->getHandle());
  disable.m_disable = value;
  m_actor->onEvent(&disable);
}

void Tav_PlatformTreeComponent::enterPhase(Phase phase) {
  const Tav_PlatformTreeComponent_Template& data = treeTemplate();
  // Set before the switch because some cases call enterPhase again: without a start animation,
  // OpeningStart moves straight on to Opening, and that inner phase must be the one that stays.
  m_phase = phase;
  switch (phase) {
    case Phase::OpenIdle:
      play(data.m_animOpenIdle);
      setCollisionOff(0);
      if (data.m_pauseWhenOpen != 0 && m_actor != nullptr) m_actor->pause();
      break;
    case Phase::OpenReact:
      play(data.m_animOpenReact);
      break;
    case Phase::ClosedIdle:
      play(data.m_animClosedIdle);
      setCollisionOff(0);
      break;
    case Phase::ClosedReact:
      play(data.m_animClosedReact);
      break;
    case Phase::OpeningStart:
      setCollisionOff(1);
      if (!play(data.m_animStart)) enterPhase(Phase::Opening);
      break;
    case Phase::Opening:
    case Phase::Closing:
      play(data.m_animGrowing);
      break;
    case Phase::OpenedWait:
    case Phase::ClosedWait:
      // Both waits share this timer, so it has to start from 0 on each entry.
      m_phaseTime = 0.0f;
      break;
    case Phase::OpeningEnd:
      if (!play(data.m_animEnd)) enterPhase(Phase::OpenIdle);
      break;
    case Phase::ClosingStart:
      setCollisionOff(1);
      if (!play(data.m_animStart)) enterPhase(Phase::Closing);
      break;
    case Phase::ClosingEnd:
      if (!play(data.m_animEnd)) enterPhase(Phase::ClosedIdle);
      break;
    default:
      break;
  }
}

void Tav_PlatformTreeComponent::stepPhase(float dt) {
  const Tav_PlatformTreeComponent_Template& data = treeTemplate();
  // True when there are no records, so a tree without children passes through Opening and Closing
  // without being held up.
  const auto everyChild = [&](auto test) {
    return std::all_of(m_children.begin(), m_children.end(),
                       [&](const auto& entry) { return test(entry.second); });
  };
  switch (m_phase) {
    case Phase::Unset:
    case Phase::OpenIdle:
    case Phase::ClosedIdle: {
      const std::int32_t count =
          m_playerDetector != nullptr ? std::int32_t(m_playerDetector->getDetected().size()) : 0;
      if (data.m_reactToPlayers != 0 && m_playerDetector != nullptr && m_animLight != nullptr &&
          count > m_lastPlayerCount)
        enterPhase(m_phase == Phase::OpenIdle ? Phase::OpenReact : Phase::ClosedReact);
      m_lastPlayerCount = count;
      break;
    }
    case Phase::OpenReact:
      if (isAnimFinished()) enterPhase(Phase::OpenIdle);
      break;
    case Phase::ClosedReact:
      if (isAnimFinished()) enterPhase(Phase::ClosedIdle);
      break;
    case Phase::OpeningStart:
      if (isAnimFinished()) enterPhase(Phase::Opening);
      break;
    case Phase::Opening:
      // A child at 0.99 is near enough to end the phase. It still covers the rest, because the
      // phases that follow count as growing too; Closing does the same from 0.01 down.
      if (everyChild([](const TreeChildRecord& r) { return r.progress >= 0.99f; }))
        enterPhase(Phase::OpenedWait);
      break;
    case Phase::OpenedWait:
      m_phaseTime += dt;
      if (m_phaseTime > data.m_openWait) enterPhase(Phase::OpeningEnd);
      break;
    case Phase::OpeningEnd:
      if (isAnimFinished()) enterPhase(Phase::OpenIdle);
      break;
    case Phase::ClosingStart:
      if (isAnimFinished()) enterPhase(Phase::Closing);
      break;
    case Phase::Closing:
      if (everyChild([](const TreeChildRecord& r) { return r.progress <= 0.01f; }))
        enterPhase(Phase::ClosedWait);
      break;
    case Phase::ClosedWait:
      m_phaseTime += dt;
      if (m_phaseTime > data.m_closeWait) enterPhase(Phase::ClosingEnd);
      break;
    case Phase::ClosingEnd:
      if (isAnimFinished()) enterPhase(Phase::ClosedIdle);
      break;
    default:
      break;
  }
}

// ============================================================================
// [SECTION] children
// ============================================================================

void Tav_PlatformTreeComponent::setBranch(const Actor& child, float share) {
  if (m_linkCurve != nullptr) m_linkCurve->setChildProgress(child, share);
}

bool Tav_PlatformTreeComponent::isOpen() const {
  return m_phase == Phase::Unset || m_phase == Phase::OpenIdle || m_phase == Phase::OpenReact;
}

bool Tav_PlatformTreeComponent::isClosed() const {
  return m_phase == Phase::Unset || m_phase == Phase::ClosedIdle || m_phase == Phase::ClosedReact;
}

// Gives the direction for every child, at rest as well as on the move. The start phases are
// included, so children already travel while the start animation plays; Unset counts as not
// growing.
bool Tav_PlatformTreeComponent::isGrowing() const {
  switch (m_phase) {
    case Phase::OpenIdle:
    case Phase::OpenReact:
    case Phase::OpeningStart:
    case Phase::Opening:
    case Phase::OpenedWait:
    case Phase::OpeningEnd:
      return true;
    default:
      return false;
  }
}

// Makes the record the first time a child is met, then returns the same one, so its random delay
// and travel time are fixed from then on. A child first met while the tree grows is taken as
// already arrived.
Tav_PlatformTreeComponent::TreeChildRecord& Tav_PlatformTreeComponent::recordFor(Actor& child) {
  auto found = m_children.find(child.getHandle().value());
  if (found != m_children.end()) return found->second;
  const Tav_PlatformTreeComponent_Template& data = treeTemplate();
  TreeChildRecord record;
  record.delay = data.m_maxDelay * engineRandomStream(EngineRandomStream::kMechanismDelays).nextFloat();
  const float distance = (child.getWorldInitialPos().xy() - m_actor->getPos().xy()).length();
  // Straight distance over speed: 6 units at a speed of 3 take 2 seconds, though the path itself
  // bends. A speed of 0 gives a time of 0, which stepChildren treats as arriving in one step.
  record.travelTime = data.m_growSpeed > 0.0f ? distance / data.m_growSpeed : 0.0f;
  record.progress = isGrowing() ? 1.0f : 0.0f;
  return m_children.emplace(child.getHandle().value(), record).first->second;
}

void Tav_PlatformTreeComponent::update(float dt) {
  if (m_actor == nullptr) return;
  // Children go before the phase, so that the arrival tests see this update's progress.
  stepChildren(dt);
  stepPhase(dt);
  m_softCollision.update();
}

void Tav_PlatformTreeComponent::stepChildren(float dt) {
  m_clock += dt;
  if (m_link == nullptr) return;
  const Tav_PlatformTreeComponent_Template& data = treeTemplate();
  const Vector2 g = m_linkCurve != nullptr ? m_linkCurve->getStartPoint(*m_actor) : m_actor->getPos().xy();
  const float treeAngle = m_actor->getAngle();
  const Vector2 up(-std::sin(treeAngle), std::cos(treeAngle));
  const bool growing = isGrowing();
  LinkChildIterator children(*m_link, true);
  while (Actor* child = children.nextActorWithTag(kChildTag, false)) {
    TreeChildRecord& record = recordFor(*child);
    // The record already exists here, so a child still waiting at its old end keeps Opening or
    // Closing from finishing.
    if (m_clock <= record.delay) continue;
    if (auto* bouncer = dynamic_cast<Tav_TriggerBounceComponent*>(
            child->findComponent(Tav_TriggerBounceComponent::kClassId))) {
      // Asks for the bouncer to be switched on during Opening and off in ClosedIdle, and only if
      // it is not so already, which keeps the event from being sent on every update. Other phases
      // leave it alone.
      const bool wanted = m_phase == Phase::Opening ? bouncer->isDisabled()
                                                    : m_phase == Phase::ClosedIdle && !bouncer->isDisabled();
      if (wanted) {
        EventDisableCollision disable;
        disable.setSender(m_actor->getHandle());
        disable.m_disable = m_phase == Phase::Opening ? 0 : 1;
        child->onEvent(&disable);
      }
    }
    // a child at the tree's own place has no way to go: it is at its end at once
    const float step = record.travelTime > 0.0f ? dt / record.travelTime : 1.0f;
    const float x = std::clamp(record.progress + (growing ? step : -step), 0.0f, 1.0f);
    float d = ease(x);
    // Each direction uses one half of the curve, stretched to the full range, and starts from its
    // middle. At x = 0.5 a growing child reads the curve at 0.75, a returning one at 0.25.
    if (data.m_symmetricEase != 0) d = growing ? 2.0f * ease(x / 2.0f + 0.5f) - 1.0f : 2.0f * ease(x / 2.0f);
    if (Tav_PlatformAIComponent* platform = platformOf(*child)) {
      if (platform->isVacuumed()) {
        // The progress still advances, so a vacuumed platform does not hold up the end of the
        // phase, but it is no longer moved and its branch is drawn in.
        record.progress = x;
        setBranch(*child, 0.0f);
        continue;
      }
      // pulled in, a platform first folds down below its top stage: it may not be moved while it shows
      // stage 2, and its way would never shorten enough to take it down there
      const float value = growing ? d : std::min(d, std::nextafter(data.m_stageLimits[3], 0.0f));
      platform->setStageFromValue(growing, false, data.m_stageLimits, value);
      // Skipping before the progress is stored makes the child wait where it is, and the Closing
      // phase with it, until the platform has folded. While growing, the stage does not matter,
      // but a playing bounce still holds it.
      if (!platform->canBeMoved(growing)) continue;
      if (x <= 0.0f) {
        child->pause();
      } else {
        child->unpause();
      }
    } else if (growing ? d > data.m_stageLimits[0] : d >= data.m_stageLimits[1]) {
      child->unpause();
    } else {
      child->pause();
    }
    // Kept from before the overwrite, since the landing below happens only in the update in which
    // the progress reaches its end.
    const float previous = record.progress;
    record.progress = x;
    // the branch grows after the child and reaches it at the share of its way
    setBranch(*child, x <= 0.0f ? 0.0f : std::min(d * data.m_branchShareInverse, 1.0f));
    // The child's own tween may place it only once it has arrived; before that it would compete
    // with the position set here.
    if (auto* tween = dynamic_cast<TweenComponent*>(child->getTweenComponent()))
      tween->setApplyTransform(x >= 1.0f);
    if (x <= 0.0f || x >= 1.0f) {
      // arriving at an end (in the tree, or at its own place) it lands exactly there, once: the
      // curve's last step stops short, and at rest its own tween may move it
      if (x == previous) continue;
      const Vector2 end = x >= 1.0f ? child->getWorldInitialPos().xy() : g;
      const float angle = x >= 1.0f ? child->getWorldInitialAngle() : child->getAngle();
      if (Tav_PlatformAIComponent* platform = platformOf(*child)) {
        platform->requestMove(end, angle);
      } else {
        child->setPos2D(end);
        child->setAngle(angle);
      }
      continue;
    }
    const Vector2 f = child->getWorldInitialPos().xy();
    const Vector2 r = g - f;
    // The path is a cubic Bezier from the tree (g, d = 0) to the child's place (f, d = 1). The
    // first control point makes it leave along the tree's up direction, the second is the midpoint
    // between the two ends. With g = (0,0), f = (4,0) and up = (0,1), the control points are (0,2)
    // and (2,0), and d = 0.5 gives (1.25, 0.75).
    const float t = r.length();
    const Vector2 c1 = g + up * (t / 2.0f);
    const Vector2 c2 = f + r * 0.5f;
    const float u = 1.0f - d;
    const Vector2 b = g * (u * u * u) + c1 * (3.0f * d * u * u) + c2 * (3.0f * d * d * u) + f * (d * d * d);
    // The derivative of the same curve by d; only its direction is used. Taking off a quarter turn
    // makes the child's up axis point along its travel, in the same angle convention as up above.
    const Vector2 tangent =
        (c1 - g) * (3.0f * u * u) + (c2 - c1) * (6.0f * u * d) + (f - c2) * (3.0f * d * d);
    float h = Tav_SwingComponent::directionAngle(tangent) - kPi / 2.0f;
    // Past alignStart the angle blends towards the child's initial one, to meet it at d = 1. With
    // alignStart 0.6 and d = 0.8, half of the difference is added. An alignStart of 1 or more
    // turns this off and keeps the divisor above 0.
    if (d > data.m_alignStart && data.m_alignStart < 1.0f)
      h +=
          (d - data.m_alignStart) / (1.0f - data.m_alignStart) * angleDelta(h, child->getWorldInitialAngle());
    if (Tav_PlatformAIComponent* platform = platformOf(*child)) {
      platform->requestMove(b, h);
    } else {
      child->setPos2D(b);
      child->setAngle(h);
    }
  }
}

}  // namespace ORV
