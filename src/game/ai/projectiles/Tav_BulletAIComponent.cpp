/*
 * Takes a bullet from being held, through flight, to an impact or killed ending. Events start the
 * phases: a launch event holds it, a direction event sends it flying and records the launcher, and
 * the end of a pause launches it again. Each update then checks the screen, health, water and
 * lifetime before it steers and tests a shape swept from the last points to the current ones. die
 * plays an ending behaviour and leaves the actor in place, while destroyBullet removes or pauses
 * the actor. isDead goes by the running behaviour, which keeps a second die from restarting the
 * ending.
 */
#include "game/ai/projectiles/Tav_BulletAIComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIBehavior.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/PhysContact.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorSpawnComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/templates/TemplateDatabase.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventBulletLaunch.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

namespace {

/// The region type in which the hero swims: water ends a bullet.
constexpr NameId kWaterRegion{0x4b05aaa2u};
constexpr std::uint32_t kBodiesMask = 2;
// 30 is 2 + 4 + 8 + 16, so this mask also contains the single bit of kBodiesMask.
constexpr std::uint32_t kPhantomsMask = 30;

AnimatedComponent* animatedOf(const Actor& actor) {
  // An unchecked cast: it relies on the actor's animated component being an AnimatedComponent.
  // Null stays null, and writeAnimInputs tests for it.
  return static_cast<AnimatedComponent*>(actor.getAnimatedComponent());
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_BulletAIComponent_Template::~Tav_BulletAIComponent_Template() {
  delete m_heldBehavior;
  delete m_flyBehavior;
  delete m_impactBehavior;
  delete m_killedBehavior;
}

void Tav_BulletAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent_Template::serializeFields(s, flags);
  const ClassFactoryMap* behaviors = aiBehaviorTemplateFactory();
  serializePolymorphicBehaviorTemplate(s, "heldBehavior", m_heldBehavior, behaviors, flags);
  serializePolymorphicBehaviorTemplate(s, "flyBehavior", m_flyBehavior, behaviors, flags);
  serializePolymorphicBehaviorTemplate(s, "impactBehavior", m_impactBehavior, behaviors, flags);
  serializePolymorphicBehaviorTemplate(s, "killedBehavior", m_killedBehavior, behaviors, flags);
  s.serializeF32("speed", m_speed);
  s.serializeF32("lifetime", m_lifetime);
  s.serializeI32("collideWithBodies", m_collideWithBodies);
  s.serializeI32("collideWithPhantoms", m_collideWithPhantoms);
  s.serializeF32("collisionDelay", m_collisionDelay);
  s.serializeI32("punchTouchedActor", m_punchTouchedActor);
  s.serializeI32("followCamera", m_followCamera);
  s.serializeI32("dieOnAnyPolyline", m_dieOnAnyPolyline);
  s.serializeI32("disablePolylineOnDeath", m_disablePolylineOnDeath);
  s.serializeI32("dieOffscreen", m_dieOffscreen);
  s.serializeI32("destroyOnDeactivate", m_destroyOnDeactivate);
}

ActorComponent* Tav_BulletAIComponent_Template::createComponent() const {
  return new Tav_BulletAIComponent();
}

ClassId Tav_BulletAIComponent_Template::getComponentClassId() const {
  return Tav_BulletAIComponent::kClassId;
}

// ============================================================================
// [SECTION] set-up
// ============================================================================

Tav_BulletAIComponent::Tav_BulletAIComponent()
    : m_collisionPolylineId(NameId::fromCString("L_Col_Trigger")) {}

const Tav_BulletAIComponent_Template& Tav_BulletAIComponent::bulletTemplate() const {
  // Used when the template is missing or of another class, so bulletTemplate can return a
  // reference in every case.
  static const Tav_BulletAIComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_BulletAIComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_BulletAIComponent::onOwnerLoaded(LoadMode mode) {
  const Tav_BulletAIComponent_Template& t = bulletTemplate();
  m_heldBehavior = addBehaviorFromTemplate(t.m_heldBehavior);
  m_flyBehavior = addBehaviorFromTemplate(t.m_flyBehavior);
  m_impactBehavior = addBehaviorFromTemplate(t.m_impactBehavior);
  m_killedBehavior = addBehaviorFromTemplate(t.m_killedBehavior);
  Tav_AIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  // Both lookups must come before resetFlight below, which stops the body through m_physComponent.
  // Either may be null, and users of the two pointers check.
  m_physComponent = m_actor->getPhysComponent();
  m_polylineComponent = dynamic_cast<PolylineComponent*>(m_actor->findComponent(PolylineComponent::kClassId));
  for (ClassId id : {HitStim::kClassId, EventSetDirection::kClassId, EventPause::kClassId,
                     Tav_EventBulletLaunch::kClassId})
    m_actor->registerEventListener(id, this);
  resetFlight();
}

void Tav_BulletAIComponent::onCheckpointLoaded() {
  Tav_AIComponent::onCheckpointLoaded();
  // a placed bullet comes back as new: never seen, its whole off-screen budget ahead
  m_wasOnScreen = 0;
  m_offscreenTimeLeft = kOffscreenBudget;
}

void Tav_BulletAIComponent::resetFlight() {
  // Clearing the previous points keeps the next sweep from stretching from the old flight's end to
  // the new start. A zero m_lastPosition is the mark for "no test yet" that punchTouchedActor
  // looks for.
  const Tav_BulletAIComponent_Template& t = bulletTemplate();
  m_lifeLeft = t.m_lifetime;
  m_collisionDelayLeft = t.m_collisionDelay;
  m_previousPoints.clear();
  if (m_physComponent != nullptr) m_physComponent->setSpeed(Vector2());
  m_lastPosition = Vector2();
}

bool Tav_BulletAIComponent::isDead() const {
  // Health plays no part: a bullet at 0 health whose ending has not begun is not dead yet, and
  // that is how update knows it still has to call die. With no current behaviour the answer is
  // false.
  return m_currentBehavior != nullptr &&
         (m_currentBehavior == m_impactBehavior || m_currentBehavior == m_killedBehavior);
}

// ============================================================================
// [SECTION] launch
// ============================================================================

void Tav_BulletAIComponent::launch(Vector2 direction) {
  // Must come before the speed is set, because it zeroes the speed. The direction is not
  // normalised here, so its length scales the speed: (2, 0) with a template speed of 5 flies at
  // 10.
  resetFlight();
  m_direction = direction;
  if (m_physComponent != nullptr) m_physComponent->setSpeed(direction * bulletTemplate().m_speed);
  if (m_actor == nullptr) return;
  const bool flipped = direction.x < 0.0f;
  m_actor->setFlipped(flipped);
  // A bullet flying left is mirrored, so half a turn is taken off its angle. For (-1, 0) the angle
  // is half a turn, which leaves 0 after normalising: mirrored and level, not upside down.
  float angle = signedAngleBetween(direction, Vector2(1.0f, 0.0f));
  if (flipped) angle -= kPi;
  m_actor->setAngle(normalizeAngle(angle));
}

void Tav_BulletAIComponent::onEvent(Event* event) {
  Tav_AIComponent::onEvent(event);
  if (m_actor == nullptr) return;
  if (dynamic_cast<Tav_EventBulletLaunch*>(event) != nullptr) {
    switchBehavior(m_heldBehavior, 0);
  } else if (auto* direction = dynamic_cast<EventSetDirection*>(event)) {
    switchBehavior(m_flyBehavior, 0);
    EventUndelaySpawn undelay;
    m_actor->onEvent(&undelay);
    launch(direction->m_direction);
    if (bulletTemplate().m_followCamera != 0) {
      if (CameraControllerManager* director = CameraControllerManager::instance())
        director->attachActor(m_actor, false);
    }
    // The sender of the direction event is kept as the launcher, which punchTouchedActor later
    // names as the hitter.
    m_launcher = direction->getSender();
    // hits the bullet deals are credited to its launcher
    EventSetOriginalSender original;
    original.setSender(m_actor->getHandle());
    original.m_originalSender = m_launcher.value();
    m_actor->onEvent(&original);
  } else if (auto* pause = dynamic_cast<EventPause*>(event)) {
    // The end of a pause launches anew along the way the actor looks, so lifetime and collision
    // delay start over: a bullet with 1 second left of 5 gets all 5 back. Behaviour and launcher
    // stay as they are.
    if (pause->m_pause == 0) launch(lookDirection(*m_actor));
  } else if (auto* hit = dynamic_cast<HitStim*>(event)) {
    onHitStim(*hit);
  }
}

// ============================================================================
// [SECTION] update
// ============================================================================

void Tav_BulletAIComponent::update(float dt) {
  Tav_AIComponent::update(dt);
  if (m_actor == nullptr) return;
  const Tav_BulletAIComponent_Template& t = bulletTemplate();
  // Runs ahead of the isDead test, so a bullet playing its ending is still removed once it leaves
  // the screen.
  if (t.m_dieOffscreen != 0) {
    updateOffscreen(dt);
    // updateOffscreen may have paused the actor or asked for its destruction, so the rest goes on
    // only while the actor is running.
    if (m_actor == nullptr || !m_actor->isRunning()) return;
  }
  if (isDead()) return;
  // Catches health lost outside onHitStim. This ends in the impact behaviour; only a hit that
  // empties the health in onHitStim leads to the killed one.
  if (m_health < 1) {
    die(false);
    return;
  }
  const Vector3 pos = m_actor->getPos();
  if (findRegionOfType(roundToNearest(pos.z), kWaterRegion, Vector2(pos.x, pos.y)) != nullptr) {
    die(false);
    return;
  }
  m_lifeLeft -= dt;
  // Exactly 0 still lives: with a lifetime of 1 and steps of 0.5 the bullet reaches 0 on the
  // second update and dies on the third.
  if (m_lifeLeft < 0.0f) {
    die(false);
    return;
  }
  steer(dt);
  // Lowered before the test, so a delay of 0.5 with steps of 0.25 gives the first collision test
  // on the second update.
  m_collisionDelayLeft = std::max(m_collisionDelayLeft - dt, 0.0f);
  runSweptCollision();
}

void Tav_BulletAIComponent::driveTowards(Vector2 heading, float dt) {
  if (m_physComponent == nullptr) return;
  const Vector2 wanted = heading * bulletTemplate().m_speed;
  // Adds the push that closes the gap to the wanted speed within one step: 10 wanted, 8 now and a
  // dt of 0.5 give (10 - 8) / 0.5 = 4. Gravity is subtracted to keep the path straight. Divides by
  // dt, so dt must not be 0; steer makes sure of that.
  m_physComponent->setForce(m_physComponent->getForce() + (wanted - m_physComponent->getSpeed()) / dt -
                            m_gravity);
}

void Tav_BulletAIComponent::steer(float dt) {
  // A held bullet gets no drive, so its stored direction does not pull it away.
  if (dt <= 0.0f || (m_heldBehavior != nullptr && m_currentBehavior == m_heldBehavior)) return;
  driveTowards(m_direction, dt);
}

void Tav_BulletAIComponent::updateOffscreen(float dt) {
  // The box is refreshed first so that the comparison uses the current position.
  m_actor->refreshWorldBox();
  const BoundingBox2& box = m_actor->getWorldBox();
  float screen[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const CameraControllerManager* director = CameraControllerManager::instance();
  const bool framed = director != nullptr && director->getVisibleRect(screen, m_actor->getPos().z);
  // The comparisons read the rectangle as min x, min y, max x, max y. Touching counts as visible:
  // a box starting at x = 20 is on a screen that ends at 20. Without a camera, a visible rectangle
  // or a filled box, the bullet counts as off screen.
  const bool onScreen = framed && !box.isEmpty() && box.min.x <= screen[2] && box.max.x >= screen[0] &&
                        box.min.y <= screen[3] && box.max.y >= screen[1];
  if (onScreen) {
    m_wasOnScreen = 1;
    return;
  }
  // Once seen, the bullet goes on its first update off screen. One never seen spends the
  // off-screen budget first, which lets it start outside the view and fly in.
  if (m_wasOnScreen != 0) {
    destroyBullet();
    return;
  }
  m_offscreenTimeLeft -= dt;
  if (m_offscreenTimeLeft <= 0.0f) destroyBullet();
}

// ============================================================================
// [SECTION] collisions
// ============================================================================

void Tav_BulletAIComponent::onActivated() {
  AIComponent::onActivated();
  if (m_actor == nullptr || m_physComponent == nullptr) return;
  // Tests a plain circle at the spot where the bullet becomes active, without needing points from
  // an earlier update. A collision delay still running suppresses this test too.
  PhysShapeCircle circle(m_physComponent->getScaledRadius());
  runCollisionTest(circle);
}

void Tav_BulletAIComponent::runSweptCollision() {
  const auto* light = static_cast<const AnimLightComponent*>(m_actor->getAnimLightComponent());
  if (light == nullptr) return;
  // m_previousPoints carries the last outline from one update to the next, so a fast bullet also
  // meets what lies between two positions. If no shape can be built, this update has no test.
  if (buildSweptPolylineShape(*m_actor, *light, m_collisionPolylineId, m_sweptShape, m_currentPoints,
                              m_previousPoints))
    runCollisionTest(m_sweptShape);
}

void Tav_BulletAIComponent::runCollisionTest(PhysShape& shape) {
  if (m_collisionDelayLeft > 0.0f) return;
  const Tav_BulletAIComponent_Template& t = bulletTemplate();
  PhysWorld* world = PhysWorld::instance();
  const Vector3 pos = m_actor->getPos();
  const Vector2 at(pos.x, pos.y);
  PhysContactList contacts;
  if (world != nullptr) {
    if (t.m_collideWithBodies != 0)
      world->collideBodies(at, at, &shape, kBodiesMask, contacts, m_actor->getAngle(), pos.z);
    if (t.m_collideWithPhantoms != 0)
      world->collidePhantoms(at, at, &shape, kPhantomsMask, contacts, m_actor->getAngle(), pos.z);
  }
  const bool held = m_heldBehavior != nullptr && m_currentBehavior == m_heldBehavior;
  // Stops at the first contact that kills the bullet, so it does not go on to punch further actors
  // from the same list.
  for (std::uint32_t i = 0; i < contacts.m_count && !isDead(); ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    const ObjectHandle owner(contact.m_ownerId);
    if (!owner.isValid() || owner == m_actor->getHandle()) continue;
    BaseObject* object = resolveLiveObject(owner);
    if (object == nullptr) continue;
    if (auto* polyline = dynamic_cast<PolyLine*>(object)) {
      // The bullet's own polylines never stop it, and while held no polyline does. Actors are
      // still tested while it is held.
      if (polyline->getOwner() == m_actor || held) continue;
      bool kills = t.m_dieOnAnyPolyline != 0;
      if (!kills) {
        PolyLine* resolved = nullptr;
        const PolyLineEdge* edge = nullptr;
        resolvePolylineEdge(owner, contact.m_edgeIndex, resolved, edge);
        const Tav_GameMaterial_Template* material =
            edge != nullptr ? Tav_GameMaterial_Template::findGameMaterial(edge->m_gameMaterial) : nullptr;
        // an edge without a known material counts as solid
        kills = material == nullptr || material->isSolid();
      }
      if (kills) {
        // Set before die so that the ending's animation input can tell a hit on the surroundings
        // from other deaths.
        m_environmentDeath = 1;
        die(false);
      }
    } else if (auto* actor = dynamic_cast<Actor*>(object)) {
      // Excluded and already dead actors let the bullet pass through. Any other actor ends its
      // flight, whether or not the template asks for a punch.
      if (hasExcludedBehavior(*actor)) continue;
      EventQueryIsDead dead;
      actor->onEvent(&dead);
      if (dead.m_dead != 0) continue;
      if (t.m_punchTouchedActor != 0) punchTouchedActor(*actor);
      die(false);
    }
  }
  // Written after the loop, because punchTouchedActor needs the position of the previous test
  // during it.
  m_lastPosition = at;
}

void Tav_BulletAIComponent::punchTouchedActor(Actor& target) {
  const Vector3 pos = m_actor->getPos();
  PunchStim stim;
  stim.setSender(m_actor->getHandle());
  stim.m_position = Vector2(pos.x, pos.y);
  // Before the first completed test there is no earlier position, so the current one serves: a
  // first contact at (3, 4) reports (3, 4) for both, not a path from the origin.
  const bool unset = m_lastPosition.x == 0.0f && m_lastPosition.y == 0.0f;
  stim.m_previousPosition = unset ? stim.m_position : m_lastPosition;
  stim.m_angleRad = m_actor->getAngle();
  stim.m_depth = pos.z;
  stim.m_level = 1;
  stim.m_direction = Vector2(0.0f, 1.0f);
  stim.m_hitPosition = pos;
  stim.m_faction = static_cast<std::int32_t>(m_faction);
  // The sender is the bullet itself, while the hitter is whoever launched it.
  stim.m_hitter = m_launcher;
  stim.m_hitType = static_cast<std::int32_t>(PunchHitType::Push);
  target.onEvent(&stim);
}

// ============================================================================
// [SECTION] hits and death
// ============================================================================

void Tav_BulletAIComponent::onHitStim(const HitStim& stim) {
  // Ignores hits during the ending and hits sent by the bullet itself.
  if (isDead() || m_actor == nullptr || stim.getSender() == m_actor->getHandle()) return;
  Tav_AIComponent::receiveHitStim(stim, 1, 0);
  if (Actor* sender = resolveActorHandle(stim.getSender())) {
    EventHitSuccessful success;
    success.setSender(m_actor->getHandle());
    success.m_word0 = 0;
    success.m_word1 = 1;
    sender->onEvent(&success);
  }
  if (auto* fx = dynamic_cast<FXControllerComponent*>(m_fxController)) {
    const ObjectHandle sender = stim.getSender();
    const NameId feedback = stim.getFeedbackId();
    const ObjectHandle self = m_actor->getHandle();
    const NameId none;
    const std::uint32_t row = fx->playFeedbackFxBetweenActors(&sender, &feedback, &self, &none);
    // kNoRow means no effect was started, so there is nothing to place at the hit position.
    if (row != FXControllerComponent::kNoRow) fx->setFxPosition(row, stim.m_hitPosition);
  }
  // Checked last, so a killing hit is also acknowledged and gets its feedback before the ending
  // starts.
  if (m_health <= 0) die(true);
}

void Tav_BulletAIComponent::die(bool killed) {
  m_health = 0;
  // Disabling the body and choosing the ending happen once. The camera and spawner steps below run
  // again on a repeated call. m_actor must not be null here, which the callers in this class
  // check.
  if (!isDead()) {
    if (m_physComponent != nullptr) m_physComponent->setDisabled(true);
    if (bulletTemplate().m_disablePolylineOnDeath != 0 && m_polylineComponent != nullptr)
      m_polylineComponent->setCollisionDisabled(1);
    switchBehavior(killed ? m_killedBehavior : m_impactBehavior, 0);
  }
  if (bulletTemplate().m_followCamera != 0) {
    if (CameraControllerManager* director = CameraControllerManager::instance())
      director->detachActor(m_actor);
  }
  if (auto* spawner =
          dynamic_cast<ActorSpawnComponent*>(m_actor->findComponent(ActorSpawnComponent::kClassId))) {
    spawner->destroySpawnedActors(false);
    spawner->pause();
  }
}

void Tav_BulletAIComponent::destroyBullet() {
  if (bulletTemplate().m_followCamera != 0) {
    if (CameraControllerManager* director = CameraControllerManager::instance())
      director->detachActor(m_actor);
  }
  if (auto* spawner =
          dynamic_cast<ActorSpawnComponent*>(m_actor->findComponent(ActorSpawnComponent::kClassId))) {
    spawner->destroySpawnedActors(true);
    spawner->pause();
  }
  // A spawned bullet is destroyed, but one placed in the scene is only paused, so it remains for
  // onCheckpointLoaded to make new again.
  if (m_actor->isSpawned()) {
    m_actor->requestDestroy();
  } else {
    m_actor->pause();
  }
}

void Tav_BulletAIComponent::onDeactivated() {
  AIComponent::onDeactivated();
  if (m_actor != nullptr && bulletTemplate().m_destroyOnDeactivate != 0) destroyBullet();
}

void Tav_BulletAIComponent::writeAnimInputs() {
  AIComponent::writeAnimInputs();
  static const NameId kHasActorsOnPolyline = NameId::fromCString("HasActorsOnPolyline");
  static const NameId kIsEnvironmentDeath = NameId::fromCString("IsEnvironmentDeath");
  if (m_actor == nullptr) return;
  AnimatedComponent* animated = animatedOf(*m_actor);
  if (animated == nullptr) return;
  // Both standing and hanging actors count as carried. A bullet without a polyline component
  // reports 0.
  const bool carries = m_polylineComponent != nullptr && (!m_polylineComponent->getStandingActors().empty() ||
                                                          !m_polylineComponent->getHangingActors().empty());
  setAnimInputU32(animated, kHasActorsOnPolyline, carries ? 1u : 0u);
  setAnimInputU32(animated, kIsEnvironmentDeath, m_environmentDeath);
}

}  // namespace ORV
