/*
 * Runs a reward through its idle, carried, attracted and collected states, using the current
 * behaviour itself as the state. Triggers and pick-up events lead from idle to pickUp(), which
 * either collects at once or starts the attraction; update() then pulls the reward along until a
 * trigger from the target player collects it. The target player is shared state: isAttractable()
 * may replace or clear it, so it has to be called before the target is used. Collecting gives hit
 * points or sends the reward's own spawn event, then switches to the collected behaviour.
 */
#include "game/ai/rewards/Tav_RewardAIComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIBehavior.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/TriggerComponent.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_HunterBirdEvents.h"
#include "game/events/Tav_RewardNotificationEvents.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

// Unset behaviours are null and deleting null does nothing. This ownership is why the header
// forbids copying: two templates would free the same objects.
Tav_RewardAIComponent_Template::~Tav_RewardAIComponent_Template() {
  delete m_idleBehavior;
  delete m_carriedBehavior;
  delete m_collectedBehavior;
  delete m_attractBehavior;
  delete m_spawnEvent;
}

// The calls follow the stream order listed in the header; a moved or added call shifts the fields
// after it.
void Tav_RewardAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIComponent_Template::serializeFields(s, flags);
  serializePolymorphicBehaviorTemplate(s, "idleBehavior", m_idleBehavior, aiBehaviorTemplateFactory(), flags);
  serializePolymorphicBehaviorTemplate(s, "carriedBehavior", m_carriedBehavior, aiBehaviorTemplateFactory(),
                                       flags);
  serializePolymorphicBehaviorTemplate(s, "collectedBehavior", m_collectedBehavior,
                                       aiBehaviorTemplateFactory(), flags);
  serializePolymorphicBehaviorTemplate(s, "attractBehavior", m_attractBehavior, aiBehaviorTemplateFactory(),
                                       flags);
  serializeSpawnRewardEventPtr(s, "spawnEvent", m_spawnEvent, actorServices().eventFactory, flags);
  s.serializeU32("hitPoints", m_hitPoints);
  s.serializeU32("maxHitPointsBonus", m_maxHitPointsBonus);
  s.serializeF32("attractBase", m_attractBase);
  s.serializeF32("attractRadius", m_attractRadius);
}

ActorComponent* Tav_RewardAIComponent_Template::createComponent() const {
  return new Tav_RewardAIComponent();
}

ClassId Tav_RewardAIComponent_Template::getComponentClassId() const {
  return Tav_RewardAIComponent::kClassId;
}

// Only the cloned event is freed here; the physics and trigger pointers are merely looked up on
// the actor.
Tav_RewardAIComponent::~Tav_RewardAIComponent() { delete m_spawnEvent; }

const Tav_RewardAIComponent_Template* Tav_RewardAIComponent::rewardTemplate() const {
  return dynamic_cast<const Tav_RewardAIComponent_Template*>(m_template);
}

void Tav_RewardAIComponent::onOwnerLoaded(LoadMode mode) {
  const Tav_RewardAIComponent_Template* t = rewardTemplate();
  // The behaviours are added before the base class handles the load, so it already finds them in
  // the list. The empty test prevents a second set on a repeated load.
  if (t != nullptr && m_behaviors.empty()) {
    m_idleBehavior = addBehaviorFromTemplate(t->m_idleBehavior);
    m_carriedBehavior = addBehaviorFromTemplate(t->m_carriedBehavior);
    m_collectedBehavior = addBehaviorFromTemplate(t->m_collectedBehavior);
    m_attractBehavior = addBehaviorFromTemplate(t->m_attractBehavior);
  }
  AIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_physics = dynamic_cast<PhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  m_trigger = dynamic_cast<TriggerComponent*>(m_actor->findTriggerComponent());
  for (ActorComponent* component : m_actor->getComponents()) {
    if (auto* detector = dynamic_cast<PlayerDetectorComponent*>(component)) {
      m_playerDetector = detector;
      break;
    }
  }
  // A private copy, because collect() writes placement and receiver into it and the template must
  // stay unchanged.
  if (t != nullptr && m_spawnEvent == nullptr) m_spawnEvent = cloneSpawnRewardEvent(t->m_spawnEvent);
  // Without a carried behaviour the bird events are not listened to, so binding leaves the reward
  // in its present state.
  if (m_carriedBehavior != nullptr) {
    m_actor->registerEventListener(Tav_EventHunterBirdBind::kClassId, this);
    m_actor->registerEventListener(Tav_EventHunterBirdUnbind::kClassId, this);
  }
  m_actor->registerEventListener(EventQueryBlocksHits::kClassId, this);
  m_actor->registerEventListener(EventTrigger::kClassId, this);
  m_actor->registerEventListener(Tav_EventRewardPickedUp::kClassId, this);
  switchBehavior(m_idleBehavior, 0);
}

void Tav_RewardAIComponent::setPhysicsDisabled(bool disabled) {
  if (m_physics != nullptr) m_physics->setDisabled(disabled);
}

void Tav_RewardAIComponent::onEvent(Event* event) {
  AIComponent::onEvent(event);
  if (dynamic_cast<Tav_EventHunterBirdBind*>(event) != nullptr) {
    // Physics stays off while the bird holds the reward; the unbind below turns it on again and
    // returns to idle.
    setPhysicsDisabled(true);
    switchBehavior(m_carriedBehavior, 0);
  } else if (dynamic_cast<Tav_EventHunterBirdUnbind*>(event) != nullptr) {
    setPhysicsDisabled(false);
    switchBehavior(m_idleBehavior, 0);
  } else if (auto* blocks = dynamic_cast<EventQueryBlocksHits*>(event)) {
    // Blocks hits in every state but carried. The null test matters when there is no carried
    // behaviour: a null current behaviour would otherwise compare equal and pass for carried.
    blocks->m_blocks = m_currentBehavior != m_carriedBehavior || m_carriedBehavior == nullptr ? 1u : 0u;
  } else if (auto* trigger = dynamic_cast<EventTrigger*>(event)) {
    const ObjectHandle activator = trigger->getActivator();
    // An idle reward accepts any activator that pickUp() can match to a player, an attracted one
    // only the player it is flying to. In the collected state the trigger does nothing, which
    // prevents a second collection.
    if (m_currentBehavior == m_idleBehavior) {
      pickUp(activator);
    } else if (m_currentBehavior == m_attractBehavior && m_target != nullptr &&
               m_target->m_actor.value() == activator.value()) {
      collect(activator);
    }
  } else if (auto* picked = dynamic_cast<Tav_EventRewardPickedUp*>(event)) {
    if (m_currentBehavior == m_idleBehavior) pickUp(picked->getActivator());
  }
}

// Chooses between collecting now and flying to a player first. Nothing happens, and the reward
// stays idle, unless the picker belongs to a player and its actor still resolves.
void Tav_RewardAIComponent::pickUp(ObjectHandle picker) {
  Tav_GameManager* game = Tav_GameManager::instance();
  Tav_Player* player = game != nullptr ? game->getPlayerForActor(picker) : nullptr;
  const Actor* pickerActor = picker.isValid() ? resolveActorHandle(picker) : nullptr;
  const Tav_RewardAIComponent_Template* t = rewardTemplate();
  if (player == nullptr || pickerActor == nullptr || t == nullptr || m_actor == nullptr) return;
  m_target = player;
  // Without hit points to give or a behaviour to fly with there is no attraction, so the reward is
  // collected on the spot.
  if (t->m_hitPoints == 0 || m_attractBehavior == nullptr) {
    collect(picker);
    return;
  }
  if (player->canGainHitPoint()) {
    const Vector3 a = pickerActor->getPos();
    const Vector3 b = m_actor->getPos();
    // Measured in the x-y plane only. With radius 3, an offset of (1, 2) is about 2.24 away and is
    // collected at once, while (3, 4) is 5 away and starts the attraction.
    const float distance = std::hypot(a.x - b.x, a.y - b.y);
    if (distance <= t->m_attractRadius)
      collect(picker);
    else
      attract();
  } else if (isAttractable()) {
    // The picker is full, but isAttractable() may have found another player who can use the hit
    // points, and the reward then flies to him.
    attract();
  } else {
    // Nobody can use the hit points, so collect() runs with a full player and can send the spawn
    // event instead.
    collect(picker);
  }
}

// Physics is switched off because update() now sets the position directly.
void Tav_RewardAIComponent::attract() {
  setPhysicsDisabled(true);
  switchBehavior(m_attractBehavior, 0);
}

// Besides answering, this updates m_target. The present target is kept while he can gain a hit
// point; otherwise the game manager's getPlayer() takes his place if he can gain one, has an actor
// and is not dead. On true m_target is set, on false it is null.
bool Tav_RewardAIComponent::isAttractable() {
  if (m_target != nullptr && m_target->canGainHitPoint()) return true;
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game != nullptr && game->getPlayer().canGainHitPoint()) {
    if (Actor* actor =
            game->getPlayer().m_actor.isValid() ? resolveActorHandle(game->getPlayer().m_actor) : nullptr) {
      EventQueryIsDead query;
      actor->onEvent(&query);
      if (query.m_dead == 0) {
        m_target = &game->getPlayer();
        return true;
      }
    }
  }
  m_target = nullptr;
  return false;
}

// Announces the pick-up, pays the player and ends in the collected behaviour. The notice and the
// switch happen even if the picker matches no player; only the payment is skipped.
void Tav_RewardAIComponent::collect(ObjectHandle picker) {
  EventPickRewardNotification notice;
  notice.setSender(ObjectHandle(0u));
  notice.m_picker = picker;
  if (EventManager* events = EventManager::instance()) events->broadcast(&notice);
  Tav_GameManager* game = Tav_GameManager::instance();
  Tav_Player* player = game != nullptr ? game->getPlayerForActor(picker) : nullptr;
  const Tav_RewardAIComponent_Template* t = rewardTemplate();
  if (player != nullptr && t != nullptr) {
    if (t->m_hitPoints != 0) {
      if (!player->canGainHitPoint() && m_spawnEvent != nullptr && m_actor != nullptr) {
        // a full player gets what the reward's own event spawns instead
        m_spawnEvent->resetPlacement();
        placeRewardEvent(*m_spawnEvent, *m_actor, 0.0f, 0.0f, 0.0f);
        m_spawnEvent->m_receiver = picker;
        sendRewardToGameManager(*m_spawnEvent);
      } else {
        // Also reached by a full player when the reward has no spawn event.
        player->changeHitPoints(static_cast<std::int32_t>(t->m_hitPoints), false, false);
      }
    }
    // Raised after the hit points, so the fullness test above still sees the old maximum. A full
    // player taking a reward with both values and a spawn event gets the spawned reward and the
    // higher maximum.
    if (t->m_maxHitPointsBonus != 0)
      player->changeMaxHitPoints(static_cast<std::int32_t>(t->m_maxHitPointsBonus));
  }
  switchBehavior(m_collectedBehavior, 0);
}

void Tav_RewardAIComponent::update(float dt) {
  AIComponent::update(dt);
  // The null test keeps a reward without an attract behaviour from counting as attracted when its
  // current behaviour is null too.
  if (m_currentBehavior == nullptr || m_currentBehavior != m_attractBehavior || m_actor == nullptr) return;
  // Checked on each update because the player may fill up on the way. With nobody left to fly to,
  // the reward gets its physics back and can be picked up again from idle.
  if (!isAttractable()) {
    setPhysicsDisabled(false);
    switchBehavior(m_idleBehavior, 0);
    return;
  }
  // m_target cannot be null here, since isAttractable() has just returned true.
  const Actor* target = resolveActorHandle(m_target->m_actor);
  const Tav_RewardAIComponent_Template* t = rewardTemplate();
  if (target == nullptr || t == nullptr) return;
  const Vector3 to = target->getPos();
  const Vector3 from = m_actor->getPos();
  const float radius = t->m_attractRadius;
  const float distance = std::hypot(to.x - from.x, to.y - from.y);
  // Share of the remaining offset covered in this update, growing as the reward gets nearer. With
  // radius 3 and distance 2.7 it is 2 * (1 - 0.9) = 0.2, plus attractBase; at the radius or beyond
  // only attractBase remains. A zero radius takes 1 to avoid dividing by zero.
  float factor = radius == 0.0f ? 1.0f : 2.0f * (1.0f - std::min(distance, radius) / radius);
  factor += t->m_attractBase;
  m_actor->setPos(Vector3(from.x + (to.x - from.x) * factor, from.y + (to.y - from.y) * factor,
                          from.z + (to.z - from.z) * factor));
}

}  // namespace ORV
