// The tile-like build methods: direction sectors and their runs (methods 0, 3
// and 5), corner pieces cut from fixed texture areas, strips with end caps
// (methods 2 and 6), and the collision of the sector methods.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/RecordingAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudEdgePass.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

using ORV::Vector2;
using ORV::ZodudVertex;

namespace {

constexpr float kPi = 3.14159265f;

class ZodudTileMethodsTest : public ::testing::Test {
 protected:
  ZodudTileMethodsTest() {
    config.m_textures.resize(2);
    for (auto& entry : config.m_textures) {
      entry.m_texturePath = ORV::WideString::fromCString("tiles.png");
      entry.m_color = 0xFFFFFFFFu;
      entry.m_alpha1 = 0x10;
      entry.m_alpha2 = 0xFF;
    }
    config.m_height = 2.0f;
    config.m_width = 4.0f;
    config.m_edgeOffset = 0.5f;
    config.m_arcSubdivision = 0.0f;
  }

  ORV::Zodud& piece(std::vector<Vector2> points, bool loop = false) {
    auto zodud = std::make_unique<ORV::Zodud>();
    for (Vector2 p : points) zodud->pointList().insertPoint(p);
    zodud->setLoop(loop);
    zodud->useConfig(&config);
    pieces.push_back(std::move(zodud));
    return *pieces.back();
  }

  /// The edge list and runs a method's passes leave, without meshes; the edge count in edgeCount.
  ORV::ZodudBuildLists runsOf(ORV::Zodud& zodud, void (*method)(ORV::ZodudBuilder&)) {
    ORV::ZodudBuilder builder(zodud);
    builder.start();
    method(builder);
    edgeCount = builder.state().edgeCount;
    return builder.lists();
  }

  std::vector<ZodudVertex> staticVertices(const ORV::Zodud& zodud) {
    if (zodud.staticMesh() == nullptr) return {};
    const std::vector<std::uint8_t>& bytes = adapter.vertexData[zodud.staticMesh()->mesh.fixedVertexBuffer];
    std::vector<ZodudVertex> out(bytes.size() / sizeof(ZodudVertex));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(ZodudVertex));
    return out;
  }

  RenderTest::RecordingAdapter adapter;
  ORV::EngineRuntime engine;
  ORV::ZodudConfig config;
  std::vector<std::unique_ptr<ORV::Zodud>> pieces;
  std::uint32_t edgeCount = 0;
};

TEST_F(ZodudTileMethodsTest, directionSectorsOfMethodZero) {
  struct Case {
    Vector2 direction;
    std::uint32_t sector;
  };
  const Case cases[] = {
      {{-1.0f, 0.0f}, 16}, {{-1.0f, -0.0f}, 0}, {{1.0f, 0.0f}, 8},    {{0.0f, 1.0f}, 12},
      {{0.0f, -1.0f}, 4},  {{0.92f, 0.39f}, 9}, {{0.92f, -0.39f}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction.x << ", " << c.direction.y);
    EXPECT_EQ(ORV::directionSectorOf(c.direction), c.sector);
  }
}

TEST_F(ZodudTileMethodsTest, methodZeroSplitsRunsAtTextureChangesAndSharpCorners) {
  config.m_buildMethod = 0;
  config.m_directionTextureIndices.assign(17, 0);
  config.m_directionTextureIndices[12] = 1;  // edges running up
  // floor, floor, up (texture change), then a sharp 45 degree bend back to the floor texture
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {30, 20}});
  const ORV::ZodudBuildLists lists = runsOf(zodud, &ORV::buildMethod0);
  ASSERT_EQ(lists.runs.size(), 3u);
  EXPECT_EQ(lists.runs[0].firstEdge, 0u);
  EXPECT_EQ(lists.runs[0].edgeCount, 2u);
  EXPECT_EQ(lists.runs[0].textureIndex, 0);
  EXPECT_EQ(lists.runs[1].edgeCount, 1u);
  EXPECT_EQ(lists.runs[1].textureIndex, 1);
  EXPECT_EQ(lists.runs[2].firstEdge, 3u);
  EXPECT_EQ(lists.runs[2].textureIndex, 0);

  // a closed piece of one texture and no sharp corner is one run from edge 0
  config.m_directionTextureIndices.assign(17, 0);
  std::vector<Vector2> circle;
  for (int k = 0; k <= 24; ++k)
    circle.push_back({10.0f * std::cos(-k * 2 * kPi / 24), 10.0f * std::sin(-k * 2 * kPi / 24)});
  ORV::Zodud& round = piece(circle, true);
  const ORV::ZodudBuildLists loop = runsOf(round, &ORV::buildMethod0);
  ASSERT_EQ(loop.runs.size(), 1u);
  EXPECT_EQ(loop.runs[0].firstEdge, 0u);
}

TEST_F(ZodudTileMethodsTest, cornerPiecesTakeTheirClassUVsAndFanOutByDensity) {
  struct Case {
    const char* name;
    float angle;
    float density;
    bool previous;
    Vector2 centre, rimStart, rimEnd;
    std::size_t triangles;
  };
  const Case cases[] = {
      {"right angle, this run", kPi / 2, 0.0f, false, {0.25f, 0.5f}, {0.0f, 0.5f}, {0.25f, 0.25f}, 1},
      {"right angle, previous run", kPi / 2, 0.0f, true, {0.75f, 0.5f}, {0.75f, 0.25f}, {1.0f, 0.5f}, 1},
      {"10 degrees right takes class 3",
       0.1745f,
       0.0f,
       false,
       {0.25f, 0.75f},
       {0.0732233f, 0.5732233f},
       {0.25f, 0.5f},
       1},
      {"10 degrees left takes class 5",
       -0.1745f,
       0.0f,
       false,
       {0.75f, 0.75f},
       {0.75f, 1.0f},
       {0.5732233f, 0.9267767f},
       1},
      {"four segments", kPi / 2, 2.5f, false, {0.25f, 0.5f}, {0.0f, 0.5f}, {0.25f, 0.25f}, 4},
  };
  ORV::Zodud& zodud = piece({{0, 0}, {1, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.m_arcSubdivision = c.density;
    ORV::ZodudBuilder builder(zodud);
    builder.start();
    std::vector<ZodudVertex> vertices;
    ORV::ZodudIndexList list;
    ORV::emitCornerPiece(builder, vertices, list, c.previous, {0, 0}, {0, 1}, {1, 0}, c.angle, 0xFF000000u,
                         0x10000000u);
    ASSERT_EQ(vertices.size(), c.triangles + 2);
    ASSERT_EQ(list.size(), 3 * c.triangles);
    EXPECT_FLOAT_EQ(vertices.front().u, c.centre.x);
    EXPECT_FLOAT_EQ(vertices.front().v, c.centre.y);
    EXPECT_FLOAT_EQ(vertices[1].u, c.rimStart.x);
    EXPECT_FLOAT_EQ(vertices[1].v, c.rimStart.y);
    EXPECT_FLOAT_EQ(vertices.back().u, c.rimEnd.x);
    EXPECT_FLOAT_EQ(vertices.back().v, c.rimEnd.y);
    EXPECT_EQ(vertices.front().color, 0xFF000000u);
    EXPECT_EQ(vertices.back().color, 0x10000000u);
    // every triangle fans out of the centre
    for (std::size_t t = 0; t < c.triangles; ++t) EXPECT_EQ(list[3 * t], 0u);
    // the rim stays on its circle
    for (std::size_t k = 1; k < vertices.size(); ++k)
      EXPECT_NEAR(std::hypot(vertices[k].x, vertices[k].y), 1.0f, 1e-4f);
  }
}

TEST_F(ZodudTileMethodsTest, cappedStripsTrimTheirEndsAndFadeOnlyTheCaps) {
  struct Case {
    std::uint32_t method;
    float capLength;  // texture length 4 times the cap fraction
  };
  for (const Case c : {Case{2, 1.0f}, Case{6, 2.0f}}) {
    SCOPED_TRACE(c.method);
    config.m_buildMethod = c.method;
    ORV::Zodud& zodud = piece({{0, 0}, {20, 0}});
    ORV::buildFrieze(zodud);
    const std::vector<ZodudVertex> v = staticVertices(zodud);
    ASSERT_EQ(v.size(), 12u);  // start cap, strip pair at each end, end cap
    // the start cap reaches back to the polyline's start; the strip starts one cap length in
    EXPECT_NEAR(v[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(v[2].x, c.capLength, 1e-4f);
    EXPECT_NEAR(v.back().x, 20.0f, 1e-4f);
    // outer cap vertices fade to the extremity alpha; the strip does not fade
    EXPECT_EQ(v[0].color >> 24, 0x10u);
    EXPECT_EQ(v[11].color >> 24, 0x10u);
    EXPECT_EQ(v[4].color >> 24, 0xFFu);
    EXPECT_EQ(v[7].color >> 24, 0xFFu);
    // the caps are cut from the lower half, the strip from the upper half
    EXPECT_GE(v[0].v, 0.5f);
    EXPECT_LE(v[4].v, 0.5f);
    EXPECT_LE(v[5].v, 0.5f);
  }
}

TEST_F(ZodudTileMethodsTest, sectorsAndTurnsOfMethodsThreeAndFive) {
  ORV::Zodud& zodud = piece({{0, 0}, {1, 0}});
  const float d45 = kPi / 4;
  const float d46 = 46.0f * kPi / 180.0f;
  EXPECT_EQ(ORV::sectorOf(zodud, {std::cos(d45), std::sin(d45) - 1e-6f}), 0u);
  EXPECT_EQ(ORV::sectorOf(zodud, {std::cos(d46), std::sin(d46)}), 2u);
  EXPECT_EQ(ORV::sectorOf(zodud, {-1, 0}), 3u);
  EXPECT_EQ(ORV::sectorOf(zodud, {0, -1}), 1u);
  // a narrower half angle turns a 30 degree slope into a wall
  config.m_sectorHalfAngle = 0.4f;
  EXPECT_EQ(ORV::sectorOf(zodud, {std::cos(0.5f), std::sin(0.5f)}), 2u);
  EXPECT_EQ(ORV::fixedSectorOf(zodud, {std::cos(0.5f), std::sin(0.5f)}), 0u);
  zodud.setMethodVariant(2);
  EXPECT_EQ(ORV::sectorOf(zodud, {1, 0}), 2u);
  EXPECT_EQ(ORV::fixedSectorOf(zodud, {-1, 0}), 2u);
  // right and left turns undo each other
  for (std::uint32_t s = 0; s < 4; ++s) EXPECT_EQ(ORV::sectorTurn(ORV::sectorTurn(s, 1.0f), -1.0f), s);
  EXPECT_EQ(ORV::sectorTurn(0, 1.0f), 1u);
  EXPECT_EQ(ORV::sectorTurn(0, -1.0f), 2u);
}

TEST_F(ZodudTileMethodsTest, aClosedRectangleGivesFourSectorRunsWithCornerTiles) {
  config.m_buildMethod = 3;
  // clockwise: up, right (floor on top), down, left
  ORV::Zodud& zodud = piece({{0, 0}, {0, 10}, {20, 10}, {20, 0}, {0, 0}}, true);
  const ORV::ZodudBuildLists lists = runsOf(zodud, &ORV::buildMethod3);
  ASSERT_EQ(lists.runs.size(), 4u);
  EXPECT_EQ(lists.runs[0].firstEdge, 1u);  // the first sector change
  const std::uint32_t sectors[4] = {0, 1, 3, 2};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lists.runs[i].tag, sectors[i]);
  // four strips of 4 vertices and four corner tiles of 4
  EXPECT_EQ(lists.staticVertices.size(), 0u);  // no list table outside a build
  ORV::buildFrieze(zodud);
  EXPECT_EQ(staticVertices(zodud).size(), 32u);

  // sector mode 5: each edge its own run, sectors following the turns
  zodud.setMethodVariant(5);
  const ORV::ZodudBuildLists turned = runsOf(zodud, &ORV::buildMethod3);
  ASSERT_EQ(turned.runs.size(), 4u);
  for (std::size_t i = 1; i < 4; ++i)
    EXPECT_EQ(turned.runs[i].tag, ORV::sectorTurn(turned.runs[i - 1].tag, 1.0f));
}

TEST_F(ZodudTileMethodsTest, methodFiveKeepsALoneShallowEdgeInItsRunAndCapsOpenEnds) {
  config.m_buildMethod = 5;
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {11, 1.3f}, {21, 1.3f}});
  const ORV::ZodudBuildLists lists = runsOf(zodud, &ORV::buildMethod5);
  ASSERT_EQ(lists.runs.size(), 1u);
  EXPECT_EQ(lists.runs[0].edgeCount, 3u);
  EXPECT_EQ(lists.runs[0].tag, 0u);

  // a sharp turn starts a run of its own sector
  ORV::Zodud& step = piece({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
  const ORV::ZodudBuildLists steps = runsOf(step, &ORV::buildMethod5);
  ASSERT_EQ(steps.runs.size(), 3u);
  EXPECT_EQ(steps.runs[1].tag, 2u);

  // drawn: a start cap, three strips, two corner tiles and an end cap
  ORV::buildFrieze(step);
  EXPECT_EQ(staticVertices(step).size(), 4u + 3 * 4 + 2 * 4 + 4u);
}

TEST_F(ZodudTileMethodsTest, aFloorRunningIntoAnOverhangGetsAWallEdgeAtTheCorner) {
  // a floor running right, then a wall leaning back over it (ceiling sector):
  // the corner skips the upright wall sector, so one short wall edge goes in
  const std::vector<Vector2> points = {{-20, 0}, {0, 0}, {-16, 8}};
  struct Case {
    std::uint32_t method;
    void (*build)(ORV::ZodudBuilder&);
    std::uint32_t (*sector)(const ORV::Zodud&, Vector2);
  };
  const Case cases[] = {{3, &ORV::buildMethod3, &ORV::sectorOf},
                        {5, &ORV::buildMethod5, &ORV::fixedSectorOf}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    config.m_buildMethod = c.method;
    ORV::Zodud& zodud = piece(points);
    const ORV::ZodudBuildLists lists = runsOf(zodud, c.build);
    ASSERT_EQ(edgeCount, 3u);
    EXPECT_EQ(c.sector(zodud, lists.edges[0].direction), 0u);
    EXPECT_EQ(c.sector(zodud, lists.edges[1].direction), 2u);
    EXPECT_EQ(c.sector(zodud, lists.edges[2].direction), 3u);
    EXPECT_TRUE(lists.edges[1].collapsed);
    ASSERT_EQ(lists.runs.size(), 3u);
    EXPECT_EQ(lists.runs[1].tag, 2u);
    // the inserted wall turns left twice, each corner a concave tile
    EXPECT_LT(lists.edges[1].cornerAngle, 0.0f);
    EXPECT_LT(lists.edges[2].cornerAngle, 0.0f);

    // at the maximum edge count the corner is left as it is
    ORV::Zodud& capped = piece(points);
    ORV::ZodudBuilder builder(capped);
    builder.start();
    ORV::ZodudEdgeList edges;
    ORV::makeZodudEdgeList(builder, edges);
    builder.state().uvStep = 0.25f;
    builder.state().maxEdgeCount = builder.state().edgeCount;
    ORV::solveZodudCorners(builder, edges, true);
    ASSERT_EQ(builder.state().edgeCount, 2u);
    EXPECT_EQ(c.sector(capped, edges[1].direction), 3u);
    EXPECT_EQ(edges[0].end(), Vector2(0, 0));

    // on a loop the closing corner can skip a sector too: its wall edge goes to the end
    ORV::Zodud& loop = piece({{20, 0}, {4, 8}, {0, 0}, {20, 0}}, true);
    const ORV::ZodudBuildLists looped = runsOf(loop, c.build);
    ASSERT_EQ(edgeCount, 4u);
    EXPECT_EQ(c.sector(loop, looped.edges[0].direction), 3u);
    EXPECT_EQ(c.sector(loop, looped.edges[2].direction), 0u);
    EXPECT_EQ(c.sector(loop, looped.edges[3].direction), 2u);

    // a floor into an upright wall is a plain one-step corner
    ORV::Zodud& step = piece({{-20, 0}, {0, 0}, {0, 10}});
    runsOf(step, c.build);
    EXPECT_EQ(edgeCount, 2u);
  }
}

TEST_F(ZodudTileMethodsTest, sectorCollisionPassesThroughTheEntrysCornerPoint) {
  config.m_buildMethod = 3;
  config.m_quadrantTextureIndices = {0, 1, 1, 1};
  for (auto& entry : config.m_textures) {
    entry.m_collision.m_enabled = 1;
    entry.m_collision.m_offset = 0.75f;
    entry.m_collision.m_extraPoint4 = {0.0f, 0.75f};
    entry.m_collision.m_extraPoint3 = {0.0f, 0.25f};
  }
  config.m_collision.m_enabled = 1;
  config.m_collision.m_extraPoint1 = {FLT_MAX, 0};
  config.m_collision.m_extraPoint2 = {FLT_MAX, 0};
  // floor, then a wall going down (convex corner at x 10)
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {10, -10}});
  ORV::buildFrieze(zodud);
  ASSERT_NE(zodud.collisionData(), nullptr);
  ASSERT_EQ(zodud.collisionData()->polylines.size(), 1u);
  bool corner = false;
  for (const ORV::PolyLineEdge& p : zodud.collisionData()->polylines[0]->points().m_edges)
    corner = corner || (std::fabs(p.m_pos.x - 10.5f) < 1e-3f && std::fabs(p.m_pos.y - 0.5f) < 1e-3f);
  // the corner point is the convex mitre point at three quarters of the band
  EXPECT_TRUE(corner);
}

}  // namespace
