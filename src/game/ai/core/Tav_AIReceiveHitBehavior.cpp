/*
 * Reads an enemy's table of hit reactions and runs the one that fits each punch. The template
 * holds the shared settings; finishSetup turns its action templates into live actions whose
 * indices match the table, and chooseReceiveHitAction later walks both together. A punch is first
 * screened by canReceiveHit, then charged as damage, answered with an action and possibly relayed
 * to touching actors by propagateRehit. While m_propagating is set, update repeats the relay, and
 * a hit-success event from another actor clears it. The hit count is -1 outside activation, which
 * canReceiveHit and the counting rely on.
 */
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIReceiveHitAction.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/PhysContact.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/PolylineEdgeHelpers.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/ai/core/Tav_AIReceiveHitAction.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/ai/core/Tav_AvoidanceComponent.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_HitQueryEvents.h"

namespace ORV {

namespace {

constexpr NameId kReactionShape{0x7da61ffbu};
// Works beside the template's deathMarker, so this marker can end the behaviour of a dead enemy
// even when the template names none.
constexpr NameId kDeathMarker{0x47a4bb62u};
constexpr NameId kInputHitCount{0x84ad1e4bu};
constexpr NameId kInputAirborne{0x482295b7u};
constexpr NameId kInputRecentHit{0xb1eec949u};
constexpr std::uint32_t kRelayMask = 0x1Eu;
/// Relayed hits that land on an actor of this faction do not slow the enemy.
constexpr std::int32_t kUnslowedFaction = 8;
// Results of classifyDirectionSector that select the wall or ceiling action. Other sectors leave
// the choice to the reaction table.
constexpr std::int32_t kWallSector = 2;
constexpr std::int32_t kCeilingSector = 3;

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

bool Tav_AIReceiveHitBehavior_Template::Reaction::matches(std::int32_t hitType, std::uint32_t hitLevel,
                                                          bool dead, bool airborne) const {
  // An empty list takes hits of any type, so an entry without hitTypes is filtered by level and
  // state alone.
  if (!hitTypes.empty() &&
      std::find(hitTypes.begin(), hitTypes.end(), static_cast<std::uint32_t>(hitType)) == hitTypes.end())
    return false;
  // 0xFFFFFFFF stands for all levels; otherwise the level must be equal, so an entry for level 1
  // does not take a level 2 hit.
  if (level != 0xFFFFFFFFu && level != hitLevel) return false;
  if (dead ? whenDead == 0 : whenAlive == 0) return false;
  const std::uint32_t air = airborne ? 1u : 0u;
  // An airborne enemy needs inAir to be exactly 1. On the ground the entry fits when inAir is 0 or
  // onGround is nonzero, so the defaults of 1 and 1 fit both states.
  return static_cast<std::uint32_t>(inAir) == air || (!airborne && onGround != 0);
}

Tav_AIReceiveHitBehavior_Template::Tav_AIReceiveHitBehavior_Template() = default;

// The three raw pointers are owned here. The actions of the table entries are freed by their own
// unique_ptr.
Tav_AIReceiveHitBehavior_Template::~Tav_AIReceiveHitBehavior_Template() {
  delete m_rehitShape;
  delete m_ceilingAction;
  delete m_wallAction;
}

void Tav_AIReceiveHitBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

// The order of these calls is the order of the stream, so moving or inserting one changes the
// format that existing data is read with.
void Tav_AIReceiveHitBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  serializeContainer(
      s, "reactions", m_reactions,
      [flags](CSerializerObject& c, Reaction& r) {
        serializePlainList(c, "hitTypes", r.hitTypes);
        c.serializeU32("level", r.level);
        c.serializeI32("whenAlive", r.whenAlive);
        c.serializeI32("whenDead", r.whenDead);
        c.serializeI32("inAir", r.inAir);
        c.serializeI32("onGround", r.onGround);
        c.serializeI32("interruptible", r.interruptible);
        // The serializer works on a raw pointer that it may replace, so ownership is released
        // first and taken back by the reset below. Keeping the unique_ptr in charge meanwhile
        // could free the same object twice.
        AIAction_Template* action = r.action.release();
        serializeActionTemplateOfKind(c, "action", action, AIReceiveHitAction_Template::kClassId,
                                      "receive-hit action", flags);
        r.action.reset(action);
      },
      8);
  if (s.isReading()) {
    // an entry that cannot react is no entry: the table reads on without it
    const auto before = m_reactions.size();
    // Runs before any behaviour builds its actions from the table, so the indices in m_reactions
    // and m_reactionActions agree later.
    std::erase_if(m_reactions, [](const Reaction& r) { return r.action == nullptr; });
    if (m_reactions.size() != before) logDroppedElement(s, "reactions", "an entry without an action");
  }
  s.serializeI32("acceptRehits", m_acceptRehits);
  s.serializeF32("recentHitTime", m_recentHitTime);
  s.serializeU32("maxHits", m_maxHits);
  serializePolymorphicObject(s, "rehitShape", m_rehitShape, nullptr, flags);
  s.serializeI32("propagateRehits", m_propagateRehits);
  s.serializeF32("relayHitSpeedFactor", m_relayHitSpeedFactor);
  s.serializeU32("minRehitLevel", m_minRehitLevel);
  s.serializeI32("clearWallWalk", m_clearWallWalk);
  s.serializeI32("rehitDamages", m_rehitDamages);
  s.serializeI32("reserved", m_reserved);
  serializeActionTemplateOfKind(s, "ceilingAction", m_ceilingAction, AIReceiveHitAction_Template::kClassId,
                                "receive-hit action", flags);
  serializeActionTemplateOfKind(s, "wallAction", m_wallAction, AIReceiveHitAction_Template::kClassId,
                                "receive-hit action", flags);
  s.serializeNameId("deathMarker", m_deathMarker);
}

AIBehavior* Tav_AIReceiveHitBehavior_Template::createBehavior() const {
  return new Tav_AIReceiveHitBehavior();
}

// ============================================================================
// [SECTION] behaviour
// ============================================================================

Tav_AIReceiveHitBehavior::~Tav_AIReceiveHitBehavior() { delete m_rehitShape; }

// Falls back to a default-constructed template when m_template is null or of another type, so
// callers can use the result without a null check. The default has no reactions and no wall or
// ceiling action.
const Tav_AIReceiveHitBehavior_Template& Tav_AIReceiveHitBehavior::tpl() const {
  static const Tav_AIReceiveHitBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AIReceiveHitBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AIReceiveHitBehavior::finishSetup() {
  const Tav_AIReceiveHitBehavior_Template& t = tpl();
  m_reactionActions.clear();
  for (const auto& reaction : t.m_reactions) {
    AIAction* action = createActionFromTemplate(reaction.action.get());
    // An action of the wrong class leaves a null slot instead of being left out. Skipping it would
    // shift the later actions against the template's entries, and both loops over the table pair
    // them by index.
    m_reactionActions.push_back(dynamic_cast<AIReceiveHitAction*>(action) != nullptr ? action : nullptr);
  }
  m_ceilingAction = createActionFromTemplate(t.m_ceilingAction);
  m_wallAction = createActionFromTemplate(t.m_wallAction);
  m_propagating = 0;
  // The actions above are built even without an actor; everything below needs one.
  if (m_actor == nullptr) return;
  m_phantom = dynamic_cast<PhantomComponent*>(m_actor->findPhantomComponent());
  m_physComponent = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  m_avoidance = nullptr;
  for (ActorComponent* component : m_actor->getComponents()) {
    if (auto* avoidance = dynamic_cast<Tav_AvoidanceComponent*>(component)) {
      m_avoidance = avoidance;
      break;
    }
  }
  m_actor->registerEventListener(EventHitSuccessful::kClassId, m_aiComponent);
  m_actor->registerEventListener(Tav_EventQueryIsReceivingHit::kClassId, m_aiComponent);
  if (t.m_rehitShape != nullptr) {
    // The behaviour keeps its own copy because it is scaled to the actor and flipped at run time,
    // while the template's shape is shared. An existing copy of the same class is reused when
    // setup runs again.
    if (m_rehitShape == nullptr || m_rehitShape->getClassId() != t.m_rehitShape->getClassId()) {
      delete m_rehitShape;
      m_rehitShape = static_cast<PhysShape*>(t.m_rehitShape->createNew());
    }
    // A reused polygon may still carry the flip set by update or propagateRehit, so it is cleared
    // before the template's shape is copied in.
    if (auto* polygon = dynamic_cast<PhysShapePolygon*>(m_rehitShape)) polygon->setFlipped(false);
    copyShapeScaled(*t.m_rehitShape, *m_rehitShape, m_actor->getScale());
  }
}

void Tav_AIReceiveHitBehavior::activate() {
  // Counting starts at 1, and chooseReceiveHitAction adds one for each further punch while the
  // behaviour is active.
  m_hitCount = 1;
  if (m_avoidance != nullptr) m_avoidance->setRecordActive(true);
  if (m_phantom != nullptr) m_phantom->selectShape(kReactionShape);
  if (tpl().m_clearWallWalk != 0 && m_physComponent != nullptr) {
    m_physComponent->m_wallRun = 0;
    m_physComponent->m_wallRunLeaveOnConvexDown = 1;
    m_physComponent->m_wallRunGravity = 1;
  }
  // Makes the next update keep m_airborne as it is, so the state found when the reaction was
  // chosen lasts through the first update.
  m_skipAirUpdate = 1;
}

void Tav_AIReceiveHitBehavior::deactivate() {
  AIBehavior::deactivate();
  // -1 means not active: canReceiveHit then skips the maxHits limit and chooseReceiveHitAction
  // does not count.
  m_hitCount = -1;
  if (m_avoidance != nullptr) m_avoidance->setRecordActive(false);
}

void Tav_AIReceiveHitBehavior::update(float dt) {
  AIBehavior::update(dt);
  // Clamped to exactly zero, since writeAnimInputs compares the timer with 0.0f to tell whether
  // the window is over.
  m_recentHitTimer = std::max(m_recentHitTimer - dt, 0.0f);
  if (m_skipAirUpdate != 0) {
    m_skipAirUpdate = 0;
  } else {
    // Airborne means not stuck to a polyline. An enemy without that physics component counts as
    // grounded.
    m_airborne = m_physComponent != nullptr && !m_physComponent->isStuck() ? 1u : 0u;
  }
  if (auto* polygon = dynamic_cast<PhysShapePolygon*>(m_rehitShape))
    polygon->setFlipped(m_actor != nullptr && m_actor->isFlipped());
  if (m_propagating != 0) propagateRehit();
}

void Tav_AIReceiveHitBehavior::onActionDone() {
  if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
}

void Tav_AIReceiveHitBehavior::onEvent(Event* event) {
  AIBehavior::onEvent(event);
  if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    const NameId deathMarker = tpl().m_deathMarker;
    const NameId name = marker->m_name;
    // The marker matters only when health is below 1; an enemy that survived plays its reaction on
    // to the end.
    if (((deathMarker.isValid() && name == deathMarker) || name == kDeathMarker) &&
        m_aiComponent != nullptr && m_aiComponent->m_health < 1)
      m_aiComponent->onCurrentBehaviorEnded();
  } else if (auto* success = dynamic_cast<EventHitSuccessful*>(event)) {
    // The event reports that a hit landed on its sender, so one sent by this actor itself is
    // ignored and leaves the relay running.
    if (m_actor == nullptr || success->getSender() == m_actor->getHandle()) return;
    if (const Actor* target = resolveActorHandle(success->getSender())) {
      // Hitting another actor brakes the enemy: with the default factor of 0.2 a speed of (10, 0)
      // becomes (2, 0). The exempt faction skips the braking, yet the relay below still stops.
      if (m_physComponent != nullptr && lookupActorFaction(*target) != kUnslowedFaction)
        m_physComponent->setSpeed(m_physComponent->getSpeed() * tpl().m_relayHitSpeedFactor);
    }
    m_propagating = 0;
  } else if (auto* query = dynamic_cast<Tav_EventQueryIsReceivingHit*>(event)) {
    query->m_receiving = 1;
  }
}

// The checks run from cheap refusals to the faction query. A RehitStim is decided before that
// query, so a relayed hit is not filtered by faction, but it cannot interrupt this behaviour while
// it is the current one.
bool Tav_AIReceiveHitBehavior::canReceiveHit(const HitStim& stim) const {
  const Tav_AIReceiveHitBehavior_Template& t = tpl();
  if (dynamic_cast<const PunchStim*>(&stim) == nullptr) return false;
  // The -1 test must come first, because -1 cast to unsigned would exceed any limit and refuse the
  // first punch. With maxHits at 5, a count of 4 still passes and 5 is refused.
  if (m_hitCount != -1 && static_cast<std::uint32_t>(m_hitCount) >= t.m_maxHits) return false;
  if (m_actor == nullptr || stim.getSender() == m_actor->getHandle()) return false;
  const bool current = m_aiComponent != nullptr && m_aiComponent->getCurrentBehavior() == this;
  if (dynamic_cast<const RehitStim*>(&stim) != nullptr) return t.m_acceptRehits != 0 && !current;
  const std::int32_t faction =
      m_aiComponent != nullptr ? static_cast<std::int32_t>(m_aiComponent->m_faction) : 0;
  std::uint32_t hurts = 0;
  if (!queryStimFactionHitBits(stim, faction, &hurts)) return false;
  if (!current) return true;
  // Only table entries can forbid interruption. The wall and ceiling actions have no entry here,
  // so a new punch may interrupt them.
  for (std::size_t i = 0; i < m_reactionActions.size() && i < t.m_reactions.size(); ++i) {
    if (m_reactionActions[i] != nullptr && m_reactionActions[i] == m_currentAction &&
        t.m_reactions[i].interruptible == 0)
      return false;
  }
  return true;
}

// Works in a fixed order: count the hit, charge the damage, pick the action from the resulting
// state, play feedback, start the action, then decide on the relay. A stim that is no punch just
// ends the behaviour.
void Tav_AIReceiveHitBehavior::chooseReceiveHitAction(const HitStim& stim) {
  const Tav_AIReceiveHitBehavior_Template& t = tpl();
  const auto* punch = dynamic_cast<const PunchStim*>(&stim);
  if (punch == nullptr || m_aiComponent == nullptr || m_actor == nullptr) {
    if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
    return;
  }
  if (m_hitCount != -1) ++m_hitCount;
  m_punchId = punch->m_punchId;
  // Taken before receiveHitStim, so the feedback test below compares against the sender of the hit
  // before this one.
  const ObjectHandle previousSender = m_aiComponent->m_lastHitSender;

  // damage
  const std::int32_t faction = static_cast<std::int32_t>(m_aiComponent->m_faction);
  const bool rehit = dynamic_cast<const RehitStim*>(punch) != nullptr;
  std::uint32_t useTable = 0;
  // The faction bit forces 1 for any punch. Otherwise only a relayed hit gets 1, and only while
  // rehitDamages is set; the rest pass 0.
  if (testStimFactionBit2(*punch, faction)) {
    useTable = 1;
  } else if (t.m_rehitDamages != 0) {
    useTable = rehit ? 1u : 0u;
  }
  m_aiComponent->receiveHitStim(*punch, useTable, 0);
  // Read after the damage is charged, so a punch that brings health to 0 already selects among the
  // whenDead entries.
  const bool dead = m_aiComponent->m_health < 1;

  // the reaction
  AIAction* chosen = nullptr;
  m_airborne = 0;
  if (m_physComponent != nullptr) {
    m_airborne = m_physComponent->isStuck() ? 0u : 1u;
    if (const PolyLineEdge* edge = m_physComponent->getCurrentEdge()) {
      const std::int32_t sector = classifyDirectionSector(*edge);
      // A wall or ceiling action is taken without looking at hit type, level or death. If the
      // matching action is null, chosen stays null and the table decides.
      if (sector == kWallSector) chosen = m_wallAction;
      if (sector == kCeilingSector) chosen = m_ceilingAction;
    }
  }
  if (chosen == nullptr) {
    // The first fitting entry wins, so specific entries must stand before general ones in the
    // template.
    for (std::size_t i = 0; i < t.m_reactions.size() && i < m_reactionActions.size(); ++i) {
      if (m_reactionActions[i] != nullptr &&
          t.m_reactions[i].matches(punch->m_hitType, punch->m_level, dead, m_airborne != 0)) {
        chosen = m_reactionActions[i];
        break;
      }
    }
  }

  // feedback, once for a sender hitting in consecutive frames
  const std::uint32_t previousFrame = m_lastHitFrame;
  // Updated even when the feedback is skipped, so a sender that hits in each frame stays quiet for
  // the whole series.
  m_lastHitFrame = engineFrame();
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController)) {
    // A last hit in frame 100 and a new one in 101 differ by 1, so the same sender gives no new
    // effect; at 102 the difference is 2 and it plays. A different sender plays at once.
    if (m_lastHitFrame - previousFrame > 1 || punch->getSender() != previousSender) {
      const ObjectHandle sender = punch->getSender();
      const ObjectHandle self = m_actor->getHandle();
      const NameId feedback = punch->getFeedbackId();
      const NameId none;
      const std::uint32_t row = fx->playFeedbackFxBetweenActors(&sender, &feedback, &self, &none);
      if (row != FXControllerComponent::kNoRow) {
        Vector3 at(punch->m_hitPosition);
        // With contacts the effect sits at their average, at the actor's depth: points (1, 2) and
        // (3, 4) give (2, 3). Without contacts the punch's own hit position is used, which also
        // avoids dividing by zero.
        if (punch->m_contacts.m_count > 0) {
          Vector2 sum;
          for (std::uint32_t i = 0; i < punch->m_contacts.m_count; ++i)
            sum += punch->m_contacts.m_contacts[i].m_point;
          const float n = static_cast<float>(punch->m_contacts.m_count);
          at = Vector3(sum.x / n, sum.y / n, m_actor->getPos().z);
        }
        fx->setFxPosition(row, at);
      }
    }
  }
  m_recentHitTimer = t.m_recentHitTime;

  if (chosen != nullptr) {
    // The punch data goes in before the switch, so the action has it when it starts.
    if (auto* reaction = dynamic_cast<Tav_AIReceiveHitAction*>(chosen)) reaction->setHitData(*punch);
    switchAction(chosen, 1);
    if (m_animLight != nullptr) m_animLight->restart();
  } else {
    // no reaction fits: the damage is taken and the component moves on at once
    m_aiComponent->onCurrentBehaviorEnded();
  }
  // A strong enough punch relays at once and again from update. A weaker one also cancels a relay
  // left over from an earlier punch.
  if (punch->m_level >= t.m_minRehitLevel && t.m_propagateRehits != 0) {
    m_propagating = 1;
    propagateRehit();
  } else {
    m_propagating = 0;
  }
}

// Collects the contacts of the enemy's shape, groups them by actor and sends each actor one
// RehitStim. It leaves m_propagating alone, so the same actor can be hit again on the next update
// while contact lasts.
void Tav_AIReceiveHitBehavior::propagateRehit() {
  if (m_actor == nullptr || m_aiComponent == nullptr) return;
  PhysShape* shape = m_rehitShape;
  // Without a shape of its own the behaviour borrows the phantom's current one, which it does not
  // own.
  if (shape == nullptr && m_phantom != nullptr) shape = m_phantom->getCurrentShape();
  PhysWorld* world = PhysWorld::instance();
  if (shape == nullptr || world == nullptr) return;
  if (auto* polygon = dynamic_cast<PhysShapePolygon*>(shape)) polygon->setFlipped(m_actor->isFlipped());
  const Vector3 pos = m_actor->getPos();
  const Vector2 at(pos.x, pos.y);
  PhysContactList contacts;
  world->collidePhantoms(at, at, shape, kRelayMask, contacts, m_actor->getAngle(), pos.z);
  const ObjectHandle self = m_actor->getHandle();
  std::map<std::uint32_t, PhysContactList> byActor;
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    std::uint32_t target = 0;
    // A contact may name a polyline or an actor. A polyline counts for its owner, so several
    // polylines of one actor share one entry; one without an owner leaves target at 0 and is
    // dropped.
    if (const PolyLine* polyline = resolvePolylineHandle(ObjectHandle(contact.m_ownerId))) {
      if (const Actor* owner = polyline->getOwner()) target = owner->getHandle().value();
    } else if (resolveActorHandle(ObjectHandle(contact.m_ownerId)) != nullptr) {
      target = contact.m_ownerId;
    }
    if (target == 0 || target == self.value()) continue;
    PhysContactList& list = byActor[target];
    // Contacts beyond the list's capacity are dropped; the actor is still hit once.
    if (!list.isFull()) list.m_contacts[list.m_count++] = contact;
  }
  if (byActor.empty()) return;
  auto* tav = dynamic_cast<Tav_AIComponent*>(m_aiComponent);
  RehitStim stim;
  stim.setSender(self);
  stim.m_level = m_aiComponent->m_lastHitLevel;
  Vector2 direction;
  if (m_physComponent != nullptr) {
    // The relayed hit pushes the way the enemy is moving: a speed of (3, 4) has length 5 and gives
    // (0.6, 0.8). When it is nearly still, the direction of the last hit taken is used instead.
    const Vector2 speed = m_physComponent->getSpeed();
    const float length = std::sqrt(speed.x * speed.x + speed.y * speed.y);
    if (length >= 1e-5f) direction = speed / length;
  }
  if (direction.x == 0.0f && direction.y == 0.0f) direction = m_aiComponent->m_lastHitDirection;
  stim.m_direction = direction;
  stim.m_faction = static_cast<std::int32_t>(m_aiComponent->m_faction);
  stim.m_hitType = static_cast<std::int32_t>(PunchHitType::KnockBack);
  // The relay carries the id of the punch that started it, while its hit type is KnockBack
  // whatever that punch was.
  stim.m_punchId = m_punchId;
  stim.m_firstAttacker = tav != nullptr ? tav->getRewardReceiver() : ObjectHandle(0u);
  stim.m_angleRad = m_actor->getAngle();
  for (auto& [handle, list] : byActor) {
    // Resolved again for each target, so an actor that is gone by the time its turn comes is
    // skipped.
    Actor* target = resolveActorHandle(ObjectHandle(handle));
    if (target == nullptr || list.m_count == 0) continue;
    const Vector2 first = list.m_contacts[0].m_point;
    stim.m_position = first;
    stim.m_previousPosition = first;
    stim.m_hitPosition = Vector3(first.x, first.y, pos.z);
    stim.m_contacts = list;
    target->onEvent(&stim);
    stim.m_contacts.clear();
  }
}

void Tav_AIReceiveHitBehavior::writeAnimInputs() {
  AIBehavior::writeAnimInputs();
  // Outside activation the count of -1 reaches the animation as 0xFFFFFFFF.
  setAnimInputU32(m_animated, kInputHitCount, static_cast<std::uint32_t>(m_hitCount));
  setAnimInputU32(m_animated, kInputAirborne, m_airborne);
  setAnimInputU32(m_animated, kInputRecentHit, m_recentHitTimer != 0.0f ? 1u : 0u);
}

}  // namespace ORV
