/*
 * Simulates the fluid surface of a Zodud as rows of points with a velocity and a height, one row
 * per edge and layer, and derives collision, a region polyline and drawn strips from them.
 * updateFluid runs the frame: swimmers push the heights, the waves step, then the polylines take
 * the new heights. Events enter through routeFluidEvent and end in fluidImpulse, which changes
 * layer 0 alone. Drawing is separate: queued items point at edges, and drawFluidItem hands one
 * strip per item to the GFXAdapter. Edge corners and lines are relative to the piece; polylines
 * are in world space between updates.
 */
#include "engine/terrain/ZodudFluid.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/EngineStep.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PolyLine.h"
#include "engine/render/GFXAdapter.h"
#include "engine/terrain/Zodud.h"

namespace ORV {

namespace {

// Compares each axis on its own with a tolerance of 1e-5. Edges count as joined only when their
// corners pass this test.
bool near(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f; }

Vector2 position2(const Zodud& zodud) { return zodud.getCurrentPos().xy(); }

// The cap keeps the result usable as an index bound for an edge's layers, whatever count the
// configuration holds.
std::uint32_t layerCount(const ZodudConfig& config) {
  return std::min<std::uint32_t>(config.m_fluidLayerCount, 3);
}

// ---- per frame ----

float layerHeight(const FluidEdge& edge, std::uint32_t layer, std::uint32_t column) {
  // Columns past the stored points read the last one, and an empty layer reads 0, so callers can
  // sum layers without checking which are simulated.
  const std::vector<FluidPoint>& points = edge.layers[layer];
  if (points.empty()) return 0.0f;
  return points[std::min<std::size_t>(column, points.size() - 1)].height;
}

// Fills layers on first use and does nothing on later frames. Only the first edge is tested,
// because all edges of a layer are filled together. Each row gets kMaxPoints + 1 points whatever
// the edge's own pointCount, at rest: layer 0 at the rest level, the others at 0.
void initFluidLayers(ZodudFluid& fluid, const ZodudConfig& config) {
  for (std::uint32_t i = 0; i < layerCount(config); ++i) {
    if (fluid.edges.empty() || !fluid.edges.front().layers[i].empty()) continue;
    const float rest = i == 0 ? config.m_fluidRestLevel : 0.0f;
    for (FluidEdge& edge : fluid.edges) edge.layers[i].assign(FluidEdge::kMaxPoints + 1, {0.0f, rest});
  }
}

void scrollFluidUVs(ZodudFluid& fluid, float dt) {
  if (std::fabs(dt) < 1e-5f) return;
  for (FluidEdge& edge : fluid.edges) {
    if (edge.uvScrollSpeed == Vector2()) continue;
    for (Vector2& uv : edge.uvs) uv += edge.uvScrollSpeed * dt;
  }
}

// Speed comes from the distance moved since the last call divided by the fixed engine step. A
// swimmer at rest still pushes a walkable fluid, where the push depends on mass and not on speed.
void updateFluidSwimmers(Zodud& zodud, ZodudFluid& fluid) {
  for (std::size_t i = 0; i < fluid.swimmers.size(); ++i) {
    FluidSwimmer& swimmer = fluid.swimmers[i];
    auto* actor = resolveHandleAs<Pickable>(swimmer.actor);
    // An actor that no longer resolves is skipped but keeps its slot; fluidLeave is what removes
    // it.
    if (actor == nullptr) continue;
    const Vector2 now = actor->getPos().xy();
    const float speed = (now - swimmer.lastPosition).length() / kEngineStep;
    swimmer.lastPosition = now;
    if (speed >= 1e-5f || fluid.walkable != 0) {
      float influence = swimmer.influence;
      fluidImpulse(zodud, influence, false, now, speed * swimmer.speedFactor, swimmer.width, 1.0f,
                   swimmer.mass);
      // fluidImpulse replaces the influence with the current one, and the next frame compares
      // against it, so it has to be stored back.
      fluid.swimmers[i].influence = influence;
    }
  }
}

// Pulls heights near the free ends toward rest, with a strength that fades inward over the impulse
// range. It changes heights only; velocities stay as they are.
void dampFluidEnds(ZodudFluid& fluid, const ZodudConfig& config) {
  const float a = config.m_fluidImpulseA;
  const float b = config.m_fluidImpulseB;
  const float range = config.m_fluidImpulseRange;
  if ((a == 0.0f && b == 0.0f) || range < 0.0f) return;
  const std::size_t count = fluid.edges.size();
  for (std::uint32_t i = 0; i < layerCount(config); ++i) {
    const float rest = i == 0 ? config.m_fluidRestLevel : 0.0f;
    for (std::size_t e = 0; e < count; ++e) {
      FluidEdge& edge = fluid.edges[e];
      std::vector<FluidPoint>& p = edge.layers[i];
      if (p.empty() || edge.length < 1e-5f) continue;
      const std::uint32_t n = edge.pointCount;
      // Number of points the range covers, at most the whole edge: 20 points on an edge of length
      // 4 with range 1 give m = 5.
      const std::uint32_t m = std::min(n, std::uint32_t(float(n) * std::min(range / edge.length, 1.0f)));
      // An end is free when the neighbour in list order does not touch it. The first edge's start
      // and the last edge's end count as free in every case.
      const bool freeStart = e == 0 || !near(fluid.edges[e - 1].corners[2], edge.corners[0]);
      const bool freeEnd = e + 1 == count || !near(fluid.edges[e + 1].corners[0], edge.corners[2]);
      if (freeStart) {
        // The strength falls in equal steps from the end inward: with m = 5 it is a at point 0 and
        // a / 6 at point 5.
        float s = a;
        for (std::uint32_t k = 0; k <= m; ++k) {
          p[k].height -= s * (p[k].height - rest);
          s -= a / float(m + 1);
        }
      }
      if (freeEnd) {
        // Mirrors the start by rising toward the end: with m = 5 it is 0 at point n - 5 and 5b / 6
        // at point n.
        float s = 0.0f;
        for (std::uint32_t k = n - m; k <= n; ++k) {
          p[k].height -= s * (p[k].height - rest);
          s += b / float(m + 1);
        }
      }
    }
  }
}

/// offset across the collision line at a column, and the material the layers give it.
float fluidCollisionOffset(const ZodudFluid& fluid, const ZodudConfig& config, const FluidEdge& edge,
                           std::uint32_t column, std::uint32_t side, NameId& material) {
  // Side 1 starts 0.2 out along its normal before any layer is added. With one layer at height 0.5
  // it ends at 0.7, or at -0.3 when m_value3 is set.
  float offset = side == 1 ? 0.2f : 0.0f;
  material = config.gameMaterialId();
  for (std::size_t i = 0; i < fluid.layers.size() && i < 3; ++i) {
    const ZodudFluidLayerConfig& layer = fluid.layers[i];
    float value = layerHeight(edge, std::uint32_t(i), column);
    if (i == 0) {
      // -1000 means that the simulated height is used; another number replaces it with a fixed
      // value times the layer's scale.
      if (layer.m_value1 != -1000.0f) value = layer.m_value1 * layer.m_scale;
      const FilePath& path = side == 0 ? layer.m_materialA : layer.m_materialB;
      // The limit is tested on the value before side 1 changes its sign. With the default limit,
      // the largest float, ordinary heights leave the piece's own material in place.
      if (value >= layer.m_limit && !path.isEmpty()) material = path.getNameId();
    } else if (layer.m_value4 != 0) {
      // Layers above 0 can swap their simulated height for the constant m_value5; m_value4 is the
      // switch.
      value = layer.m_value5;
    }
    // On side 1 a set m_value3 flips the sign of the value, while a clear one makes it positive.
    if (side == 1) value = (layer.m_value3 != 0 && value >= 0.0f) ? -value : std::fabs(value);
    offset += value;
  }
  return offset;
}

// Answers null for a negative index, for a piece without collision data and for an index past the
// list, so callers can simply skip that line.
PolyLine* fluidPolyline(const Zodud& zodud, std::int32_t index) {
  if (index < 0 || zodud.collisionData() == nullptr) return nullptr;
  const std::vector<PolyLine*>& lines = zodud.collisionData()->polylines;
  return std::size_t(index) < lines.size() ? lines[std::size_t(index)] : nullptr;
}

/// Back to world space, joined to the polyline before it, refreshed.
void finishFluidPolyline(PolyLine& line, Vector2 at) {
  // The move to world space comes first because the previous polyline's points, one of which is
  // copied below, are in world space.
  line.translatePoints(at);
  PolyPointList& points = line.points();
  if (PolyLine* previous = line.getPrevious();
      previous != nullptr && previous->getPosCount() > 0 && points.getCount() > 0)
    points.m_edges.front().m_pos = previous->getPosAt(previous->getPosCount() - 1);
  // The points were written directly, so the polyline has to be told to refresh once the last of
  // them is in place.
  line.forceUpdate();
}

// Rewrites up to two collision lines per edge. Side 0 runs from column 0 to the last column and
// side 1 runs back. With 10 columns, step 3 and n = 4, side 0 reads columns 0, 3, 6, 9 and then 10
// for its end point; side 1 reads 10 at point 0, then 9, 6, 3, 0.
void updateFluidCollision7(Zodud& zodud, ZodudFluid& fluid, const ZodudConfig& config) {
  const Vector2 at = position2(zodud);
  const std::uint32_t sides = std::min<std::uint32_t>(config.m_fluidCollisionSides, 2);
  const std::uint32_t step = fluidSegmentStep(config);
  for (FluidEdge& edge : fluid.edges) {
    for (std::uint32_t side = 0; side < sides; ++side) {
      const FluidLine& line = edge.collision[side];
      PolyLine* polyline = fluidPolyline(zodud, line.polyline);
      if (polyline == nullptr || polyline->getPosCount() < 2) continue;
      // The stored lines are relative to the piece, so the points are worked on there and moved
      // back by finishFluidPolyline.
      polyline->translatePoints(-at);
      PolyPointList& points = polyline->points();
      const std::uint32_t n = points.getCount() - 1;
      NameId material;
      for (std::uint32_t k = side == 0 ? 0 : 1; side == 0 ? k < n : k <= n; ++k) {
        const std::uint32_t column = std::min(edge.pointCount, (side == 0 ? k : n - k) * step);
        const float offset = fluidCollisionOffset(fluid, config, edge, column, side, material);
        // Side 1 counts its spacing back from line.end, so a last segment of a different length
        // falls at the same end of the edge as on side 0.
        const Vector2 base = side == 0 ? line.start + line.step * float(k)
                                       : line.end - line.step * float(n - 1) + line.step * float(k - 1);
        points.m_edges[k].m_pos = base + line.normal * offset;
        points.m_edges[k].m_gameMaterial = material;
      }
      for (const FluidSwimmer& swimmer : fluid.swimmers) {
        if (auto* actor = resolveHandleAs<Actor>(swimmer.actor)) {
          EventFluidCollisionPolylineChanged changed;
          changed.setSender(zodud.getHandle());
          actor->onEvent(&changed);
        }
      }
      // The end point always reads the last column, which need not be a multiple of the step, and
      // so it is placed outside the loop.
      const float last = fluidCollisionOffset(fluid, config, edge, edge.pointCount, side, material);
      if (side == 0) {
        points.m_edges[n].m_pos = line.end + line.normal * last;
      } else {
        points.m_edges[0].m_pos = line.start + line.normal * last;
      }
      finishFluidPolyline(*polyline, at);
    }
  }
}

// Adds the raw simulated heights. The fixed values and sign rules of fluidCollisionOffset do not
// apply here.
float layerSum(const ZodudFluid& fluid, const ZodudConfig& config, const FluidEdge& edge,
               std::uint32_t column) {
  (void)fluid;
  float sum = 0.0f;
  for (std::uint32_t i = 0; i < layerCount(config); ++i) sum += layerHeight(edge, i, column);
  return sum;
}

// Variant with one collision line per edge, used for methods other than TwoSidedFluid. Points take
// every step-th column, and the last point takes line.end with the last column.
void updateFluidCollision4(Zodud& zodud, ZodudFluid& fluid, const ZodudConfig& config) {
  const Vector2 at = position2(zodud);
  const std::uint32_t step = fluidSegmentStep(config);
  const ZodudFluidLayerConfig* layer0 = fluid.layers.empty() ? nullptr : &fluid.layers.front();
  for (FluidEdge& edge : fluid.edges) {
    const FluidLine& line = edge.collision[0];
    PolyLine* polyline = fluidPolyline(zodud, line.polyline);
    if (polyline == nullptr || polyline->getPosCount() < 2) continue;
    polyline->translatePoints(-at);
    PolyPointList& points = polyline->points();
    const std::uint32_t count = points.getCount();
    for (std::uint32_t k = 0; k + 1 < count; ++k) {
      const std::uint32_t column = std::min(edge.pointCount, k * step);
      points.m_edges[k].m_pos =
          line.start + line.step * float(k) + line.normal * layerSum(fluid, config, edge, column);
      // Each point starts again from the piece's material, so one that drops below layer 0's limit
      // loses the layer's material in the same update.
      NameId material = config.gameMaterialId();
      if (layer0 != nullptr && layerHeight(edge, 0, column) >= layer0->m_limit &&
          !layer0->m_materialA.isEmpty())
        material = layer0->m_materialA.getNameId();
      points.m_edges[k].m_gameMaterial = material;
    }
    points.m_edges[count - 1].m_pos = line.end + line.normal * layerSum(fluid, config, edge, edge.pointCount);
    // First and last point of a loop are the same place, and a copy keeps them equal even when
    // their columns differ in height.
    if (points.isLoop()) points.m_edges[count - 1].m_pos = points.m_edges[0].m_pos;
    finishFluidPolyline(*polyline, at);
  }
}

// Unlike the collision lines, a single region polyline spans all edges; each edge writes its
// inclusive range firstPoint to lastPoint.
void updateFluidRegionPolyline(Zodud& zodud, ZodudFluid& fluid, const ZodudConfig& config) {
  if (zodud.getRegionPolyline().value() == 0) return;
  BaseObject* object = zodud.getRegionPolyline().getObject();
  // The handle can resolve to nothing or to another class, so the kind is checked before the
  // static_cast.
  if (object == nullptr || !object->isKindOf(PolyLine::kClassId)) return;
  auto& region = *static_cast<PolyLine*>(object);
  const Vector2 at = position2(zodud);
  const std::uint32_t step = fluidSegmentStep(config);
  region.translatePoints(-at);
  PolyPointList& points = region.points();
  for (const FluidEdge& edge : fluid.edges) {
    const FluidLine& line = edge.surface;
    // An edge with a negative first point or a reversed range owns no region points. The loop
    // below also stops at the polyline's real count.
    if (line.firstPoint < 0 || line.lastPoint < line.firstPoint) continue;
    for (std::int32_t k = line.firstPoint; k <= line.lastPoint && std::uint32_t(k) < points.getCount(); ++k) {
      const std::uint32_t i = std::uint32_t(k - line.firstPoint);
      const std::uint32_t column = std::min(edge.pointCount, i * step);
      points.m_edges[std::size_t(k)].m_pos =
          line.start + line.step * float(i) + line.normal * layerSum(fluid, config, edge, column);
    }
  }
  if (points.isLoop() && points.getCount() > 1) points.m_edges.back().m_pos = points.m_edges.front().m_pos;
  region.translatePoints(at);
  region.forceUpdate();
  // Runs after the refresh, so that attached objects follow the points' new places; the time
  // passed is zero.
  region.attached().updateAttached(0.0f);
}

/// Adds amount to the layer 0 height of point k counted from the centre's edge, across neighbours.
void spreadFluidImpulse(Zodud& zodud, ZodudFluid& fluid, const ZodudConfig& config, std::size_t edgeIndex,
                        std::int32_t centre, std::int32_t k, float f, float amount, bool random) {
  // Turns k into an edge and a point index by walking the list. An edge with pointCount 10 has
  // points 0 to 10, so k = -1 on edge 1 becomes point 10 of edge 0, and k = 12 on edge 0 becomes
  // point 1 of edge 1. Past the ends of an open piece the push is dropped; a loop wraps round.
  std::size_t e = edgeIndex;
  std::int32_t index = k;
  const std::size_t count = fluid.edges.size();
  while (index < 0) {
    if (e == 0) {
      if (!zodud.isLoop()) return;
      e = count;
    }
    --e;
    index += std::int32_t(fluid.edges[e].pointCount) + 1;
  }
  while (index > std::int32_t(fluid.edges[e].pointCount)) {
    index -= std::int32_t(fluid.edges[e].pointCount) + 1;
    if (e + 1 == count) {
      if (!zodud.isLoop()) return;
      e = 0;
    } else {
      ++e;
    }
  }
  std::vector<FluidPoint>& points = fluid.edges[e].layers[0];
  // Layers are empty until the first updateFluid, so an impulse that arrives earlier has no
  // effect.
  if (points.empty()) return;
  FluidPoint& point = points[std::size_t(index)];
  // Uses the unwrapped k, so the fade continues smoothly across edges. For f = 4 the factors at
  // distances 0 to 3 are 1, 0.9375, 0.75 and 0.4375.
  const float d = float(k - centre) / f;
  point.height += random ? fluidRandom() * amount : (1.0f - d * d) * amount;
  // std::clamp requires the lower limit not to exceed the upper one, so the configuration has to
  // keep them in that order.
  point.height = std::clamp(point.height, config.m_fluidLowerLimit, config.m_fluidUpperLimit);
}

}  // namespace

// ============================================================================
// [SECTION] per frame
// ============================================================================

float fluidRandom() { return engineRandomStream(EngineRandomStream::kFluidWaves).nextFloat(); }

// ---- draw items ----------------------------------------------------------------------------

void addFluidDrawItems(ZodudFluid& fluid, std::int32_t rampOut, std::int32_t rampIn, bool sideFlag) {
  // the ramps come from data: a negative one would divide by zero, a huge one flood the draw
  const std::int32_t in = std::clamp(rampIn, 0, ZodudFluid::kMaxRamp);
  const std::int32_t out = std::clamp(rampOut, 0, ZodudFluid::kMaxRamp);
  // Ramp-in copies, one full copy, then ramp-out copies. With in = 2 and out = 1 the weights are
  // 1/3, 2/3, 1, 1/2 and the depth offsets -0.5, -0.25, 0, 0.25.
  const std::int32_t count = in + 1 + out;
  fluid.drawItems.reserve(fluid.drawItems.size() + fluid.edges.size() * std::size_t(count));
  for (const FluidEdge& edge : fluid.edges) {
    for (std::int32_t j = 0; j < count; ++j) {
      FluidDrawItem item;
      // The item keeps a pointer into fluid.edges, so that vector must not be resized or freed
      // while queued items are still to be drawn.
      item.edge = &edge;
      if (j < in) {
        item.weight = float(j + 1) / float(in + 1);
      } else if (j == in) {
        item.weight = 1.0f;
      } else {
        item.weight = 1.0f - float(j - in) / float(out + 1);
      }
      item.depthOffset = float(j - in) / float(count);
      item.flag = sideFlag ? 1u : 0u;
      fluid.drawItems.push_back(item);
    }
  }
}

// Queues one item per edge without ramps. The side goes into the mode, which makes drawFluidItem
// turn the strip a quarter turn.
void addFluidSideItems(ZodudFluid& fluid, std::int32_t side, float depthOffset, float scale,
                       float topFraction, float depth) {
  for (const FluidEdge& edge : fluid.edges) {
    FluidDrawItem item;
    item.edge = &edge;
    item.mode = side;
    item.flag = 1;
    item.depthOffset = depthOffset;
    item.scale = scale;
    item.topFraction = topFraction;
    item.depth = depth;
    fluid.drawItems.push_back(item);
  }
}

namespace {

/// The kind 18 primitives' drawer: one per program, its point scratch reused by every strip.
class FluidItemDrawer final : public IFluidDrawer {
 public:
  ColorRGBA getColor(const FluidDrawItem& item) override { return item.colour; }
  void drawFluidItem(FluidDrawItem& item) override { ORV::drawFluidItem(item); }
};

FluidItemDrawer g_fluidItemDrawer;
// Sized for the largest column count plus its closing point, matching the clamp in drawFluidItem.
// The next strip overwrites the contents.
std::array<Vector2, FluidEdge::kMaxPoints + 1> g_stripPoints;

}  // namespace

IFluidDrawer& fluidItemDrawer() { return g_fluidItemDrawer; }

void drawFluidItem(FluidDrawItem& item) {
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter == nullptr || item.edge == nullptr) return;
  const FluidEdge& edge = *item.edge;
  // The lower bound of 1 keeps the division by n below valid, and the upper bound keeps j inside
  // g_stripPoints.
  const std::uint32_t n = std::clamp<std::uint32_t>(edge.pointCount, 1, FluidEdge::kMaxPoints);
  // the +1 side strip hangs the other way
  const float t = item.mode == 1 ? -item.weight : item.weight;
  for (std::uint32_t j = 0; j <= n; ++j) {
    float sum = 0.0f;
    // layers the configuration does not simulate stay empty and add nothing
    for (std::uint32_t layer = 0; layer < edge.layers.size(); ++layer) sum += layerHeight(edge, layer, j);
    g_stripPoints[j] = Vector2(0.0f, t * sum);
  }
  FluidStrip strip;
  const float angle = edge.angle + (item.mode != FluidDrawItem::kMainStrip ? 1.5707964f : 0.0f);
  // The length kMaxPoints columns would take at this edge's spacing: an edge using half of them
  // gets twice its own length.
  const float along = edge.length * float(FluidEdge::kMaxPoints) / float(n);
  const float across = edge.height * item.scale;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  Vector2 origin = edge.corners[0];
  // Slides the origin from the bottom start corner toward the top one; 1 puts it on the top
  // corner.
  if (item.topFraction != 0.0f) origin = origin + (edge.corners[1] - edge.corners[0]) * item.topFraction;
  origin = origin + item.position;
  // Row 0 is the direction along the strip, row 1 is perpendicular to it and scaled by the height,
  // and row 3 is the position.
  strip.transform.m[0][0] = along * c;
  strip.transform.m[0][1] = along * s;
  strip.transform.m[1][0] = -across * s;
  strip.transform.m[1][1] = across * c;
  strip.transform.m[3][0] = origin.x;
  strip.transform.m[3][1] = origin.y;
  strip.transform.m[3][2] = edge.depth + item.depth;
  strip.texture = edge.texture;
  strip.blendMode = edge.blendMode;
  strip.uvs = edge.uvs;
  strip.points = g_stripPoints.data();
  strip.pointCount = n + 1;
  strip.mode = item.mode;
  strip.depthOffset = item.depthOffset;
  adapter->drawFluidStrip(&strip);
}

void updateFluid(Zodud& zodud, float dt) {
  const ZodudConfig* config = zodud.getConfig();
  if (zodud.fluid() == nullptr || config == nullptr || zodud.fluid()->edges.empty()) return;
  ZodudFluid& fluid = *zodud.fluid();
  scrollFluidUVs(fluid, dt);
  // Has to precede the swimmers, because impulses on an empty layer are dropped.
  initFluidLayers(fluid, *config);
  updateFluidSwimmers(zodud, fluid);
  if (fluid.method == ZodudBuildMethod::TwoSidedFluid) dampFluidEnds(fluid, *config);
  stepFluidWaves(zodud);
  // Follows the wave step so that collision and region match the heights of this frame.
  if (fluid.method == ZodudBuildMethod::TwoSidedFluid) {
    updateFluidCollision7(zodud, fluid, *config);
  } else {
    updateFluidCollision4(zodud, fluid, *config);
  }
  updateFluidRegionPolyline(zodud, fluid, *config);
}

// Advances the waves by one fixed step per call, with no time argument. A push changes a
// neighbour's velocity before that neighbour is settled, so a single sweep would carry waves
// mostly one way; the second sweep, in reverse, balances this.
void stepFluidWaves(Zodud& zodud) {
  const ZodudConfig* config = zodud.getConfig();
  if (zodud.fluid() == nullptr || config == nullptr) return;
  std::vector<FluidEdge>& edges = zodud.fluid()->edges;
  const float a = config->m_fluidDamping;
  const float b = config->m_fluidRestPull;
  const float c = config->m_fluidHeightStep;
  const float d = config->m_fluidPropagation;
  const std::size_t count = edges.size();
  const bool loop = zodud.isLoop();
  auto ready = [](const FluidEdge& edge, std::uint32_t layer) {
    return edge.layers[layer].size() >= edge.pointCount + 1u;
  };
  for (std::uint32_t i = 0; i < layerCount(*config); ++i) {
    const float rest = i == 0 ? config->m_fluidRestLevel : 0.0f;
    auto settle = [&](FluidPoint& p, float pull) {
      // The new velocity moves the height at once. With the default settings, a resting point at
      // 0.6 beside one at 0.5 gets -0.1 - 0.005 = -0.105 and drops to 0.5958.
      const float v = a * p.velocity + pull + b * (rest - p.height);
      p = {v, p.height + c * v};
      return v;
    };
    // forward: each point is pulled toward the next
    for (std::size_t e = 0; e < count; ++e) {
      FluidEdge& edge = edges[e];
      if (!ready(edge, i)) continue;
      std::vector<FluidPoint>& p = edge.layers[i];
      const std::uint32_t n = edge.pointCount;
      FluidEdge* next = nullptr;
      if (e + 1 < count && near(edges[e + 1].corners[0], edge.corners[2])) next = &edges[e + 1];
      if (e + 1 == count && loop && near(edges[0].corners[0], edge.corners[2])) next = &edges[0];
      // A loop of one edge would be its own neighbour; it is handled as having open ends instead.
      // A neighbour whose layer is not filled is ignored as well.
      if (next != nullptr && (next == &edge || !ready(*next, i))) next = nullptr;
      for (std::uint32_t j = 0; j < n; ++j) {
        const float v = settle(p[j], p[j + 1].height - p[j].height);
        p[j + 1].velocity += d * v;
      }
      if (next != nullptr) {
        // The last point here and the neighbour's point 0 are the same joint. The pull therefore
        // comes from q[1], and the result is copied to q[0] so that both stay equal.
        std::vector<FluidPoint>& q = next->layers[i];
        const float v = settle(p[n], q[1].height - p[n].height);
        q[1].velocity += d * v;
        q[0] = p[n];
      } else {
        // An open end has only its inner neighbour to follow, and it takes d * v from that
        // neighbour instead of adding it.
        const float v = settle(p[n], p[n - 1].height - p[n].height);
        p[n - 1].velocity -= d * v;
      }
    }
    // backward: each point is pulled toward the previous
    for (std::size_t e = count; e-- > 0;) {
      FluidEdge& edge = edges[e];
      if (!ready(edge, i)) continue;
      std::vector<FluidPoint>& p = edge.layers[i];
      const std::uint32_t n = edge.pointCount;
      FluidEdge* previous = nullptr;
      if (e > 0 && near(edges[e - 1].corners[2], edge.corners[0])) previous = &edges[e - 1];
      if (e == 0 && loop && near(edges[count - 1].corners[2], edge.corners[0])) previous = &edges[count - 1];
      if (previous != nullptr && (previous == &edge || !ready(*previous, i))) previous = nullptr;
      // Needs a pointCount of at least 1, since n - 1 is unsigned. Point n is not settled in this
      // sweep; at a joint it receives the next edge's point 0.
      for (std::uint32_t j = n - 1; j >= 1; --j) {
        const float v = settle(p[j], p[j - 1].height - p[j].height);
        p[j - 1].velocity += d * v;
      }
      if (previous != nullptr) {
        std::vector<FluidPoint>& q = previous->layers[i];
        const std::uint32_t m = previous->pointCount;
        const float v = settle(p[0], q[m - 1].height - p[0].height);
        q[m - 1].velocity += d * v;
        q[m] = p[0];
      } else {
        const float v = settle(p[0], p[1].height - p[0].height);
        p[1].velocity -= d * v;
      }
    }
  }
}

// Finds the nearest edge, turns the distance to it into a strength, and adds a bump to layer 0
// around the matching column. The caller's influence is both input and output: it holds the last
// strength and receives the new one.
void fluidImpulse(Zodud& zodud, float& influence, bool random, Vector2 position, float speed, float width,
                  float sign, float mass) {
  const ZodudConfig* config = zodud.getConfig();
  if (zodud.fluid() == nullptr || config == nullptr) return;
  ZodudFluid& fluid = *zodud.fluid();
  const Vector2 p = position - position2(zodud);
  const float spacing = config->m_fluidSegmentLength;
  std::int32_t w = 1;
  if (width > 0.0f && spacing > 0.0f) {
    // Width in columns, rounded up: width 0.35 at spacing 0.1 and factor 1 gives 4. The cap is
    // applied before the cast, so a huge width cannot overflow the integer.
    const float cells = std::ceil(config->m_fluidLengthFactor * width / spacing);
    if (cells >= 1.0f) w = std::int32_t(std::min(cells, 1024.0f));
  }
  // the nearest edge
  const std::vector<PolyLineEdge>& segments = zodud.pointList().m_edges;
  // Flat means that each segment with a length is within about 5.7 degrees of horizontal; two
  // points or fewer always count as flat.
  bool flat = segments.size() <= 2;
  if (!flat) {
    flat = true;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
      const Vector2 d = segments[i + 1].m_pos - segments[i].m_pos;
      const float length = d.length();
      if (length > 0.0f && std::fabs(d.x / length) < 0.995f) flat = false;
    }
  }
  float best = 1e30f;
  std::int32_t found = -1;
  float fraction = 0.0f;
  for (std::size_t e = 0; e < fluid.edges.size(); ++e) {
    const FluidEdge& edge = fluid.edges[e];
    const Vector2 ts = edge.corners[1];
    const Vector2 te = edge.corners[3];
    // On a flat walkable piece the edge is picked by x between the top corners, with a small
    // tolerance so that a position on a joint is not missed. The distance is purely vertical.
    if (fluid.walkable != 0 && flat) {
      if (te.x == ts.x) continue;
      const float t = (p.x - ts.x) / (te.x - ts.x);
      if (t < -0.001f || t > 1.001f) continue;
      const float distance = std::fabs(p.y - ts.y);
      if (distance < best) {
        best = distance;
        found = std::int32_t(e);
        fraction = std::clamp(t, 0.0f, 1.0f);
      }
      continue;
    }
    const Vector2 bs = edge.corners[0];
    const Vector2 be = edge.corners[2];
    const float length = (be - bs).length();
    if (length <= 0.0f) continue;
    const Vector2 dir = (be - bs) / length;
    const float along = (p - bs).dot(dir);
    if (along < 0.0f || along > length) continue;
    float distance = 0.0f;
    const Vector2 top = te - ts;
    const float topLength = top.length();
    const Vector2 k = topLength > 0.0f ? top / topLength : dir;
    if (fluid.walkable != 0) {
      // Depth below the top line; a position on or above it counts as distance 0.
      distance = std::max((te.y - p.y) * k.x - (te.x - p.x) * k.y, 0.0f);
    } else {
      const Vector2 normal{-dir.y, dir.x};
      const float aboveBottom = (p - bs).dot(normal);
      const float belowTop = (te - p).dot(Vector2{-k.y, k.x});
      // Inside the band the distance stays 0. Outside it is the distance to the nearer line: 0.5
      // above the top of a band 2 high gives min(2.5, 0.5) = 0.5.
      if (aboveBottom < 0.0f || belowTop < 0.0f)
        distance = std::min(std::fabs(aboveBottom), std::fabs(belowTop));
    }
    if (distance < best) {
      best = distance;
      found = std::int32_t(e);
      fraction = along / length;
    }
  }
  const float range = config->m_fluidInfluenceRange;
  // 1 on the fluid, falling to 0 at the range: range 1 and distance 0.25 give 0.75. Further away
  // it turns negative.
  float v = range != 0.0f ? (range - best) / range : 0.0f;
  const float old = influence;
  // Stored even when no edge was found, so that a swimmer who moved away does not keep an old
  // strength.
  influence = v;
  if (found < 0) return;
  // The stronger of the previous and current strength counts, so a swimmer going from 0.75 to 0.1
  // pushes once more with 0.75.
  v = std::max(v, old);
  if (v <= 0.0f) return;
  float amount =
      fluid.walkable != 0 ? -v * fluid.surfaceFactor * mass : v * config->m_fluidInfluence * speed * sign;
  // A negative maximum is treated as 0, which keeps the clamp bounds in order and turns the push
  // off.
  const float limit = std::max(config->m_fluidMaxSpeed, 0.0f);
  amount = std::clamp(amount, -limit, limit);
  const FluidEdge& edge = fluid.edges[std::size_t(found)];
  const std::int32_t centre = std::int32_t(fraction * float(edge.pointCount));
  const std::int32_t f = std::max(w, 2);
  // Covers 2f - 1 points with the centre pushed once: f = 4 around column 5 touches columns 2 to
  // 8.
  for (std::int32_t k = centre; k < centre + f; ++k)
    spreadFluidImpulse(zodud, fluid, *config, std::size_t(found), centre, k, float(f), amount, random);
  for (std::int32_t k = centre - 1; k > centre - f; --k)
    spreadFluidImpulse(zodud, fluid, *config, std::size_t(found), centre, k, float(f), amount, random);
}

void fluidSplash(Zodud& zodud, Vector2 position, bool random, float speed, float width) {
  // The stronger strength wins in fluidImpulse, so starting at 1 gives a full splash however far
  // the found edge is.
  float influence = 1.0f;
  fluidImpulse(zodud, influence, random, position, speed, width, 1.0f, 1.0f);
}

// Registers the actor as a swimmer and, on a fluid that is not walkable, makes the entry wave at
// once. A walkable fluid is pushed by the next update instead.
void fluidEnter(Zodud& zodud, ObjectHandle actor, Vector2 speed, std::uint32_t ask, float width,
                float speedFactor, float mass) {
  const ZodudConfig* config = zodud.getConfig();
  auto* object = resolveHandleAs<Pickable>(actor);
  if (zodud.fluid() == nullptr || config == nullptr || object == nullptr) return;
  ZodudFluid& fluid = *zodud.fluid();
  for (const FluidSwimmer& swimmer : fluid.swimmers) {
    // A second entry of the same actor changes nothing, so fluidLeave can stop at its first match.
    if (swimmer.actor == actor) return;
  }
  FluidSwimmer swimmer;
  swimmer.actor = actor;
  swimmer.lastPosition = object->getPos().xy();
  // This is the previous strength for the first impulse, so at the default of 10 the entry wave is
  // far stronger than later ones.
  swimmer.influence = config->m_fluidParamA;
  swimmer.mass = mass;
  swimmer.width = width;
  swimmer.speedFactor = speedFactor;
  swimmer.askPosition = ask;
  fluid.swimmers.push_back(swimmer);
  if (fluid.walkable == 0) {
    float influence = fluid.swimmers.back().influence;
    fluidImpulse(zodud, influence, false, swimmer.lastPosition, speed.length() * speedFactor, width, 1.0f,
                 mass);
    fluid.swimmers.back().influence = influence;
  }
}

void fluidLeave(Zodud& zodud, ObjectHandle actor, Vector2 speed) {
  const ZodudConfig* config = zodud.getConfig();
  if (zodud.fluid() == nullptr || config == nullptr) return;
  ZodudFluid& fluid = *zodud.fluid();
  for (std::size_t i = 0; i < fluid.swimmers.size(); ++i) {
    if (fluid.swimmers[i].actor != actor) continue;
    // Copied first because the slot is overwritten by the last swimmer. The list does not keep its
    // order.
    FluidSwimmer swimmer = fluid.swimmers[i];
    fluid.swimmers[i] = fluid.swimmers.back();
    fluid.swimmers.pop_back();
    auto* object = resolveHandleAs<Pickable>(actor);
    // The swimmer is removed even if its actor is gone; only the leaving wave needs the actor's
    // position.
    if (object != nullptr && fluid.walkable == 0) {
      float influence = config->m_fluidParamB;
      // The sign of -1 turns the wave against the entry wave: at strength 1, speed 4 and the
      // default influence of -0.005 the push is +0.02 instead of -0.02.
      fluidImpulse(zodud, influence, false, object->getPos().xy(), speed.length() * swimmer.speedFactor,
                   swimmer.width, -1.0f, swimmer.mass);
    }
    return;
  }
}

// Answers true once the event type is one a fluid handles, even if the entry or exit had no
// effect.
bool routeFluidEvent(Zodud& zodud, Event* event) {
  if (zodud.fluid() == nullptr || event == nullptr) return false;
  if (auto* stick = dynamic_cast<EventStickOnPolyline*>(event)) {
    if (stick->m_stuck == 0) {
      fluidLeave(zodud, stick->m_actor, {});
    } else {
      // the stick event carries no width: the wave under someone standing on the fluid is as wide
      // as his physics circle (0 without physics, which still pushes the narrowest wave)
      const auto* actor = resolveHandleAs<Actor>(stick->m_actor);
      const float width = actor != nullptr ? actor->getPhysRadius() : 0.0f;
      fluidEnter(zodud, stick->m_actor, {}, 0, width, 1.0f, stick->m_weight);
    }
    return true;
  }
  if (auto* swim = dynamic_cast<EventSwiming*>(event)) {
    const ObjectHandle actor(swim->m_word0);
    if (swim->m_flag != 0) {
      // The event's m_position is passed as the speed vector here, and only its length is used.
      fluidEnter(zodud, actor, swim->m_position, swim->m_word1, swim->m_value0, swim->m_value1,
                 swim->m_weight);
    } else {
      fluidLeave(zodud, actor, swim->m_position);
    }
    return true;
  }
  if (auto* plouf = dynamic_cast<EventSwimingPlouf*>(event)) {
    fluidSplash(zodud, plouf->m_position, plouf->m_value2 != 0.0f, plouf->m_value0, plouf->m_value1);
    return true;
  }
  // A fluid also takes an event of class id 0xe4dc7879 (a u32 flag, a u32 object handle) that adds the
  // handle to registeredHandles (flag set, once) or removes it (flag 0, the last entry moving into its
  // place). No event class has that id in this engine, so nothing can send it and the list stays
  // empty; nothing reads the list either. Handle it here once such a class exists.
  return false;
}

}  // namespace ORV
