/*
 * Turns the shapes of a shared template into copies scaled for one actor, and picks one of the
 * possible shapes on every update. onOwnerLoaded must run first: it finds the animation and builds
 * the copies that selectShape and updateShape look up. updateShape then publishes its result in
 * m_currentShape and m_shapePosition; the current shape is a borrowed pointer to a copy or to one
 * of the two polygon members. The free helpers hold the conversions between the actor's frame and
 * the world.
 */
#include "engine/gameplay/ShapeComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/physics/PhysWorld.h"
#include "platform/Log.h"

namespace ORV {

// ============================================================================
// [SECTION] helpers
// ============================================================================

void clearPolygon(PhysShapePolygon& polygon) { polygon.setPointsFromVector({}); }

void rebuildScaledShapeCopy(PhysShape*& copy, const PhysShape& source, Vector2 scale) {
  // A copy of the right class is written over in place, so its address stays the same; one of
  // another class is deleted here, which ends pointers to it.
  if (copy == nullptr || copy->getClassId() != source.getClassId()) {
    delete copy;
    copy = nullptr;
    if (PhysWorld* world = PhysWorld::instance())
      copy = createPhysShapeById(world->getShapeFactory(), source.getClassId());
    if (copy == nullptr) return;
  }
  // The flip is cleared before the source is written in; updateShape sets it again from the
  // actor's facing on each update.
  if (auto* polygon = dynamic_cast<PhysShapePolygon*>(copy)) polygon->setFlipped(false);
  copyShapeScaled(source, *copy, scale);
}

// Scale and mirror come before the turn, so the flip acts along the actor's own x axis. Offset (2,
// 1) with scale (2, 1), flip and a quarter turn: scaled and mirrored to (-4, 1), then turned to
// (-1, -4).
Vector2 placeActorOffset(Vector2 offset, Vector2 scale, bool flip, float angleRad) {
  float ox = offset.x * scale.x;
  if (flip) ox = -ox;
  const float oy = offset.y * scale.y;
  const float c = std::cos(angleRad);
  const float s = std::sin(angleRad);
  return {ox * c - oy * s, ox * s + oy * c};
}

// Each failing path leaves both a null result and a count of 0, so callers can test either.
const Vector2* animPolylinePoints(const AnimLightComponent* anim, NameId polyline, std::uint32_t& count) {
  count = 0;
  if (anim == nullptr || !polyline.isValid() || !anim->isReady()) return nullptr;
  const Vector2* points = anim->getPolylinePoints(polyline, &count, nullptr);
  if (points == nullptr) count = 0;
  return points;
}

// The turn is the inverse of the one in placeActorOffset; scale and flip are not undone. With pos
// (10, 0) and a quarter turn, the world point (10, 3) becomes (3, 0).
void pointsToActorFrame(const Vector2* points, std::uint32_t count, Vector2 pos, float angleRad, bool flipped,
                        std::vector<Vector2>& out) {
  // Clearing keeps the vector's capacity, so a buffer passed in again on each update seldom needs
  // to allocate.
  out.clear();
  out.reserve(count);
  const float c = std::cos(angleRad);
  const float s = std::sin(angleRad);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Mirroring reverses the winding of an outline, so a flipped actor's points are read from last
    // to first to restore it. With 4 points, i = 0 reads point 3.
    const Vector2 d = points[flipped ? count - 1 - i : i] - pos;
    out.push_back({d.x * c + d.y * s, -d.x * s + d.y * c});
  }
}

// ============================================================================
// [SECTION] template
// ============================================================================

ShapeComponent_Template::~ShapeComponent_Template() {
  delete m_shape;
  for (NamedShapeEntry& entry : m_namedShapes) delete entry.shape;
}

// Used for both reading and writing, so the order of these calls is the stream layout of an entry.
void ShapeComponent_Template::serializeNamedShape(CSerializerObject& s, NamedShapeEntry& entry,
                                                  std::uint32_t flags) {
  s.serializeNameId("name", entry.name);
  serializePolymorphicShape(s, "shape", entry.shape, flags);
  s.serializeVector2("offset", entry.offset);
  s.serializeNameId("anchorPolyline", entry.anchorPolyline);
}

void ShapeComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  s.serializeNameId("shapePolyline", m_shapePolyline);
  serializePolymorphicShape(s, "shape", m_shape, flags);
  s.serializeVector2("offset", m_offset);
  s.serializeNameId("anchorPolyline", m_anchorPolyline);
  CSerializerObject::describeContainer(s, "namedShapes");
  if (s.isReading()) {
    std::uint32_t count = 0;
    // name, shape class id, offset, anchor: at least 20 bytes each
    if (s.readContainerCount("namedShapes", count, 20)) {
      if (count > kMaxNamedShapes) {
        Platform::logLine("GAMEPLAY", "shape template: %u named shapes, only the first %u are kept",
                          static_cast<unsigned>(count), static_cast<unsigned>(kMaxNamedShapes));
      }
      // Slots from the new count on are emptied, so reading a shorter list over an older one
      // leaves no stale shapes behind.
      for (std::uint32_t i = 0; i < kMaxNamedShapes; ++i) {
        if (i >= count) {
          delete m_namedShapes[i].shape;
          m_namedShapes[i] = NamedShapeEntry();
        }
      }
      // Set before the entries are read, so after a failed read it may cover slots without a
      // shape; onOwnerLoaded skips those.
      m_namedShapeCount = count < kMaxNamedShapes ? count : kMaxNamedShapes;
      // The loop runs over the stream's count, not the kept one, so that useAnimBounds is read
      // from the right place afterwards. With a count of 6, entries 0 to 3 fill the slots, and 4
      // and 5 go through the temporary.
      for (std::uint32_t i = 0; i < count; ++i) {
        if (!s.openGroup("namedShapes", i)) break;
        if (i < kMaxNamedShapes) {
          serializeNamedShape(s, m_namedShapes[i], flags);
        } else {
          // read past the entries there is no slot for
          NamedShapeEntry extra;
          serializeNamedShape(s, extra, flags);
          delete extra.shape;
        }
        s.closeGroup();
        if (s.hasFailed()) break;
      }
    }
  } else {
    s.writeContainerCount("namedShapes", m_namedShapeCount);
    for (std::uint32_t i = 0; i < m_namedShapeCount; ++i) {
      s.openGroup("namedShapes", i);
      serializeNamedShape(s, m_namedShapes[i], flags);
      s.closeGroup();
    }
  }
  s.serializeI32("useAnimBounds", m_useAnimBounds);
}

ActorComponent* ShapeComponent_Template::createComponent() const { return new ShapeComponent(); }

ClassId ShapeComponent_Template::getComponentClassId() const { return ShapeComponent::kClassId; }

// Ownership of the shape passes in every case: with an index out of range it is deleted at once,
// so the caller must not use it afterwards.
void ShapeComponent_Template::setNamedShape(std::uint32_t i, NameId name, PhysShape* shape, Vector2 offset,
                                            NameId anchorPolyline) {
  if (i >= kMaxNamedShapes) {
    delete shape;
    return;
  }
  NamedShapeEntry& entry = m_namedShapes[i];
  // Setting an entry again with the shape it already holds must not delete that shape.
  if (entry.shape != shape) delete entry.shape;
  entry = NamedShapeEntry{name, shape, offset, anchorPolyline};
  // Setting entry 2 of an empty template gives a count of 3; entries 0 and 1 stay empty and get no
  // copy at loading.
  if (m_namedShapeCount < i + 1) m_namedShapeCount = i + 1;
}

// ============================================================================
// [SECTION] component
// ============================================================================

ShapeComponent::~ShapeComponent() {
  // Only the copies are owned through pointers; m_currentShape merely refers to one of them or to
  // a member polygon.
  delete m_shapeCopy;
  for (auto& [name, copy] : m_namedShapeCopies) delete copy.shape;
}

const ShapeComponent_Template* ShapeComponent::getShapeTemplate() const {
  return dynamic_cast<const ShapeComponent_Template*>(m_template);
}

PhysShape* ShapeComponent::getNamedShapeCopy(NameId name) const {
  auto it = m_namedShapeCopies.find(name);
  return it == m_namedShapeCopies.end() ? nullptr : it->second.shape;
}

void ShapeComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_animComponent =
      m_actor != nullptr ? dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent()) : nullptr;
  const ShapeComponent_Template* t = getShapeTemplate();
  if (t == nullptr || m_actor == nullptr) return;
  const Vector2 scale = m_actor->getScale();
  // The main copy is reused across loads where its class allows, while the named copies are thrown
  // away and built anew, because their names may have changed.
  if (t->m_shape != nullptr) rebuildScaledShapeCopy(m_shapeCopy, *t->m_shape, scale);
  for (auto& [name, copy] : m_namedShapeCopies) delete copy.shape;
  m_namedShapeCopies.clear();
  for (std::uint32_t i = 0; i < t->getNamedShapeCount(); ++i) {
    const NamedShapeEntry& entry = t->getNamedShape(i);
    if (!entry.name.isValid() || entry.shape == nullptr) continue;
    PhysShape* copy = nullptr;
    rebuildScaledShapeCopy(copy, *entry.shape, scale);
    if (copy == nullptr) continue;
    NamedCopy& slot = m_namedShapeCopies[entry.name];
    // When two entries share a name the later one wins, and the copy made for the earlier one is
    // freed. The index is stored with the copy because updateShape takes the offset and anchor
    // from that same entry.
    delete slot.shape;
    slot = NamedCopy{i, copy};
  }
}

// An unknown name leaves the present selection alone. Copies exist only after onOwnerLoaded, so a
// selection made before it has no effect.
void ShapeComponent::selectShape(NameId name) {
  if (!name.isValid() || name == m_selectedShape) return;
  if (m_namedShapeCopies.find(name) == m_namedShapeCopies.end()) return;
  m_selectedShape = name;
}

void ShapeComponent::update(float /*dt*/) { updateShape(); }

void ShapeComponent::updateShape() {
  // Cleared first, so that every early return below means there is no current shape for this
  // update.
  m_currentShape = nullptr;
  if (m_actor == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  m_shapePosition = pos.xy();
  const ShapeComponent_Template* t = getShapeTemplate();
  if (t == nullptr) return;
  const float angle = m_actor->getAngle();
  const Vector2 scale = m_actor->getScale();

  // animation polyline: only without a template shape
  if (t->m_shape == nullptr && m_animComponent != nullptr && t->m_shapePolyline.isValid()) {
    std::uint32_t count = 0;
    const Vector2* points = animPolylinePoints(m_animComponent, t->m_shapePolyline, count);
    // A single point makes no outline, so at least two are needed.
    if (points != nullptr && count > 1) {
      pointsToActorFrame(points, count, m_shapePosition, angle, m_actor->isFlipped(), m_pointBuffer);
      m_polygonShape.setPointsFromVector(m_pointBuffer);
      m_currentShape = &m_polygonShape;
    } else {
      clearPolygon(m_polygonShape);
    }
    // Returns even when the polyline gave no points: a template set up this way does not fall back
    // to a named shape or to the bounds.
    return;
  }

  // a named alternative shape
  if (m_selectedShape.isValid()) {
    auto it = m_namedShapeCopies.find(m_selectedShape);
    // The selection outlives a reload, so its name may no longer have a copy; the actor then has
    // no shape until another is selected or the selection is cleared.
    if (it == m_namedShapeCopies.end()) return;
    const bool flip = m_animComponent != nullptr && m_actor->isFlipped();
    const NamedShapeEntry& entry = t->getNamedShape(it->second.index);
    if (entry.anchorPolyline.isValid()) {
      if (m_animComponent == nullptr) return;
      std::uint32_t count = 0;
      const Vector2* points = animPolylinePoints(m_animComponent, entry.anchorPolyline, count);
      if (points == nullptr || count == 0) return;
      // The anchor's first point is already in world space, so it replaces the actor's position
      // instead of being added to it.
      m_shapePosition = points[0];
    }
    if (entry.offset.x != 0.0f || entry.offset.y != 0.0f)
      m_shapePosition += placeActorOffset(entry.offset, scale, flip, angle);
    // The copy was built unflipped and the actor can turn round at any time, so the flip is set on
    // each update.
    if (auto* polygon = dynamic_cast<PhysShapePolygon*>(it->second.shape)) polygon->setFlipped(flip);
    m_currentShape = it->second.shape;
    return;
  }

  // the template shape
  if (t->m_useAnimBounds == 0) {
    if (m_shapeCopy == nullptr) return;
    const bool flip = m_actor->isFlipped();
    // Without an animation the anchor is ignored and the shape stands at the actor, whereas an
    // anchored named shape is dropped in that case.
    if (m_animComponent != nullptr && t->m_anchorPolyline.isValid()) {
      std::uint32_t count = 0;
      const Vector2* points = animPolylinePoints(m_animComponent, t->m_anchorPolyline, count);
      if (points == nullptr || count == 0) return;
      m_shapePosition = points[0];
    }
    if (t->m_offset.x != 0.0f || t->m_offset.y != 0.0f)
      m_shapePosition += placeActorOffset(t->m_offset, scale, flip, angle);
    if (auto* polygon = dynamic_cast<PhysShapePolygon*>(m_shapeCopy)) polygon->setFlipped(flip);
    m_currentShape = m_shapeCopy;
    return;
  }

  // the animation's bounds, from the origin out; without an animation there is nothing to bound
  if (m_animComponent == nullptr) return;
  // The box starts as the single point at the actor's position, so the result always contains that
  // point: an animation box from (2, 1) to (5, 3) relative to the actor gives (0, 0) to (5, 3).
  // While the animation is not ready, the rectangle has no size but still becomes current.
  BoundingBox2 box({0.0f, 0.0f}, {0.0f, 0.0f});
  if (m_animComponent->isReady())
    box.addBox(m_animComponent->computeTrackWorldBox().translated(-m_shapePosition));
  // The corners go round the rectangle in order; a crosswise order would make the outline cut
  // itself.
  const std::vector<Vector2> corners = {
      {box.min.x, box.min.y}, {box.min.x, box.max.y}, {box.max.x, box.max.y}, {box.max.x, box.min.y}};
  m_boundsShape.setPointsFromVector(corners);
  m_currentShape = &m_boundsShape;
}

}  // namespace ORV
