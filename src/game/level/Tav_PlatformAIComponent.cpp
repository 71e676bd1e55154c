/*
 * Moves a platform through stages 0 to 3 and plays the matching animations. Events only change
 * counters; getTargetStage turns these and the hit timer into a wanted stage, and update steps
 * m_stage toward it one stage at a time. A step starts a transition, and the stage's loop follows
 * when that ends. So m_stage runs ahead of m_shownStage while a transition plays, and a valid
 * m_transitionAnim marks one in progress. A playing bounce animation suspends all of this.
 */
#include "game/level/Tav_PlatformAIComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/SubAnimSet.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "game/events/Tav_VacuumEvents.h"
#include "game/level/Tav_TriggerBounceComponent.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_PlatformAIComponent_Template::Tav_PlatformAIComponent_Template() = default;
Tav_PlatformAIComponent_Template::~Tav_PlatformAIComponent_Template() = default;

void Tav_PlatformAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // The event factory is handed to each polymorphic event field below, whose concrete class is
  // known only from the data.
  const ClassFactoryMap* events = actorServices().eventFactory;
  s.serializeI32("startStage1", m_startStage1);
  s.serializeI32("startStage2", m_startStage2);
  serializePolymorphicEvent(s, "enterEvent1", m_enterEvent1, events, flags);
  s.serializeNameId("anim0To1", m_anim0To1);
  s.serializeNameId("anim1", m_anim1);
  serializePolymorphicEvent(s, "leaveEvent1", m_leaveEvent1, events, flags);
  s.serializeNameId("anim1To0", m_anim1To0);
  s.serializeNameId("anim0", m_anim0);
  s.serializeF32("delay1To0", m_delay1To0);
  s.serializeI32("sync01", m_sync01);
  serializePolymorphicEvent(s, "enterEvent2", m_enterEvent2, events, flags);
  s.serializeNameId("anim1To2", m_anim1To2);
  s.serializeNameId("anim2", m_anim2);
  s.serializeNameId("animHeavy", m_animHeavy);
  serializePolymorphicEvent(s, "leaveEvent2", m_leaveEvent2, events, flags);
  s.serializeNameId("anim2To1", m_anim2To1);
  s.serializeI32("sync12", m_sync12);
  s.serializeF32("delay2To1", m_delay2To1);
  s.serializeI32("reactToHits", m_reactToHits);
  s.serializeNameId("animHit", m_animHit);
  s.serializeF32("hitDuration", m_hitDuration);
  serializePolymorphicEvent(s, "enterEvent3", m_enterEvent3, events, flags);
  s.serializeNameId("anim2To3", m_anim2To3);
  s.serializeNameId("anim3", m_anim3);
  serializePolymorphicEvent(s, "leaveEvent3", m_leaveEvent3, events, flags);
  s.serializeNameId("anim3To2", m_anim3To2);
  s.serializeI32("sync32", m_sync32);
  s.serializeNameId("animWeightUp", m_animWeightUp);
  s.serializeNameId("animWeightDown", m_animWeightDown);
  s.serializeF32("weightThreshold", m_weightThreshold);
  s.serializeI32("reactToVacuum", m_reactToVacuum);
}

ActorComponent* Tav_PlatformAIComponent_Template::createComponent() const {
  return new Tav_PlatformAIComponent();
}

ClassId Tav_PlatformAIComponent_Template::getComponentClassId() const {
  return Tav_PlatformAIComponent::kClassId;
}

// ============================================================================
// [SECTION] events and outside drivers
// ============================================================================

const Tav_PlatformAIComponent_Template& Tav_PlatformAIComponent::platformTemplate() const {
  // Shared defaults stand in for an absent or foreign template, so callers can use the reference
  // without a test.
  static const Tav_PlatformAIComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_PlatformAIComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_PlatformAIComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  // From here on m_animLight is the one to play on, whichever kind the actor has. A null
  // m_animated still tells isTransitionFinished that it is the light kind.
  if (m_animLight == nullptr) m_animLight = m_animated;
  m_polyline = dynamic_cast<PolylineComponent*>(m_actor->findComponent(PolylineComponent::kClassId));
  m_bouncer =
      dynamic_cast<Tav_TriggerBounceComponent*>(m_actor->findComponent(Tav_TriggerBounceComponent::kClassId));
  const Tav_PlatformAIComponent_Template& data = platformTemplate();
  for (const std::unique_ptr<Event>* pattern :
       {&data.m_enterEvent1, &data.m_leaveEvent1, &data.m_enterEvent2, &data.m_leaveEvent2,
        &data.m_enterEvent3, &data.m_leaveEvent3}) {
    // Listening is by class only; onEvent then compares each event with the patterns themselves.
    if (*pattern) m_actor->registerEventListener((*pattern)->getClassId(), this);
  }
  if (data.m_reactToHits != 0) m_actor->registerEventListener(HitStim::kClassId, this);
  if (data.m_reactToVacuum != 0) m_actor->registerEventListener(Tav_EventHasBeenVacuumed::kClassId, this);
  if (data.m_startStage2 != 0) {
    // Stage 2 needs both counters, because getTargetStage stops at the first one that is zero.
    m_stageCount1 = m_stageCount2 = 1;
  } else if (data.m_startStage1 != 0) {
    m_stageCount1 = 1;
  }
  // The starting stage is taken directly, so a platform loads in its loop without playing a
  // transition.
  m_stage = getTargetStage();
  m_transitionAnim = NameId();
  playStageLoop();
}

// The first matching pattern wins, so an event that fits both an enter and a leave pattern of a
// stage counts as an enter. Counters rather than flags mean that two enters need two leaves before
// the stage is given up.
void Tav_PlatformAIComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  const Tav_PlatformAIComponent_Template& data = platformTemplate();
  // Stops at zero: a stray leave would otherwise wrap the unsigned counter to a huge value and
  // hold the stage.
  const auto lower = [](std::uint32_t& count) { count = count > 0 ? count - 1 : 0; };
  if (eventMatchesModel(data.m_enterEvent1.get(), *event)) {
    ++m_stageCount1;
  } else if (eventMatchesModel(data.m_leaveEvent1.get(), *event)) {
    lower(m_stageCount1);
  } else if (eventMatchesModel(data.m_enterEvent2.get(), *event)) {
    ++m_stageCount2;
  } else if (eventMatchesModel(data.m_leaveEvent2.get(), *event)) {
    lower(m_stageCount2);
  } else if (eventMatchesModel(data.m_enterEvent3.get(), *event)) {
    ++m_stageCount3;
  } else if (eventMatchesModel(data.m_leaveEvent3.get(), *event)) {
    lower(m_stageCount3);
  } else if (data.m_reactToHits != 0 && event->isKindOf(HitStim::kClassId)) {
    // A new hit restarts the full duration instead of adding to what is left.
    m_hitTime = data.m_hitDuration;
  } else if (event->isKindOf(Tav_EventHasBeenVacuumed::kClassId)) {
    m_vacuumed = 1;
  }
}

// Counters are read from the lowest up, so a higher one has no effect while a lower one is zero:
// counts of 1, 0 and 2 give stage 1. A running hit overrides them all with stage 1, even from
// stage 0.
std::int32_t Tav_PlatformAIComponent::getTargetStage() const {
  if (m_hitTime > 0.0f) return 1;
  if (m_stageCount1 == 0) return 0;
  if (m_stageCount2 == 0) return 1;
  if (m_stageCount3 == 0) return 2;
  return 3;
}

std::uint32_t Tav_PlatformAIComponent::getStageCount(int which) const {
  return which == 1 ? m_stageCount1 : which == 2 ? m_stageCount2 : which == 3 ? m_stageCount3 : 0;
}

// Uses separate limits for rising and falling values so that the stage does not flicker near a
// limit. With limits {0.3, 0.2, 0.7, 0.6}, a value of 0.65 is stage 1 while rising but stage 2
// while falling.
void Tav_PlatformAIComponent::setStageFromValue(bool rising, bool apply, const StageLimits& limits,
                                                float value) {
  std::int32_t stage = 0;
  if (rising) {
    stage = value > limits[2] ? 2 : value > limits[0] ? 1 : 0;
  } else {
    stage = value < limits[1] ? 0 : value < limits[3] ? 1 : 2;
  }
  // Overwrites whatever events had counted. The third counter is left alone.
  m_stageCount1 = stage >= 1 ? 1 : 0;
  m_stageCount2 = stage >= 2 ? 1 : 0;
  // Without apply, the new counters take effect through update, with its delays and transitions;
  // with it, the stage jumps straight to its loop.
  if (!apply) return;
  m_stage = m_shownStage = stage;
  m_transitionAnim = NameId();
  m_weightTransition = false;
  playStageLoop();
}

bool Tav_PlatformAIComponent::canBeMoved(bool ignoreStage) const {
  if (m_vacuumed != 0) return false;
  if (!ignoreStage) {
    if (m_shownStage > 1) return false;
    const Tav_PlatformAIComponent_Template& data = platformTemplate();
    // m_shownStage is still 1 while the platform moves from 1 to 2, or turns back halfway, so the
    // stage test above would let these moves through.
    if (m_transitionAnim.isValid() &&
        (m_transitionAnim == data.m_anim1To2 || m_transitionAnim == data.m_anim2To1))
      return false;
  }
  return !isBouncerPlaying();
}

void Tav_PlatformAIComponent::requestMove(Vector2 position, float angleRad) {
  // Only stores the request; the next update not held up by a bounce applies it. A second request
  // before then replaces the first.
  m_movePending = 1;
  m_movePosition = position;
  m_moveAngle = angleRad;
}

// ============================================================================
// [SECTION] update
// ============================================================================

bool Tav_PlatformAIComponent::isBouncerPlaying() const {
  return m_bouncer != nullptr && m_bouncer->isBounceAnimPlaying();
}

void Tav_PlatformAIComponent::update(float dt) {
  if (m_actor == nullptr) return;
  // Returning here also freezes the hit timer, the stage delays and any pending move until the
  // bounce animation ends.
  if (isBouncerPlaying()) {
    m_shownStage = m_stage;
    m_transitionAnim = NameId();
    m_weightTransition = false;
    return;
  }
  if (m_movePending != 0) {
    m_movePending = 0;
    m_actor->setPos2D(m_movePosition);
    m_actor->setAngle(m_moveAngle);
  }
  // Comes before changeStage, which may replace the transition this seek belongs to.
  applyPendingSeek();
  m_hitTime -= dt;
  // A transition started in this update is not tested for its end until the next one, when the
  // animation has had a chance to take it up.
  if (changeStage(dt)) {
    // a stage whose transition is not named shows at once
    if (!m_transitionAnim.isValid()) playStageLoop();
  } else if (m_transitionAnim.isValid() && isTransitionFinished()) {
    endTransition();
  }
  updateWeight();
}

void Tav_PlatformAIComponent::play(NameId anim) {
  if (m_animLight != nullptr && anim.isValid()) m_animLight->setAnim(anim, -1);
}

// Whatever cannot be played counts as finished. Otherwise a platform without an animation
// component, or a light one lacking the named animation, might never leave the transition.
bool Tav_PlatformAIComponent::isTransitionFinished() const {
  if (m_animLight == nullptr) return true;
  if (m_animated == nullptr && m_animLight->getSubAnimSet().getEntryCount() > 0 &&
      m_animLight->getSubAnimSet().findSubAnim(m_transitionAnim) == nullptr)
    return true;
  return m_animLight->isAnimFinished();
}

// Answers true when the caller may move m_stage, and false when a running transition must end
// first. Only its exact reverse, with sync set, may interrupt a stage transition.
bool Tav_PlatformAIComponent::startTransition(NameId anim, NameId reverse, bool sync) {
  // A weight reaction shares the transition slot but gives way to a stage change at once.
  if (m_weightTransition) {
    m_transitionAnim = NameId();
    m_weightTransition = false;
  }
  if (!m_transitionAnim.isValid()) {
    // An unnamed animation is accepted too: the slot stays invalid, the stage still changes, and
    // update plays the new loop directly.
    m_transitionAnim = anim;
    m_pendingSeek = -1.0f;
    play(anim);
    return true;
  }
  if (!sync || m_transitionAnim != reverse) return false;
  // the reverse takes over where the movement stands
  float played = m_animLight != nullptr ? m_animLight->getSubAnimTime(0) : 0.0f;
  float length = 0.0f;
  if (m_animLight != nullptr) {
    if (const SubAnimEntry* entry = m_animLight->getSubAnimSet().findSubAnim(anim)) {
      if (entry->m_subAnim != nullptr) length = entry->m_subAnim->m_end - entry->m_subAnim->m_start;
    }
  }
  m_transitionAnim = anim;
  play(anim);
  // The reverse starts as far from its end as the old one had come from its start: 0.3 played of a
  // 1.0 long animation seeks to 0.7. A longer played time is held at 0.
  m_pendingSeek = std::max(length - played, 0.0f);
  return true;
}

// A negative m_pendingSeek means none is waiting. The seek stays pending over updates until the
// first playing animation is the transition itself, since seeking earlier would move the wrong
// one.
void Tav_PlatformAIComponent::applyPendingSeek() {
  if (m_pendingSeek < 0.0f || m_animLight == nullptr) return;
  // the request is taken at the animation's own update: seek once the transition is the one playing
  const auto& playing = m_animLight->getPlaying();
  if (playing.empty()) return;
  const SubAnimEntry* entry = playing[0].m_state.getSubAnim();
  if (entry == nullptr || entry->m_subAnim == nullptr || entry->m_subAnim->m_name != m_transitionAnim) return;
  m_animLight->setSubAnimTime(0, m_pendingSeek);
  m_pendingSeek = -1.0f;
}

// Answers true while the step must still wait: with a delay of 0.5 and dt of 0.2, two calls wait
// and the third passes at 0.6. A dt of 0, as endTransition passes, skips the wait.
bool Tav_PlatformAIComponent::waitDelay(float delay, float dt) {
  if (dt == 0.0f) return false;
  m_waitTime += dt;
  if (m_waitTime < delay) {
    m_waiting = true;
    return true;
  }
  return false;
}

// Takes at most one step per call, so going from 0 to 3 passes through each stage. Answers whether
// m_stage changed, not whether the target is reached.
bool Tav_PlatformAIComponent::changeStage(float dt) {
  const Tav_PlatformAIComponent_Template& data = platformTemplate();
  const std::int32_t target = getTargetStage();
  const std::int32_t from = m_stage;
  m_waiting = false;
  if (target != from) {
    if (from == 0) {
      if (startTransition(data.m_anim0To1, data.m_anim1To0, data.m_sync01 != 0)) m_stage = 1;
    } else if (from == 1 && target == 0) {
      if (!waitDelay(data.m_delay1To0, dt) &&
          startTransition(data.m_anim1To0, data.m_anim0To1, data.m_sync01 != 0))
        m_stage = 0;
    } else if (from == 1) {
      if (startTransition(data.m_anim1To2, data.m_anim2To1, data.m_sync12 != 0)) m_stage = 2;
    } else if (from == 2 && target < 2 && m_hitTime > 0.0f) {
      // A hit does not go through startTransition: it cuts off whatever is playing and skips the
      // delay for leaving stage 2.
      m_transitionAnim = data.m_animHit;
      m_weightTransition = false;
      play(data.m_animHit);
      m_stage = 1;
    } else if (from == 2 && target < 2) {
      if (!waitDelay(data.m_delay2To1, dt) &&
          startTransition(data.m_anim2To1, data.m_anim1To2, data.m_sync12 != 0))
        m_stage = 1;
    } else if (from == 2) {
      if (startTransition(data.m_anim2To3, data.m_anim3To2, data.m_sync12 != 0)) m_stage = 3;
    } else if (startTransition(data.m_anim3To2, data.m_anim2To3, data.m_sync32 != 0)) {
      m_stage = 2;
    }
  }
  // A call that did not wait clears the time, so if the target returns during a delay, the next
  // wait starts from zero.
  if (!m_waiting) m_waitTime = 0.0f;
  return m_stage != from;
}

void Tav_PlatformAIComponent::endTransition() {
  const Tav_PlatformAIComponent_Template& data = platformTemplate();
  if (m_transitionAnim == data.m_anim1To2) {
    m_transitionAnim = NameId();
    m_weightTransition = false;
    // If a hit or a leave arrived during the transition, nothing is played here; the next update's
    // changeStage starts the way down.
    if (m_hitTime <= 0.0f && m_stageCount1 != 0 && m_stageCount2 != 0) {
      if (m_stageCount3 != 0) {
        m_stage = m_shownStage = 3;
        playStageLoop();
      } else {
        m_stage = m_shownStage = 2;
        // Settling in stage 2 goes through anim3To2 as one more transition; the general path below
        // then plays the stage's loop when it ends.
        m_transitionAnim = data.m_anim3To2;
        play(data.m_anim3To2);
      }
    }
    return;
  }
  // The slot must be emptied before changeStage, or startTransition would refuse the next step.
  // When the target lies further on, that step follows directly and the loop between is not
  // played.
  m_transitionAnim = NameId();
  m_weightTransition = false;
  changeStage(0.0f);
  if (!m_transitionAnim.isValid()) playStageLoop();
}

void Tav_PlatformAIComponent::playStageLoop() {
  const Tav_PlatformAIComponent_Template& data = platformTemplate();
  // This is where the shown stage catches up with m_stage, which moved when the transition began.
  m_shownStage = m_stage;
  // Uses the weight last stored by updateWeight, which runs at the end of update and only from
  // shown stage 2 up.
  const bool heavy = m_weight > data.m_weightThreshold;
  NameId loop;
  switch (m_stage) {
    case 0:
      loop = data.m_anim0;
      break;
    case 1:
      loop = data.m_anim1;
      break;
    case 2:
      loop = heavy ? data.m_animHeavy : data.m_anim2;
      break;
    default:
      loop = heavy ? data.m_animHeavy : data.m_anim3;
      break;
  }
  play(loop);
}

void Tav_PlatformAIComponent::updateWeight() {
  if (m_polyline == nullptr || m_shownStage < 2) return;
  const Tav_PlatformAIComponent_Template& data = platformTemplate();
  const float weight = m_polyline->getTotalWeight();
  // Tests the previous weight, so the load that first crosses the threshold plays no reaction.
  // With a threshold of 1, going from 0 to 2 is only stored, while 2 to 3 plays the upward one.
  if (weight != m_weight && m_weight >= data.m_weightThreshold) {
    const NameId anim = weight > m_weight ? data.m_animWeightUp : data.m_animWeightDown;
    // Empties the slot when the same reaction is already playing, so that it starts again. Any
    // other running transition is left to finish.
    if (anim.isValid() && anim == m_transitionAnim) {
      m_transitionAnim = NameId();
      m_weightTransition = false;
    }
    if (!m_transitionAnim.isValid() && anim.isValid()) {
      m_transitionAnim = anim;
      // Marks the slot as a mere reaction, which startTransition may discard.
      m_weightTransition = true;
      play(anim);
    }
  }
  // Stored even when no reaction could start, so a missed change is not made up for later.
  m_weight = weight;
}

}  // namespace ORV
