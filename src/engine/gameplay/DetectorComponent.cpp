/*
 * Detects actors in a zone that follows its owner and leaves their handles in m_detected, which
 * the phantom and player detectors refill on each update. Both first call prepareZone, which sets
 * m_shapePosition and m_currentShape from the template's scaled shape or from the owner's
 * animation; a null m_currentShape means there is no zone this time and nobody is detected. The
 * phantom detector then queries the physics world and filters the contacts, while the player
 * detector tests the main player alone, narrowing from distance to exact collision. The base class
 * contributes the disable flag and the checkpoint reset.
 */
#include "engine/gameplay/DetectorComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/PhysContact.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PlayerControllerComponent.h"
#include "engine/gameplay/ShapeComponent.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysCollide.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"

namespace ORV {

// ============================================================================
// [SECTION] templates
// ============================================================================

void DetectorComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeI32("resetOnCheckpoint", m_resetOnCheckpoint);
}

ActorComponent* DetectorComponent_Template::createComponent() const { return new DetectorComponent(); }

ClassId DetectorComponent_Template::getComponentClassId() const { return DetectorComponent::kClassId; }

// The template owns its raw shape pointer; components work on scaled copies and leave this one
// unchanged.
ShapeDetectorComponent_Template::~ShapeDetectorComponent_Template() { delete m_shape; }

void ShapeDetectorComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  DetectorComponent_Template::serializeFields(s, flags);
  serializePolymorphicShape(s, "shape", m_shape, flags);
  s.serializeVector2("offset", m_offset);
  s.serializeNameId("anchorPolyline", m_anchorPolyline);
  s.serializeNameId("shapePolyline", m_shapePolyline);
  s.serializeNameId("referencePoint", m_referencePoint);
  s.serializeNameId("positionPoint", m_positionPoint);
  s.serializeI32("usePolyline", m_usePolyline);
}

ActorComponent* ShapeDetectorComponent_Template::createComponent() const {
  return new ShapeDetectorComponent();
}

ClassId ShapeDetectorComponent_Template::getComponentClassId() const {
  return ShapeDetectorComponent::kClassId;
}

void PhantomDetectorComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  ShapeDetectorComponent_Template::serializeFields(s, flags);
  s.serializeU32("faction", m_faction);
  s.serializeI32("includeDead", m_includeDead);
}

ActorComponent* PhantomDetectorComponent_Template::createComponent() const {
  return new PhantomDetectorComponent();
}

ClassId PhantomDetectorComponent_Template::getComponentClassId() const {
  return PhantomDetectorComponent::kClassId;
}

void PlayerDetectorComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  ShapeDetectorComponent_Template::serializeFields(s, flags);
  s.serializeI32("unread0", m_unread0);
  s.serializeI32("includeDead", m_includeDead);
  s.serializeI32("unread1", m_unread1);
  s.serializeU32("unread2", m_unread2);
  s.serializeF32("range", m_range);
}

ActorComponent* PlayerDetectorComponent_Template::createComponent() const {
  return new PlayerDetectorComponent();
}

ClassId PlayerDetectorComponent_Template::getComponentClassId() const {
  return PlayerDetectorComponent::kClassId;
}

// ============================================================================
// [SECTION] DetectorComponent
// ============================================================================

void DetectorComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor != nullptr) m_actor->registerEventListener(EventDisableCollision::kClassId, this);
}

void DetectorComponent::onCheckpointLoaded() {
  const auto* t = dynamic_cast<const DetectorComponent_Template*>(m_template);
  // Without the flag the old handles stay in the list until the next update of a derived detector
  // replaces them.
  if (t != nullptr && t->m_resetOnCheckpoint != 0) m_detected.clear();
}

void DetectorComponent::onEvent(Event* event) {
  // The flag is only stored here. The derived updates read it after emptying m_detected, so a
  // disabled detector reports nobody from its next update on.
  if (auto* disable = dynamic_cast<EventDisableCollision*>(event))
    m_disabled = std::uint32_t(disable->m_disable);
}

// ============================================================================
// [SECTION] ShapeDetectorComponent
// ============================================================================

ShapeDetectorComponent::ShapeDetectorComponent() = default;

ShapeDetectorComponent::~ShapeDetectorComponent() {
  // m_currentShape owns nothing: it points at the scaled copy or at one of the member shapes, so
  // only the copy is deleted.
  m_currentShape = nullptr;
  delete m_shapeCopy;
}

const ShapeDetectorComponent_Template* ShapeDetectorComponent::getShapeTemplate() const {
  return dynamic_cast<const ShapeDetectorComponent_Template*>(m_template);
}

void ShapeDetectorComponent::onOwnerLoaded(LoadMode mode) {
  DetectorComponent::onOwnerLoaded(mode);
  // Looked up once per load and kept; when it is null, the zone falls back to the template's
  // shape.
  m_animComponent =
      m_actor != nullptr ? dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent()) : nullptr;
  const ShapeDetectorComponent_Template* t = getShapeTemplate();
  if (t != nullptr && t->m_shape != nullptr) {
    // The copy has to exist first, because placeTemplateShape returns at once without one.
    rebuildScaledShape();
    placeTemplateShape(true);
  }
}

void ShapeDetectorComponent::onCheckpointLoaded() {
  DetectorComponent::onCheckpointLoaded();
  if (m_actor != nullptr) m_shapePosition = m_actor->getPos().xy();
}

void ShapeDetectorComponent::rebuildScaledShape() {
  const ShapeDetectorComponent_Template* t = getShapeTemplate();
  if (t == nullptr || t->m_shape == nullptr || m_actor == nullptr) return;
  const Vector2 scale = m_actor->getScale() * m_shapeScaleFactor;
  // The copy is about to be rebuilt, so m_currentShape lets go of it and stays null until
  // placeTemplateShape selects it again.
  if (m_currentShape == m_shapeCopy) m_currentShape = nullptr;
  rebuildScaledShapeCopy(m_shapeCopy, *t->m_shape, scale);
}

Vector2 ShapeDetectorComponent::localPosition(Vector2 worldPoint) const {
  if (m_actor == nullptr) return worldPoint - m_referenceOffset;
  const Vector2 d = worldPoint - m_actor->getPos().xy();
  const float a = m_actor->getAngle();
  const float c = std::cos(a);
  const float s = std::sin(a);
  // This turns the difference by minus the owner's angle. For an owner at (10, 5) turned by 90
  // degrees, the world point (10, 8) gives d = (0, 3) and so (3, 0), from which the reference
  // offset is then taken.
  return {d.x * c + d.y * s - m_referenceOffset.x, -d.x * s + d.y * c - m_referenceOffset.y};
}

void ShapeDetectorComponent::prepareZone(bool atActivation) {
  // Cleared first, so that an early return further down leaves no zone instead of the previous
  // one.
  m_currentShape = nullptr;
  if (m_actor == nullptr) return;
  m_shapePosition = m_actor->getPos().xy();
  const ShapeDetectorComponent_Template* t = getShapeTemplate();
  if (t == nullptr) {
    m_detected.clear();
    return;
  }
  // One valid name among these three is enough to choose the animation path. The anchor polyline
  // is not part of the test, since placeTemplateShape deals with it.
  if (!t->m_shapePolyline.isValid() && !t->m_referencePoint.isValid() && !t->m_positionPoint.isValid()) {
    placeTemplateShape(atActivation);
  } else {
    buildFromAnimation(atActivation);
  }
  if (m_currentShape == nullptr) {
    m_detected.clear();
    return;
  }
  // the zone decides when the actor is updated: its box holds the zone and the actor's position
  const Vector2 pos = m_actor->getPos().xy();
  BoundingBox2 bounds;
  m_currentShape->computeSweptBounds(pos, pos, bounds, m_actor->getAngle());
  bounds.addPoint(pos);
  m_actor->growBoundingBoxToWorldBox(bounds);
}

void ShapeDetectorComponent::placeTemplateShape(bool atActivation) {
  const ShapeDetectorComponent_Template* t = getShapeTemplate();
  if (m_shapeCopy == nullptr || t == nullptr || m_actor == nullptr) return;
  if (m_animComponent != nullptr && t->m_anchorPolyline.isValid()) {
    m_shapePosition = m_actor->getPos().xy();
    if (!atActivation) {
      std::uint32_t count = 0;
      const Vector2* points = animPolylinePoints(m_animComponent, t->m_anchorPolyline, count);
      // m_currentShape is still null from prepareZone here, so a missing anchor switches the zone
      // off for this update.
      if (points == nullptr || count == 0) return;
      m_shapePosition = points[0];
    }
  }
  const bool flipped = m_actor->isFlipped();
  // The offset is added to whichever position was chosen before. prepareZone starts again from the
  // owner's position each time, so it does not pile up from one update to the next.
  if (t->m_offset.x != 0.0f || t->m_offset.y != 0.0f)
    m_shapePosition +=
        placeActorOffset(t->m_offset, m_actor->getScale() * m_shapeScaleFactor, flipped, m_actor->getAngle());
  // A polygon has to be told about mirroring; other shapes are used as they are.
  if (auto* polygon = dynamic_cast<PhysShapePolygon*>(m_shapeCopy)) polygon->setFlipped(flipped);
  m_currentShape = m_shapeCopy;
}

void ShapeDetectorComponent::buildFromAnimation(bool atActivation) {
  const ShapeDetectorComponent_Template* t = getShapeTemplate();
  // At activation, or while the animation is not ready, this block is skipped and the template's
  // shape at the end serves instead.
  if (!atActivation && m_animComponent != nullptr && m_animComponent->isReady()) {
    const Vector2 pos = m_actor->getPos().xy();
    const float a = m_actor->getAngle();
    if (t->m_referencePoint.isValid()) {
      if (const Vector2* point = m_animComponent->findPolylinePoint(t->m_referencePoint, nullptr, nullptr)) {
        const Vector2 d = *point - pos;
        const float c = std::cos(a);
        const float s = std::sin(a);
        // The offset is stored in the owner's unrotated frame because localPosition subtracts it
        // there. With the owner at the origin, angle 0 and a reference point at (2, 1), the world
        // point (5, 1) becomes (3, 0). If the point is not found, the last offset remains.
        m_referenceOffset = {d.x * c + d.y * s, -d.x * s + d.y * c};
      }
    }
    if (t->m_positionPoint.isValid()) {
      // When the point is missing, the zone stays at the owner's position that prepareZone set.
      if (const Vector2* point = m_animComponent->findPolylinePoint(t->m_positionPoint, nullptr, nullptr))
        m_shapePosition = *point;
    }
    std::uint32_t count = 0;
    const Vector2* points = animPolylinePoints(m_animComponent, t->m_shapePolyline, count);
    if (points != nullptr && count > 0) {
      const bool flipped = m_actor->isFlipped();
      if (t->m_usePolyline != 0) {
        if (!m_polyline) m_polyline = std::make_unique<PolyLine>();
        m_polyline->clear();
        // Mirroring reverses the direction in which the points run, so a flipped owner's points
        // are inserted backwards: four points go in as 3, 2, 1, 0.
        for (std::uint32_t i = 0; i < count; ++i)
          m_polyline->points().insertPoint(points[flipped ? count - 1 - i : i]);
        m_polyline->forceUpdate();
        // The shape is given a plain pointer, so the polyline lives in a member and is refilled
        // rather than replaced.
        m_polylineShape.setPolyline(m_polyline.get());
        m_currentShape = &m_polylineShape;
      } else {
        // The polygon is wanted in the owner's frame, because the collision queries are given the
        // owner's angle separately.
        pointsToActorFrame(points, count, pos, a, flipped, m_pointBuffer);
        m_polygonShape.setPointsFromVector(m_pointBuffer);
        m_currentShape = &m_polygonShape;
      }
      return;
    }
  }
  // Points left from an earlier update are dropped before the template's shape takes over.
  m_pointBuffer.clear();
  if (m_polyline) m_polyline->clear();
  placeTemplateShape(atActivation);
}

// ============================================================================
// [SECTION] PhantomDetectorComponent
// ============================================================================

void PhantomDetectorComponent::update(float /*dt*/) {
  prepareZone(false);
  // Emptied ahead of the early return, so a disabled detector or one without a zone does not keep
  // its last result.
  m_detected.clear();
  PhysWorld* world = PhysWorld::instance();
  if (m_currentShape == nullptr || m_disabled != 0 || world == nullptr || m_actor == nullptr) return;
  const auto* t = dynamic_cast<const PhantomDetectorComponent_Template*>(m_template);
  // 0xFFFFFFFF turns the faction test below off, and is also used when there is no template.
  const std::uint32_t faction = t != nullptr ? t->m_faction : 0xFFFFFFFFu;
  const bool includeDead = t != nullptr && t->m_includeDead != 0;
  PhysContactList contacts;
  // Start and end are the same point, which makes the sweep a test of a zone standing still.
  world->collidePhantoms(m_shapePosition, m_shapePosition, m_currentShape, kPhantomMask, contacts,
                         m_actor->getAngle(), m_actor->getPos().z);
  const ObjectHandle self = m_actor->getHandle();
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const std::uint32_t h = contacts.m_contacts[i].m_ownerId;
    // The owner's own phantom can lie in the zone and must not count as a detection.
    if (h == self.value()) continue;
    Actor* other = resolveActorHandle(ObjectHandle(h));
    if (other == nullptr) continue;
    if (faction != 0xFFFFFFFFu && std::uint32_t(lookupActorFaction(*other)) != faction) continue;
    // An actor with a player controller is asked directly, and can also refuse detection by this
    // owner. Any other actor is asked through an event, and only when the dead are to be left out.
    if (auto* controller = static_cast<PlayerControllerComponent*>(
            other->findComponent(PlayerControllerComponent::kClassId))) {
      if (!includeDead && controller->isDeadOrDisabled()) continue;
      if (!controller->isDetectableBy(self)) continue;
    } else if (!includeDead) {
      EventQueryIsDead query;
      query.setSender(ObjectHandle(0u));
      other->onEvent(&query);
      // The answer is read as soon as onEvent returns, so it has to be written into the query
      // during that call.
      if (query.m_dead != 0) continue;
    }
    // One actor may produce several contacts, hence the unique insertion.
    m_detected.addUniqueHandle(h, false);
  }
}

// ============================================================================
// [SECTION] PlayerDetectorComponent
// ============================================================================

void PlayerDetectorComponent::update(float /*dt*/) {
  prepareZone(false);
  m_detected.clear();
  if (m_disabled != 0 || m_currentShape == nullptr || m_actor == nullptr) return;
  const auto* t = dynamic_cast<const PlayerDetectorComponent_Template*>(m_template);
  const float range = t != nullptr ? t->m_range : -1.0f;
  const Vector2 scale = m_actor->getScale();
  const float limit = range * std::max(scale.x, scale.y);
  // The range grows with the owner's larger scale axis: range 3 at scale (1, 2) gives a limit of
  // 6, compared as 36. A range of 0 or less puts the limit so far out that distance hardly
  // matters.
  const float limitSquared = range > 0.0f ? limit * limit : 1e30f;
  const IMainPlayerSource* source = getMainPlayerSource();
  if (source == nullptr) return;
  if ((t == nullptr || t->m_includeDead == 0) && source->isMainPlayerDead()) return;
  Actor* player = resolveActorHandle(source->getMainPlayerActor());
  if (player == nullptr) return;
  const Vector3 playerPos = player->getPos();
  // The distance is taken from the zone's position, which an offset or an animation point may have
  // moved away from the owner.
  if ((playerPos.xy() - m_shapePosition).lengthSquared() > limitSquared) return;
  // Depths are compared after rounding to the nearest whole number: 0.4 and -0.3 both give 0 and
  // match, while 0.4 and 0.6 give 0 and 1 and do not, though they lie closer together.
  if (std::floor(playerPos.z + 0.5f) != std::floor(m_actor->getPos().z + 0.5f)) return;
  auto* controller =
      static_cast<PlayerControllerComponent*>(player->findComponent(PlayerControllerComponent::kClassId));
  if (controller == nullptr) return;
  PhysShape* hitShape = controller->getPhantomShape();
  if (hitShape == nullptr) return;
  BoundingBox2 zoneBounds;
  BoundingBox2 playerBounds;
  m_currentShape->computeSweptBounds(m_shapePosition, m_shapePosition, zoneBounds, m_actor->getAngle());
  hitShape->computeSweptBounds(playerPos.xy(), playerPos.xy(), playerBounds, player->getAngle());
  // Boxes that do not overlap rule out a hit, which saves building the sweeps and running the
  // exact test.
  if (!zoneBounds.overlaps(playerBounds)) return;
  PhysSweep zone;
  PhysSweep hit;
  makeShapeSweep(m_shapePosition, m_shapePosition, m_currentShape, zone, m_actor->getAngle());
  makeShapeSweep(playerPos.xy(), playerPos.xy(), hitShape, hit, player->getAngle());
  PhysContactList contacts;
  // Only the yes or no matters here; the contacts themselves are not read.
  if (!collideShapes(zone, hit, contacts)) return;
  // A plain push is enough, since the list was emptied above and at most one player is added.
  if (controller->isDetectableBy(m_actor->getHandle())) m_detected.push(player->getHandle().value());
}

}  // namespace ORV
