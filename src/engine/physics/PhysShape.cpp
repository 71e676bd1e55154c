/*
 * Holds the geometry of the collision shapes: streaming, derived edge data, bounds over a move,
 * and copies. Polygons store only corners as source data, and buildEdges must follow any change to
 * them because normals, directions, lengths and centroid are derived. A box goes one step further
 * and derives its corners from its half extents. Moving polylines keep a copy of their last
 * geometry, which detectChange compares and storePrevious refreshes afterwards.
 */
#include "engine/physics/PhysShape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CSerializerObject.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/SerializeContainers.h"
#include "engine/physics/PhysWorld.h"

namespace ORV {

namespace {

constexpr float kMinLength = 1e-5f;

Vector2 normalizeOrZero(Vector2 v) {
  const float length = v.length();
  return length > kMinLength ? v / length : Vector2();
}

}  // namespace

void PhysShape::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  // closeGroup is called only for a group that was opened; if opening fails, the shape keeps its
  // current values.
  if (!serializer.openGroup("PhysShape")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

// ============================================================================
// [SECTION] Circle
// ============================================================================

void PhysShapeCircle::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeF32("Radius", m_radius);
}

// Joins the circle's box at both positions; the angle has no effect on a circle. With radius 1 and
// a move from x = 0 to x = 5, x spans -1 to 6.
void PhysShapeCircle::computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out, float angleRad) {
  out.min = {std::min(pos.x - m_radius, prevPos.x - m_radius),
             std::min(pos.y - m_radius, prevPos.y - m_radius)};
  out.max = {std::max(pos.x + m_radius, prevPos.x + m_radius),
             std::max(pos.y + m_radius, prevPos.y + m_radius)};
}

void PhysShapeCircle::copyTo(PhysShape& target) const {
  // The cast is unchecked; copyShape compares the class ids before it calls this.
  static_cast<PhysShapeCircle&>(target).m_radius = m_radius;
}

void PhysShapeCircle::copyScaledTo(PhysShape& target, Vector2 scale) const {
  // A circle cannot be stretched, so the larger factor applies to both axes: radius 2 scaled by
  // (1, 3) becomes 6.
  static_cast<PhysShapeCircle&>(target).m_radius = m_radius * std::max(scale.x, scale.y);
}

// ============================================================================
// [SECTION] Polygon
// ============================================================================

bool PhysShapePolygon::rebuildsAfterStream(const CSerializerObject& serializer, std::uint32_t flags) {
  // Derived data is rebuilt only when one of the two flags is set and the serializer is running
  // its load steps; otherwise streaming leaves it alone.
  return (flags & (SerializeFlags::kData | SerializeFlags::kLiveEditApply)) != 0 &&
         serializer.runsLoadSteps();
}

void PhysShapePolygon::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializePlainList(serializer, "Points", m_points);
  // Only the points are streamed, so the edge arrays would not match newly loaded points without
  // this.
  if (rebuildsAfterStream(serializer, flags)) buildEdges();
}

// Edge i runs from corner i to corner i + 1, and the last edge closes the loop back to corner 0.
// The normal is the direction turned a quarter to the left, so it points outwards only if the
// corners run clockwise with y up. An edge from (-1, -1) to (-1, 1) has direction (0, 1) and
// normal (-1, 0).
void PhysShapePolygon::buildEdges() {
  const std::size_t count = m_points.size();
  m_normals.resize(count);
  m_directions.resize(count);
  m_lengths.resize(count);
  Vector2 sum;
  for (std::size_t i = 0; i < count; ++i) {
    const Vector2 next = m_points[i + 1 < count ? i + 1 : 0];
    const Vector2 vector = next - m_points[i];
    const float length = vector.length();
    m_lengths[i] = length;
    // Corners that nearly coincide get a zero direction and so a zero normal, which avoids
    // dividing by a tiny length.
    m_directions[i] = length > kMinLength ? vector / length : Vector2();
    m_normals[i] = {-m_directions[i].y, m_directions[i].x};
    sum += m_points[i];
  }
  // This is the average of the corners, not the centre of the area.
  m_centroid = count > 0 ? sum / float(count) : Vector2();
}

// points must not point into m_points, since assign would overwrite its own source. The flip state
// is left as it was.
void PhysShapePolygon::setPoints(const Vector2* points, std::uint32_t count) {
  m_points.assign(points, points + count);
  buildEdges();
}

void PhysShapePolygon::setPointsFromVector(const std::vector<Vector2>& points) {
  // Passing the shape's own list skips the copy; the flip state is still reset and the edges
  // rebuilt.
  if (&points != &m_points) m_points = points;
  m_flipped = 0;
  buildEdges();
}

void PhysShapePolygon::setFlipped(bool isFlipped) {
  const std::uint32_t flag = isFlipped ? 1u : 0u;
  // Mirroring depends on the current state, so a repeated call with the same value must not mirror
  // again.
  if (flag == m_flipped) return;
  if (!m_points.empty()) {
    for (Vector2& p : m_points) p.x = -p.x;
    // Mirroring x reverses the winding and would turn the normals inwards; reversing the order
    // restores it while corner 0 stays first. (0, 0), (0, 1), (1, 0) becomes (0, 0), (-1, 0), (0,
    // 1).
    std::reverse(m_points.begin() + 1, m_points.end());
    buildEdges();
  }
  m_flipped = flag;
}

// Expects the point in the polygon's own frame and a convex outline. A point in front of any edge
// is outside, one exactly on an edge is inside, and a polygon without edges rejects nothing and
// returns true.
bool PhysShapePolygon::containsPoint(Vector2 point) const {
  for (std::size_t i = 0; i < getEdgeCount(); ++i) {
    if (normalizeOrZero(point - m_points[i]).dot(m_normals[i]) > 0.0f) return false;
  }
  return true;
}

void PhysShapePolygon::computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out, float angleRad) {
  out = BoundingBox2::empty();
  // Without corners the box still covers the two positions instead of staying empty.
  if (m_points.empty()) {
    out.addPoint(pos);
    out.addPoint(prevPos);
    return;
  }
  const float c = std::cos(angleRad), s = std::sin(angleRad);
  // A shape that has not moved needs each corner only once. Both positions use the same angle.
  const bool moved = !(prevPos == pos);
  for (const Vector2& p : m_points) {
    const Vector2 r{c * p.x - s * p.y, s * p.x + c * p.y};
    out.addPoint(pos + r);
    if (moved) out.addPoint(prevPos + r);
  }
}

// Copies the derived arrays along with the points, so the target needs no rebuild.
void PhysShapePolygon::copyTo(PhysShape& target) const {
  auto& polygon = static_cast<PhysShapePolygon&>(target);
  if (&polygon == this) return;
  polygon.m_points = m_points;
  polygon.m_normals = m_normals;
  polygon.m_directions = m_directions;
  polygon.m_lengths = m_lengths;
  polygon.m_centroid = m_centroid;
  polygon.m_flipped = m_flipped;
}

void PhysShapePolygon::copyScaledTo(PhysShape& target, Vector2 scale) const {
  auto& polygon = static_cast<PhysShapePolygon&>(target);
  std::vector<Vector2> scaled(m_points);
  for (Vector2& p : scaled) p = {p.x * scale.x, p.y * scale.y};
  polygon.m_points = std::move(scaled);
  // Unequal factors change directions as well as lengths, so the edge data is rebuilt instead of
  // scaled.
  polygon.buildEdges();
}

// ============================================================================
// [SECTION] Box
// ============================================================================

void PhysShapeBox::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeVector2("HalfExtents", m_halfExtents);
  // The box streams its half extents in place of points, so the corners have to be made again
  // after loading.
  if (rebuildsAfterStream(serializer, flags)) buildCorners();
}

void PhysShapeBox::buildCorners() {
  const Vector2 h = m_halfExtents;
  // Clockwise from the lower left corner, the order buildEdges needs for outward normals; the
  // edges then face -x, +y, +x and -y.
  m_points = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
  buildEdges();
}

void PhysShapeBox::setHalfExtents(Vector2 halfExtents) {
  // An unchanged size keeps the existing corners and skips the rebuild.
  if (halfExtents == m_halfExtents) return;
  m_halfExtents = halfExtents;
  buildCorners();
}

void PhysShapeBox::copyTo(PhysShape& target) const {
  auto& box = static_cast<PhysShapeBox&>(target);
  box.m_halfExtents = m_halfExtents;
  // The half extents are copied first because the polygon part knows nothing of them; both must
  // agree in the target.
  PhysShapePolygon::copyTo(target);
}

void PhysShapeBox::copyScaledTo(PhysShape& target, Vector2 scale) const {
  static_cast<PhysShapeBox&>(target).setHalfExtents({m_halfExtents.x * scale.x, m_halfExtents.y * scale.y});
}

// ============================================================================
// [SECTION] Polylines
// ============================================================================

namespace {

// Besides returning the box, this stores it in the polyline as its absolute bounds, so computing
// bounds changes the polyline.
BoundingBox2 storeWorldBox(PolyLine& polyline) {
  const Vector2 minCorner = polyline.getRelativeBoundsMin() + polyline.getPosition();
  const Vector2 maxCorner = polyline.getRelativeBoundsMax() + polyline.getPosition();
  polyline.setAbsoluteBounds(minCorner, maxCorner);
  return {minCorner, maxCorner};
}

}  // namespace

void PhysShapePolyline::computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out, float angleRad) {
  // Without a polyline the box shrinks to the current position. Otherwise the polyline's own
  // position decides, and pos, prevPos and the angle are unused.
  if (m_polyline == nullptr) {
    out = {pos, pos};
    return;
  }
  out = storeWorldBox(*m_polyline);
}

void PhysShapeMovingPolyline::computeSweptBounds(Vector2 pos, Vector2 prevPos, BoundingBox2& out,
                                                 float angleRad) {
  PhysShapePolyline::computeSweptBounds(pos, prevPos, out, angleRad);
  // Adding the box of the previous geometry makes the bounds cover where the polyline was as well
  // as where it is.
  if (m_polyline != nullptr) out.addBox(storeWorldBox(m_previousPolyline));
}

void PhysShapeMovingPolyline::setPolyline(PolyLine* polyline) {
  m_polyline = polyline;
  // Starting with an equal copy means the next detectChange finds a difference only if the
  // polyline is altered after this call.
  if (polyline != nullptr) m_previousPolyline.copyGeometry(*polyline);
  m_changed = 0;
}

void PhysShapeMovingPolyline::detectChange() {
  m_changed = 0;
  if (m_polyline == nullptr) return;
  const std::uint32_t count = m_polyline->getPosCount();
  // Comparing the counts first also keeps the index valid for both polylines in the loop below.
  if (count != m_previousPolyline.getPosCount()) {
    m_changed = 1;
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vector2 now = m_polyline->getPosAt(i), before = m_previousPolyline.getPosAt(i);
    // Compared exactly, without a tolerance, so even the smallest shift of a point counts as a
    // change.
    if (now.x != before.x || now.y != before.y) {
      m_changed = 1;
      return;
    }
  }
}

void PhysShapeMovingPolyline::storePrevious() {
  // Relies on detectChange having run: with m_changed at 0 the old copy is kept and the cost of
  // copying is saved. Calling this before detectChange would miss a change.
  if (m_changed == 0) return;
  if (m_polyline != nullptr) m_previousPolyline.copyGeometry(*m_polyline);
  m_changed = 0;
}

// ============================================================================
// [SECTION] Copies and factory helpers
// ============================================================================

namespace {

// Matches exact class ids, so polylines and derived classes not named here are never copied.
bool isCopyableClass(ClassId id) {
  return id == PhysShapeCircle::kClassId || id == PhysShapeBox::kClassId || id == PhysShapePolygon::kClassId;
}

}  // namespace

// copyTo casts its target without a check, so the class ids must be equal. On a mismatch the
// target stays as it was, with no error.
void copyShape(const PhysShape& source, PhysShape& target) {
  if (source.getClassId() == target.getClassId() && isCopyableClass(source.getClassId()))
    source.copyTo(target);
}

void copyShapeScaled(const PhysShape& source, PhysShape& target, Vector2 scale) {
  // The same guard as in copyShape, since copyScaledTo casts its target unchecked too.
  if (source.getClassId() == target.getClassId() && isCopyableClass(source.getClassId())) {
    source.copyScaledTo(target, scale);
  }
}

PhysShape* createPhysShapeById(const ClassFactoryMap& factory, ClassId id) {
  return createObjectOfKindAs<PhysShape>(factory, id);
}

void serializePolymorphicShape(CSerializerObject& serializer, const char* name, PhysShape*& shape,
                               std::uint32_t flags, const ClassFactoryMap* factory) {
  // A caller may leave the factory out, and the current world's is then used. If there is no world
  // either, a null factory is passed on.
  if (factory == nullptr) {
    if (PhysWorld* world = PhysWorld::instance()) factory = &world->getShapeFactory();
  }
  serializePolymorphicObject(serializer, name, shape, factory, flags);
}

}  // namespace ORV
