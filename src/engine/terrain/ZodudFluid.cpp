#include "engine/terrain/ZodudFluid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/actors/Actor.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PolyLine.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudCollision.h"
#include "engine/terrain/ZodudFill.h"
#include "engine/terrain/ZodudRunUV.h"

namespace ORV {

namespace {

constexpr float kEngineStep = 1.0f / 60.0f;
constexpr std::uint32_t kFluidRegionType = 0x4b05aaa2u;

ZodudBuildState& state() { return zodudBuildState(); }

std::uint32_t g_fluidRandom = 548u;

bool near(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f; }

Vector2 position2(const Zodud& zodud) { return zodud.getCurrentPos().xy(); }

std::uint32_t layerCount(const ZodudConfig& config) {
  return std::min<std::uint32_t>(config.m_fluidLayerCount, 3);
}

std::uint32_t segmentStep(const ZodudConfig& config) {
  return std::max<std::uint32_t>(config.m_fluidSegmentStep, 1);
}

void setupLine(FluidLine& line, std::uint32_t pointCount, std::uint32_t step) {
  line.segments = pointCount < step ? 1 : pointCount / step;
  line.step = (line.end - line.start) / float(line.segments);
  const float length = line.step.length();
  line.normal = length > 1e-5f ? Vector2{-line.step.y / length, line.step.x / length} : Vector2();
}

// ---- build ----

bool oneRunPerEdge(const Zodud& zodud, std::vector<ZodudEdgeRun>& runs) {
  runs.clear();
  const std::uint32_t n = state().edgeCount;
  runs.reserve(n);
  const ZodudConfig* config = zodud.getConfig();
  const std::int32_t entry = config != nullptr ? firstEdgeTextureEntry(*config) : -1;
  if (entry == -1) {
    runs.push_back({0, n, -1, 0, 1.0f});
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) runs.push_back({i, 1, entry, 0, 1.0f});
  return true;
}

std::int32_t firstDrawnEdge(const ZodudEdgeList& edges) {
  for (std::uint32_t i = 0; i < state().edgeCount; ++i) {
    if (edges[i].collapsed == 0 && !isHoleEdge(edges[i])) return std::int32_t(i);
  }
  return -1;
}

void buildFluidEdges(Zodud& zodud, const ZodudConfig& config, const ZodudEdgeList& edges,
                     const std::vector<ZodudEdgeRun>& runs) {
  ZodudFluid& fluid = *zodud.m_fluid;
  ZodudBuildState& s = state();
  if (runs.empty() || runs[0].textureIndex < 0) return;
  const std::int32_t first = firstDrawnEdge(edges);
  if (first < 0) return;
  const float o = s.uvOrigin.y;
  const float size = zodud.m_vSize;
  const float vb = s.uvFlip != 0 ? o : o + size;
  const float vt = s.uvFlip != 0 ? size : o;
  const std::uint32_t n = s.edgeCount;
  auto advance = [&](std::uint32_t k) {
    const float scale = k < runs.size() ? runs[k].uvScale : 1.0f;
    return edges[k].texturedLength * scale * s.extrusionSign;
  };
  float u = runUVStart();
  for (std::uint32_t k = 0; k < std::uint32_t(first); ++k) u += advance(k);
  const bool collision = config.m_collision.m_enabled != 0;
  FluidEdge open;
  bool isOpen = false;
  auto openAt = [&](std::uint32_t i) {
    open = FluidEdge();
    open.corners[0] = edges[i].bottomCorner;
    open.corners[1] = edges[i].topCorner;
    open.uvs[0] = {u, vb};
    open.uvs[1] = {u, vt};
    open.sourceEdge = i;
    open.height = edges[i].startHeight;
    open.depth = zodud.getCurrentPos().z;
    const bool lines = collision && !isNoCollisionEdge(edges[i]);
    open.setupFlags = lines ? 7u : 3u;
    for (FluidLine& line : open.collision) line.polyline = lines ? 0 : -1;
    const std::int32_t entry = runs[0].textureIndex;
    open.uvScrollSpeed = config.m_textures[std::size_t(entry)].m_uvScrollSpeed;
    isOpen = true;
  };
  auto closeAt = [&](Vector2 bottom, Vector2 top) {
    open.corners[2] = bottom;
    open.corners[3] = top;
    open.uvs[2] = {u, vb};
    open.uvs[3] = {u, vt};
    setupFluidEdge(zodud, open, config, open.setupFlags);
    fluid.edges.push_back(open);
    isOpen = false;
  };
  openAt(std::uint32_t(first));
  u += advance(std::uint32_t(first));
  for (std::uint32_t j = std::uint32_t(first) + 1; j < n; ++j) {
    if (isOpen) closeAt(edges[j].bottomCorner, edges[j].topCorner);
    if (edges[j].collapsed == 0 && !isHoleEdge(edges[j])) openAt(j);
    u += advance(j);
  }
  if (isOpen) {
    if (zodud.isLoop()) {
      closeAt(edges[0].bottomCorner, edges[0].topCorner);
    } else {
      closeAt(edges[n - 1].endBottom, edges[n - 1].endTop);
    }
  }
  // the box of every edge, its lines stretched to the height limits
  for (FluidEdge& edge : fluid.edges) {
    edge.box = BoundingBox2::empty();
    for (Vector2 corner : edge.corners) edge.box.addPoint(corner);
    for (float f : {config.m_fluidLowerLimit, config.m_fluidUpperLimit}) {
      edge.box.addPoint(edge.corners[0] + (edge.corners[1] - edge.corners[0]) * f);
      edge.box.addPoint(edge.corners[2] + (edge.corners[3] - edge.corners[2]) * f);
    }
    fluid.box.addBox(edge.box);
  }
}

void addFluidCollisionLines(Zodud& zodud, const ZodudConfig& config, std::uint32_t side) {
  ZodudFluid& fluid = *zodud.m_fluid;
  PolyLine* previous = nullptr;
  const std::size_t count = fluid.edges.size();
  for (std::size_t step = 0; step < count; ++step) {
    FluidEdge& edge = fluid.edges[side == 0 ? step : count - 1 - step];
    FluidLine& line = edge.collision[side];
    if (line.polyline == -1) {
      previous = nullptr;
      continue;
    }
    std::int32_t slot = clearFirstShortPolyline(zodud);
    if (slot == -1) {
      createCollisionPolyline(zodud);
      slot = std::int32_t(zodud.m_collisionData->polylines.size()) - 1;
      if (previous != nullptr) zodud.m_collisionData->polylines[std::size_t(slot)]->linkPrevious(previous);
    }
    PolyLine& polyline = *zodud.m_collisionData->polylines[std::size_t(slot)];
    previous = &polyline;
    line.polyline = slot;
    appendFluidLinePoints(edge, polyline, &zodud.m_collisionData->pointBox, std::int32_t(side));
    polyline.points().setGameMaterial(config.gameMaterialId());
  }
}

// ---- per frame ----

float layerHeight(const FluidEdge& edge, std::uint32_t layer, std::uint32_t column) {
  const std::vector<FluidPoint>& points = edge.layers[layer];
  if (points.empty()) return 0.0f;
  return points[std::min<std::size_t>(column, points.size() - 1)].height;
}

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

void updateFluidSwimmers(Zodud& zodud, ZodudFluid& fluid) {
  for (std::size_t i = 0; i < fluid.swimmers.size(); ++i) {
    FluidSwimmer& swimmer = fluid.swimmers[i];
    auto* actor = resolveHandleAs<Pickable>(swimmer.actor);
    if (actor == nullptr) continue;
    const Vector2 now = actor->getPos().xy();
    const float speed = (now - swimmer.lastPosition).length() / kEngineStep;
    swimmer.lastPosition = now;
    if (speed >= 1e-5f || fluid.walkable != 0) {
      float influence = swimmer.influence;
      fluidImpulse(zodud, influence, false, now, speed * swimmer.speedFactor, swimmer.width, 1.0f,
                   swimmer.mass);
      fluid.swimmers[i].influence = influence;
    }
  }
}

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
      const std::uint32_t m = std::min(n, std::uint32_t(float(n) * std::min(range / edge.length, 1.0f)));
      const bool freeStart = e == 0 || !near(fluid.edges[e - 1].corners[2], edge.corners[0]);
      const bool freeEnd = e + 1 == count || !near(fluid.edges[e + 1].corners[0], edge.corners[2]);
      if (freeStart) {
        float s = a;
        for (std::uint32_t k = 0; k <= m; ++k) {
          p[k].height -= s * (p[k].height - rest);
          s -= a / float(m + 1);
        }
      }
      if (freeEnd) {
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
  float offset = side == 1 ? 0.2f : 0.0f;
  material = config.gameMaterialId();
  for (std::size_t i = 0; i < fluid.layers.size() && i < 3; ++i) {
    const ZodudFluidLayerConfig& layer = fluid.layers[i];
    float value = layerHeight(edge, std::uint32_t(i), column);
    if (i == 0) {
      if (layer.m_value1 != -1000.0f) value = layer.m_value1 * layer.m_scale;
      const FilePath& path = side == 0 ? layer.m_materialA : layer.m_materialB;
      if (value >= layer.m_limit && !path.isEmpty()) material = path.getNameId();
    } else if (layer.m_value4 != 0) {
      value = layer.m_value5;
    }
    if (side == 1) value = (layer.m_value3 != 0 && value >= 0.0f) ? -value : std::fabs(value);
    offset += value;
  }
  return offset;
}

PolyLine* fluidPolyline(const Zodud& zodud, std::int32_t index) {
  if (index < 0 || !zodud.m_collisionData) return nullptr;
  const std::vector<PolyLine*>& lines = zodud.m_collisionData->polylines;
  return std::size_t(index) < lines.size() ? lines[std::size_t(index)] : nullptr;
}

/// Back to world space, joined to the polyline before it, refreshed.
void finishFluidPolyline(PolyLine& line, Vector2 at) {
  line.translatePoints(at);
  PolyPointList& points = line.points();
  if (PolyLine* previous = line.getPrevious();
      previous != nullptr && previous->getPosCount() > 0 && points.getCount() > 0)
    points.m_edges.front().m_pos = previous->getPosAt(previous->getPosCount() - 1);
  line.forceUpdate();
}

void updateFluidCollision7(Zodud& zodud, ZodudFluid& fluid, const ZodudConfig& config) {
  const Vector2 at = position2(zodud);
  const std::uint32_t sides = std::min<std::uint32_t>(config.m_fluidCollisionSides, 2);
  const std::uint32_t step = segmentStep(config);
  for (FluidEdge& edge : fluid.edges) {
    for (std::uint32_t side = 0; side < sides; ++side) {
      const FluidLine& line = edge.collision[side];
      PolyLine* polyline = fluidPolyline(zodud, line.polyline);
      if (polyline == nullptr || polyline->getPosCount() < 2) continue;
      polyline->translatePoints(-at);
      PolyPointList& points = polyline->points();
      const std::uint32_t n = points.getCount() - 1;
      NameId material;
      for (std::uint32_t k = side == 0 ? 0 : 1; side == 0 ? k < n : k <= n; ++k) {
        const std::uint32_t column = std::min(edge.pointCount, (side == 0 ? k : n - k) * step);
        const float offset = fluidCollisionOffset(fluid, config, edge, column, side, material);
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

float layerSum(const ZodudFluid& fluid, const ZodudConfig& config, const FluidEdge& edge,
               std::uint32_t column) {
  (void)fluid;
  float sum = 0.0f;
  for (std::uint32_t i = 0; i < layerCount(config); ++i) sum += layerHeight(edge, i, column);
  return sum;
}

void updateFluidCollision4(Zodud& zodud, ZodudFluid& fluid, const ZodudConfig& config) {
  const Vector2 at = position2(zodud);
  const std::uint32_t step = segmentStep(config);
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
      NameId material = config.gameMaterialId();
      if (layer0 != nullptr && layerHeight(edge, 0, column) >= layer0->m_limit &&
          !layer0->m_materialA.isEmpty())
        material = layer0->m_materialA.getNameId();
      points.m_edges[k].m_gameMaterial = material;
    }
    points.m_edges[count - 1].m_pos = line.end + line.normal * layerSum(fluid, config, edge, edge.pointCount);
    if (points.isLoop()) points.m_edges[count - 1].m_pos = points.m_edges[0].m_pos;
    finishFluidPolyline(*polyline, at);
  }
}

void updateFluidRegionPolyline(Zodud& zodud, ZodudFluid& fluid, const ZodudConfig& config) {
  if (zodud.m_regionPolyline.value() == 0) return;
  BaseObject* object = zodud.m_regionPolyline.getObject();
  if (object == nullptr || !object->isKindOf(PolyLine::kClassId)) return;
  auto& region = *static_cast<PolyLine*>(object);
  const Vector2 at = position2(zodud);
  const std::uint32_t step = segmentStep(config);
  region.translatePoints(-at);
  PolyPointList& points = region.points();
  for (const FluidEdge& edge : fluid.edges) {
    const FluidLine& line = edge.surface;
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
  region.attached().updateAttached(0.0f);
}

/// Adds amount to the layer 0 height of point k counted from the centre's edge, across neighbours.
void spreadFluidImpulse(Zodud& zodud, ZodudFluid& fluid, const ZodudConfig& config, std::size_t edgeIndex,
                        std::int32_t centre, std::int32_t k, float f, float amount, bool random) {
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
  if (points.empty()) return;
  FluidPoint& point = points[std::size_t(index)];
  const float d = float(k - centre) / f;
  point.height += random ? fluidRandom() * amount : (1.0f - d * d) * amount;
  point.height = std::clamp(point.height, config.m_fluidLowerLimit, config.m_fluidUpperLimit);
}

}  // namespace

// ============================================================================
// [SECTION] build
// ============================================================================

void createZodudFluid(Zodud& zodud) {
  const ZodudConfig* config = zodud.getConfig();
  zodud.m_fluid = std::make_unique<ZodudFluid>();
  ZodudFluid& fluid = *zodud.m_fluid;
  fluid.owner = zodud.getHandle();
  fluid.method = state().settings.method;
  if (config == nullptr) return;
  fluid.walkable = config->m_collision.m_enabled != 0 ? 1u : 0u;
  fluid.surfaceFactor = config->m_fluidSurfaceFactor;
  fluid.layers = config->m_fluidLayers;
  if (fluid.layers.size() > 3) fluid.layers.resize(3);
}

void releaseZodudFluid(Zodud& zodud) { zodud.m_fluid.reset(); }

void setupFluidEdge(const Zodud& zodud, FluidEdge& edge, const ZodudConfig& config, std::uint32_t flags) {
  (void)zodud;
  const std::array<Vector2, 4>& c = edge.corners;
  if (flags & FluidEdge::kGeometry) {
    const Vector2 d = c[2] - c[0];
    edge.length = d.length();
    edge.angle = std::atan2(d.y, d.x);
    const float spacing = config.m_fluidSegmentLength;
    const float points = spacing > 0.0f ? std::ceil(edge.length / spacing) : float(FluidEdge::kMaxPoints);
    edge.pointCount = std::uint32_t(std::clamp(points, 1.0f, float(FluidEdge::kMaxPoints)));
  }
  const std::uint32_t step = segmentStep(config);
  if (flags & FluidEdge::kSurface) {
    const float o = state().settings.edgeOffset;
    edge.surface.start = c[0] + (c[1] - c[0]) * o;
    edge.surface.end = c[2] + (c[3] - c[2]) * o;
    setupLine(edge.surface, edge.pointCount, step);
  }
  if (flags & FluidEdge::kCollision) {
    const float f = std::clamp(config.m_collision.m_offset, 0.0f, 1.0f);
    const Vector2 start = c[0] + (c[1] - c[0]) * f;
    const Vector2 end = c[2] + (c[3] - c[2]) * f;
    edge.collision[0].start = start;
    edge.collision[0].end = end;
    setupLine(edge.collision[0], edge.pointCount, step);
    if (state().settings.method == 7) {
      edge.collision[1].start = end;
      edge.collision[1].end = start;
      setupLine(edge.collision[1], edge.pointCount, step);
    } else {
      edge.collision[1].polyline = -1;
    }
  }
}

void appendFluidLinePoints(const FluidEdge& edge, PolyLine& polyline, BoundingBox2* box, std::int32_t side) {
  const FluidLine& line = side < 0 ? edge.surface : edge.collision[std::size_t(side & 1)];
  const std::uint32_t k = std::max<std::uint32_t>(line.segments, 2) - 1;
  PolyPointList& points = polyline.points();
  for (std::uint32_t i = 0; i < k; ++i) points.insertPoint(line.start + line.step * float(i));
  if (side >= 0) points.insertPoint(line.end);
  polyline.markDirty();
  if (box != nullptr) {
    box->addPoint(line.start);
    box->addPoint(line.end);
  }
}

void buildMethod4(Zodud& zodud, ZodudBuildLists& lists) {
  const ZodudConfig* config = zodud.getConfig();
  if (config == nullptr) return;
  ZodudBuildState& s = state();
  zodud.pointList().resetEdgeScales();
  makeZodudEdgeList(zodud, lists.edges);
  s.uvStep = 0.25f;
  solveZodudCorners(zodud, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!oneRunPerEdge(zodud, lists.runs)) return;
  if (!fitRunsUV(zodud, lists.edges, lists.runs)) return;
  createZodudFluid(zodud);
  buildFluidEdges(zodud, *config, lists.edges, lists.runs);
  buildFluidRegionPolyline(zodud, *config, lists.edges);
  emitFillBand(zodud, lists.edges, lists.staticVertices, lists.staticLists);
}

void buildFluidRegionPolyline(Zodud& zodud, const ZodudConfig& config, const ZodudEdgeList& edges) {
  const std::uint32_t n = state().edgeCount;
  if (config.m_regionType.value() != kFluidRegionType || !zodud.m_fluid || zodud.m_fluid->edges.empty() ||
      n == 0)
    return;
  auto* region = new PolyLine();
  PolyPointList& points = region->points();
  points.requestLoop(true);
  region->setDepth(zodud.getCurrentPos().z);
  region->setOwnerZodud(&zodud);
  auto corner = [&](Vector2 p, std::uint32_t mode) {
    points.insertPoint(p);
    points.setEdgeMode(points.getCount() - 1, mode);
  };
  std::uint32_t k = 0;
  for (FluidEdge& edge : zodud.m_fluid->edges) {
    for (; k < edge.sourceEdge && k < n; ++k) corner(edges[k].bottomCorner, edges[k].mode);
    edge.surface.firstPoint = std::int32_t(points.getCount());
    appendFluidLinePoints(edge, *region, nullptr, -1);
    edge.surface.lastPoint = std::int32_t(points.getCount()) - 1;
    k = edge.sourceEdge + 1;
  }
  for (; k < n; ++k) corner(edges[k].bottomCorner, edges[k].mode);
  corner(zodud.isLoop() ? edges[0].bottomCorner : edges[n - 1].endBottom, edges[n - 1].mode);
  for (std::uint32_t i = 0; i < points.getCount(); ++i) {
    const Vector2 p = points.m_edges[i].m_pos;
    const Vector3 world = zodud.transformPoint(Vector3(p.x, p.y, 0.0f), true);
    points.setPointPosition({world.x, world.y}, i);
  }
  points.requestLoop(true);
  region->forceUpdate();
  points.setGameMaterial(config.gameMaterialId());
  zodud.m_regionPolyline = region->getHandle();
}

void fluidCollision(Zodud& zodud, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs,
                    std::uint32_t method) {
  const ZodudConfig* config = zodud.getConfig();
  if (config == nullptr) return;
  ZodudCollisionRunList collisionRuns;
  if (makeCollisionRuns(zodud, edges, runs, collisionRuns))
    buildCollisionPolylines(zodud, edges, runs, collisionRuns);
  if (config->m_collision.m_enabled == 0 || !zodud.m_fluid) return;
  if (method == 7) destroyCollisionPolylines(zodud);
  const std::uint32_t sides = method == 7 ? std::min<std::uint32_t>(config->m_fluidCollisionSides, 2) : 1;
  for (std::uint32_t side = 0; side < sides; ++side) addFluidCollisionLines(zodud, *config, side);
  finishCollisionPolylines(zodud);
}

// ============================================================================
// [SECTION] per frame
// ============================================================================

float fluidRandom() {
  g_fluidRandom = g_fluidRandom * 1664525u + 1013904223u;
  const std::uint32_t bits = 0x3F800000u | (g_fluidRandom >> 9);
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f - 1.0f;
}

void resetFluidRandom() { g_fluidRandom = 548u; }

void updateFluid(Zodud& zodud, float dt) {
  const ZodudConfig* config = zodud.getConfig();
  if (!zodud.m_fluid || config == nullptr || zodud.m_fluid->edges.empty()) return;
  ZodudFluid& fluid = *zodud.m_fluid;
  scrollFluidUVs(fluid, dt);
  initFluidLayers(fluid, *config);
  updateFluidSwimmers(zodud, fluid);
  if (fluid.method == 7) dampFluidEnds(fluid, *config);
  stepFluidWaves(zodud);
  if (fluid.method == 7) {
    updateFluidCollision7(zodud, fluid, *config);
  } else {
    updateFluidCollision4(zodud, fluid, *config);
  }
  updateFluidRegionPolyline(zodud, fluid, *config);
}

void stepFluidWaves(Zodud& zodud) {
  const ZodudConfig* config = zodud.getConfig();
  if (!zodud.m_fluid || config == nullptr) return;
  std::vector<FluidEdge>& edges = zodud.m_fluid->edges;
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
      if (next != nullptr && (next == &edge || !ready(*next, i))) next = nullptr;
      for (std::uint32_t j = 0; j < n; ++j) {
        const float v = settle(p[j], p[j + 1].height - p[j].height);
        p[j + 1].velocity += d * v;
      }
      if (next != nullptr) {
        std::vector<FluidPoint>& q = next->layers[i];
        const float v = settle(p[n], q[1].height - p[n].height);
        q[1].velocity += d * v;
        q[0] = p[n];
      } else {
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

void fluidImpulse(Zodud& zodud, float& influence, bool random, Vector2 position, float speed, float width,
                  float sign, float mass) {
  const ZodudConfig* config = zodud.getConfig();
  if (!zodud.m_fluid || config == nullptr) return;
  ZodudFluid& fluid = *zodud.m_fluid;
  const Vector2 p = position - position2(zodud);
  const float spacing = config->m_fluidSegmentLength;
  std::int32_t w = 1;
  if (width > 0.0f && spacing > 0.0f) {
    const float cells = std::ceil(config->m_fluidLengthFactor * width / spacing);
    if (cells >= 1.0f) w = std::int32_t(std::min(cells, 1024.0f));
  }
  // the nearest edge
  const std::vector<PolyLineEdge>& segments = zodud.pointList().m_edges;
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
      distance = std::max((te.y - p.y) * k.x - (te.x - p.x) * k.y, 0.0f);
    } else {
      const Vector2 normal{-dir.y, dir.x};
      const float aboveBottom = (p - bs).dot(normal);
      const float belowTop = (te - p).dot(Vector2{-k.y, k.x});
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
  float v = range != 0.0f ? (range - best) / range : 0.0f;
  const float old = influence;
  influence = v;
  if (found < 0) return;
  v = std::max(v, old);
  if (v <= 0.0f) return;
  float amount =
      fluid.walkable != 0 ? -v * fluid.surfaceFactor * mass : v * config->m_fluidInfluence * speed * sign;
  const float limit = std::max(config->m_fluidMaxSpeed, 0.0f);
  amount = std::clamp(amount, -limit, limit);
  const FluidEdge& edge = fluid.edges[std::size_t(found)];
  const std::int32_t centre = std::int32_t(fraction * float(edge.pointCount));
  const std::int32_t f = std::max(w, 2);
  for (std::int32_t k = centre; k < centre + f; ++k)
    spreadFluidImpulse(zodud, fluid, *config, std::size_t(found), centre, k, float(f), amount, random);
  for (std::int32_t k = centre - 1; k > centre - f; --k)
    spreadFluidImpulse(zodud, fluid, *config, std::size_t(found), centre, k, float(f), amount, random);
}

void fluidSplash(Zodud& zodud, Vector2 position, bool random, float speed, float width) {
  float influence = 1.0f;
  fluidImpulse(zodud, influence, random, position, speed, width, 1.0f, 1.0f);
}

void fluidEnter(Zodud& zodud, ObjectHandle actor, Vector2 speed, std::uint32_t ask, float width,
                float speedFactor, float mass) {
  const ZodudConfig* config = zodud.getConfig();
  auto* object = resolveHandleAs<Pickable>(actor);
  if (!zodud.m_fluid || config == nullptr || object == nullptr) return;
  ZodudFluid& fluid = *zodud.m_fluid;
  for (const FluidSwimmer& swimmer : fluid.swimmers) {
    if (swimmer.actor == actor) return;
  }
  FluidSwimmer swimmer;
  swimmer.actor = actor;
  swimmer.lastPosition = object->getPos().xy();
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
  if (!zodud.m_fluid || config == nullptr) return;
  ZodudFluid& fluid = *zodud.m_fluid;
  for (std::size_t i = 0; i < fluid.swimmers.size(); ++i) {
    if (fluid.swimmers[i].actor != actor) continue;
    FluidSwimmer swimmer = fluid.swimmers[i];
    fluid.swimmers[i] = fluid.swimmers.back();
    fluid.swimmers.pop_back();
    auto* object = resolveHandleAs<Pickable>(actor);
    if (object != nullptr && fluid.walkable == 0) {
      float influence = config->m_fluidParamB;
      fluidImpulse(zodud, influence, false, object->getPos().xy(), speed.length() * swimmer.speedFactor,
                   swimmer.width, -1.0f, swimmer.mass);
    }
    return;
  }
}

bool routeFluidEvent(Zodud& zodud, Event* event) {
  if (!zodud.m_fluid || event == nullptr) return false;
  if (auto* stick = dynamic_cast<EventStickOnPolyline*>(event)) {
    if (stick->m_stuck == 0) {
      fluidLeave(zodud, stick->m_actor, {});
    } else {
      fluidEnter(zodud, stick->m_actor, {}, 0, 1.0f, 1.0f, stick->m_weight);
    }
    return true;
  }
  if (auto* swim = dynamic_cast<EventSwiming*>(event)) {
    const ObjectHandle actor(swim->m_word0);
    if (swim->m_flag != 0) {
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
  return false;
}

}  // namespace ORV
