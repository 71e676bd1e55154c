/*
 * Throws actors that its shape detector newly reports, and actors that punch its phantom. Each
 * update compares the detector's list with the last one and passes newcomers through the filters
 * in arrive, while a punch is only noted in onEvent and answered in the next update. Both paths
 * end in bounce, which sends the target one of three events, starts the bounce animation and tells
 * its own actor. Two timed lists, m_recentBounces and m_punchIgnore, space out repeated throws.
 * Activation decides whether the phantom is in the physics world and the actor is in the AI data.
 */
#include "game/level/Tav_TriggerBounceComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventBounceToLayer.h"
#include "game/events/Tav_EventTriggerBounce.h"
#include "game/events/Tav_FruitEvents.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/level/Tav_SwingComponent.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

/// The phantom's collision group: what a punch's shape looks for.
constexpr std::uint32_t kPhantomGroup = 4;

Vector2 position2D(const Pickable& object) { return object.getPos().xy(); }

// Serves both timed lists, whose entries each carry an actor handle. Only handle values are
// compared, so an entry still matches after its actor can no longer be resolved.
template <typename List>
bool listHolds(const List& list, ObjectHandle handle) {
  return std::any_of(list.begin(), list.end(),
                     [&](const auto& entry) { return entry.actor.value() == handle.value(); });
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_TriggerBounceComponent_Template::~Tav_TriggerBounceComponent_Template() { delete m_shape; }

void Tav_TriggerBounceComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // The template owns the shape read here and deletes it in its destructor; onOwnerLoaded hands
  // the same pointer to the phantom's description.
  serializePolymorphicShape(s, "shape", m_shape, flags);
  s.serializeU32("punchLevel", m_punchLevel);
  s.serializeEnumBegin("bounceType", m_bounceType);
  s.serializeEnumLabel(1, "1");
  s.serializeEnumLabel(2, "2");
  s.serializeEnumEnd();
  s.serializeU32("faction", m_faction);
  s.serializeF32("rebounceDelay", m_rebounceDelay);
  s.serializeNameId("idleAnim", m_idleAnim);
  s.serializeNameId("bounceAnim", m_bounceAnim);
  s.serializeVector2("direction", m_direction);
  s.serializeI32("directionIsWorld", m_directionIsWorld);
  s.serializeI32("acceptsFruits", m_acceptsFruits);
  s.serializeI32("hasPhantom", m_hasPhantom);
  s.serializeI32("radialDirection", m_radialDirection);
  s.serializeI32("snapDirection", m_snapDirection);
  s.serializeF32("layerJumpParam1", m_layerJumpParam1);
  s.serializeF32("layerJumpParam2", m_layerJumpParam2);
  s.serializeF32("layerJumpParam3", m_layerJumpParam3);
  s.serializeF32("bounceFactor", m_bounceFactor);
  s.serializeVector2("layerOffset", m_layerOffset);
  s.serializeAngle("coneAngle", m_coneAngle);
  s.serializeI32("rebounceWhileInside", m_rebounceWhileInside);
  s.serializeI32("bounceToLayer", m_bounceToLayer);
  s.serializeI32("sameSideOnly", m_sameSideOnly);
  s.serializeU32("maxPunchLevel", m_maxPunchLevel);
  s.serializeI32("blocksHits", m_blocksHits);
  s.serializeI32("pauseAfterBounce", m_pauseAfterBounce);
  s.serializeI32("registerWithAI", m_registerWithAI);
  s.serializeI32("animOnRebounce", m_animOnRebounce);
}

ActorComponent* Tav_TriggerBounceComponent_Template::createComponent() const {
  return new Tav_TriggerBounceComponent();
}

ClassId Tav_TriggerBounceComponent_Template::getComponentClassId() const {
  return Tav_TriggerBounceComponent::kClassId;
}

// ============================================================================
// [SECTION] life
// ============================================================================

Tav_TriggerBounceComponent::~Tav_TriggerBounceComponent() {
  // Deactivating first takes the phantom out of the world before it is destroyed below, and
  // removes the actor from the AI data.
  onDeactivated();
  if (m_phantom != nullptr) {
    if (PhysWorld* world = PhysWorld::instance()) world->destroyPhantom(m_phantom);
    m_phantom = nullptr;
  }
}

const Tav_TriggerBounceComponent_Template& Tav_TriggerBounceComponent::bounceTemplate() const {
  static const Tav_TriggerBounceComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_TriggerBounceComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_TriggerBounceComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  // Without a separate light animation component, the main animated component is used if it is of
  // that type; otherwise m_animLight stays null and throws go without animation.
  if (m_animLight == nullptr)
    m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimatedComponent());
  m_link = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());
  m_shapeDetector = nullptr;
  // The loop does not stop at the first match, so with several shape detectors the last one in the
  // component list is used.
  for (ActorComponent* component : m_actor->getComponents()) {
    if (auto* detector = dynamic_cast<ShapeDetectorComponent*>(component)) m_shapeDetector = detector;
  }
  m_actor->registerEventListener(Tav_EventFruitAttachQuery::kClassId, this);
  m_actor->registerEventListener(Tav_EventFruitDetach::kClassId, this);
  m_actor->registerEventListener(PunchStim::kClassId, this);
  m_actor->registerEventListener(EventQueryBlocksHits::kClassId, this);
  m_actor->registerEventListener(EventDisableCollision::kClassId, this);
  const Tav_TriggerBounceComponent_Template& data = bounceTemplate();
  PhysWorld* world = PhysWorld::instance();
  // The null test on m_phantom keeps a second load from creating another phantom. It is only
  // created here; onActivated inserts it into the world.
  if (data.m_hasPhantom != 0 && data.m_shape != nullptr && m_phantom == nullptr && world != nullptr) {
    PhysPhantomDesc desc;
    desc.m_pos = position2D(*m_actor);
    desc.m_angle = m_actor->getAngle();
    desc.m_ownerId = m_actor->getHandle().value();
    desc.m_shape = data.m_shape;
    desc.m_group = kPhantomGroup;
    m_phantom = world->createPhantom(desc);
  }
}

void Tav_TriggerBounceComponent::onActivated() {
  if (m_active || m_actor == nullptr) return;
  m_active = true;
  if (m_phantom != nullptr && !m_phantomInWorld) {
    if (PhysWorld* world = PhysWorld::instance()) {
      world->insertPhantom(m_phantom, m_actor->getPos().z);
      m_phantomInWorld = true;
    }
  }
  if (bounceTemplate().m_registerWithAI != 0)
    m_aiData.add(*m_actor, std::int32_t(bounceTemplate().m_faction));
}

void Tav_TriggerBounceComponent::onDeactivated() {
  if (!m_active) return;
  m_active = false;
  if (m_phantomInWorld) {
    if (PhysWorld* world = PhysWorld::instance()) world->removePhantom(m_phantom);
    m_phantomInWorld = false;
  }
  if (m_actor != nullptr) m_aiData.remove(*m_actor);
}

void Tav_TriggerBounceComponent::onDepthChanged(float oldZ, float newZ) {
  if (m_active && m_actor != nullptr) m_aiData.moveDepth(*m_actor, oldZ, newZ);
}

void Tav_TriggerBounceComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  const Tav_TriggerBounceComponent_Template& data = bounceTemplate();
  // A nonzero m_attached means another listener has already taken the fruit. The sender is the
  // fruit, with m_fruit standing in when the sender handle is 0. The isFruit test keeps the list
  // free of duplicates, so the detach branch can stop after removing one entry.
  if (auto* query = dynamic_cast<Tav_EventFruitAttachQuery*>(event)) {
    if (data.m_acceptsFruits == 0 || query->m_attached != 0) return;
    query->m_attached = 1;
    const ObjectHandle fruit = query->getSender().value() != 0 ? query->getSender() : query->m_fruit;
    if (!isFruit(fruit)) m_fruits.push_back(fruit);
  } else if (auto* detach = dynamic_cast<Tav_EventFruitDetach*>(event)) {
    const ObjectHandle fruit = detach->getSender().value() != 0 ? detach->getSender() : detach->m_fruit;
    for (std::size_t i = 0; i < m_fruits.size(); ++i) {
      if (m_fruits[i].value() != fruit.value()) continue;
      // The last entry fills the gap, as the order of the fruits does not matter: removing A from
      // {A, B, C} leaves {C, B}.
      m_fruits[i] = m_fruits.back();
      m_fruits.pop_back();
      break;
    }
  } else if (auto* punch = dynamic_cast<PunchStim*>(event)) {
    if (data.m_hasPhantom == 0 || punch->m_level > data.m_maxPunchLevel) return;
    const ObjectHandle puncher = punch->getSender();
    if (listHolds(m_punchIgnore, puncher)) return;
    Actor* actor = resolveActorHandle(puncher);
    if (actor == nullptr) return;
    // The throw itself waits for update. There is one slot, so the last punch accepted before that
    // update is the one answered.
    m_pendingPuncher = puncher;
    m_punchDirection = punch->getDirection();
    // The puncher is told at once, from inside his own stim, that the hit landed.
    EventHitSuccessful success;
    success.setSender(m_actor->getHandle());
    success.m_word0 = 0;
    success.m_word1 = 0;
    actor->onEvent(&success);
  } else if (auto* blocks = dynamic_cast<EventQueryBlocksHits*>(event)) {
    blocks->m_blocks = std::uint32_t(data.m_blocksHits);
  } else if (auto* disable = dynamic_cast<EventDisableCollision*>(event)) {
    const auto value = std::uint32_t(disable->m_disable);
    // Repeating the current value leaves the lists and their timers alone.
    if (value == m_disabled) return;
    m_disabled = value;
    if (value == 0) {
      onActivated();
    } else {
      onDeactivated();
      // everyone inside counts as newly arrived once it is switched on again
      m_previousDetected.clear();
      // Timers stand still while disabled, because update returns early. A leftover entry would
      // make a punching bouncer turn its actor away in arrive, and a leftover puncher would still
      // be ignored.
      m_recentBounces.clear();
      m_punchIgnore.clear();
    }
  }
}

// ============================================================================
// [SECTION] update
// ============================================================================

bool Tav_TriggerBounceComponent::isDetected(ObjectHandle handle) const {
  // With no detector nobody counts as inside, so updateTimers drops an entry as soon as its time
  // is up.
  if (m_shapeDetector == nullptr) return false;
  const auto& detected = m_shapeDetector->getDetected();
  return std::find(detected.begin(), detected.end(), handle.value()) != detected.end();
}

bool Tav_TriggerBounceComponent::isFruit(ObjectHandle handle) const {
  return std::any_of(m_fruits.begin(), m_fruits.end(),
                     [&](ObjectHandle fruit) { return fruit.value() == handle.value(); });
}

void Tav_TriggerBounceComponent::update(float dt) {
  if (m_disabled != 0 || m_actor == nullptr) return;
  const Tav_TriggerBounceComponent_Template& data = bounceTemplate();
  if (m_shapeDetector != nullptr) {
    // Throwing sends events whose handlers may change the detector's list, so the loop walks a
    // copy. With {5, 7} before and {7, 9} now, only 9 arrives; 5 counts as new again if he comes
    // back.
    const std::vector<std::uint32_t> current(m_shapeDetector->getDetected().begin(),
                                             m_shapeDetector->getDetected().end());
    for (std::uint32_t handle : current) {
      if (std::find(m_previousDetected.begin(), m_previousDetected.end(), handle) == m_previousDetected.end())
        arrive(ObjectHandle(handle));
    }
    m_previousDetected = current;
  }
  // The bounce animation is over once it stands at its end and nothing loops, or when there is no
  // animation component. With m_pauseAfterBounce the flag stays set, so a later update pauses the
  // actor again as long as this still holds.
  if (m_bounceAnimPlaying != 0 &&
      (m_animLight == nullptr || (!m_animLight->isAnyAnimLooping() && m_animLight->isAnyAnimAtEnd()))) {
    if (data.m_pauseAfterBounce != 0) {
      m_actor->pause();
    } else {
      if (m_animLight != nullptr) m_animLight->setAnim(data.m_idleAnim, -1);
      m_bounceAnimPlaying = 0;
    }
  }
  if (m_pendingPuncher.value() != 0) {
    const ObjectHandle puncher = m_pendingPuncher;
    // Emptied before the throw, so a punch that comes in while the throw's events run is kept for
    // the next update instead of being wiped.
    m_pendingPuncher = ObjectHandle(0u);
    if (!listHolds(m_punchIgnore, puncher) && resolveActorHandle(puncher) != nullptr) {
      // The puncher is thrown back against his own punch: one aimed along (1, 0) sends him along
      // (-1, 0). Passing true makes the animation depend on m_animOnRebounce.
      bounce(puncher, m_punchDirection * -1.0f, true);
      // The delay starts whether or not the throw was accepted. When the list is full the puncher
      // is not recorded, and his next punch counts at once.
      if (m_punchIgnore.size() < kMaxPunchIgnores)
        m_punchIgnore.push_back({puncher, data.m_rebounceDelay, 1});
    }
  }
  // Runs after the arrivals, so a fresh entry already loses this frame's time: a delay of 0.5 s
  // with dt 0.1 stands at 0.4 s afterwards.
  updateTimers(dt);
  if (m_phantom != nullptr) {
    m_phantom->setPosition(m_actor->getPos());
    m_phantom->setAngle(m_actor->getAngle());
    m_phantom->updateBounds();
  }
}

void Tav_TriggerBounceComponent::updateTimers(float dt) {
  const Tav_TriggerBounceComponent_Template& data = bounceTemplate();
  for (std::size_t i = 0; i < m_recentBounces.size();) {
    RecentBounce& entry = m_recentBounces[i];
    // Stopping at 0 lets an entry wait there for as long as its actor stays inside; it is dropped
    // only when its time is up and he has left.
    entry.seconds = std::max(entry.seconds - dt, 0.0f);
    if (entry.seconds > 0.0f) {
      ++i;
    } else if (!isDetected(entry.actor)) {
      // The last entry moves into this slot and i stays put, so the moved entry is looked at next
      // rather than skipped.
      entry = m_recentBounces.back();
      m_recentBounces.pop_back();
    } else {
      // An actor that has since attached as a fruit is not thrown again. For others the delay
      // restarts even if the handle no longer resolves or the throw is refused.
      if (!isFruit(entry.actor) && data.m_rebounceWhileInside != 0) {
        if (Actor* target = resolveActorHandle(entry.actor))
          bounce(entry.actor, directionFor(*target), entry.rebounce != 0);
        entry.seconds = data.m_rebounceDelay;
      }
      ++i;
    }
  }
  // Unlike the list above, this one runs on time alone: where the puncher stands makes no
  // difference.
  for (std::size_t i = 0; i < m_punchIgnore.size();) {
    m_punchIgnore[i].seconds -= dt;
    if (m_punchIgnore[i].seconds <= 0.0f) {
      m_punchIgnore[i] = m_punchIgnore.back();
      m_punchIgnore.pop_back();
    } else {
      ++i;
    }
  }
}

void Tav_TriggerBounceComponent::arrive(ObjectHandle handle) {
  const Tav_TriggerBounceComponent_Template& data = bounceTemplate();
  // a punching bouncer hits an actor once per delay; a plain one throws every arrival
  if (listHolds(m_recentBounces, handle) && data.m_punchLevel != 0) return;
  if (isFruit(handle)) return;
  Actor* target = resolveActorHandle(handle);
  if (target == nullptr) return;
  // A faction of 0xFFFFFFFF switches this test off. With any other value, a missing faction
  // manager turns the actor away.
  if (data.m_faction != 0xFFFFFFFFu) {
    const FactionManager* factions = FactionManager::instance();
    const auto column = std::uint32_t(lookupActorFaction(*target));
    if (factions == nullptr ||
        !factions->hasInteractionBits(data.m_faction, column, FactionManager::kTargetBit))
      return;
  }
  // A cone angle of 0 accepts every side. Otherwise the arc is centred on the actor's up
  // direction, and clampAngleToArc changes an angle only when it lies outside. An unrotated actor
  // with a cone of pi/2 accepts pi/4 to 3pi/4: a target straight above, at pi/2, passes, and one
  // to the right, at 0, does not.
  if (data.m_coneAngle != 0.0f) {
    const Vector2 from =
        m_shapeDetector != nullptr ? m_shapeDetector->getShapePosition() : position2D(*m_actor);
    const float angle = Tav_SwingComponent::directionAngle(position2D(*target) - from);
    const float up = m_actor->getAngle() + kPi / 2.0f;
    if (clampAngleToArc(angle, up - data.m_coneAngle / 2.0f, up + data.m_coneAngle / 2.0f) != angle) return;
  }
  // The result is not looked at, so an actor who refuses the throw gets a delay too. When the list
  // is full he is still thrown, but has no entry to throw him again while he stays inside.
  bounce(handle, directionFor(*target), false);
  if (m_recentBounces.size() < kMaxRecentBounces)
    m_recentBounces.push_back({handle, data.m_rebounceDelay, 0});
}

Vector2 Tav_TriggerBounceComponent::directionFor(const Actor& target) const {
  const Tav_TriggerBounceComponent_Template& data = bounceTemplate();
  if (data.m_radialDirection != 0) {
    const Vector2 from = position2D(*m_actor);
    const Vector2 to = position2D(target);
    if (data.m_snapDirection != 0) return snapDirectionToSectors(from, to);
    const Vector2 d = to - from;
    const float length = d.length();
    // Scales the offset to unit length: (3, 4) has length 5 and becomes (0.6, 0.8). A target
    // almost on the bouncer's centre gets a zero vector, which avoids dividing by a length near 0.
    return length > 1e-5f ? d * (1.0f / length) : Vector2();
  }
  // A direction not marked as world turns with the actor. Either way the template's vector keeps
  // its own length, unlike the radial one.
  return data.m_directionIsWorld != 0 ? data.m_direction : data.m_direction.rotated(m_actor->getAngle());
}

// Picks the closest linked child as the landing place. Null, for want of a link, the template
// switch or a fitting child, makes bounce fall through to a punch or a plain bounce.
const Pickable* Tav_TriggerBounceComponent::layerTarget(const Actor& target) const {
  if (m_link == nullptr || bounceTemplate().m_bounceToLayer == 0) return nullptr;
  const Vector2 here = position2D(*m_actor);
  const Vector2 side = position2D(target) - here;
  const Pickable* nearest = nullptr;
  float best = 0.0f;
  for (LinkChildEntry& entry : m_link->children()) {
    const Pickable* child = m_link->resolveChild(entry);
    if (child == nullptr) continue;
    const auto* actor = dynamic_cast<const Actor*>(child);
    if (actor != nullptr && hasExcludedBehavior(*actor)) continue;
    const Vector2 d = position2D(*child) - here;
    // A negative dot product means the child lies on the other side of the bouncer from the
    // target. For a target at offset (2, 0), a child at (-1, 3) gives -2 and is skipped, while (0,
    // 5) gives 0 and stays.
    if (bounceTemplate().m_sameSideOnly != 0 && d.dot(side) < 0.0f) continue;
    const float distance = d.lengthSquared();
    // Squared distances order the same way as real ones, so no root is needed; on a tie the
    // earlier child is kept.
    if (nearest == nullptr || distance < best) {
      nearest = child;
      best = distance;
    }
  }
  return nearest;
}

bool Tav_TriggerBounceComponent::bounce(ObjectHandle handle, Vector2 direction, bool rebounce) {
  Actor* target = resolveActorHandle(handle);
  if (target == nullptr || m_actor == nullptr) return false;
  const Tav_TriggerBounceComponent_Template& data = bounceTemplate();
  // The run direction is set before the target is asked, so it holds even if he refuses the throw.
  // A purely vertical throw leaves it as it was.
  if (direction.x != 0.0f) {
    Tav_GameManager* game = Tav_GameManager::instance();
    if (Tav_GameFlowHost* host = game != nullptr ? game->getGameFlowHost() : nullptr)
      host->setRunDirection(direction.x > 0.0f ? Tav_GameFlowHost::kRunRight : Tav_GameFlowHost::kRunLeft,
                            Tav_GameFlowHost::kMoveDirectionHoldMs, Tav_GameFlowHost::kFromHint);
  }
  const Vector2 stimPosition =
      m_shapeDetector != nullptr ? m_shapeDetector->getShapePosition() : position2D(*m_actor);
  // The event is marked radial only while the direction is unsnapped; a snapped one is sent as a
  // fixed direction.
  const std::int32_t radial = data.m_radialDirection != 0 && data.m_snapDirection == 0 ? 1 : 0;
  bool taken = true;
  // A layer target comes first, then a punch if the template has a punch level, then a plain
  // bounce. Exactly one of the three events is sent.
  if (const Pickable* layer = layerTarget(*target)) {
    Tav_EventBounceToLayer jump;
    jump.setSender(m_actor->getHandle());
    jump.m_value0 = data.m_layerJumpParam1;
    jump.m_value1 = data.m_layerJumpParam2;
    jump.m_value2 = data.m_layerJumpParam3;
    jump.m_flag = layer->getHandle().value();
    jump.m_target = data.m_layerOffset;
    jump.m_hitLevel = data.m_punchLevel;
    target->onEvent(&jump);
    // The event lives on the stack and the target answers in it during onEvent, so the refusal can
    // be read straight away.
    taken = jump.m_refused == 0;
  } else if (data.m_punchLevel > 0) {
    PunchStim punch;
    punch.setSender(m_actor->getHandle());
    // Level 0 in the template means no punch, so real levels start at 1 and are sent one lower: 1
    // goes out as 0, 3 as 2.
    punch.m_level = data.m_punchLevel - 1;
    punch.m_hitType = static_cast<std::int32_t>(PunchHitType::Push);
    punch.m_direction = direction;
    punch.m_hitPosition = target->getPos();
    punch.m_faction = std::int32_t(data.m_faction);
    punch.m_radialDirection = radial;
    punch.m_factor = 1.0f;
    punch.m_position = stimPosition;
    punch.m_previousPosition = stimPosition;
    punch.m_angleRad = m_actor->getAngle();
    punch.m_depth = m_actor->getPos().z;
    // No refusal is read back from a punch, so it counts as taken.
    target->onEvent(&punch);
  } else {
    BounceStim stim;
    stim.setSender(m_actor->getHandle());
    stim.m_bounceType = data.m_bounceType;
    stim.m_direction = direction;
    stim.m_factor = data.m_bounceFactor;
    stim.m_radialDirection = radial;
    stim.m_position = stimPosition;
    stim.m_previousPosition = stimPosition;
    stim.m_angleRad = m_actor->getAngle();
    stim.m_depth = m_actor->getPos().z;
    target->onEvent(&stim);
    taken = stim.m_refused == 0;
  }
  // After a refusal no animation starts and the bouncer's own actor is not told.
  if (!taken) return false;
  if (m_animLight != nullptr && data.m_bounceAnim.isValid() && (!rebounce || data.m_animOnRebounce != 0)) {
    m_animLight->setAnim(data.m_bounceAnim, -1);
    // Starts the animation over even if it is still running from an earlier throw.
    m_animLight->restart();
    m_bounceAnimPlaying = 1;
  }
  Tav_EventQueryHitType hitType;
  hitType.setSender(m_actor->getHandle());
  // The target overwrites this if he answers the query; -1 stands for no answer.
  hitType.m_hitType = -1;
  target->onEvent(&hitType);
  Tav_EventTriggerBounce told;
  // Sent to the bouncer's own actor with an empty sender, so listeners there learn of the throw,
  // and whether a down punch caused it, but not who was thrown.
  told.setSender(ObjectHandle(0u));
  told.m_hitByDownPunch = hitType.isAttack(Tav_HeroAttackKind::DownPunch) ? 1 : 0;
  m_actor->onEvent(&told);
  return true;
}

}  // namespace ORV
