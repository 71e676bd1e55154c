/*
 * Deals an enemy's hits at the moments its animation marks. The base action turns a matching
 * marker into a pending flag, and the next update clears the flag and calls performHit, which each
 * kind of punch fills in. The shape punch places its own copy of a template shape at the actor and
 * queues a stim with the stims manager. The polyline punch builds a polygon from animated points,
 * tests it against the physics world and hands a stim straight to the actors it touches, while a
 * table of recent targets keeps a lasting punch from striking them on every update.
 */
#include "game/ai/core/Tav_AIPerformHitAction.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/PhysContact.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "game/events/PunchStim.h"

namespace ORV {

namespace {

constexpr NameId kDirectionMarker{0xf412692bu};
constexpr NameId kStopFollowMarker{0xf0f4d322u};
constexpr NameId kFollowMarker{0x5bcf685au};
constexpr std::uint32_t kTargetMask = 0x1Eu;
constexpr std::uint32_t kTerrainMask = 2;

}  // namespace

// ============================================================================
// [SECTION] base
// ============================================================================

Tav_AIPerformHitAction_Template::Tav_AIPerformHitAction_Template() {
  m_animation = NameId::fromCString("hit");
}

void Tav_AIPerformHitAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  s.serializeU32("hitLevel", m_hitLevel);
  // The labels are tied to explicit values with gaps at 2 and 4, so a new label needs its own
  // number and not the next position.
  s.serializeEnumBegin("punchHitType", m_punchHitType);
  s.serializeEnumLabel(0, "KnockBack");
  s.serializeEnumLabel(1, "Uppercut");
  s.serializeEnumLabel(3, "Three");
  s.serializeEnumLabel(5, "Five");
  s.serializeEnumEnd();
  s.serializeNameId("hitMarker", m_hitMarker);
  s.serializeI32("keepAfterAnim", m_keepAfterAnim);
}

// Neither the pointer nor the class is checked, so the action must come from a template of this
// family. The punch classes cast the result further down and need their own template class behind
// it.
const Tav_AIPerformHitAction_Template& Tav_AIPerformHitAction::hitTemplate() const {
  return *static_cast<const Tav_AIPerformHitAction_Template*>(m_template);
}

void Tav_AIPerformHitAction::finishSetup() {
  AIPerformHitAction::finishSetup();
  if (m_actor == nullptr || m_aiComponent == nullptr) return;
  m_actor->registerEventListener(EventInteractionQuery::kClassId, m_aiComponent);
  m_actor->registerEventListener(EventSetOriginalSender::kClassId, m_aiComponent);
}

void Tav_AIPerformHitAction::onEvent(Event* event) {
  AIPerformHitAction::onEvent(event);
  if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    // Only a flag is set, so the hit itself falls in update, and two markers before that update
    // still make one hit.
    if (marker->m_name == hitTemplate().m_hitMarker) m_hitPending = 1;
  } else if (auto* original = dynamic_cast<EventSetOriginalSender*>(event)) {
    // Kept for the shape punch, which passes it on as the stim's hitter.
    m_originalSender = ObjectHandle(original->m_originalSender);
  }
}

void Tav_AIPerformHitAction::update(float dt) {
  AIPerformHitAction::update(dt);
  if (m_hitPending != 0) {
    // Cleared before the call, so a marker raised while the hit is being dealt stays pending for
    // the next update.
    m_hitPending = 0;
    performHit();
  }
  // Tested after the hit, so a marker at the very end of the animation still lands. With
  // keepAfterAnim set, the end of the animation does not end the action.
  if (hitTemplate().m_keepAfterAnim == 0 && isAnimationFinished()) reportDone();
}

// ============================================================================
// [SECTION] shape punch
// ============================================================================

Tav_AIPerformHitPunchAction_Template::Tav_AIPerformHitPunchAction_Template()
    : m_punchShape(new PhysShapeCircle(1.0f)) {}

Tav_AIPerformHitPunchAction_Template::~Tav_AIPerformHitPunchAction_Template() { delete m_punchShape; }

void Tav_AIPerformHitPunchAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIPerformHitPunchAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIPerformHitAction_Template::serializeFields(s, flags);
  serializePolymorphicShape(s, "punchShape", m_punchShape, flags);
  s.serializeVector2("punchOffset", m_punchOffset);
}

AIAction* Tav_AIPerformHitPunchAction_Template::createAction() const {
  return new Tav_AIPerformHitPunchAction();
}

Tav_AIPerformHitPunchAction::~Tav_AIPerformHitPunchAction() { delete m_ownShape; }

void Tav_AIPerformHitPunchAction::finishSetup() {
  Tav_AIPerformHitAction::finishSetup();
  const auto& t = static_cast<const Tav_AIPerformHitPunchAction_Template&>(hitTemplate());
  // Frees the copy from an earlier setup, so finishSetup can run again without a leak.
  delete m_ownShape;
  m_ownShape = nullptr;
  if (t.m_punchShape != nullptr) {
    // The action needs a shape of its own because performHit flips it in place; flipping the
    // template's shape would show in every action made from that template.
    m_ownShape = static_cast<PhysShape*>(t.m_punchShape->createNew());
    copyShape(*t.m_punchShape, *m_ownShape);
  }
}

void Tav_AIPerformHitPunchAction::performHit() {
  const auto& t = static_cast<const Tav_AIPerformHitPunchAction_Template&>(hitTemplate());
  StimsManager* stims = StimsManager::instance();
  if (m_actor == nullptr || m_ownShape == nullptr || stims == nullptr) return;
  const bool left = m_actor->isFlipped();
  // Set on each punch for both facings, because the shape keeps the state of the last one.
  if (auto* polygon = dynamic_cast<PhysShapePolygon*>(m_ownShape)) polygon->setFlipped(left);
  HitStim* stim = stims->requestPunchStim(m_ownShape);
  // an empty pool drops this frame's punch
  if (stim == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  const float a = m_actor->getAngle();
  stim->setSender(m_actor->getHandle());
  stim->m_depth = pos.z;
  stim->m_angleRad = a;
  stim->m_level = t.m_hitLevel;
  if (auto* punch = dynamic_cast<PunchStim*>(stim)) punch->m_hitType = t.m_punchHitType;
  stim->m_faction = m_aiComponent != nullptr ? static_cast<std::int32_t>(m_aiComponent->m_faction) : -1;
  stim->m_hitter = m_originalSender;
  // The offset is mirrored first and then turned by the actor's angle. An offset of (1, 0.5)
  // facing left at angle 0 lands at (x - 1, y + 0.5); facing right after a quarter turn it lands
  // at (x - 0.5, y + 1).
  const Vector2 offset(left ? -t.m_punchOffset.x : t.m_punchOffset.x, t.m_punchOffset.y);
  const float c = std::cos(a);
  const float s = std::sin(a);
  const Vector2 at(pos.x + offset.x * c - offset.y * s, pos.y + offset.x * s + offset.y * c);
  stim->m_position = at;
  // Equal positions give the stim no movement of its own at the start.
  stim->m_previousPosition = at;
  stim->m_hitPosition = Vector3(at.x, at.y, pos.z);
  // Facing left, the punch goes against the actor's own x axis: (-1, 0) at angle 0.
  stim->m_direction = left ? Vector2(-c, -s) : Vector2(c, s);
  stims->queueStim(stim);
}

// ============================================================================
// [SECTION] polyline punch
// ============================================================================

void Tav_AIPerformHitPolylinePunchAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIPerformHitPolylinePunchAction_Template::serializeFields(CSerializerObject& s,
                                                                   std::uint32_t flags) {
  Tav_AIPerformHitAction_Template::serializeFields(s, flags);
  s.serializeAngle("directionAngle", m_directionAngle);
  s.serializeI32("notifyOnTerrain", m_notifyOnTerrain);
  s.serializeF32("rehitDelay", m_rehitDelay);
}

AIAction* Tav_AIPerformHitPolylinePunchAction_Template::createAction() const {
  return new Tav_AIPerformHitPolylinePunchAction();
}

const Tav_AIPerformHitPolylinePunchAction_Template& Tav_AIPerformHitPolylinePunchAction::polylineTemplate()
    const {
  return static_cast<const Tav_AIPerformHitPolylinePunchAction_Template&>(hitTemplate());
}

// Gives the time left before the target can be struck again. A target without an entry gives 0,
// since update erases entries that have run out.
float Tav_AIPerformHitPolylinePunchAction::getRehitTime(ObjectHandle target) const {
  const auto found = m_rehitTable.find(target.value());
  return found != m_rehitTable.end() ? found->second : 0.0f;
}

void Tav_AIPerformHitPolylinePunchAction::finishSetup() {
  Tav_AIPerformHitAction::finishSetup();
  if (m_actor == nullptr || m_aiComponent == nullptr) return;
  m_actor->registerEventListener(AnimPolylineEvent::kClassId, m_aiComponent);
  m_actor->registerEventListener(EventSetDirection::kClassId, m_aiComponent);
}

void Tav_AIPerformHitPolylinePunchAction::activate() {
  Tav_AIPerformHitAction::activate();
  // Drops what an earlier run left behind: nothing is followed, direction markers count again, and
  // targets struck last time can be struck at once.
  m_followPolyline = 0;
  m_directionLocked = 0;
  m_rehitTable.clear();
}

// Takes the perpendicular of the mean segment and turns it by the template's angle. The sum
// reduces to last point minus first, so bends in between cancel: (0, 0), (1, 2), (2, 0) give a
// mean of (1, 0) and a normal of (0, 1), or (0, -1) when flipped. Fewer than two points leave the
// old direction in place.
void Tav_AIPerformHitPolylinePunchAction::computeDirection(const Vector2* points, std::uint32_t count) {
  if (count < 2 || m_actor == nullptr) return;
  Vector2 sum;
  for (std::uint32_t i = 1; i < count; ++i) sum += points[i] - points[i - 1];
  const Vector2 mean = sum / static_cast<float>(count - 1);
  Vector2 normal = m_actor->isFlipped() ? Vector2(mean.y, -mean.x) : Vector2(-mean.y, mean.x);
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
  // Ends that coincide, as in a closed line, have no perpendicular and give a zero direction.
  normal = length < 1e-5f ? Vector2() : normal / length;
  const float a = polylineTemplate().m_directionAngle;
  const float c = std::cos(a);
  const float s = std::sin(a);
  m_punchDirection = Vector2(normal.x * c - normal.y * s, normal.x * s + normal.y * c);
}

void Tav_AIPerformHitPolylinePunchAction::onEvent(Event* event) {
  Tav_AIPerformHitAction::onEvent(event);
  if (m_actor == nullptr) return;
  if (auto* polyline = dynamic_cast<AnimPolylineEvent*>(event)) {
    if (polyline->m_name == kDirectionMarker) {
      buildPolygonFromPoints(m_target, polyline->m_points, polyline->m_pointCount, *m_actor);
      // A direction received through EventSetDirection wins over the one this marker would
      // compute.
      if (m_directionLocked == 0) computeDirection(polyline->m_points, polyline->m_pointCount);
    } else if (polyline->m_name == hitTemplate().m_hitMarker) {
      // The polygon is built now and the hit follows in update, so the event's points are not
      // needed after this call.
      buildPolygonFromPoints(m_target, polyline->m_points, polyline->m_pointCount, *m_actor);
      m_hitPending = 1;
    } else if (polyline->m_name == kStopFollowMarker) {
      m_followPolyline = 0;
    } else if (polyline->m_name == kFollowMarker) {
      m_followPolyline = 1;
      // The name is kept so that update can fetch the current points of this polyline each time.
      m_polylineId = polyline->m_polylineName;
    }
  } else if (auto* direction = dynamic_cast<EventSetDirection*>(event)) {
    m_punchDirection = direction->m_direction;
    m_directionLocked = 1;
  }
}

void Tav_AIPerformHitPolylinePunchAction::update(float dt) {
  Tav_AIPerformHitAction::update(dt);
  if (m_followPolyline != 0 && m_actor != nullptr) {
    std::uint32_t count = 0;
    std::uint32_t type = 0;
    const Vector2* points =
        m_animLight != nullptr ? m_animLight->getPolylinePoints(m_polylineId, &count, &type) : nullptr;
    // When the points cannot be fetched, polygon and direction stay as they were and the hit below
    // uses them again.
    if (points != nullptr && count >= 2) {
      buildPolygonFromPoints(m_target, points, count, *m_actor);
      computeDirection(points, count);
    }
    // While following, a hit is tried on every update without waiting for a marker; the rehit
    // table spaces out the blows on any one actor.
    performHit();
  }
  for (auto it = m_rehitTable.begin(); it != m_rehitTable.end();) {
    // Clamping to exactly 0 lets the next line find spent entries by equality, and erase returns
    // the following iterator, so the loop never steps from a removed one. This runs after the
    // hits: a delay of 0.1 set in this update is used up at once by a dt of 0.1, and the target
    // can be struck in the next.
    it->second = it->second - dt > 0.0f ? it->second - dt : 0.0f;
    it = it->second == 0.0f ? m_rehitTable.erase(it) : std::next(it);
  }
}

void Tav_AIPerformHitPolylinePunchAction::performHit() {
  const Tav_AIPerformHitPolylinePunchAction_Template& t = polylineTemplate();
  PhysWorld* world = PhysWorld::instance();
  // Until usable points have produced a valid polygon, a hit does nothing.
  if (m_actor == nullptr || world == nullptr || !m_target.polygon.isValid()) return;
  const Vector3 pos = m_actor->getPos();
  const Vector2 at(pos.x, pos.y);
  // This stim lives on the stack and is passed by address, so a target must not hold on to it
  // after its onEvent returns.
  PunchStim stim;
  stim.m_level = t.m_hitLevel;
  stim.m_hitType = t.m_punchHitType;
  stim.m_direction = m_punchDirection;
  stim.m_hitPosition = pos;
  stim.setSender(m_actor->getHandle());
  stim.m_angleRad = m_actor->getAngle();
  stim.m_depth = pos.z;
  stim.m_position = at;
  stim.m_previousPosition = at;
  stim.m_faction = m_aiComponent != nullptr ? static_cast<std::int32_t>(m_aiComponent->m_faction) : -1;
  PhysContactList contacts;
  world->collidePhantoms(at, at, &m_target.polygon, kTargetMask, contacts, m_actor->getAngle(), pos.z);
  // Contacts are grouped by owner, so an actor touched in several places receives one event
  // carrying its contacts, not one blow per contact.
  std::map<std::uint32_t, PhysContactList> byTarget;
  const std::uint32_t self = m_actor->getHandle().value();
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    const std::uint32_t owner = contact.m_ownerId;
    // Owner 0 is no actor, and skipping the sender's own handle keeps the punch from striking the
    // one who throws it.
    if (owner == 0 || owner == self) continue;
    PhysContactList& list = byTarget[owner];
    // Contacts beyond the list's capacity are dropped; the target is struck all the same.
    if (!list.isFull()) list.m_contacts[list.m_count++] = contact;
  }
  for (auto& [handle, list] : byTarget) {
    // The presence of an entry blocks the hit, not its value. Even a delay of 0 therefore prevents
    // a second blow when a marker hit and a following hit fall in the same update.
    if (m_rehitTable.contains(handle)) continue;
    // Stored before the handle is resolved, so a handle that leads to no actor is also left alone
    // until the delay has passed.
    m_rehitTable[handle] = t.m_rehitDelay;
    Actor* target = resolveActorHandle(ObjectHandle(handle));
    if (target == nullptr) continue;
    stim.m_contacts = list;
    target->onEvent(&stim);
    stim.m_contacts.clear();
  }
  // The terrain test does not depend on whether an actor was struck, but it needs a behaviour to
  // receive the notice.
  if (t.m_notifyOnTerrain == 0 || m_behavior == nullptr) return;
  PhysContactList terrain;
  world->collideBodies(at, at, &m_target.polygon, kTerrainMask, terrain, m_actor->getAngle(), pos.z);
  for (std::uint32_t i = 0; i < terrain.m_count; ++i) {
    const PolyLine* polyline = resolvePolylineHandle(ObjectHandle(terrain.m_contacts[i].m_ownerId));
    // Polylines owned by the puncher do not count as terrain, so its own parts raise no notice.
    if (polyline == nullptr || polyline->getOwner() == m_actor) continue;
    EventStimNotify notify;
    notify.setSender(m_actor->getHandle());
    m_behavior->onEvent(&notify);
    // One notice per hit is enough, however many polylines are touched. The rehit table does not
    // cover terrain, so a followed polyline can raise one on each update.
    break;
  }
}

}  // namespace ORV
