// Build methods 4 and 7: fluid friezes. The band of every edge is filled with
// the fill texture as static geometry (the fluid's body), every drawn edge
// becomes one fluid edge of the piece's ZodudFluid (its moving surface,
// ZodudFluid.h), and a configuration of the fluid region type gets a region
// polyline along the bottom corners and the surface. Both methods build the
// same geometry; method 7 keeps only the fluid's collision lines, one per side
// it asks for, where method 4 adds one to the ordinary collision.

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/PolyLine.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFluid.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudCollision.h"
#include "engine/terrain/build/ZodudFill.h"
#include "engine/terrain/build/ZodudMeshEmission.h"
#include "engine/terrain/build/ZodudRunUV.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

namespace ORV {

namespace {

constexpr std::uint32_t kFluidRegionType = 0x4b05aaa2u;

// Cuts the line from start to end, already set by the caller, into equal segments that together
// cover it exactly. The integer division drops the remainder, so 10 points with a step of 4 give 2
// segments, each half the line long. Fewer points than one step still give one segment.
void setupLine(FluidLine& line, std::uint32_t pointCount, std::uint32_t step) {
  line.segments = pointCount < step ? 1 : pointCount / step;
  line.step = (line.end - line.start) / float(line.segments);
  const float length = line.step.length();
  // The normal is the step turned a quarter turn from x towards y, so a step along +x gives (0,
  // 1). A line of almost no length gets a zero normal instead of a division by nearly zero.
  line.normal = length > 1e-5f ? Vector2{-line.step.y / length, line.step.x / length} : Vector2();
}

// Fills the list so that run i covers edge i, which buildFluidEdges relies on when it looks up a
// run's scale by edge number. Without an edge texture it leaves one untextured run over all edges
// and returns false. buildMethod4 then stops before it makes a fluid, but the list stays usable
// for the collision step.
bool oneRunPerEdge(const ZodudBuilder& builder, std::vector<ZodudEdgeRun>& runs) {
  runs.clear();
  const std::uint32_t n = builder.state().edgeCount;
  runs.reserve(n);
  const ZodudConfig* config = builder.config();
  const std::int32_t entry = config != nullptr ? firstEdgeTextureEntry(*config) : -1;
  if (entry == -1) {
    runs.push_back({0, n, -1, 0, 1.0f});
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) runs.push_back({i, 1, entry, 0, 1.0f});
  return true;
}

std::int32_t firstDrawnEdge(const ZodudBuilder& builder, const ZodudEdgeList& edges) {
  for (std::uint32_t i = 0; i < builder.state().edgeCount; ++i) {
    if (edges[i].collapsed == 0 && !builder.isHole(edges[i])) return std::int32_t(i);
  }
  return -1;
}

// Walks the edges in order with one fluid edge open at a time, u being the texture position at the
// start of the current edge. An edge is closed on the start corners of the edge after it, so
// neighbouring fluid edges meet without a gap. Needs the solved corners, one run per edge and the
// fluid already created by createZodudFluid.
void buildFluidEdges(ZodudBuilder& builder, const ZodudConfig& config, const ZodudEdgeList& edges,
                     const std::vector<ZodudEdgeRun>& runs) {
  Zodud& zodud = builder.zodud();
  ZodudFluid& fluid = *zodud.fluid();
  ZodudBuildState& s = builder.state();
  if (runs.empty() || runs[0].textureIndex < 0) return;
  const std::int32_t first = firstDrawnEdge(builder, edges);
  if (first < 0) return;
  const float o = s.uvOrigin.y;
  const float size = zodud.getVSize();
  const float vb = s.uvFlip != 0 ? o : o + size;
  const float vt = s.uvFlip != 0 ? size : o;
  const std::uint32_t n = s.edgeCount;
  // The u distance an edge takes up. Holes and collapsed edges are counted as well, so the texture
  // does not jump where the drawing resumes. A negative extrusion sign makes u run backwards.
  auto advance = [&](std::uint32_t k) {
    const float scale = k < runs.size() ? runs[k].uvScale : 1.0f;
    return edges[k].texturedLength * scale * s.extrusionSign;
  };
  float u = runUVStart(builder);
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
    // Here 0 is a mark for a line that wants a polyline, and -1 for one that wants none.
    // addFluidCollisionLines later replaces the mark with the real slot number.
    for (FluidLine& line : open.collision) line.polyline = lines ? 0 : -1;
    const ZodudTextureConfig& texture = config.m_textures[std::size_t(runs[0].textureIndex)];
    open.uvScrollSpeed = texture.m_uvScrollSpeed;
    open.texture = texture.m_texture;
    open.blendMode = texture.m_material.blendMode;
    isOpen = true;
  };
  auto closeAt = [&](Vector2 bottom, Vector2 top) {
    open.corners[2] = bottom;
    open.corners[3] = top;
    open.uvs[2] = {u, vb};
    open.uvs[3] = {u, vt};
    setupFluidEdge(builder, open, config, open.setupFlags);
    fluid.edges.push_back(open);
    isOpen = false;
  };
  openAt(std::uint32_t(first));
  u += advance(std::uint32_t(first));
  // The order inside the loop matters: the open edge closes at the current u, the next one opens
  // at that same u, and then u moves on. Starting from 0 with advances of 0.5 and 0.25, edge 0
  // spans 0 to 0.5 and edge 1 spans 0.5 to 0.75. A hole closes the open edge and opens nothing, so
  // isOpen stays false until the next drawn edge.
  for (std::uint32_t j = std::uint32_t(first) + 1; j < n; ++j) {
    if (isOpen) closeAt(edges[j].bottomCorner, edges[j].topCorner);
    if (edges[j].collapsed == 0 && !builder.isHole(edges[j])) openAt(j);
    u += advance(j);
  }
  // Still open means that the last edge is drawn and has no follower to close it. A loop ends at
  // the start of edge 0, an open piece at the last edge's own end corners.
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
    // The limits are fractions from the bottom corner (0) to the top corner (1) and may lie
    // outside that range. With limits of -0.5 and 1.5, a band 2 high gets a box reaching 1 below
    // and 1 above it.
    for (float f : {config.m_fluidLowerLimit, config.m_fluidUpperLimit}) {
      edge.box.addPoint(edge.corners[0] + (edge.corners[1] - edge.corners[0]) * f);
      edge.box.addPoint(edge.corners[2] + (edge.corners[3] - edge.corners[2]) * f);
    }
    fluid.box.addBox(edge.box);
  }
  const ZodudFluidSide& sideA = config.m_fluidSideA;
  const ZodudFluidSide& sideB = config.m_fluidSideB;
  addFluidDrawItems(fluid, config.m_fluidRampOut, config.m_fluidRampIn,
                    sideA.m_enabled != 0 || sideB.m_enabled != 0);
  // a side's four values are stored first-last: depth, then depth offset, scale and top fraction
  for (const auto& [side, values] : {std::pair{-1, &sideA}, std::pair{1, &sideB}}) {
    if (values->m_enabled == 0) continue;
    addFluidSideItems(fluid, side, values->m_values[1], values->m_values[2], values->m_values[3],
                      values->m_values[0]);
  }
}

// Gives every marked line of one side its own collision polyline and stores the slot in the line.
// Side 1 is walked from the last edge to the first because setupFluidEdge swaps the ends of its
// lines, so consecutive polylines still follow each other end to start.
void addFluidCollisionLines(Zodud& zodud, const ZodudConfig& config, std::uint32_t side) {
  ZodudFluid& fluid = *zodud.fluid();
  PolyLine* previous = nullptr;
  const std::size_t count = fluid.edges.size();
  for (std::size_t step = 0; step < count; ++step) {
    FluidEdge& edge = fluid.edges[side == 0 ? step : count - 1 - step];
    FluidLine& line = edge.collision[side];
    if (line.polyline == -1) {
      // An edge without collision breaks the chain, so the next polyline is not linked across the
      // gap.
      previous = nullptr;
      continue;
    }
    std::int32_t slot = clearFirstShortPolyline(zodud);
    if (slot == -1) {
      createCollisionPolyline(zodud);
      slot = std::int32_t(zodud.collisionData()->polylines.size()) - 1;
      if (previous != nullptr) zodud.collisionData()->polylines[std::size_t(slot)]->linkPrevious(previous);
    }
    PolyLine& polyline = *zodud.collisionData()->polylines[std::size_t(slot)];
    previous = &polyline;
    line.polyline = slot;
    appendFluidLinePoints(edge, polyline, &zodud.collisionData()->pointBox, std::int32_t(side));
    polyline.points().setGameMaterial(config.gameMaterialId());
  }
}

}  // namespace

// Replaces the piece's fluid with a fresh one holding the settings that apply to the whole piece.
// Its edges are added afterwards by buildFluidEdges. Without a configuration the owner and method
// are still set and the rest keeps its defaults.
void createZodudFluid(ZodudBuilder& builder) {
  Zodud& zodud = builder.zodud();
  const ZodudConfig* config = builder.config();
  zodud.setFluid(std::make_unique<ZodudFluid>());
  ZodudFluid& fluid = *zodud.fluid();
  fluid.owner = zodud.getHandle();
  fluid.method = builder.method();
  if (config == nullptr) return;
  fluid.walkable = config->m_collision.m_enabled != 0 ? 1u : 0u;
  fluid.surfaceFactor = config->m_fluidSurfaceFactor;
  fluid.layers = config->m_fluidLayers;
  if (fluid.layers.size() > 3) fluid.layers.resize(3);
}

// Recomputes the parts of an edge named by the flags, working from its four corners: bottom and
// top at the start, then bottom and top at the end. The surface and collision parts use the stored
// pointCount, so a call without kGeometry depends on an earlier call that had it.
void setupFluidEdge(const ZodudBuilder& builder, FluidEdge& edge, const ZodudConfig& config,
                    std::uint32_t flags) {
  const std::array<Vector2, 4>& c = edge.corners;
  if (flags & FluidEdge::kGeometry) {
    const Vector2 d = c[2] - c[0];
    edge.length = d.length();
    edge.angle = std::atan2(d.y, d.x);
    const float spacing = config.m_fluidSegmentLength;
    // Rounding up keeps the points no further apart than the configured spacing: a length of 10
    // with a spacing of 3 asks for 4. A spacing of zero or less asks for the maximum.
    const float points = spacing > 0.0f ? std::ceil(edge.length / spacing) : float(FluidEdge::kMaxPoints);
    edge.pointCount = std::max(1u, zodudCount(points, FluidEdge::kMaxPoints));
  }
  const std::uint32_t step = fluidSegmentStep(config);
  if (flags & FluidEdge::kSurface) {
    // The surface lies at this fraction of the way from bottom to top. buildMethod4 passes the
    // same offset to emitFillBand, which keeps the static body and the moving surface in line;
    // change both together.
    const float o = builder.settings().edgeOffset;
    edge.surface.start = c[0] + (c[1] - c[0]) * o;
    edge.surface.end = c[2] + (c[3] - c[2]) * o;
    setupLine(edge.surface, edge.pointCount, step);
  }
  if (flags & FluidEdge::kCollision) {
    // Clamped so that the collision line stays inside the band, whatever offset is configured.
    const float f = std::clamp(config.m_collision.m_offset, 0.0f, 1.0f);
    const Vector2 start = c[0] + (c[1] - c[0]) * f;
    const Vector2 end = c[2] + (c[3] - c[2]) * f;
    edge.collision[0].start = start;
    edge.collision[0].end = end;
    setupLine(edge.collision[0], edge.pointCount, step);
    if (builder.method() == ZodudBuildMethod::TwoSidedFluid) {
      // The second side is the same line with its ends swapped, which turns its normal round: a
      // line along +x has the normal (0, 1), its reverse (0, -1).
      edge.collision[1].start = end;
      edge.collision[1].end = start;
      setupLine(edge.collision[1], edge.pointCount, step);
    } else {
      edge.collision[1].polyline = -1;
    }
  }
}

// Appends a line's points to a polyline; a negative side selects the surface, 0 or 1 a collision
// line. The surface leaves out its end point because the region polyline carries on from there
// with the next fluid edge or a bottom corner.
void appendFluidLinePoints(const FluidEdge& edge, PolyLine& polyline, BoundingBox2* box, std::int32_t side) {
  const FluidLine& line = side < 0 ? edge.surface : edge.collision[std::size_t(side & 1)];
  const std::uint32_t k = std::max<std::uint32_t>(line.segments, 2) - 1;
  PolyPointList& points = polyline.points();
  for (std::uint32_t i = 0; i < k; ++i) points.insertPoint(line.start + line.step * float(i));
  if (side >= 0) points.insertPoint(line.end);
  polyline.markDirty();
  // The points lie on a straight line, so its two ends are enough to cover them.
  if (box != nullptr) {
    box->addPoint(line.start);
    box->addPoint(line.end);
  }
}

// Each step needs the one before: edges, corners, runs, their UVs, then the fluid and the region
// polyline that reads the fluid's edges. An early return creates no new fluid, but whatever is
// already in the lists stays there for fluidCollision.
void buildMethod4(ZodudBuilder& builder) {
  const ZodudConfig* config = builder.config();
  if (config == nullptr) return;
  ZodudBuildState& s = builder.state();
  ZodudBuildLists& lists = builder.lists();
  builder.zodud().pointList().resetEdgeScales();
  makeZodudEdgeList(builder, lists.edges);
  s.uvStep = 0.25f;
  solveZodudCorners(builder, lists.edges, true);
  if (s.edgeCount == 0) return;
  if (!oneRunPerEdge(builder, lists.runs)) return;
  if (!fitRunsUV(builder, lists.edges, lists.runs)) return;
  createZodudFluid(builder);
  buildFluidEdges(builder, *config, lists.edges, lists.runs);
  buildFluidRegionPolyline(builder, *config, lists.edges);
  // the body is water up to its surface, and only the band above the surface fades out
  emitFillBand(builder, lists.edges, lists.staticVertices, lists.staticLists, builder.settings().edgeOffset);
}

// Traces the outline of the region: the bottom corner of each edge without fluid, the surface
// points of each edge with it. It relies on the fluid edges being in ascending sourceEdge order,
// as buildFluidEdges adds them.
void buildFluidRegionPolyline(ZodudBuilder& builder, const ZodudConfig& config, const ZodudEdgeList& edges) {
  Zodud& zodud = builder.zodud();
  const std::uint32_t n = builder.state().edgeCount;
  if (config.m_regionType.value() != kFluidRegionType || zodud.fluid() == nullptr ||
      zodud.fluid()->edges.empty() || n == 0)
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
  for (FluidEdge& edge : zodud.fluid()->edges) {
    // k is the next edge not yet placed. With four edges and fluid on 1 and 2, the outline takes
    // the corner of 0, the surfaces of 1 and 2, the corner of 3 and then the closing corner.
    for (; k < edge.sourceEdge && k < n; ++k) corner(edges[k].bottomCorner, edges[k].mode);
    // The index range remembers which region points belong to this surface. The later conversion
    // to world space moves points in place, so the indices stay valid.
    edge.surface.firstPoint = std::int32_t(points.getCount());
    appendFluidLinePoints(edge, *region, nullptr, -1);
    edge.surface.lastPoint = std::int32_t(points.getCount()) - 1;
    k = edge.sourceEdge + 1;
  }
  for (; k < n; ++k) corner(edges[k].bottomCorner, edges[k].mode);
  corner(zodud.isLoop() ? edges[0].bottomCorner : edges[n - 1].endBottom, edges[n - 1].mode);
  // an open piece whose first edge holds fluid closes along the bottom back to that edge's start
  if (!zodud.isLoop() && zodud.fluid()->edges.front().sourceEdge == 0)
    corner(edges[0].bottomCorner, edges[0].mode);
  // The outline is collected in the piece's local space and converted once it is complete.
  for (std::uint32_t i = 0; i < points.getCount(); ++i) {
    const Vector2 p = points.m_edges[i].m_pos;
    const Vector3 world = zodud.transformPoint(Vector3(p.x, p.y, 0.0f), true);
    points.setPointPosition({world.x, world.y}, i);
  }
  points.requestLoop(true);
  region->forceUpdate();
  points.setGameMaterial(config.gameMaterialId());
  zodud.setRegionPolyline(region->getHandle());
}

// Builds the ordinary collision first, then adds the fluid's lines. For method 7 the ordinary
// polylines are destroyed in between; doing that after the loop would remove the fluid's lines
// too. With collision disabled or no fluid it stops before that point.
void fluidCollision(ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs) {
  Zodud& zodud = builder.zodud();
  const ZodudConfig* config = builder.config();
  if (config == nullptr) return;
  ZodudCollisionRunList collisionRuns;
  if (makeCollisionRuns(builder, edges, runs, collisionRuns))
    buildCollisionPolylines(builder, edges, runs, collisionRuns);
  if (config->m_collision.m_enabled == 0 || zodud.fluid() == nullptr) return;
  const bool twoSided = builder.method() == ZodudBuildMethod::TwoSidedFluid;
  if (twoSided) destroyCollisionPolylines(zodud);
  // A fluid edge holds two collision lines, hence the cap of 2. Method 7 with 0 sides ends up
  // without any fluid lines.
  const std::uint32_t sides = twoSided ? std::min<std::uint32_t>(config->m_fluidCollisionSides, 2) : 1;
  for (std::uint32_t side = 0; side < sides; ++side) addFluidCollisionLines(zodud, *config, side);
  finishCollisionPolylines(zodud);
}

void buildFluidFrieze(ZodudBuilder& builder) {
  ZodudBuildLists& lists = builder.lists();
  buildMethod4(builder);
  fluidCollision(builder, lists.edges, lists.runs);
  // Merging has to wait until here, because buildFluidEdges looks up runs by edge number.
  mergeEdgeRuns(builder, lists.runs);
  // a fluid's body ignores holes for the rest of method 4's build (its fill)
  if (builder.method() == ZodudBuildMethod::Fluid) builder.state().honourHoles = 0;
}

}  // namespace ORV
