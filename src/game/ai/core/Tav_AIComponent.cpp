/*
 * Adds the game's shared rules for ground damage, rewards and checkpoints to the engine's AI
 * component. Each update runs the engine's part and then looks at the ground; a dangerous edge
 * becomes a punch sent to the actor itself, like a hit from outside. Hits and crushes first store
 * who is to be rewarded, and applyHitDamage reads that after the engine's damage, so the receiver
 * must be set before it runs. A flag then holds the reward back until a load or a reviving
 * checkpoint clears it. The free functions read, check, copy, place and send reward events and
 * owned templates.
 */
#include "game/ai/core/Tav_AIComponent.h"

#include <cmath>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIBehavior.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/PhysContact.h"
#include "engine/events/EventFactory.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/scene/Scene.h"
#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "platform/Log.h"

namespace ORV {

namespace {

/// Collision mask of the terrain the phantom test looks at.
constexpr std::uint32_t kEnvironmentMask = 0x1Eu;
/// The faction a bouncy dangerous ground hits with.
constexpr std::int32_t kBounceFaction = 3;
constexpr NameId kFeedbackHitter{0xbce3affau};

// Falls back to "data" when the serializer is not binary or has no archive, so the log lines
// always have a name to print.
const char* sourceNameOf(const CSerializerObject& serializer) {
  if (const auto* binary = dynamic_cast<const CSerializerObjectBinary*>(&serializer)) {
    if (const MemoryArchive* archive = binary->getArchive()) return archive->getSourceName().c_str();
  }
  return "data";
}

/// The edge's left normal (-d.y, d.x).
Vector2 leftNormal(const PolyLineEdge& edge) { return Vector2(-edge.m_direction.y, edge.m_direction.x); }

}  // namespace

// ============================================================================
// [SECTION] reward helpers
// ============================================================================

void placeRewardEvent(Tav_EventSpawnReward& event, const Actor& actor, float offX, float offY, float offZ) {
  // The scene is left null when the actor's scene object is not a Scene.
  event.m_scene = dynamic_cast<Scene*>(actor.getSceneObject());
  const Vector3 pos = actor.getPos();
  const float a = actor.getAngle();
  const float c = std::cos(a);
  const float s = std::sin(a);
  // The offset turns with the actor: at a quarter turn (c = 0, s = 1) an offset of (2, 1) adds -1
  // to x and 2 to y.
  event.m_position = Vector3(pos.x + offX * c - offY * s, pos.y + offX * s + offY * c, pos.z + offZ);
}

void serializeSpawnRewardEventPtr(CSerializerObject& serializer, const char* name,
                                  Tav_EventSpawnReward*& member, const ClassFactoryMap* factory,
                                  std::uint32_t flags) {
  // The factory may create any event class the data names, so the serializer works on a base
  // pointer. It is copied back only when reading; writing leaves member as it was.
  Event* event = member;
  serializePolymorphicEvent(serializer, name, event, factory, flags);
  if (!serializer.isReading()) return;
  member = dynamic_cast<Tav_EventSpawnReward*>(event);
  if (event != nullptr && member == nullptr) {
    // a broken file must not end the game: the element goes, the rest of the file reads on
    logDroppedElement(serializer, name, "not a reward event");
    // The failed cast has already set member to null, so this local is the last pointer to the
    // object.
    delete event;
  }
}

void logDroppedElement(const CSerializerObject& serializer, const char* member, const char* what) {
  Platform::logLine("AI", "%s: %s: %s; dropped", sourceNameOf(serializer), member, what);
}

void logDataValueReplaced(const CSerializerObject& serializer, const char* member, const char* what) {
  Platform::logLine("AI", "%s: %s: %s", sourceNameOf(serializer), member, what);
}

void serializeBehaviorTemplateOfKind(CSerializerObject& serializer, const char* name,
                                     TemplateAIBehavior*& member, ClassId kind, const char* kindName,
                                     std::uint32_t flags) {
  serializePolymorphicBehaviorTemplate(serializer, name, member, aiBehaviorTemplateFactory(), flags);
  // The check applies only to reading, and an empty member is accepted as it is.
  if (!serializer.isReading() || member == nullptr || member->isKindOf(kind)) return;
  const std::string what = std::string("not a ") + kindName;
  logDroppedElement(serializer, name, what.c_str());
  delete member;
  // The member is cleared along with the delete, so its owner is not left holding a freed
  // template.
  member = nullptr;
}

void serializeActionTemplateOfKind(CSerializerObject& serializer, const char* name,
                                   AIAction_Template*& member, ClassId kind, const char* kindName,
                                   std::uint32_t flags) {
  serializePolymorphicActionTemplate(serializer, name, member, aiActionTemplateFactory(), flags);
  if (!serializer.isReading() || member == nullptr || member->isKindOf(kind)) return;
  const std::string what = std::string("not a ") + kindName;
  logDroppedElement(serializer, name, what.c_str());
  delete member;
  member = nullptr;
}

Tav_EventSpawnReward* cloneSpawnRewardEvent(const Tav_EventSpawnReward* event) {
  if (event == nullptr) return nullptr;
  // The cast is needed because the copy helper takes a non-const reference.
  Event* copy = cloneEventBySerialization(const_cast<Tav_EventSpawnReward&>(*event));
  auto* reward = dynamic_cast<Tav_EventSpawnReward*>(copy);
  // A copy of some other class is freed here rather than leaked; deleting null does nothing.
  if (reward == nullptr) delete copy;
  return reward;
}

void sendRewardToGameManager(Tav_EventSpawnReward& event) {
  if (IEventListener* manager = getGameManagerListener()) manager->onEvent(&event);
}

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_AIComponent_Template::~Tav_AIComponent_Template() { delete m_rewardEvent; }

void Tav_AIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // The engine's fields come first and the game's follow in the order of these calls, so moving or
  // inserting one changes how existing binary data is read.
  AIComponent_Template::serializeFields(s, flags);
  s.serializeI32("reviveOnCheckpoint", m_reviveOnCheckpoint);
  s.serializeI32("keepStateOnCheckpoint", m_keepStateOnCheckpoint);
  s.serializeF32("aiRadius", m_aiRadius);
  serializeSpawnRewardEventPtr(s, "rewardEvent", m_rewardEvent, actorServices().eventFactory, flags);
  s.serializeI32("immuneToEnvironmentHits", m_immuneToEnvironmentHits);
  s.serializeI32("checkPhantomMaterials", m_checkPhantomMaterials);
}

ActorComponent* Tav_AIComponent_Template::createComponent() const { return new Tav_AIComponent(); }

ClassId Tav_AIComponent_Template::getComponentClassId() const { return Tav_AIComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

Tav_AIComponent::~Tav_AIComponent() { delete m_rewardEvent; }

const Tav_AIComponent_Template* Tav_AIComponent::getTavTemplate() const {
  // Gives null when there is no template or it is of another class, so callers test the result
  // before using it.
  return dynamic_cast<const Tav_AIComponent_Template*>(m_template);
}

void Tav_AIComponent::unpauseUnlessStartPaused() {
  // An actor whose template asks to start paused is left alone, so reviving does not wake it
  // early.
  if (m_actor != nullptr && !m_actor->getTemplateInfo().startPaused) m_actor->unpause();
}

void Tav_AIComponent::onOwnerLoaded(LoadMode mode) {
  const Tav_AIComponent_Template* t = getTavTemplate();
  if (t != nullptr && t->m_reviveOnCheckpoint != 0) unpauseUnlessStartPaused();
  AIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  // Stays null for an actor without this kind of physics; the detach handling and the ground check
  // both test for it.
  m_stickPhys = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  m_actor->registerEventListener(Tav_EventQueryAIData::kClassId, this);
  m_actor->registerEventListener(EventDetach::kClassId, this);
  // The component needs a copy of its own because each payout writes receiver, place and direction
  // into the event, and the template's is shared. A second load keeps the first copy instead of
  // leaking it.
  if (t != nullptr && t->m_rewardEvent != nullptr && m_rewardEvent == nullptr)
    m_rewardEvent = cloneSpawnRewardEvent(t->m_rewardEvent);
  m_rewardGiven = 0;
}

void Tav_AIComponent::onCheckpointLoaded() {
  AIComponent::onCheckpointLoaded();
  const Tav_AIComponent_Template* t = getTavTemplate();
  // Keeping the state wins over reviving: with both set, health, pause and reward flag stay as the
  // engine's reload left them.
  if (t == nullptr || t->m_keepStateOnCheckpoint != 0) return;
  if (t->m_reviveOnCheckpoint != 0) {
    m_health = t->m_health;
    // Health and reward flag are reset together, since a revived actor starts a new life that may
    // pay again.
    m_rewardGiven = 0;
    unpauseUnlessStartPaused();
  } else if (m_health <= 0 && m_actor != nullptr) {
    // Reached only when neither option is set: an AI at 0 health is paused, one at 3 is left as it
    // is.
    m_actor->pause();
  }
}

void Tav_AIComponent::update(float dt) {
  AIComponent::update(dt);
  checkEnvironmentDamage();
}

float Tav_AIComponent::getAIRadius() const {
  const Tav_AIComponent_Template* t = getTavTemplate();
  if (t == nullptr || m_actor == nullptr) return 0.0f;
  // With a scale y of 2, a template radius of 0.5 and a factor of 1.5 the answer is 1.5.
  return m_actor->getScale().y * t->m_aiRadius * m_aiRadiusFactor;
}

void Tav_AIComponent::onEvent(Event* event) {
  AIComponent::onEvent(event);
  if (auto* query = dynamic_cast<Tav_EventQueryAIData*>(event)) {
    // The answer is written into the event itself, so the asker reads it once the call returns.
    query->m_radius = getAIRadius();
  } else if (dynamic_cast<EventDetach*>(event) != nullptr) {
    if (m_stickPhys != nullptr) m_stickPhys->unstickFromEdge(false);
  }
}

// ---- environment ------------------------------------------------------------------------------

void Tav_AIComponent::checkEnvironmentDamage() {
  if (m_actor == nullptr) return;
  if (m_stickPhys != nullptr) {
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(m_stickPhys->getPolylineHandle()), m_stickPhys->getEdgeIndex(), polyline,
                        edge);
    if (polyline != nullptr && edge != nullptr) {
      if (const Tav_GameMaterial_Template* material =
              Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial)) {
        // A punch from the edge stood on ends the check, so one update deals at most one punch. A
        // bounce returns false and lets the phantom test go on.
        if (applyMaterialHit(*polyline, *edge, *material)) return;
      }
    }
  }
  const Tav_AIComponent_Template* t = getTavTemplate();
  if (t == nullptr || t->m_checkPhantomMaterials == 0) return;
  auto* phantom = dynamic_cast<PhantomComponent*>(m_actor->findPhantomComponent());
  if (phantom == nullptr || phantom->getCurrentShape() == nullptr) return;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return;
  PhysContactList contacts;
  const Vector2 at = phantom->getShapePosition();
  // Start and end are the same point, so this asks what the shape overlaps now, not what it would
  // meet on a move.
  world->collideBodies(at, at, phantom->getCurrentShape(), kEnvironmentMask, contacts, m_actor->getAngle(),
                       m_actor->getPos().z);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    // An index of -1 names no edge, so there is no material to look up.
    if (contact.m_edgeIndex == -1) continue;
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
    if (polyline == nullptr || edge == nullptr) continue;
    const Tav_GameMaterial_Template* material =
        Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
    // Harmless materials are skipped even when bouncy, so bounces come only from the edge the
    // actor stands on.
    if (material == nullptr || material->m_damageLevel == 0) continue;
    if (applyMaterialHit(*polyline, *edge, *material)) return;
  }
}

bool Tav_AIComponent::applyMaterialHit(const PolyLine& polyline, const PolyLineEdge& edge,
                                       const Tav_GameMaterial_Template& material) {
  const Tav_AIComponent_Template* t = getTavTemplate();
  // The actor counts as its own attacker when the polyline has no owner.
  ObjectHandle sender = m_actor->getHandle();
  if (const Actor* owner = polyline.getOwner()) sender = owner->getHandle();
  if (material.m_damageLevel != 0) {
    // Immunity returns before the bounce branch, so an immune actor gets neither punch nor bounce
    // from a material that is both dangerous and bouncy.
    if (t != nullptr && t->m_immuneToEnvironmentHits != 0) return false;
    PunchStim stim;
    stim.setSender(sender);
    stim.m_level = material.m_damageLevel;
    // An edge running along (1, 0) pushes along (0, 1), its left side.
    stim.m_direction = leftNormal(edge);
    if (material.m_bounce != 0) {
      stim.m_faction = kBounceFaction;
      stim.m_hitType = static_cast<std::int32_t>(PunchHitType::Push);
    } else {
      // Ground that does not bounce strikes with the AI's own faction and a lift, unlike the push
      // of bouncy ground above.
      stim.m_faction = static_cast<std::int32_t>(m_faction);
      stim.m_hitType = static_cast<std::int32_t>(PunchHitType::Lift);
    }
    // The stim lives on the stack, so whoever handles it must not keep its address after the call.
    m_actor->onEvent(&stim);
    return true;
  }
  if (material.m_bounce != 0) {
    BounceStim stim;
    stim.setSender(sender);
    stim.m_bounceType = impulseKindNumber(Tav_HeroImpulseKind::SideBounce);
    stim.m_direction = leftNormal(edge);
    m_actor->onEvent(&stim);
  }
  return false;
}

// ---- hits and rewards ---------------------------------------------------------------------------

void Tav_AIComponent::receiveHitStim(const HitStim& stim, std::uint32_t useTable, std::int32_t damage) {
  // A rehit credits its first attacker even if that handle is 0; the hitter and then the sender
  // are considered only for other hits.
  if (const auto* rehit = dynamic_cast<const RehitStim*>(&stim)) {
    m_rewardReceiver = rehit->m_firstAttacker;
  } else if (stim.m_hitter.value() != 0) {
    m_rewardReceiver = stim.m_hitter;
  } else {
    m_rewardReceiver = stim.getSender();
  }
  // The receiver is stored before this call because applyHitDamage reads it when the hit's damage
  // is applied.
  AIComponent::receiveHitStim(stim, useTable, damage);
}

void Tav_AIComponent::applyHitDamage(ObjectHandle sender, std::uint32_t level, Vector2 direction,
                                     Vector3 hitPosition, std::uint32_t useTable, std::int32_t damage) {
  AIComponent::applyHitDamage(sender, level, direction, hitPosition, useTable, damage);
  // A hit with no known attacker leaves the flag unset, so a later hit in the same life can still
  // pay the reward.
  if (m_rewardEvent == nullptr || m_rewardReceiver.value() == 0 || m_rewardGiven != 0 || m_actor == nullptr)
    return;
  // The flag is set before sending, so another hit set off while the reward is handled cannot pay
  // twice.
  m_rewardGiven = 1;
  m_rewardEvent->resetPlacement();
  placeRewardEvent(*m_rewardEvent, *m_actor, 0.0f, 0.0f, 0.0f);
  m_rewardEvent->m_receiver = m_rewardReceiver;
  m_rewardEvent->m_direction = direction;
  // The manager gets the component's own event, which is reused in the next life and deleted in
  // the destructor.
  sendRewardToGameManager(*m_rewardEvent);
}

void Tav_AIComponent::onCrushed(ObjectHandle crusher, bool hurt, Vector2 direction, Vector3 position) {
  const Actor* actor = resolveActorHandle(crusher);
  if (actor == nullptr) return;
  std::uint32_t hurts = 0;
  // Both a failed query and an answer of 0 mean the crusher may not hurt this AI, and the crush is
  // ignored.
  if (!queryFactionHitBits(static_cast<std::int32_t>(m_faction), lookupActorFaction(*actor), &hurts) ||
      hurts == 0)
    return;
  std::uint32_t useTable = 1;
  if (!hurt && m_health != 0) {
    // A harmless crush on a living AI clears the receiver, or the attacker of an earlier hit could
    // be rewarded for it. At health 2 it earns nothing; at health 0 the other branch credits the
    // crusher.
    m_rewardReceiver = ObjectHandle(0u);
    useTable = 0;
  } else {
    m_rewardReceiver = crusher;
  }
  applyHitDamage(crusher, 0, direction, position, useTable, 0);
}

void Tav_AIComponent::playHitFx() {
  auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController);
  if (fx == nullptr || m_actor == nullptr) return;
  const ObjectHandle self = m_actor->getHandle();
  const NameId none;
  const std::uint32_t row = fx->playFeedbackFxBetweenActors(&m_lastHitSender, &kFeedbackHitter, &self, &none);
  // The effect is moved to the hit position only if a row was really started.
  if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, m_lastHitPosition);
}

}  // namespace ORV
