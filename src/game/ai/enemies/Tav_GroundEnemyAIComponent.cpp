/*
 * Runs a walking enemy as a set of behaviours of which one is current, and that current pointer is
 * its main state: methods compare it with the stored pointers, some of which may be null.
 * onOwnerLoaded builds the behaviours and registers for events. Each update places the enemy,
 * checks the ground under it, and lets updateBehaviorChoice kill it or test for contact with the
 * player. Events bring punches, crushes and walls, which switch behaviour at once. When a
 * behaviour ends, onCurrentBehaviorEnded chooses the next, and after a hit, a crush or a wall the
 * remaining health decides between roaming and death.
 */
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/ai/AIBehavior.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/PhysContact.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIHitWallBehavior.h"
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"
#include "game/ai/core/Tav_AISleepBehavior.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventAddSoftCollForce.h"
#include "game/events/Tav_EventBounceToLayer.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "game/events/Tav_GroundEnemyEvents.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

constexpr NameId kCrushMarker{0x47a4bb62u};
constexpr NameId kInputSpeed{0xfb6e8b46u};
constexpr NameId kInputFallSpeed{0x1b7d047du};
constexpr NameId kInputReceivingHit{0x787df56bu};
constexpr NameId kInputTargetInFront{0x7e7060ffu};
constexpr NameId kInputCrusherShrunk{0x85defd01u};
constexpr NameId kInputForceField{0x8687948cu};
constexpr std::uint32_t kPlacementMask = 2;
/// The faction of the punch a bounce to another layer gives the enemy.
constexpr std::int32_t kBounceFaction = 3;
constexpr float kPi = 3.14159265f;

// Halves go up: 1.5 gives 2 and -1.5 gives -1. Depths are rounded this way before region lookups
// and layer tests.
float roundToNearest(float z) { return std::floor(z + 0.5f); }

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_GroundEnemyAIComponent_Template::~Tav_GroundEnemyAIComponent_Template() {
  // The template owns its behaviour templates and its shape. The component deletes only its own
  // scaled copy of the shape.
  delete m_roamBehavior;
  delete m_receiveHitBehavior;
  delete m_deathBehavior;
  delete m_crushedBehavior;
  delete m_spawnBehavior;
  delete m_attackBehavior;
  delete m_hitWallBehavior;
  delete m_sleepBehavior;
  delete m_shape;
}

void Tav_GroundEnemyAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent_Template::serializeFields(s, flags);
  const ClassFactoryMap* behaviors = aiBehaviorTemplateFactory();
  serializePolymorphicBehaviorTemplate(s, "roamBehavior", m_roamBehavior, behaviors, flags);
  // Limited to one class, as are hitWallBehavior and sleepBehavior below, because onOwnerLoaded
  // casts the behaviours made from these three to fixed kinds and keeps null when the cast fails.
  serializeBehaviorTemplateOfKind(s, "receiveHitBehavior", m_receiveHitBehavior,
                                  Tav_AIReceiveHitBehavior_Template::kClassId,
                                  "Tav_AIReceiveHitBehavior_Template", flags);
  serializePolymorphicBehaviorTemplate(s, "deathBehavior", m_deathBehavior, behaviors, flags);
  serializePolymorphicBehaviorTemplate(s, "crushedBehavior", m_crushedBehavior, behaviors, flags);
  serializePolymorphicBehaviorTemplate(s, "spawnBehavior", m_spawnBehavior, behaviors, flags);
  serializePolymorphicBehaviorTemplate(s, "attackBehavior", m_attackBehavior, behaviors, flags);
  serializeBehaviorTemplateOfKind(s, "hitWallBehavior", m_hitWallBehavior,
                                  Tav_AIHitWallBehavior_Template::kClassId, "Tav_AIHitWallBehavior_Template",
                                  flags);
  serializeBehaviorTemplateOfKind(s, "sleepBehavior", m_sleepBehavior, Tav_AISleepBehavior_Template::kClassId,
                                  "Tav_AISleepBehavior_Template", flags);
  serializePolymorphicShape(s, "shape", m_shape, flags);
  s.serializeF32("contactPushBack", m_contactPushBack);
  s.serializeF32("crushProbeFactor", m_crushProbeFactor);
  s.serializeI32("dieInFluidRegion", m_dieInFluidRegion);
  s.serializeF32("groundPlacementDistance", m_groundPlacementDistance);
  s.serializeI32("crushCheck", m_crushCheck);
  s.serializeI32("releaseChildrenOnHit", m_releaseChildrenOnHit);
  s.serializeI32("contactOnlyOnGround", m_contactOnlyOnGround);
  s.serializeI32("reserved", m_reserved);
}

ActorComponent* Tav_GroundEnemyAIComponent_Template::createComponent() const {
  return new Tav_GroundEnemyAIComponent();
}

ClassId Tav_GroundEnemyAIComponent_Template::getComponentClassId() const {
  return Tav_GroundEnemyAIComponent::kClassId;
}

// ============================================================================
// [SECTION] set-up
// ============================================================================

Tav_GroundEnemyAIComponent::~Tav_GroundEnemyAIComponent() { delete m_shape; }

// Falls back to a static default template when the real one is null or of another class, so
// callers always get usable values.
const Tav_GroundEnemyAIComponent_Template& Tav_GroundEnemyAIComponent::groundTemplate() const {
  static const Tav_GroundEnemyAIComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_GroundEnemyAIComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_GroundEnemyAIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent::serializeFields(s, flags);
  s.serializeI32("stickToGroundAtStart", m_stickToGroundAtStart);
  // Only checkpoint streams carry the behaviour's name; others end after stickToGroundAtStart.
  if ((flags & SerializeFlags::kCheckpoint) == 0) return;
  NameId behavior = m_currentBehavior != nullptr ? m_currentBehavior->getName() : NameId();
  s.serializeNameId("behavior", behavior);
  // Reading only keeps the name. The switch waits for onCheckpointLoaded, which looks the
  // behaviour up by this name.
  if (s.isReading()) m_checkpointBehavior = behavior;
}

void Tav_GroundEnemyAIComponent::onOwnerLoaded(LoadMode mode) {
  const Tav_GroundEnemyAIComponent_Template& t = groundTemplate();
  m_roamBehavior = addBehaviorFromTemplate(t.m_roamBehavior);
  // If this ends up null, receivePunch returns at its first test and the enemy does not react to
  // punches at all.
  m_receiveHitBehavior =
      dynamic_cast<Tav_AIReceiveHitBehavior*>(addBehaviorFromTemplate(t.m_receiveHitBehavior));
  m_deathBehavior = addBehaviorFromTemplate(t.m_deathBehavior);
  m_crushedBehavior = addBehaviorFromTemplate(t.m_crushedBehavior);
  m_spawnBehavior = addBehaviorFromTemplate(t.m_spawnBehavior);
  m_attackBehavior = addBehaviorFromTemplate(t.m_attackBehavior);
  m_hitWallBehavior = dynamic_cast<Tav_AIHitWallBehavior*>(addBehaviorFromTemplate(t.m_hitWallBehavior));
  m_sleepBehavior = dynamic_cast<Tav_AISleepBehavior*>(addBehaviorFromTemplate(t.m_sleepBehavior));
  Tav_AIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  for (ClassId id :
       {PunchStim::kClassId, Tav_EventQueryCanBeAttacked::kClassId, EventQueryBlocksHits::kClassId,
        Tav_EventSpawn::kClassId, EventBlockedByPolyline::kClassId, AnimGameplayEvent::kClassId,
        EventHitSuccessful::kClassId, EventTrigger::kClassId, Tav_EventAddSoftCollForce::kClassId,
        EventInteractionQuery::kClassId, EventCrushed::kClassId, Tav_EventBounceToLayer::kClassId})
    m_actor->registerEventListener(id, this);
  m_physComponent = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  if (t.m_shape != nullptr) {
    // A shape left from an earlier load is reused if its class matches the template's; otherwise
    // it is deleted and made anew, since the copy below needs both of the same kind.
    if (m_shape != nullptr && m_shape->getClassId() != t.m_shape->getClassId()) {
      delete m_shape;
      m_shape = nullptr;
    }
    if (m_shape == nullptr) m_shape = static_cast<PhysShape*>(t.m_shape->createNew());
    // Unflipped before the template's points are copied in. Each update sets the flip again from
    // the actor.
    if (auto* polygon = dynamic_cast<PhysShapePolygon*>(m_shape)) polygon->setFlipped(false);
    copyShapeScaled(*t.m_shape, *m_shape, m_actor->getScale());
  }
  if (m_actor->findPhantomComponent() != nullptr) {
    // a phantom switched off by an earlier life collides again
    EventDisableCollision enable;
    enable.m_disable = 0;
    m_actor->findPhantomComponent()->onEvent(&enable);
  }
  m_initialPlacementDone = 0;
  startSpawnBehavior();
  // Zero leaves the ground placement to the next update, whatever starting the spawn behaviour
  // did.
  m_initialPlacementDone = 0;
}

void Tav_GroundEnemyAIComponent::onCheckpointLoaded() {
  Tav_AIComponent::onCheckpointLoaded();
  // Binds the children again, undoing the release that die or a hit gave them. This comes before
  // the early return, so it also happens for an enemy that keeps its state or is dead.
  setChildrenReleased(0);
  if (groundTemplate().m_keepStateOnCheckpoint != 0 || m_health < 1) return;
  // alive again: back in the behaviour it had at the checkpoint; one that only
  // passes (a hit, a crush, a death) starts its life over
  const std::array<const AIBehavior*, 4> passingKinds = {m_deathBehavior, m_receiveHitBehavior,
                                                         m_crushedBehavior, m_hitWallBehavior};
  // The null test matters because absent behaviours leave null entries in the array, which a null
  // current behaviour would otherwise match.
  const auto passing = [&passingKinds](const AIBehavior* b) {
    return b != nullptr && std::find(passingKinds.begin(), passingKinds.end(), b) != passingKinds.end();
  };
  const AIBehavior* current = m_currentBehavior;
  AIBehavior* saved = m_checkpointBehavior.isValid() ? findBehaviorByName(m_checkpointBehavior) : nullptr;
  // Say the enemy roamed at the checkpoint and is now dying: target is the roam behaviour and it
  // switches back. If the checkpoint caught it in a hit, target is null, and it starts over only
  // when its current behaviour is a passing one too. If it is already in the saved behaviour,
  // nothing changes.
  AIBehavior* target = saved != nullptr && !passing(saved) ? saved : nullptr;
  if (target == current || (target == nullptr && !passing(current))) return;
  m_isReceivingHit = 0;
  // on its feet where it stood: placed on the ground below it again
  m_initialPlacementDone = 0;
  if (target != nullptr)
    switchBehavior(target, 0);
  else
    startSpawnBehavior();
}

void Tav_GroundEnemyAIComponent::setChildrenReleased(std::uint32_t value) {
  if (m_actor == nullptr) return;
  // Children are stored as handles, so one that no longer resolves, or that has no bind data, is
  // skipped.
  for (std::uint32_t handle : m_actor->getBoundChildren().getChildren()) {
    if (Actor* child = resolveActorHandle(ObjectHandle(handle))) {
      if (ActorBindData* bind = child->getBindData()) bind->m_released = value;
    }
  }
}

PhysShape* Tav_GroundEnemyAIComponent::contactShape() const {
  // The enemy's own scaled shape comes first, then the phantom's current one. Null means there is
  // no shape, and callers must check for it.
  if (m_shape != nullptr) return m_shape;
  if (const auto* phantom = dynamic_cast<const PhantomComponent*>(m_phantom))
    return phantom->getCurrentShape();
  return nullptr;
}

// ============================================================================
// [SECTION] update
// ============================================================================

bool Tav_GroundEnemyAIComponent::placeOnGroundBelow() {
  // Casts a ray from the enemy towards its feet and sticks it to the nearest edge that runs its
  // way. The result tells only whether the ray hit a body: it is true even when no edge qualified
  // and no stick event was sent. The caller ends its update on false.
  const Tav_GroundEnemyAIComponent_Template& t = groundTemplate();
  // Done before the world and ray tests, so the enemy is released from its parent even when no
  // ground is found.
  if (ActorBindData* bind = m_actor->getBindData()) bind->m_released = 1;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return false;
  const Vector3 pos = m_actor->getPos();
  const float a = m_actor->getAngle();
  const Vector2 from(pos.x, pos.y);
  // Down in the enemy's own frame: angle 0 gives (0, -1), so with a distance of 3 an enemy at (5,
  // 4) searches down to (5, 1).
  const Vector2 segment = Vector2(std::sin(a), -std::cos(a)) * t.m_groundPlacementDistance;
  PhysRayHitList hits;
  if (!world->rayCastBodies(from, from + segment, kPlacementMask, hits, pos.z)) return false;
  const Vector2 facing(std::cos(a), std::sin(a));
  float best = 99999.9f;
  const PhysRayHit* chosen = nullptr;
  std::int32_t chosenEdge = -1;
  for (std::uint32_t i = 0; i < hits.m_count; ++i) {
    const PhysRayHit& hit = hits.m_hits[i];
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(hit.m_ownerId), hit.m_firstEdge, polyline, edge);
    if (polyline == nullptr || edge == nullptr) continue;
    // Keeps only edges running the way the enemy's x axis points. At angle 0 an edge along (1, 0)
    // gives 1 and stays, while one along (-1, 0) or a vertical one gives 0 or less and is passed
    // over.
    if (edge->m_direction.x * facing.x + edge->m_direction.y * facing.y <= 0.0f) continue;
    if (hit.m_tEnter < best) {
      best = hit.m_tEnter;
      chosen = &hit;
      chosenEdge = hit.m_firstEdge;
    }
  }
  if (chosen != nullptr) {
    EventForceStickOnEdge stick;
    // m_tEnter is a fraction of the segment: 0.5 on a segment of (0, -4) puts the point 2 below
    // the start.
    stick.m_point = from + segment * best;
    stick.m_word0 = chosen->m_ownerId;
    stick.m_word1 = static_cast<std::uint32_t>(chosenEdge);
    m_actor->onEvent(&stick);
  }
  return true;
}

void Tav_GroundEnemyAIComponent::update(float dt) {
  if (m_actor == nullptr) return;
  const Tav_GroundEnemyAIComponent_Template& t = groundTemplate();
  // Refreshed before anything else, so the contact tests further down use the shape on the side
  // the actor now faces.
  if (auto* polygon = dynamic_cast<PhysShapePolygon*>(m_shape)) polygon->setFlipped(m_actor->isFlipped());

  // a bound enemy waits one update for its parent
  ActorBindData* bind = m_actor->getBindData();
  bool skipPlacement = false;
  if (bind == nullptr) {
    m_bindWaitDone = 1;
  } else if (m_bindWaitDone == 0) {
    if (bind->m_released != 0) {
      // Already released before its wait was over: the enemy is left where it is.
      // m_initialPlacementDone stays 0, so the placement remains pending and can still happen once
      // the binding is gone.
      skipPlacement = true;
    } else {
      m_bindWaitDone = 1;
      // The whole update is given up, the base update included, and the next one goes on with the
      // placement.
      return;
    }
  }
  if (!skipPlacement && m_initialPlacementDone == 0) {
    // Set before the attempt, so a ray that finds nothing costs this one update and is not cast
    // again in the next.
    m_initialPlacementDone = 1;
    if (m_stickToGroundAtStart != 0 && !placeOnGroundBelow()) return;
  }

  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  if (m_physComponent != nullptr)
    resolvePolylineEdge(ObjectHandle(m_physComponent->getPolylineHandle()), m_physComponent->getEdgeIndex(),
                        polyline, edge);
  // its feedback effects play on the ground it walks on
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_actor->findFXControllerComponent()))
    fx->setDefaultMaterial(polyline != nullptr && edge != nullptr ? edge->m_gameMaterial : NameId());

  // dangerous ground kills a walking enemy at once
  if (polyline != nullptr && edge != nullptr) {
    const Tav_GameMaterial_Template* material =
        Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
    // Immunity to environment hits has an exception: a damaging material that is also marked
    // upward still kills. Returning after die leaves out the behaviour choice and the base update
    // for this frame.
    if (material != nullptr && material->m_damageLevel != 0 &&
        (t.m_immuneToEnvironmentHits == 0 || material->m_upward != 0)) {
      die();
      return;
    }
  }

  updateBehaviorChoice(dt);

  if (PhysShape* shape = contactShape()) {
    const Vector3 pos = m_actor->getPos();
    BoundingBox2 box = BoundingBox2::empty();
    // The same point is given as start and end, so the sweep has no length and the box is that of
    // the shape at rest. The actor's own box is then enlarged to hold it.
    shape->computeSweptBounds(Vector2(pos.x, pos.y), Vector2(pos.x, pos.y), box, m_actor->getAngle());
    if (!box.isEmpty()) m_actor->growBoundingBoxToWorldBox(box);
  }
  Tav_AIComponent::update(dt);
}

// True when health has run out and no behaviour is current that handles this itself. Hit, crush
// and wall reactions are left to finish, because their end leads to die; the death behaviour is
// excluded so that it is not started again.
bool Tav_GroundEnemyAIComponent::mustDie() const {
  if (m_health > 0) return false;
  const AIBehavior* current = m_currentBehavior;
  const auto is = [current](const AIBehavior* b) { return b != nullptr && current == b; };
  return !is(m_hitWallBehavior) && !is(m_deathBehavior) && !is(m_receiveHitBehavior) &&
         !is(m_crushedBehavior);
}

void Tav_GroundEnemyAIComponent::updateBehaviorChoice(float dt) {
  const Tav_GroundEnemyAIComponent_Template& t = groundTemplate();
  if (mustDie()) {
    die();
    return;
  }
  // A behaviour marked extern is not disturbed by the region, crush and contact checks below. The
  // health check above still applies to it.
  if (m_currentBehavior != nullptr && m_currentBehavior->isExtern() != 0) return;
  const Vector3 pos = m_actor->getPos();
  const float depth = roundToNearest(pos.z);
  const Vector2 at(pos.x, pos.y);
  // Regions are looked up on the rounded depth, so an enemy at z 0.8 is tested against layer 1.
  if (findRegionOfType(depth, kDeathRegion, at) != nullptr && m_currentBehavior != m_deathBehavior) {
    die();
    return;
  }
  if (t.m_dieInFluidRegion != 0 && findRegionOfType(depth, kFluidRegion, at) != nullptr) {
    die();
    return;
  }
  const auto is = [this](const AIBehavior* b) { return b != nullptr && m_currentBehavior == b; };
  if (t.m_crushCheck != 0 && !is(m_deathBehavior) && !is(m_hitWallBehavior) && m_physComponent != nullptr) {
    // The probe grows with the enemy: a factor of 0.5 and a scaled radius of 0.8 search within
    // 0.4. Finding an edge there means death, whatever the health.
    const float radius = t.m_crushProbeFactor * m_physComponent->getScaledRadius();
    if (findGroundEdgeAround(*m_actor, ObjectHandle(m_physComponent->getPolylineHandle()),
                             m_physComponent->getCurrentEdge(), radius) != nullptr) {
      die();
      return;
    }
  }
  if (m_currentBehavior == nullptr) return;
  // Touching hurts the player only while the enemy roams or sleeps. In the other behaviours,
  // spawning and attacking among them, no contact test runs from here.
  if (m_currentBehavior == m_roamBehavior) {
    updateRoam(dt);
  } else if (is(m_crushedBehavior) || is(m_receiveHitBehavior)) {
    // nothing while reacting
  } else if (is(m_sleepBehavior)) {
    runContactTest();
  }
}

void Tav_GroundEnemyAIComponent::updateRoam(float /*dt*/) {
  // An enemy without the physics component counts as off the ground, so with contactOnlyOnGround
  // set it never tests contact while roaming.
  if (groundTemplate().m_contactOnlyOnGround != 0 &&
      (m_physComponent == nullptr || !m_physComponent->isStuck()))
    return;
  runContactTest();
}

// Finds whether the player touches the enemy and punches on the second test in a row, not the
// first. m_contactActors carries the touching handles from one test to the next, and a punch ends
// in startAttack.
void Tav_GroundEnemyAIComponent::runContactTest() {
  const Tav_GroundEnemyAIComponent_Template& t = groundTemplate();
  // The attack behaviour is what follows a contact hit, so an enemy without one does no contact
  // damage.
  if (m_attackBehavior == nullptr || m_actor == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  BoundingBox2 bounds;
  PhysShape* shape = contactShape();
  if (shape != nullptr) {
    bounds = BoundingBox2::empty();
    shape->computeSweptBounds(Vector2(pos.x, pos.y), Vector2(pos.x, pos.y), bounds, m_actor->getAngle());
  }

  // the candidate: the living main player on the enemy's layer
  std::vector<Actor*> touching;
  const IMainPlayerSource* players = getMainPlayerSource();
  if (players != nullptr && !players->isMainPlayerDead()) {
    if (Actor* hero = resolveActorHandle(players->getMainPlayerActor())) {
      const float depth = roundToNearest(pos.z);
      const float z = hero->getPos().z;
      // Half-open range around the rounded layer: for depth 2 it takes z from 1.5 up to but not
      // including 2.5, so a player between two layers belongs to just one of them.
      if (z >= depth - 0.5f && z < depth + 0.5f) {
        // The box must be fresh before the overlap test. That test is only a cheap filter, and the
        // collide event below gives the final word.
        hero->refreshWorldBox();
        if (hero->getWorldBox().overlaps(bounds)) {
          EventCollide collide;
          collide.setSender(m_actor->getHandle());
          collide.m_position = Vector2(pos.x, pos.y);
          collide.m_angleRad = m_actor->getAngle();
          collide.m_shape = shape;
          // Starts at 0, so a player who does not answer the event counts as not touched.
          collide.m_hit = 0;
          hero->onEvent(&collide);
          if (collide.m_hit != 0) touching.push_back(hero);
        }
      }
    }
  }

  // Forgets whoever no longer touches, so a player who steps away and returns gets a free first
  // touch again. This must come before the loop, which reads the list as what was touching at the
  // last test.
  std::erase_if(m_contactActors, [&touching](std::uint32_t handle) {
    for (const Actor* actor : touching)
      if (actor->getHandle().value() == handle) return false;
    return true;
  });
  // Stays 1 when nobody touches the enemy or when the contact is not behind it.
  m_targetInFront = 1;
  bool hit = false;
  float nearest = FLT_MAX;
  const Vector2 look = lookDirectionFromAngle(m_actor->isFlipped(), m_actor->getAngle());
  for (Actor* actor : touching) {
    if (!testFactionTargetBit(static_cast<std::int32_t>(m_faction), lookupActorFaction(*actor))) continue;
    // Example: the first test adds the handle and moves on, the second finds it in the list and
    // punches. onAttackEnded then empties the list, so the next punch again needs two tests.
    const std::uint32_t handle = actor->getHandle().value();
    if (std::find(m_contactActors.begin(), m_contactActors.end(), handle) == m_contactActors.end()) {
      // first touch: no hit yet
      m_contactActors.push_back(handle);
      continue;
    }
    const Vector3 other = actor->getPos();
    const Vector2 d(other.x - pos.x, other.y - pos.y);
    const float squared = d.x * d.x + d.y * d.y;
    // A negative product means behind: looking along (1, 0) with the target at (-2, 0) gives -2.
    // This has to come before nearest is updated, since both lines compare with the old value.
    if (squared < nearest && d.x * look.x + d.y * look.y < 0.0f) m_targetInFront = 0;
    if (squared < nearest) nearest = squared;
    PunchStim stim;
    stim.setSender(m_actor->getHandle());
    stim.m_position = Vector2(pos.x, pos.y);
    stim.m_previousPosition = stim.m_position;
    stim.m_angleRad = m_actor->getAngle();
    stim.m_depth = pos.z;
    stim.m_level = 1;
    stim.m_hitType = static_cast<std::int32_t>(PunchHitType::KnockBack);
    const float length = std::sqrt(squared);
    // A target at (3, 4) from the enemy gives length 5 and direction (0.6, 0.8). When the two
    // positions coincide the direction is zero, which avoids a division by zero and also leaves
    // the enemy without push back.
    stim.m_direction = length > 1e-5f ? d / length : Vector2();
    stim.m_hitPosition = other;
    stim.m_faction = static_cast<std::int32_t>(m_faction);
    actor->onEvent(&stim);
    if (m_physComponent != nullptr)
      m_physComponent->setForce(m_physComponent->getForce() - stim.m_direction * t.m_contactPushBack);
    hit = true;
  }
  // Switched after the loop, so the behaviour changes once and the contact list is not touched
  // while it is being walked.
  if (hit) startAttack();
}

// ============================================================================
// [SECTION] events
// ============================================================================

void Tav_GroundEnemyAIComponent::onEvent(Event* event) {
  // The base class sees each event first. After that only the first matching branch runs.
  Tav_AIComponent::onEvent(event);
  if (m_actor == nullptr) return;
  if (auto* punch = dynamic_cast<PunchStim*>(event)) {
    receivePunch(*punch);
  } else if (auto* bounce = dynamic_cast<Tav_EventBounceToLayer*>(event)) {
    // A bounce with a hit level becomes an upward punch from the event's sender and takes the
    // normal road through receivePunch, which subclasses override. At level 0 there is no punch.
    if (bounce->m_hitLevel != 0) {
      const Vector3 pos = m_actor->getPos();
      PunchStim stim;
      stim.setSender(bounce->getSender());
      stim.m_level = bounce->m_hitLevel;
      stim.m_direction = Vector2(0.0f, 1.0f);
      stim.m_hitPosition = pos;
      stim.m_faction = kBounceFaction;
      stim.m_hitType = static_cast<std::int32_t>(PunchHitType::Push);
      stim.m_radialDirection = 1;
      receivePunch(stim);
    }
  } else if (auto* canBeAttacked = dynamic_cast<Tav_EventQueryCanBeAttacked*>(event)) {
    // Refuses attacks while it is out of health or still reacting to a hit.
    canBeAttacked->m_canBeAttacked = m_health >= 1 && m_currentBehavior != m_receiveHitBehavior ? 1 : 0;
  } else if (auto* interaction = dynamic_cast<EventInteractionQuery*>(event)) {
    onInteractionQuery(*interaction);
  } else if (auto* crushed = dynamic_cast<EventCrushed*>(event)) {
    onCrushedEvent(*crushed);
  } else if (auto* blocks = dynamic_cast<EventQueryBlocksHits*>(event)) {
    blocks->m_blocks = 0;
  } else if (dynamic_cast<Tav_EventSpawn*>(event) != nullptr) {
    startSpawnBehavior();
  } else if (auto* blocked = dynamic_cast<EventBlockedByPolyline*>(event)) {
    onBlockedByPolyline(*blocked);
  } else if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    // The marker kills only during the crushed behaviour. A crusher that is not shrunk kills even
    // an enemy with health left; a shrunk one kills only when health has run out.
    if (marker->m_name == kCrushMarker && m_crushedBehavior != nullptr &&
        m_currentBehavior == m_crushedBehavior && (m_health < 1 || m_crusherShrunk == 0))
      die();
  } else if (dynamic_cast<EventTrigger*>(event) != nullptr) {
    // A trigger matters only while the enemy is in its spawn behaviour. A paused actor is woken
    // first, so that the behaviour can run.
    if (m_spawnBehavior != nullptr && m_currentBehavior == m_spawnBehavior) {
      if (!m_actor->isRunning()) m_actor->unpause();
      startSpawnBehavior();
    }
  } else if (auto* push = dynamic_cast<Tav_EventAddSoftCollForce*>(event)) {
    // Soft pushes from others add to the force of a roaming enemy only; in other behaviours they
    // are ignored.
    if (m_roamBehavior != nullptr && m_currentBehavior == m_roamBehavior && m_physComponent != nullptr)
      m_physComponent->setForce(m_physComponent->getForce() + push->m_force);
  }
}

void Tav_GroundEnemyAIComponent::onCrushedEvent(const EventCrushed& event) {
  // Without a crushed behaviour the event has no effect at all, not even the hit effects.
  if (m_crushedBehavior == nullptr) return;
  // Reset for each crush, so the answer from an earlier one cannot linger. Only the main player is
  // asked whether it is shrunk; other crushers count as full size.
  m_crusherShrunk = 0;
  const IMainPlayerSource* players = getMainPlayerSource();
  if (Actor* crusher = resolveActorHandle(event.getSender())) {
    if (players != nullptr && crusher->getHandle() == players->getMainPlayerActor()) {
      Tav_EventQueryAIData query;
      crusher->onEvent(&query);
      m_crusherShrunk = static_cast<std::uint32_t>(query.m_shrunk);
    }
  }
  // stored: hurt flag, direction, position, a last word
  const bool hurt = event.m_words[0] != 0;
  // The words hold the raw bits of floats, so they are reinterpreted, not converted: 0x3f800000
  // reads as 1.0.
  const Vector2 direction(std::bit_cast<float>(event.m_words[1]), std::bit_cast<float>(event.m_words[2]));
  const Vector3 position(std::bit_cast<float>(event.m_words[3]), std::bit_cast<float>(event.m_words[4]),
                         std::bit_cast<float>(event.m_words[5]));
  onCrushed(event.getSender(), hurt, direction, position);
  playHitFx();
  // A dying enemy still takes the crush and plays its effects, but its death behaviour is not
  // interrupted.
  if (m_currentBehavior != m_deathBehavior || m_deathBehavior == nullptr) onCrushedReaction();
}

void Tav_GroundEnemyAIComponent::onBlockedByPolyline(const EventBlockedByPolyline& event) {
  // Walls matter only to an enemy thrown about by a hit, and only when it has a hit-wall
  // behaviour; even a damaging wall is ignored otherwise.
  if (m_receiveHitBehavior == nullptr || m_currentBehavior != m_receiveHitBehavior ||
      m_hitWallBehavior == nullptr)
    return;
  PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(ObjectHandle(event.m_polyline), event.m_edge, polyline, edge);
  if (polyline != nullptr && edge != nullptr) {
    const Tav_GameMaterial_Template* material =
        Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial);
    // An immune enemy survives any damaging wall. The upward exception that update makes for the
    // ground does not apply here.
    if (material != nullptr && groundTemplate().m_immuneToEnvironmentHits == 0 &&
        material->m_damageLevel != 0) {
      die();
      return;
    }
  }
  if (m_hitWallBehavior->acceptsBlockingEdge(event)) {
    // The edge is handed over before the switch, so the behaviour has it when it becomes current.
    m_hitWallBehavior->setBlockingEdge(event);
    switchBehavior(m_hitWallBehavior, 0);
  }
}

void Tav_GroundEnemyAIComponent::onInteractionQuery(EventInteractionQuery& query) {
  // An answer already given is left alone, and an attacking enemy gives none.
  if (query.m_answer != 0 || m_crushedBehavior == nullptr ||
      (m_attackBehavior != nullptr && m_currentBehavior == m_attackBehavior))
    return;
  if (const Actor* sender = resolveActorHandle(query.getSender())) {
    // Compares the sender's lowest point with the enemy's position: for an enemy at y 2, a bottom
    // at 2.1 is answered 1 and one at exactly 2 is not.
    if (sender->getBottomPoint().y > m_actor->getPos().y) query.m_answer = 1;
  }
  // The current behaviour gets the query last and can still change the answer.
  if (m_currentBehavior != nullptr) m_currentBehavior->onEvent(&query);
}

// Decides whether a punch counts, tells the puncher so, and starts the reaction. Dying enemies and
// those reacting to a wall ignore it; the others follow different rules depending on whether a hit
// reaction is already running.
void Tav_GroundEnemyAIComponent::receivePunch(const PunchStim& stim) {
  if (m_receiveHitBehavior == nullptr || m_currentBehavior == nullptr) return;
  if ((m_deathBehavior != nullptr && m_currentBehavior == m_deathBehavior) ||
      (m_hitWallBehavior != nullptr && m_currentBehavior == m_hitWallBehavior))
    return;
  const bool rehit = dynamic_cast<const RehitStim*>(&stim) != nullptr;
  if (m_currentBehavior != m_receiveHitBehavior) {
    EventQueryCanReceiveHit query;
    // Preset to 1, so a behaviour that does not handle the query allows the hit. Both the current
    // behaviour and the receive-hit behaviour can refuse, and the punch is then dropped without
    // harm.
    query.m_can = 1;
    query.m_pointer = &stim;
    m_currentBehavior->onEvent(&query);
    if (query.m_can == 0) return;
    if (!m_receiveHitBehavior->canReceiveHit(stim)) return;
  } else {
    // Comes before canReceiveHit because a refusal there is deadly during a reaction. A punch
    // flagged this way, from the attacker already being reacted to, is simply dropped.
    if (stim.m_ignoreWhileReacting != 0 && stim.getSender() == m_lastAttacker) return;
    if (!m_receiveHitBehavior->canReceiveHit(stim)) {
      // a punch the running reaction refuses (its own faction's included) finishes the enemy
      if (!rehit) die();
      return;
    }
  }
  // The puncher hears of success only once the punch has been accepted. If its handle no longer
  // resolves, the enemy reacts all the same.
  if (Actor* sender = resolveActorHandle(stim.getSender())) {
    EventHitSuccessful success;
    success.setSender(m_actor->getHandle());
    success.m_word0 = 0;
    success.m_word1 = 1;
    sender->onEvent(&success);
  }
  startReceiveHit(stim);
}

// ============================================================================
// [SECTION] switches
// ============================================================================

void Tav_GroundEnemyAIComponent::startReceiveHit(const PunchStim& stim) {
  m_lastAttacker = stim.getSender();
  m_isReceivingHit = 1;
  // A hit during a running reaction does not switch again; it only makes the behaviour choose a
  // new action below.
  if (m_currentBehavior != m_receiveHitBehavior) switchBehavior(m_receiveHitBehavior, 0);
  // Tested again after the switch, so the action is chosen only if the reaction really became
  // current.
  if (m_receiveHitBehavior != nullptr && m_currentBehavior == m_receiveHitBehavior)
    m_receiveHitBehavior->chooseReceiveHitAction(stim);
  if (groundTemplate().m_releaseChildrenOnHit != 0) setChildrenReleased(1);
}

// The common end for lethal ground, regions, walls, crushes and lost health. Health goes to 0
// first, because an enemy can come here unhurt and later checks, such as the one made when a
// behaviour ends, must see it as dead.
void Tav_GroundEnemyAIComponent::die() {
  m_health = 0;
  switchBehavior(m_deathBehavior, 0);
  setChildrenReleased(1);
}

void Tav_GroundEnemyAIComponent::startRoam(std::uint32_t restart) {
  // Roaming is the way out of a reaction, so the flag sent to the animation is cleared here.
  m_isReceivingHit = 0;
  switchBehavior(m_roamBehavior, restart);
}

void Tav_GroundEnemyAIComponent::startSpawnBehavior() {
  // Order of preference: spawn, then sleep, then straight to roaming. The first two lead to
  // roaming when they end.
  if (m_spawnBehavior != nullptr) {
    switchBehavior(m_spawnBehavior, 0);
  } else if (m_sleepBehavior != nullptr) {
    m_isReceivingHit = 0;
    switchBehavior(m_sleepBehavior, 0);
  } else {
    startRoam(1);
  }
}

void Tav_GroundEnemyAIComponent::startAttack() { switchBehavior(m_attackBehavior, 0); }

void Tav_GroundEnemyAIComponent::onCrushedReaction() {
  // Stopped first, so the crushed enemy does not carry its old speed into the reaction.
  if (m_physComponent != nullptr) m_physComponent->setSpeed(Vector2());
  if (m_crushedBehavior != nullptr) {
    // The restart value 1 is meant for a second crush while the first is still playing; the other
    // switches to a reaction pass 0.
    switchBehavior(m_crushedBehavior, 1);
  } else if (m_health < 1) {
    die();
  } else {
    startRoam(0);
  }
}

void Tav_GroundEnemyAIComponent::onCurrentBehaviorEnded() {
  AIComponent::onCurrentBehaviorEnded();
  // Read after the base call, so the choice rests on whatever is current by then. For a deadly hit
  // the path is: the receive-hit behaviour ends with health 0, onReceiveHitEnded calls die, and
  // the end of the death behaviour calls onDeathEnded.
  AIBehavior* ended = m_currentBehavior;
  if (ended == nullptr) return;
  if (m_crushedBehavior != nullptr && ended == m_crushedBehavior) {
    if (m_health > 0) {
      startRoam(0);
    } else {
      die();
    }
  } else if (ended == m_receiveHitBehavior) {
    onReceiveHitEnded();
  } else if (ended == m_deathBehavior) {
    onDeathEnded();
  } else if (ended == m_spawnBehavior) {
    startRoam(0);
  } else if (ended == m_attackBehavior) {
    onAttackEnded();
  } else if (m_hitWallBehavior != nullptr && ended == m_hitWallBehavior) {
    if (m_health > 0) {
      startRoam(0);
    } else {
      die();
    }
  } else if (ended == m_sleepBehavior) {
    startRoam(1);
  }
}

void Tav_GroundEnemyAIComponent::onReceiveHitEnded() {
  // Forgetting the attacker lets its next punch count again. The phantom also drops the shape
  // selected on it.
  m_lastAttacker = ObjectHandle(0u);
  if (auto* phantom = dynamic_cast<PhantomComponent*>(m_phantom)) phantom->clearSelectedShape();
  if (m_health > 0) {
    startRoam(0);
  } else {
    die();
  }
}

void Tav_GroundEnemyAIComponent::onAttackEnded() {
  // Emptied so that a player still touching after the attack gets one free test before the next
  // contact punch.
  m_contactActors.clear();
  startRoam(0);
}

// ============================================================================
// [SECTION] animation inputs
// ============================================================================

void Tav_GroundEnemyAIComponent::writeAnimInputs() {
  AIComponent::writeAnimInputs();
  if (m_animated == nullptr || m_actor == nullptr) return;
  const Vector2 speed = m_physComponent != nullptr ? m_physComponent->getSpeed() : Vector2();
  setAnimInputFloat(m_animated, kInputSpeed, std::sqrt(speed.x * speed.x + speed.y * speed.y));
  // The sign is turned against gravity: with gravity (0, -1), falling at (0, -5) gives -5 and
  // rising at (0, 5) gives 5.
  setAnimInputFloat(m_animated, kInputFallSpeed, -(speed.x * m_gravityDir.x + speed.y * m_gravityDir.y));
  setAnimInputU32(m_animated, kInputReceivingHit, m_isReceivingHit);
  setAnimInputU32(m_animated, kInputTargetInFront, m_targetInFront);
  setAnimInputU32(m_animated, kInputCrusherShrunk, m_crusherShrunk);
  Vector2 force;
  if (const PhysWorld* world = PhysWorld::instance()) {
    const Vector3 pos = m_actor->getPos();
    PhysForceFieldHitList fields;
    world->getForceFieldsAt(Vector2(pos.x, pos.y), speed, fields, pos.z);
    // Overlapping fields add up; with no field or no world the force stays zero.
    for (std::uint32_t i = 0; i < fields.m_count; ++i) force += fields.m_hits[i].m_force;
  }
  // The force is measured along the way the enemy faces, so the angle is mirrored when it is
  // flipped. At angle 0 a force of (2, 0) gives 2 unflipped; flipped, b is pi and the result is
  // -2.
  const float b = m_actor->isFlipped() ? kPi - m_actor->getAngle() : m_actor->getAngle();
  setAnimInputFloat(m_animated, kInputForceField, force.x * std::cos(b) + force.y * std::sin(b));
}

}  // namespace ORV
