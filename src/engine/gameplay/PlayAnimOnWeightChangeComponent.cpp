/*
 * Switches an actor between an on and an off state and plays the matching animations. Weight
 * events only add to m_pendingWeight; update moves that sum into m_totalWeight, tests the
 * threshold and publishes the total to the animation and sound inputs. Triggers and the configured
 * event call switchOn straight from onEvent. switchOn arms a follow-up flag that update clears
 * once the animation has finished. After EventDead neither events nor updates have any effect.
 */
#include "engine/gameplay/PlayAnimOnWeightChangeComponent.h"

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/sound/SoundComponent.h"

namespace ORV {

namespace {

/// The input named kWeightInput of inputs gets value.
void publish(AnimInputVector& inputs, float value) {
  // A negative index means that the component has no such input; the value is then dropped.
  const std::int32_t index = findAnimInput(inputs, NameId(PlayAnimOnWeightChangeComponent::kWeightInput));
  if (index >= 0) inputs[std::size_t(index)].setFloat(value);
}

}  // namespace

// ============================================================================
// [SECTION] Template
// ============================================================================

PlayAnimOnWeightChangeComponent_Template::PlayAnimOnWeightChangeComponent_Template() = default;
PlayAnimOnWeightChangeComponent_Template::~PlayAnimOnWeightChangeComponent_Template() = default;

void PlayAnimOnWeightChangeComponent_Template::serializeFields(CSerializerObject& serializer,
                                                               std::uint32_t flags) {
  const ClassFactoryMap* events = actorServices().eventFactory;
  serializer.serializeNameId("onAnim", m_onAnim);
  serializer.serializeNameId("afterOnAnim", m_afterOnAnim);
  serializer.serializeNameId("offAnim", m_offAnim);
  serializer.serializeNameId("afterOffAnim", m_afterOffAnim);
  serializer.serializeI32("useTrigger", m_useTrigger);
  serializer.serializeI32("useWeight", m_useWeight);
  serializePolymorphicObject(serializer, "switchOnEvent", m_switchOnEvent, events, flags);
  serializer.serializeI32("waitForOnAnim", m_waitForOnAnim);
  serializer.serializeF32("weightThreshold", m_weightThreshold);
  serializePolymorphicObject(serializer, "eventOnSwitchOn", m_eventOnSwitchOn, events, flags);
  serializePolymorphicObject(serializer, "eventOnSwitchOff", m_eventOnSwitchOff, events, flags);
}

ActorComponent* PlayAnimOnWeightChangeComponent_Template::createComponent() const {
  return new PlayAnimOnWeightChangeComponent();
}

ClassId PlayAnimOnWeightChangeComponent_Template::getComponentClassId() const {
  return PlayAnimOnWeightChangeComponent::kClassId;
}

// ============================================================================
// [SECTION] Component
// ============================================================================

PlayAnimOnWeightChangeComponent::PlayAnimOnWeightChangeComponent() = default;
PlayAnimOnWeightChangeComponent::~PlayAnimOnWeightChangeComponent() = default;

const PlayAnimOnWeightChangeComponent_Template* PlayAnimOnWeightChangeComponent::data() const {
  return dynamic_cast<const PlayAnimOnWeightChangeComponent_Template*>(m_template);
}

void PlayAnimOnWeightChangeComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const PlayAnimOnWeightChangeComponent_Template* t = data();
  if (m_actor == nullptr || t == nullptr) return;
  // Death is listened to in every configuration, while the trigger, weight and switch events are
  // registered only when the template asks for them.
  m_actor->registerEventListener(EventDead::kClassId, this);
  if (t->m_useTrigger != 0) m_actor->registerEventListener(EventTrigger::kClassId, this);
  if (t->m_switchOnEvent != nullptr) m_actor->registerEventListener(t->m_switchOnEvent->getClassId(), this);
  if (t->m_useWeight != 0) {
    m_actor->registerEventListener(EventStickOnPolyline::kClassId, this);
    m_actor->registerEventListener(EventHanging::kClassId, this);
  }
  // switchOn writes a sender into the event it sends, so the component works on its own clones and
  // leaves the const template untouched. On a reload, reset frees the previous clones.
  m_onEventCopy.reset(t->m_eventOnSwitchOn ? cloneEventBySerialization(*t->m_eventOnSwitchOn) : nullptr);
  m_offEventCopy.reset(t->m_eventOnSwitchOff ? cloneEventBySerialization(*t->m_eventOnSwitchOff) : nullptr);
  m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  m_sound = dynamic_cast<SoundComponent*>(m_actor->getSoundComponent());
  m_link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
}

void PlayAnimOnWeightChangeComponent::onDeactivated() {
  // The sum starts again from zero after a deactivation, and a follow-up animation still waiting
  // is dropped. m_dead is kept.
  m_totalWeight = 0.0f;
  m_pendingWeight = 0.0f;
  m_afterOnPending = 0;
  m_afterOffPending = 0;
}

void PlayAnimOnWeightChangeComponent::onEvent(Event* event) {
  const PlayAnimOnWeightChangeComponent_Template* t = data();
  if (m_dead != 0 || event == nullptr || t == nullptr) return;
  // There is no return here, so the same event also goes through the tests below: a configured
  // EventStickOnPolyline switches on and adds its weight too.
  if (t->m_switchOnEvent != nullptr && event->isKindOf(t->m_switchOnEvent->getClassId())) switchOn(true);
  if (event->isKindOf(EventDead::kClassId)) {
    m_dead = 1;
    return;
  }
  if (event->isKindOf(EventTrigger::kClassId)) {
    if (t->m_useTrigger != 0) switchOn(static_cast<EventTrigger*>(event)->isActivated());
    return;
  }
  if (event->isKindOf(EventStickOnPolyline::kClassId)) {
    const auto* stick = static_cast<EventStickOnPolyline*>(event);
    // Arrivals add and departures subtract. An actor of weight 2 that lands and leaves between two
    // updates sums to 0, and update then sees no change.
    m_pendingWeight += stick->m_stuck != 0 ? stick->m_weight : -stick->m_weight;
  } else if (event->isKindOf(EventHanging::kClassId)) {
    const auto* hang = static_cast<EventHanging*>(event);
    m_pendingWeight += hang->m_hanging != 0 ? hang->m_weight : -hang->m_weight;
  }
}

void PlayAnimOnWeightChangeComponent::play(NameId anim) {
  // An invalid name leaves the current animation running.
  if (anim.isValid() && m_animLight != nullptr) m_animLight->setAnim(anim, -1);
}

bool PlayAnimOnWeightChangeComponent::animationFinished() const {
  // Without a light animation the answer is false, so a waiting follow-up would not start.
  return m_animLight != nullptr && isAnimationFinished(m_animLight, m_animated);
}

void PlayAnimOnWeightChangeComponent::switchOn(bool on) {
  const PlayAnimOnWeightChangeComponent_Template* t = data();
  // The template is used without a test because onEvent and update check it before they call. When
  // the chosen name is invalid, the whole switch is skipped, including the event to the children
  // and the follow-up flags.
  const NameId anim = on ? t->m_onAnim : t->m_offAnim;
  // without a light animation there is nothing to switch
  if (!anim.isValid() || m_animLight == nullptr) return;
  play(anim);
  Event* copy = on ? m_onEventCopy.get() : m_offEventCopy.get();
  if (on) {
    // The flag is raised only if there is a follow-up to play; otherwise update has nothing to
    // wait for, even with waitForOnAnim set.
    m_afterOnPending = t->m_afterOnAnim.isValid() ? 1 : 0;
  } else {
    m_afterOffPending = t->m_afterOffAnim.isValid() ? 1 : 0;
  }
  if (copy != nullptr && m_link != nullptr) {
    // The sender is set at each send, so the children receive this actor's current handle.
    copy->setSender(m_actor->getHandle());
    sendEventToLinkedChildren(DelayedLinkEventQueue::instance(), *m_link, copy, true);
  }
  // The new direction cancels the other one's follow-up: switching off while the on animation
  // still plays must not start afterOnAnim later.
  if (on) {
    m_afterOffPending = 0;
  } else {
    m_afterOnPending = 0;
  }
}

void PlayAnimOnWeightChangeComponent::update(float /*dt*/) {
  const PlayAnimOnWeightChangeComponent_Template* t = data();
  if (m_dead != 0 || t == nullptr) return;
  if (m_afterOnPending != 0) {
    // While waitForOnAnim holds the update back, onEvent keeps adding to m_pendingWeight, so no
    // change is lost. The published inputs also keep their last value during that time.
    if (animationFinished()) {
      m_afterOnPending = 0;
      play(t->m_afterOnAnim);
    } else if (t->m_waitForOnAnim != 0) {
      // the weight waits until the on animation has played (and its follow-up has started)
      return;
    }
  } else if (m_afterOffPending != 0 && animationFinished()) {
    m_afterOffPending = 0;
    play(t->m_afterOffAnim);
  }
  if (t->m_useWeight == 0) return;
  if (m_pendingWeight != 0.0f) {
    m_totalWeight += m_pendingWeight;
    // The total is tested after the change, and the sign of the change picks the direction. With
    // the default threshold 0, a weight of 4 arriving gives a total of 4 and switches on; its
    // departure gives 0, which still passes the test, and switches off.
    if (m_totalWeight >= t->m_weightThreshold) switchOn(m_pendingWeight > 0.0f);
    // Cleared whether or not a switch happened, so each change is counted once.
    m_pendingWeight = 0.0f;
  }
  // Published even in updates without a change, and after the addition above, so both components
  // get the current total.
  if (m_animated != nullptr) publish(m_animated->getInputs(), m_totalWeight);
  if (m_sound != nullptr) publish(m_sound->getInputs(), m_totalWeight);
}

}  // namespace ORV
