/*
 * Keeps an editable line of points, derives its edges, lengths and bounds, and gives it a fixed
 * collision body in the physics world. After the points change, update settles a pending loop
 * change, recomputes the edges, takes over the owner's depth and refreshes position and bounds, so
 * the derived values are current only once it has run. A closed loop is stored with its last point
 * equal to its first. The body comes from the world's pool and uses the shape held here, which
 * points back at the line.
 */
#include "engine/physics/PolyLine.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"

namespace ORV {

// ============================================================================
// [SECTION] Point records
// ============================================================================

void PolyLineEdge::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("PolyLineEdge")) return;
  if ((flags & (SerializeFlags::kInitialValues | SerializeFlags::kState)) != 0)
    serializer.serializeVector2("POS", m_pos);
  if ((flags & SerializeFlags::kInitialValues) != 0) {
    std::int32_t mode = std::int32_t(m_mode);
    serializer.serializeEnumBegin("mode", mode);
    serializer.serializeEnumLabel(0, "0");
    serializer.serializeEnumLabel(1, "1");
    serializer.serializeEnumLabel(2, "2");
    serializer.serializeEnumLabel(3, "3");
    serializer.serializeEnumEnd();
    m_mode = std::uint32_t(mode);
    serializer.serializeF32("scale", m_scale);
    serializer.serializeI32("attribute", m_attribute);
  }
  serializer.closeGroup();
}

void serializePolyLineEdges(CSerializerObject& serializer, std::vector<PolyLineEdge>& edges,
                            std::uint32_t flags) {
  // Field bytes per point: the position is two floats, 8 bytes, and initial values add mode, scale
  // and attribute at 4 each, giving 20. Keep this in step with the fields PolyLineEdge::serialize
  // streams.
  const std::uint32_t bytesEach =
      (flags & SerializeFlags::kInitialValues) != 0
          ? 20u
          : ((flags & (SerializeFlags::kInitialValues | SerializeFlags::kState)) != 0 ? 8u : 0u);
  serializeContainer(
      serializer, "Points", edges,
      [flags](CSerializerObject& s, PolyLineEdge& edge) { edge.serialize(s, flags); }, bytesEach);
}

void PolyPointList::growBounds(Vector2 point) {
  m_boundsMin.x = std::min(m_boundsMin.x, point.x);
  m_boundsMin.y = std::min(m_boundsMin.y, point.y);
  m_boundsMax.x = std::max(m_boundsMax.x, point.x);
  m_boundsMax.y = std::max(m_boundsMax.y, point.y);
}

// An index outside the list, such as -1, appends. The first point sets both bounds outright,
// because growing them would keep leftovers from earlier points. Edge data is not computed here.
void PolyPointList::insertPoint(Vector2 pos, std::int32_t index) {
  if (index < 0 || std::uint32_t(index) >= m_edges.size()) {
    m_edges.emplace_back(pos);
  } else {
    m_edges.insert(m_edges.begin() + index, PolyLineEdge(pos));
  }
  if (m_edges.size() == 1) {
    m_boundsMin = pos;
    m_boundsMax = pos;
  } else {
    growBounds(pos);
  }
}

// In a closed loop, moving the last point moves the first with it; the other direction is left to
// recomputeEdges, which copies first to last. Bounds only grow here, so they may cover the old
// position until then.
void PolyPointList::setPointPosition(Vector2 pos, std::uint32_t index) {
  if (index >= m_edges.size()) return;
  m_edges[index].m_pos = pos;
  if (m_loop != 0 && m_edges.size() > 2 && index == m_edges.size() - 1) m_edges[0].m_pos = pos;
  growBounds(pos);
}

// The last point starts no edge and is skipped. From (0, 0) to (3, 4) the vector is (3, 4), the
// length 5 and the direction (0.6, 0.8). Coinciding points get a zero direction, which avoids
// dividing by zero.
void PolyPointList::updateEdge(std::uint32_t index) {
  if (index + 1 >= m_edges.size()) return;
  PolyLineEdge& edge = m_edges[index];
  const Vector2 next = m_edges[index + 1].m_pos;
  growBounds(edge.m_pos);
  growBounds(next);
  edge.m_vector = next - edge.m_pos;
  edge.m_length = edge.m_vector.length();
  edge.m_direction = edge.m_length > 0.0f ? edge.m_vector / edge.m_length : Vector2();
}

// Restarting the bounds at the first point is what lets them shrink after an edit. A closed square
// of side 2 has five points and four edges, so its total length is 8.
void PolyPointList::recomputeEdges() {
  if (m_edges.empty()) return;
  if (m_loop != 0 && m_edges.size() > 2) m_edges.back().m_pos = m_edges.front().m_pos;
  m_boundsMin = m_edges.front().m_pos;
  m_boundsMax = m_boundsMin;
  m_totalLength = 0.0f;
  for (std::uint32_t i = 0; i + 1 < m_edges.size(); ++i) {
    updateEdge(i);
    m_totalLength += m_edges[i].m_length;
  }
  if (m_boundsMin.x > m_boundsMax.x) std::swap(m_boundsMin.x, m_boundsMax.x);
  if (m_boundsMin.y > m_boundsMax.y) std::swap(m_boundsMin.y, m_boundsMax.y);
}

// True means too little is left to form a line: one point or none, or in a loop just two. False
// also covers an index out of range, where nothing was removed.
bool PolyPointList::removePoint(std::uint32_t index) {
  if (index >= m_edges.size()) return false;
  m_edges.erase(m_edges.begin() + index);
  return m_edges.size() <= 1 || (m_loop != 0 && m_edges.size() == 2);
}

// Toggles the loop: closing A, B, C gives A, B, C, A, and opening drops the last point again. Ends
// already within 1e-5 on both axes get no extra point. With fewer than two points the request
// stays pending.
void PolyPointList::applyLoopChange() {
  if (m_pendingLoopChange == 0 || m_edges.size() < 2) return;
  m_pendingLoopChange = 0;
  if (m_loop != 0) {
    m_loop = 0;
    if (m_edges.size() > 2) m_edges.pop_back();
    return;
  }
  m_loop = 1;
  const Vector2 first = m_edges.front().m_pos;
  const Vector2 last = m_edges.back().m_pos;
  if (std::fabs(last.x - first.x) > 1e-5f || std::fabs(last.y - first.y) > 1e-5f) {
    PolyLineEdge closing = m_edges.front();
    m_edges.push_back(closing);
  }
}

void PolyPointList::setEdgeMode(std::uint32_t index, std::uint32_t mode) {
  if (index < m_edges.size()) m_edges[index].m_mode = mode;
}

std::uint32_t PolyPointList::getEdgeMode(std::uint32_t index) const {
  return index < m_edges.size() ? m_edges[index].m_mode : 0u;
}

void PolyPointList::setGameMaterial(NameId material) {
  for (PolyLineEdge& edge : m_edges) edge.m_gameMaterial = material;
}

void PolyPointList::setEdgeGameMaterial(NameId material, std::uint32_t index) {
  if (index < m_edges.size()) m_edges[index].m_gameMaterial = material;
}

void PolyPointList::resetEdgeScales() {
  for (PolyLineEdge& edge : m_edges) edge.m_scale = 1.0f;
}

// ============================================================================
// [SECTION] PolyLine
// ============================================================================

namespace {

AttachedList* attachedListOfPolyline(BaseObject* object) {
  return object->isKindOf(PolyLine::kClassId) ? &static_cast<PolyLine*>(object)->attached() : nullptr;
}

}  // namespace

PolyLine::PolyLine() : m_attached(this) {
  setObjectType(ObjectType::PolyLine);
  m_links.m_self = this;
  AttachedList::s_polylineListHook = &attachedListOfPolyline;
}

PolyLine::~PolyLine() {
  if (m_ownerZodud != nullptr) deactivateCollision();
  clear();
  m_shape.reset();
  if (m_body != nullptr) {
    // Bodies live in the world's pool blocks, so when the world is gone there is nothing to hand
    // back and only the pointer is cleared.
    PhysWorld* world = PhysWorld::instance();
    // the body must leave its layer before it returns to the pool
    if (world != nullptr) {
      world->removeBody(m_body);
      world->destroyBody(m_body);
    }
    m_body = nullptr;
  }
}

void PolyLine::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  BaseObject::serializeFields(serializer, flags);
  if ((flags & SerializeFlags::kSnapshot) != 0) makePointsRelative();
  if ((flags & (SerializeFlags::kInitialValues | SerializeFlags::kState)) != 0)
    serializePolyLineEdges(serializer, m_points.m_edges, flags);
  if (serializer.isReading()) m_dirty = 1;
}

// The loop change comes first because it can add or drop a point, and the bounds are read only
// after the edges are recomputed. Bounds (0, 0) to (4, 2) give position (2, 1) and relative bounds
// (-2, -1) to (2, 1). An empty line returns with m_dirty untouched.
void PolyLine::update() {
  if (m_points.m_edges.empty()) return;
  m_dirty = 0;
  m_points.applyLoopChange();
  m_points.recomputeEdges();
  if (m_owner != nullptr) setDepth(m_owner->getPos().z);
  markBodyBoundsDirty();
  m_absoluteBoundsMin = m_points.m_boundsMin;
  m_absoluteBoundsMax = m_points.m_boundsMax;
  m_position = (m_absoluteBoundsMin + m_absoluteBoundsMax) * 0.5f;
  m_relativeBoundsMin = m_absoluteBoundsMin - m_position;
  m_relativeBoundsMax = m_absoluteBoundsMax - m_position;
}

void PolyLine::forceUpdate() {
  m_dirty = 1;
  update();
}

void PolyLine::clear() {
  m_points.m_edges.clear();
  m_points.m_edges.shrink_to_fit();
  disconnect();
}

void PolyLine::setDepth(float z) {
  if (z == m_depth) return;
  // Stored before the body is inserted again, because activateCollision picks the layer from
  // m_depth.
  m_depth = z;
  if (m_bodyRegistered != 0) {
    deactivateCollision();
    activateCollision();
  }
}

void PolyLine::translatePoints(Vector2 offset) {
  for (PolyLineEdge& edge : m_points.m_edges) edge.m_pos += offset;
  m_dirty = 1;
}

void PolyLine::recenterOnFirstPoint() {
  if (!m_points.m_edges.empty()) {
    m_position = m_points.m_edges.front().m_pos;
    m_relativeBoundsMin = Vector2();
    m_relativeBoundsMax = Vector2();
  }
  forceUpdate();
}

// Turns the points after the first into offsets from it: (10, 5), (12, 8) becomes (10, 5), (2, 3).
// A second call would subtract the first point again.
void PolyLine::makePointsRelative() {
  if (m_points.m_edges.empty()) return;
  const Vector2 first = m_points.m_edges.front().m_pos;
  for (std::size_t i = 1; i < m_points.m_edges.size(); ++i) m_points.m_edges[i].m_pos -= first;
  m_dirty = 1;
}

// Owner, links, body, shape and m_dirty stay the target's own; its body, if there is one, is told
// that its bounds have changed.
void PolyLine::copyGeometry(const PolyLine& other) {
  m_position = other.m_position;
  m_depth = other.m_depth;
  m_points.m_edges = other.m_points.m_edges;
  m_points.m_loop = other.m_points.m_loop;
  m_points.m_boundsMin = other.m_points.m_boundsMin;
  m_points.m_boundsMax = other.m_points.m_boundsMax;
  m_points.m_pendingLoopChange = other.m_points.m_pendingLoopChange;
  m_points.m_totalLength = other.m_points.m_totalLength;
  m_relativeBoundsMin = other.m_relativeBoundsMin;
  m_relativeBoundsMax = other.m_relativeBoundsMax;
  m_absoluteBoundsMin = other.m_absoluteBoundsMin;
  m_absoluteBoundsMax = other.m_absoluteBoundsMax;
  markBodyBoundsDirty();
}

// Even-odd test: an odd number of edges crossed by the probe means inside. In the square (0, 0) to
// (4, 4), point (3, 2) is nearest to the right side, so the probe goes right, crosses x = 4 once
// and the answer is true. The box dates from the last update, so update a moved line first.
bool PolyLine::containsPoint(Vector2 point) const {
  const Vector2 boxMin = m_relativeBoundsMin + m_position;
  const Vector2 boxMax = m_relativeBoundsMax + m_position;
  if (point.x < boxMin.x || point.x > boxMax.x || point.y < boxMin.y || point.y > boxMax.y) return false;
  const std::vector<PolyLineEdge>& edges = m_points.m_edges;
  if (edges.size() < 2) return false;

  // probe toward the nearest side: 0 right, 1 top, 2 left, 3 bottom (first on a tie)
  const float distances[4] = {boxMax.x - point.x, boxMax.y - point.y, point.x - boxMin.x, point.y - boxMin.y};
  int side = 0;
  for (int k = 1; k < 4; ++k) {
    if (distances[k] < distances[side]) side = k;
  }
  const bool horizontal = side == 0 || side == 2;
  const float sign = (side == 0 || side == 1) ? 1.0f : -1.0f;

  auto crosses = [&](Vector2 a, Vector2 b) {
    // along: the probe's axis; across: the other one
    const float aAlong = horizontal ? a.x : a.y, bAlong = horizontal ? b.x : b.y;
    const float aAcross = horizontal ? a.y : a.x, bAcross = horizontal ? b.y : b.x;
    const float pAlong = horizontal ? point.x : point.y, pAcross = horizontal ? point.y : point.x;
    // Edges parallel to the probe are skipped, which also keeps the divisor below from being zero.
    if (aAcross == bAcross) return false;
    if (pAcross < std::min(aAcross, bAcross) || pAcross > std::max(aAcross, bAcross)) return false;
    if (sign > 0.0f ? std::max(aAlong, bAlong) < pAlong : std::min(aAlong, bAlong) > pAlong) return false;
    // Interpolates along the edge: from (2, 0) to (4, 4), a horizontal probe at y = 2 crosses at x
    // = 2 + 2 * 2 / 4 = 3.
    const float crossing = aAlong + (pAcross - aAcross) * (bAlong - aAlong) / (bAcross - aAcross);
    return sign > 0.0f ? crossing >= pAlong : crossing <= pAlong;
  };

  std::uint32_t count = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    if (crosses(edges[i].m_pos, edges[i + 1].m_pos)) ++count;
  }
  // Closes an open line for the test. In a stored loop the two ends coincide, so this edge is
  // rejected as parallel; with two points it would retrace the only edge.
  if (edges.size() > 2 && crosses(edges.back().m_pos, edges.front().m_pos)) ++count;
  return (count & 1u) != 0;
}

void PolyLine::linkPrevious(PolyLine* other) {
  m_links.m_previous = other;
  if (other != nullptr) other->m_links.m_next = this;
}

void PolyLine::connectPrevious(PolyLine* other, Vector2 joinPoint) {
  linkPrevious(other);
  snapFirstPoint(joinPoint);
}

void PolyLine::snapFirstPoint(Vector2 point) {
  if (m_points.m_edges.empty()) return;
  m_links.m_savedFirstPoint = m_points.m_edges.front().m_pos;
  m_points.m_edges.front().m_pos = point;
  m_dirty = 1;
  // Refreshes the first edge at once; the total length waits for the next update.
  m_points.updateEdge(0);
}

void PolyLine::restoreFirstPoint() {
  if (m_points.m_edges.empty()) return;
  m_points.m_edges.front().m_pos = m_links.m_savedFirstPoint;
  m_dirty = 1;
  m_points.updateEdge(0);
}

void PolyLine::disconnect() {
  if (PolyLine* previous = m_links.m_previous) {
    previous->m_links.m_next = nullptr;
    m_links.m_previous = nullptr;
  }
  if (PolyLine* next = m_links.m_next) {
    // The next line's first point was the one moved to the join, so that line is restored; this
    // line's own first point stays where it is.
    next->restoreFirstPoint();
    next->m_links.m_previous = nullptr;
    m_links.m_next = nullptr;
  }
}

// ============================================================================
// [SECTION] Collision body
// ============================================================================

void PolyLine::createBody(bool sceneActive) {
  m_dirty = 1;
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_body != nullptr) return;
  m_shape = std::make_unique<PhysShapePolyline>();
  m_shape->setPolyline(this);
  PhysBodyDesc desc;
  desc.m_fixed = 1;
  desc.m_pos = m_position;
  desc.m_angle = m_angle;
  desc.m_reservedFactor = 1.0f;
  desc.m_ownerId = getHandle().value();
  desc.m_group = 2;
  desc.m_reservedKind = 4;
  m_body = world->createBody(m_shape.get(), desc);
  // A line with an owner is not inserted here; its body stays out of the layers until
  // activateCollision.
  if (m_owner == nullptr && sceneActive) {
    world->insertBody(m_body, m_depth);
    m_bodyRegistered = 1;
  }
}

// m_collisionActive records the request even without a body, while m_bodyRegistered tells whether
// the body has been put in a layer and prevents a repeated insert.
void PolyLine::activateCollision() {
  m_collisionActive = 1;
  if (m_body == nullptr || m_bodyRegistered != 0) return;
  if (PhysWorld* world = PhysWorld::instance()) {
    world->insertBody(m_body, m_depth);
    m_bodyRegistered = 1;
  }
}

void PolyLine::deactivateCollision() {
  m_collisionActive = 0;
  if (m_body == nullptr || m_bodyRegistered == 0) return;
  if (PhysWorld* world = PhysWorld::instance()) world->removeBody(m_body);
  m_bodyRegistered = 0;
}

// Unlike deactivateCollision, this leaves m_collisionActive alone and does nothing for a line that
// has an owner.
void PolyLine::unregisterBody() {
  if (m_body == nullptr || m_bodyRegistered == 0 || m_owner != nullptr) return;
  if (PhysWorld* world = PhysWorld::instance()) world->removeBody(m_body);
  m_bodyRegistered = 0;
}

void PolyLine::setShape(std::unique_ptr<PhysShapePolyline> shape) {
  m_shape = std::move(shape);
  if (m_shape != nullptr) m_shape->setPolyline(this);
}

void PolyLine::markBodyBoundsDirty() {
  if (m_body != nullptr) m_body->markBoundsDirty();
}

}  // namespace ORV
