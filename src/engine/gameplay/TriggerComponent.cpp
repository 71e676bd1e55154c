/*
 * Turns actors entering or leaving a detector, and incoming hit, wind, crush or trigger events,
 * into an enter or exit event sent to the receivers the template selects. Detector changes are
 * found by comparing the current list with the one kept from the previous update, while other
 * causes arrive through the event handler. Both routes end in one firing step, which fills in a
 * private copy of the event and passes it on. They share a fired flag that blocks further firing
 * of a once-only trigger until an exit or a checkpoint resets it. The owner's load step must run
 * first, since it makes the event copies and finds the detector and link.
 */
#include "engine/gameplay/TriggerComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventStim.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"

namespace ORV {

namespace {

constexpr float kTwoPi = 6.2831855f;

/// The object handle names when it is an actor, or null.
Actor* actorOf(ObjectHandle handle) { return handle.value() == 0 ? nullptr : resolveActorHandle(handle); }

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

TriggerComponent_Template::TriggerComponent_Template() = default;
TriggerComponent_Template::~TriggerComponent_Template() = default;

void TriggerComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  const ClassFactoryMap* events = actorServices().eventFactory;
  s.serializeI32("activateChildren", m_activateChildren);
  s.serializeI32("once", m_once);
  s.serializeI32("resetOnCheckpoint", m_resetOnCheckpoint);
  s.serializeI32("resetOnExit", m_resetOnExit);
  s.serializeI32("useDetector", m_useDetector);
  s.serializeI32("triggerOnHit", m_triggerOnHit);
  s.serializeI32("triggerOnWind", m_triggerOnWind);
  s.serializeI32("triggerOnCrush", m_triggerOnCrush);
  s.serializeI32("sendToSelf", m_sendToSelf);
  s.serializeI32("sendToChildren", m_sendToChildren);
  s.serializeI32("sendToParent", m_sendToParent);
  s.serializeI32("sendToActivator", m_sendToActivator);
  s.serializeI32("sendToGameManager", m_sendToGameManager);
  s.serializeI32("broadcast", m_broadcast);
  s.serializeI32("perActivator", m_perActivator);
  s.serializeI32("triggerOnEventTrigger", m_triggerOnEventTrigger);
  serializePolymorphicEvent(s, "enterEvent", m_enterEvent, events, flags);
  serializePolymorphicEvent(s, "exitEvent", m_exitEvent, events, flags);
  s.serializeI32("retriggerWhileInside", m_retriggerWhileInside);
}

ActorComponent* TriggerComponent_Template::createComponent() const { return new TriggerComponent(); }

ClassId TriggerComponent_Template::getComponentClassId() const { return TriggerComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

TriggerComponent::TriggerComponent() = default;
TriggerComponent::~TriggerComponent() = default;

const TriggerComponent_Template* TriggerComponent::getTriggerTemplate() const {
  return dynamic_cast<const TriggerComponent_Template*>(m_template);
}

void TriggerComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  if (flags & (SerializeFlags::kLiveEdit | SerializeFlags::kDataOrSnapshot))
    s.serializeI32("refireOnCheckpoint", m_refireOnCheckpoint);
  if (flags & SerializeFlags::kCheckpoint) {
    // The flag passes through a signed local so that one code path serves both reading and
    // writing; whatever is read is reduced to 0 or 1.
    std::int32_t fired = std::int32_t(m_fired);
    s.serializeI32("fired", fired);
    m_fired = fired != 0 ? 1u : 0u;
    // a word kept for the file layout; it carries nothing
    std::uint32_t unused = 0;
    s.serializeU32("unused", unused);
  }
}

void TriggerComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const TriggerComponent_Template* t = getTriggerTemplate();
  if (m_actor == nullptr || t == nullptr) return;
  // Copies are needed because firing writes the sender, activator and replay mark into the event,
  // and the template must stay unchanged.
  m_enterEventCopy.reset(t->m_enterEvent ? cloneEventBySerialization(*t->m_enterEvent) : nullptr);
  m_exitEventCopy.reset(t->m_exitEvent ? cloneEventBySerialization(*t->m_exitEvent) : nullptr);
  m_detector = static_cast<DetectorComponent*>(m_actor->findComponent(DetectorComponent::kClassId));
  m_shapeDetector = dynamic_cast<ShapeDetectorComponent*>(m_detector);
  m_playerDetector = dynamic_cast<PlayerDetectorComponent*>(m_detector);
  m_link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  // This listener is registered whatever the template says, as a trigger of any kind can be
  // disabled; those below depend on its flags.
  m_actor->registerEventListener(EventDisableCollision::kClassId, this);
  if (t->m_triggerOnEventTrigger != 0) m_actor->registerEventListener(EventTrigger::kClassId, this);
  if (t->m_triggerOnHit != 0) m_actor->registerEventListener(HitStim::kClassId, this);
  if (t->m_triggerOnWind != 0) m_actor->registerEventListener(WindStim::kClassId, this);
  if (t->m_triggerOnCrush != 0) {
    m_actor->registerEventListener(EventInteractionQuery::kClassId, this);
    m_actor->registerEventListener(EventCrushed::kClassId, this);
  }
  if (t->m_activateChildren != 0) m_actor->registerEventListener(EventOnLink::kClassId, this);
}

void TriggerComponent::trigger(ObjectHandle activator, bool isEnter, bool replay) {
  const TriggerComponent_Template* t = getTriggerTemplate();
  Event* event = isEnter ? m_enterEventCopy.get() : m_exitEventCopy.get();
  // Without an event there is still work to do when the trigger activates children, so only a
  // trigger with neither stops here.
  if (event == nullptr && (t == nullptr || t->m_activateChildren == 0)) return;
  triggerFire(activator, event, replay);
}

void TriggerComponent::triggerFire(ObjectHandle activator, Event* event, bool replay) {
  const TriggerComponent_Template* t = getTriggerTemplate();
  if (t == nullptr || m_actor == nullptr) return;
  // Kept so that a checkpoint load can fire again on behalf of the same activator.
  m_lastActivator = activator;
  // Children are activated by the first firing only, whether it is an enter or an exit. The flag
  // is set even when there is no link to send through.
  if (t->m_activateChildren != 0 && m_childrenActivated == 0) {
    m_childrenActivated = 1;
    if (m_link != nullptr) {
      EventActivate activate;
      activate.setSender(ObjectHandle(0u));
      activate.m_activate = 1;
      sendEventToLinkedChildren(DelayedLinkEventQueue::instance(), *m_link, &activate, false);
    }
  }
  // Set before the null test so that a trigger that only activates children also counts as fired.
  m_fired = 1;
  if (event == nullptr) return;
  Actor* activatorActor = actorOf(activator);
  event->setSender(m_actor->getHandle());
  event->setActivator(activator);
  // The secondary handle serves as a mark here, not as an actor: 1 for a replay after a
  // checkpoint, 0 for a live firing.
  event->setSecondaryHandle(replay ? 1u : 0u);
  // A local position needs both an actor to measure and a shape to measure against, so other
  // detectors leave the event's position untouched.
  if (activatorActor != nullptr && m_shapeDetector != nullptr) {
    if (auto* triggerEvent = dynamic_cast<EventTrigger*>(event))
      triggerEvent->setLocalPosition(m_shapeDetector->localPosition(activatorActor->getPos().xy()));
  }
  // The receivers are served in turn with the same event object, so a change made by one handler
  // is seen by those after it.
  if (t->m_sendToSelf != 0) m_actor->onEvent(event);
  if (t->m_sendToActivator != 0 && activatorActor != nullptr) activatorActor->onEvent(event);
  if (t->m_sendToChildren != 0 && m_link != nullptr)
    sendEventToLinkedChildren(DelayedLinkEventQueue::instance(), *m_link, event, true);
  if (t->m_sendToParent != 0) {
    // The bind parent is preferred; the parent in the attached list is used only when there is no
    // bind data or its handle gives no actor.
    Actor* parent = nullptr;
    if (const ActorBindData* bind = m_actor->getBindData()) parent = actorOf(bind->m_parent);
    if (parent == nullptr) parent = actorOf(m_actor->getAttachedList().getParent());
    if (parent != nullptr) parent->onEvent(event);
  }
  if (t->m_sendToGameManager != 0) {
    if (IEventListener* gameManager = getGameManagerListener()) gameManager->onEvent(event);
  }
  if (t->m_broadcast != 0) {
    if (EventManager* events = EventManager::instance()) events->broadcast(event);
  }
}

void TriggerComponent::update(float /*dt*/) {
  const TriggerComponent_Template* t = getTriggerTemplate();
  if (m_disabled != 0 || t == nullptr || t->m_useDetector == 0 || m_detector == nullptr) return;
  // This is a reference to the detector's own list, which onDetectorUpdate may empty. The copy
  // into m_activators must come afterwards so that it takes over the emptied list too.
  EngineArray<std::uint32_t>& detected = m_detector->getDetected();
  onDetectorUpdate(detected);
  m_activators = detected;
}

void TriggerComponent::exitStep(std::uint32_t handle, bool& clearDetected) {
  const TriggerComponent_Template* t = getTriggerTemplate();
  // The exit is fired before the flag is cleared because firing sets m_fired. In the other order a
  // once-only trigger with resetOnExit would stay blocked.
  trigger(ObjectHandle(handle), false, false);
  if (t != nullptr && t->m_resetOnExit != 0) {
    m_fired = 0;
    clearDetected = true;
  }
}

void TriggerComponent::onDetectorUpdate(EngineArray<std::uint32_t>& detected) {
  const TriggerComponent_Template* t = getTriggerTemplate();
  if (t == nullptr) return;
  const bool perActivator = t->m_perActivator != 0;
  // A once-only trigger that has fired skips the entering half only; exits below are still
  // handled, which is what lets resetOnExit arm it again.
  if (!(t->m_once != 0 && m_fired != 0)) {
    if (perActivator) {
      for (std::uint32_t i = 0; i < detected.size(); ++i) {
        const std::uint32_t h = detected[i];
        // With 5 remembered and 5 and 9 detected, only 9 fires; with retriggerWhileInside both
        // fire on each update.
        const bool inside = m_activators.size() != 0 && m_activators.contains(h);
        if (!inside || t->m_retriggerWhileInside != 0) trigger(ObjectHandle(h), true, false);
      }
    } else if (m_activators.size() == 0 && detected.size() != 0) {
      // Here the zone counts as a whole: it fires when it goes from empty to occupied, with the
      // first detected actor as activator. Later arrivals don't fire.
      trigger(ObjectHandle(detected[0]), true, false);
    }
  }
  bool clearDetected = false;
  if (m_activators.size() != 0) {
    if (perActivator) {
      for (std::uint32_t i = 0; i < m_activators.size(); ++i) {
        // With 5 and 9 remembered and only 9 detected, 5 gets its exit.
        if (!detected.contains(m_activators[i])) exitStep(m_activators[i], clearDetected);
      }
    } else if (detected.size() == 0) {
      // Nothing happens while somebody remains; once the zone is empty, each actor remembered from
      // the previous update gets an exit.
      for (std::uint32_t i = 0; i < m_activators.size(); ++i) exitStep(m_activators[i], clearDetected);
    }
  }
  // every actor still in the zone counts as entering on the next update
  if (clearDetected) detected.clear();
}

float TriggerComponent::normalizeCrushAngle(float angleRad) {
  float a = angleRad;
  // Brings the angle into the range from 0 up to but not including a full turn. An angle of -7
  // leaves -0.717 after fmod and becomes 5.566. Exactly minus one turn becomes a full turn here,
  // which the next test folds to 0.
  if (a < 0.0f) a = std::fmod(a, kTwoPi) + kTwoPi;
  if (a >= kTwoPi) a = std::fmod(a, kTwoPi);
  return a;
}

void TriggerComponent::onEvent(Event* event) {
  const TriggerComponent_Template* t = getTriggerTemplate();
  if (t == nullptr || m_actor == nullptr) return;
  // Link changes are handled ahead of the disabled and once tests, so children follow the link
  // even when the trigger itself can't fire.
  if (t->m_activateChildren != 0) {
    if (auto* onLink = dynamic_cast<EventOnLink*>(event)) {
      // a child that left the link is activated again
      if (Actor* child = resolveActorHandle(onLink->m_child)) {
        EventActivate activate;
        activate.setSender(ObjectHandle(0u));
        activate.m_activate = onLink->m_linked == 0 ? 1 : 0;
        child->onEvent(&activate);
      }
    }
  }
  // This has to come before the disabled test, or a disabled trigger could never take the event
  // that enables it again.
  if (auto* disable = dynamic_cast<EventDisableCollision*>(event)) {
    m_disabled = std::uint32_t(disable->m_disable);
    // Forgetting the activators sends no exits, and actors still in the zone count as entering
    // once the trigger is enabled again.
    if (m_disabled != 0) m_activators.clear();
    return;
  }
  if (m_disabled != 0 || (t->m_once != 0 && m_fired != 0)) return;
  ObjectHandle activator = event->getSender();
  if (t->m_triggerOnHit != 0) {
    if (auto* hit = dynamic_cast<HitStim*>(event)) {
      // The hitter named in the stim is preferred as activator over the sender, whereas the
      // success reply below goes to the sender.
      if (hit->m_hitter.value() != 0) activator = hit->m_hitter;
      trigger(activator, true, false);
      if (Actor* hitter = actorOf(hit->getSender())) {
        EventHitSuccessful success;
        success.setSender(m_actor->getHandle());
        hitter->onEvent(&success);
      }
      return;
    }
  }
  if (t->m_triggerOnEventTrigger != 0) {
    // An EventTrigger ends here whether or not it fired, so it isn't tested against the wind and
    // crush cases.
    if (dynamic_cast<EventTrigger*>(event) != nullptr) {
      // the trigger's own events sent to itself do not fire it again
      if (actorOf(event->getSender()) != m_actor) trigger(activator, true, false);
      return;
    }
  }
  if (t->m_triggerOnWind != 0 && dynamic_cast<WindStim*>(event) != nullptr) {
    trigger(activator, true, false);
    return;
  }
  if (t->m_triggerOnCrush == 0) return;
  // The query is only answered and fires nothing; the firing comes with EventCrushed. An angle
  // that is not accepted leaves the answer as it came.
  if (auto* query = dynamic_cast<EventInteractionQuery*>(event)) {
    const float a = normalizeCrushAngle(m_actor->getAngle());
    // The accepted angles lie on both sides of zero. After normalizing, those just below zero sit
    // near a full turn, hence two tests joined by "or".
    if (a <= kCrushAngleLow || a >= kCrushAngleHigh) query->m_answer = 1;
    return;
  }
  if (dynamic_cast<EventCrushed*>(event) != nullptr) trigger(activator, true, false);
}

void TriggerComponent::deactivateChildrenOnce() {
  const TriggerComponent_Template* t = getTriggerTemplate();
  if (t == nullptr || t->m_activateChildren == 0 || m_childrenDeactivated != 0) return;
  // Scene activation and checkpoint loading both come here, and whichever is first does the work.
  // A trigger without a link uses up its one chance as well.
  m_childrenDeactivated = 1;
  if (m_link == nullptr) return;
  EventActivate activate;
  activate.setSender(ObjectHandle(0u));
  activate.m_activate = 0;
  m_link->sendEventToChildren(&activate, false);
}

void TriggerComponent::onSceneActivated() { deactivateChildrenOnce(); }

void TriggerComponent::onCheckpointLoaded() {
  const TriggerComponent_Template* t = getTriggerTemplate();
  if (t == nullptr) return;
  // Read before the reset below clears the flag, since the decision to fire again depends on the
  // state before it.
  const bool wasFired = m_fired != 0;
  if (t->m_resetOnCheckpoint != 0) {
    m_fired = 0;
    // With the list emptied, actors already standing in the zone count as entering on the next
    // update.
    m_activators.clear();
  }
  deactivateChildrenOnce();
  // Comes after the children are deactivated so that an activation caused by the replay isn't
  // undone. It calls trigger directly, so the once test doesn't apply, and it leaves the trigger
  // marked as fired again.
  if (wasFired && m_refireOnCheckpoint != 0) trigger(m_lastActivator, true, true);
}

}  // namespace ORV
