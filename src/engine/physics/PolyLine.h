#pragma once
// PolyLine: the engine's shared polyline (terrain outlines, platforms,
// regions). Each point record carries the edge that leaves it toward the next
// point; update derives the edge vectors, directions, lengths, total length,
// bounds and position whenever the polyline is dirty. A polyline can be
// chained to a previous and a next one, and owns at most one fixed physics
// body whose PhysShapePolyline points back at it (createBody and the
// collision switches below), so that the physics world finds it.
//
// Stream (big-endian): the u64 object id, then under the initial-value and state passes the point
// container: u32 count and per point a PolyLineEdge record of 20 bytes
// (position, and under the initial-value passes mode, scale, attribute). Materials are
// given by the owner after loading. In a snapshot the points are first made
// relative to the first one.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/AttachedList.h"
#include "engine/core/BaseObject.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class CSerializerObject;
class PhysBody;
class PhysShapePolyline;
class Pickable;

/// One point and the edge that leaves it toward the next point.
class PolyLineEdge {
 public:
  PolyLineEdge() = default;
  explicit PolyLineEdge(Vector2 pos) : m_pos(pos) {}
  virtual ~PolyLineEdge() = default;
  PolyLineEdge(const PolyLineEdge&) = default;
  PolyLineEdge& operator=(const PolyLineEdge&) = default;

  /// The record's group: pos under the initial-value and state passes; mode, scale, attribute under the
  /// initial-value passes.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  /// Next point - this point (not kept for the last point).
  Vector2 m_vector;
  /// m_vector / m_length, (0, 0) for a zero length.
  Vector2 m_direction;
  float m_length = 0.0f;
  /// Terrain mode 0..3, read by the terrain builder.
  std::uint32_t m_mode = 0;
  std::int32_t m_attribute = 0;
  /// The point, in world coordinates.
  Vector2 m_pos;
  /// NameId of the edge's game material path.
  NameId m_gameMaterial;
  float m_scale = 1.0f;
};

/// The points of a polyline with their bounds and loop state.
class PolyPointList final {
 public:
  /// Inserts a default record at pos before index; appends when index is -1 or past the end.
  void insertPoint(Vector2 pos, std::int32_t index = -1);
  /// Moves point index (and, on a loop of more than two points, the first with the last).
  void setPointPosition(Vector2 pos, std::uint32_t index);
  /// Recomputes record index from points index and index + 1; bounds grow to hold both.
  void updateEdge(std::uint32_t index);
  /// Closes a loop's last point on the first, recomputes every edge, bounds and total length.
  void recomputeEdges();
  /// false past the end; else removes it and answers whether at most one point,
  /// or a loop of two, is left.
  bool removePoint(std::uint32_t index);
  void requestLoop(bool isLoop) { m_pendingLoopChange = (isLoop != (m_loop != 0)) ? 1u : 0u; }
  void setLoop(bool isLoop) { m_loop = isLoop ? 1u : 0u; }
  /// Applies a pending loop toggle once there are at least two points.
  void applyLoopChange();
  void setEdgeMode(std::uint32_t index, std::uint32_t mode);
  std::uint32_t getEdgeMode(std::uint32_t index) const;
  void setGameMaterial(NameId material);
  void setEdgeGameMaterial(NameId material, std::uint32_t index);
  void resetEdgeScales();

  std::uint32_t getCount() const { return std::uint32_t(m_edges.size()); }
  bool isLoop() const { return m_loop != 0; }

  std::vector<PolyLineEdge> m_edges;
  std::uint32_t m_loop = 0;
  Vector2 m_boundsMin;
  Vector2 m_boundsMax;
  std::uint32_t m_pendingLoopChange = 0;
  float m_totalLength = 0.0f;

 private:
  void growBounds(Vector2 point);
};

/// Chaining of a polyline with its neighbours.
struct PolyLineLinks {
  class PolyLine* m_previous = nullptr;
  class PolyLine* m_next = nullptr;
  class PolyLine* m_self = nullptr;
  /// The first point before it was snapped onto the previous polyline.
  Vector2 m_savedFirstPoint;
};

class PolyLine : public BaseObject {
  ORV_DECLARE_CLASS_WITH_ID(PolyLine, 0x732a7aa3u, BaseObject)
  ORV_DECLARE_CREATABLE(PolyLine)

 public:
  /// Empty, dirty, collision wanted, no body.
  PolyLine();
  /// A Zodud's polyline leaves the world first; points cleared, neighbours
  /// unlinked, then the shape and the body go.
  ~PolyLine() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// Recomputes the derived data when dirty; nothing without points.
  virtual void update();
  virtual void setAngle(float angleRad) { m_angle = angleRad; }
  /// Frees every point and unlinks the neighbours.
  virtual void clear();
  virtual void forceUpdate();
  /// The derived data is recomputed at the next update.
  void markDirty() { m_dirty = 1; }

  /// Stores a changed depth; a registered body moves to the new layer.
  void setDepth(float z);
  void setOwner(Actor* owner) { m_owner = owner; }
  /// The terrain piece (a Zodud) the polyline belongs to: it hears the stick
  /// events of the polyline's edges.
  void setOwnerZodud(Pickable* zodud) { m_ownerZodud = zodud; }
  void translatePoints(Vector2 offset);
  void recenterOnFirstPoint();
  void makePointsRelative();
  /// Copies position, depth, points and bounds of other (the previous-frame copy of a moving polyline).
  void copyGeometry(const PolyLine& other);
  /// Inside test for closed outlines (region polylines).
  bool containsPoint(Vector2 point) const;

  // ---- chaining ----
  void linkPrevious(PolyLine* other);
  void connectPrevious(PolyLine* other, Vector2 joinPoint);
  void snapFirstPoint(Vector2 point);
  void restoreFirstPoint();
  void disconnect();

  // ---- collision body ----
  /// Makes the shape and the fixed body; an unowned polyline enters the world
  /// at once when its scene is active (sceneActive).
  void createBody(bool sceneActive);
  void activateCollision();
  void deactivateCollision();
  /// A registered body of an unowned polyline leaves the world.
  void unregisterBody();
  /// Gives the polyline a shape of its own choosing (owned) and the body made
  /// for it (or null); the caller inserts the body into the world.
  void setShape(std::unique_ptr<PhysShapePolyline> shape);
  void setBody(PhysBody* body) { m_body = body; }

  // ---- accessors ----
  std::uint32_t getPosCount() const { return m_points.getCount(); }
  Vector2 getPosAt(std::uint32_t index) const { return m_points.m_edges[index].m_pos; }
  const PolyLineEdge& getEdgeAt(std::uint32_t index) const { return m_points.m_edges[index]; }
  PolyPointList& points() { return m_points; }
  const PolyPointList& points() const { return m_points; }
  bool isLoop() const { return m_points.isLoop(); }
  bool isDirty() const { return m_dirty != 0; }
  Actor* getOwner() const { return m_owner; }
  Pickable* getOwnerZodud() const { return m_ownerZodud; }
  Vector2 getPosition() const { return m_position; }
  float getDepth() const { return m_depth; }
  float getAngle() const { return m_angle; }
  PhysBody* getBody() const { return m_body; }
  PhysShapePolyline* getShape() const { return m_shape.get(); }
  bool isBodyRegistered() const { return m_bodyRegistered != 0; }
  bool isCollisionActive() const { return m_collisionActive != 0; }
  PolyLine* getPrevious() const { return m_links.m_previous; }
  PolyLine* getNext() const { return m_links.m_next; }
  AttachedList& attached() { return m_attached; }
  /// Bounds in world coordinates after update.
  Vector2 getAbsoluteBoundsMin() const { return m_absoluteBoundsMin; }
  Vector2 getAbsoluteBoundsMax() const { return m_absoluteBoundsMax; }
  Vector2 getRelativeBoundsMin() const { return m_relativeBoundsMin; }
  Vector2 getRelativeBoundsMax() const { return m_relativeBoundsMax; }
  /// Stores the world box (used by the swept bounds of polyline shapes).
  void setAbsoluteBounds(Vector2 minCorner, Vector2 maxCorner) {
    m_absoluteBoundsMin = minCorner;
    m_absoluteBoundsMax = maxCorner;
  }

  float m_landingSpeedLoss = 0.0f;

 private:
  void markBodyBoundsDirty();

  PolyPointList m_points;
  AttachedList m_attached;
  std::int32_t m_dirty = 1;
  Actor* m_owner = nullptr;
  Vector2 m_position;
  float m_depth = 0.0f;
  float m_angle = 0.0f;
  Vector2 m_relativeBoundsMin;
  Vector2 m_relativeBoundsMax;
  Vector2 m_absoluteBoundsMin;
  Vector2 m_absoluteBoundsMax;
  Pickable* m_ownerZodud = nullptr;
  PhysBody* m_body = nullptr;
  std::unique_ptr<PhysShapePolyline> m_shape;
  std::int32_t m_collisionActive = 1;
  PolyLineLinks m_links;
  std::uint32_t m_bodyRegistered = 0;
};

/// The point container of a polyline: u32 count, then one record per point
/// (the same form inside terrain pieces).
void serializePolyLineEdges(CSerializerObject& serializer, std::vector<PolyLineEdge>& edges,
                            std::uint32_t flags);

}  // namespace ORV
