// The terrain build road on a recording adapter: the corrected build settings,
// the edge pass at corners, the run UV fit, strips of methods 1 and 8, the
// fill, mesh emission and the deferred release of their buffers, and the
// piece's own record.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudRunUV.h"
#include "support/LogCapture.h"

using ORV::Vector2;
using ORV::ZodudVertex;

namespace {

// The size of a right-angle turn in radians. The corner tests compare against it with a sign:
// positive for the turns of the clockwise square, negative for a left turn.
constexpr float kHalfPi = 1.5707964f;

// Shared setup: each piece made here points at the one config member instead of holding its own
// settings, so a test may change config up to the moment of the build, and a rebuild picks up
// later changes. googletest makes a new fixture for each test, so edits to config do not reach the
// next one.
class ZodudBuildTest : public ::testing::Test {
 protected:
  // Entry 0 textures the band and entry 1 the fill. Entry 0 gets two different alphas, 0x20 and
  // 0xFF, so a test can tell from a vertex colour which end of a fade it is looking at.
  ZodudBuildTest() {
    config.m_textures.resize(2);
    config.m_textures[0].m_texturePath = ORV::WideString::fromCString("grass.png");
    config.m_textures[0].m_color = 0xFFFFFFFFu;
    config.m_textures[0].m_alpha1 = 0x20;
    config.m_textures[0].m_alpha2 = 0xFF;
    config.m_textures[1].m_texturePath = ORV::WideString::fromCString("rock.png");
    config.m_textures[1].m_color = 0xFFFFFFFFu;
    config.m_textures[1].m_alpha2 = 0xFF;
    config.m_fillTextureIndex = 1;
    // The builder takes m_height as the width of the band and m_width as the length of one texture
    // repeat. With these values the band is 2 wide and a repeat covers 4 units.
    config.m_height = 2.0f;
    config.m_width = 4.0f;
    config.m_edgeOffset = 0.5f;
  }
  // The culling camera is set through a free function and would outlive the test, while the camera
  // itself is a local of the test body. Clearing it here, before the members are destroyed, keeps
  // pieces and later tests from reaching a dead object.
  ~ZodudBuildTest() override { ORV::setZodudCullingCamera(nullptr); }

  ORV::Zodud& piece(std::initializer_list<Vector2> points, bool loop = false) {
    auto zodud = std::make_unique<ORV::Zodud>();
    for (Vector2 p : points) zodud->pointList().insertPoint(p);
    zodud->setLoop(loop);
    zodud->useConfig(&config);
    // Pieces are held through unique_ptr, so a reference returned earlier stays valid when a later
    // call makes the vector grow.
    pieces.push_back(std::move(zodud));
    return *pieces.back();
  }

  /// The closed square of side 10, clockwise (its band's top faces outward).
  ORV::Zodud& square(float side = 10.0f) {
    // The first point is repeated as the last one to close the outline: five points, but four
    // edges.
    return piece({{0, 0}, {0, side}, {side, side}, {side, 0}, {0, 0}}, true);
  }

  // Copies the vertices out of the bytes the adapter recorded for the mesh's fixed vertex buffer.
  // Vertex must be the type the mesh was built with, since the count is simply bytes divided by
  // its size. Being a copy, the result does not follow a rebuild and has to be read again.
  template <class Vertex>
  std::vector<Vertex> verticesOf(const ORV::ZodudMesh& mesh) {
    const std::vector<std::uint8_t>& bytes = adapter.vertexData[mesh.mesh.fixedVertexBuffer];
    std::vector<Vertex> out(bytes.size() / sizeof(Vertex));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(Vertex));
    return out;
  }

  /// The indices of the element drawing texture entry.
  std::vector<std::uint16_t> indicesOf(const ORV::ZodudMesh& mesh, std::int32_t entry) {
    // entries and elements run in parallel: entries[i] names the texture entry that elements[i]
    // draws. If no element draws the entry the result is empty, so check that before taking
    // front().
    for (std::size_t i = 0; i < mesh.entries.size(); ++i)
      if (mesh.entries[i] == entry) return adapter.indexData[mesh.mesh.elements[i].indexBuffer];
    return {};
  }

  // Members are destroyed in reverse order, so the pieces go first, while the config they point
  // at, the engine and the adapter are still alive. Keep pieces last.
  RenderTest::RecordingAdapter adapter;
  ORV::EngineRuntime engine;
  ORV::ZodudConfig config;
  std::vector<std::unique_ptr<ORV::Zodud>> pieces;
};

TEST_F(ZodudBuildTest, theBuildCorrectsItsOwnSettingsAndLeavesTheConfigurationAsRead) {
  // The first values are written into the configuration, the expected ones are read from the
  // builder's state after the build.
  struct Case {
    const char* name;
    float height, width, cornerFactor, edgeOffset;
    std::uint32_t method;
    float expectedWidth, expectedLength, expectedCorner, expectedOffset;
    ORV::ZodudBuildMethod expectedMethod;
  };
  constexpr ORV::ZodudBuildMethod kStrip = ORV::ZodudBuildMethod::Strip;
  // The corner factor snaps to the square root of 2 only in a window around it: 1.45 and 1.5 are
  // pulled in, 1.39 and 1.52 are left alone. A height of 0 becomes 0.01 and a width of -3 becomes
  // 3, so neither a zero band nor a negative repeat length reaches the later steps.
  const Case cases[] = {
      {"plain", 2, 4, 2.0f, 0.5f, 1, 2, 4, 2.0f, 0.5f, kStrip},
      {"zero height, negative width", 0, -3, 2.0f, 0.5f, 1, 0.01f, 3, 2.0f, 0.5f, kStrip},
      {"method 12 builds as 1", 2, 4, 2.0f, 0.5f, 12, 2, 4, 2.0f, 0.5f, kStrip},
      {"the default 1.5 snaps to sqrt 2", 2, 4, 1.5f, 0.5f, 1, 2, 4, 1.4142135f, 0.5f, kStrip},
      {"corner 1.45 snaps to sqrt 2", 2, 4, 1.45f, 0.5f, 1, 2, 4, 1.4142135f, 0.5f, kStrip},
      {"corner 1.39 stays", 2, 4, 1.39f, 0.5f, 1, 2, 4, 1.39f, 0.5f, kStrip},
      {"corner 1.52 stays", 2, 4, 1.52f, 0.5f, 1, 2, 4, 1.52f, 0.5f, kStrip},
      {"corner 0.5 rises to 1", 2, 4, 0.5f, 0.5f, 1, 2, 4, 1.0f, 0.5f, kStrip},
      {"band offset clamped", 2, 4, 2.0f, 1.7f, 1, 2, 4, 2.0f, 1.0f, kStrip},
      {"the fluid's corners are at least 10", 2, 4, 2.0f, 0.5f, 7, 2, 4, 10.0f, 0.5f,
       ORV::ZodudBuildMethod::TwoSidedFluid},
  };
  // One piece serves all the cases. That works because each pass writes all five inputs, so
  // nothing carries over from the case before, and a new builder reads them again.
  ORV::Zodud& zodud = square();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.m_height = c.height;
    config.m_width = c.width;
    config.m_cornerFactor = c.cornerFactor;
    config.m_edgeOffset = c.edgeOffset;
    config.m_buildMethod = c.method;
    // The builder is used directly instead of buildFrieze() because the corrected values exist
    // only in its state.
    ORV::ZodudBuilder builder(zodud);
    builder.build();
    const ORV::ZodudBuildState& state = builder.state();
    EXPECT_FLOAT_EQ(state.width, c.expectedWidth);
    EXPECT_FLOAT_EQ(state.textureLength, c.expectedLength);
    EXPECT_FLOAT_EQ(state.settings.cornerFactor, c.expectedCorner);
    EXPECT_FLOAT_EQ(state.settings.edgeOffset, c.expectedOffset);
    EXPECT_EQ(state.settings.method, c.expectedMethod);
    // the shared configuration still equals its file
    EXPECT_EQ(config.m_buildMethod, c.method);
    // Exact comparison on purpose: the builder must correct its own copy. Pieces share a
    // configuration, so a correction written back would change what the next build of another
    // piece starts from.
    EXPECT_EQ(config.m_cornerFactor, c.cornerFactor);
    EXPECT_EQ(config.m_edgeOffset, c.edgeOffset);
  }
}

TEST_F(ZodudBuildTest, aPieceBehindTheCameraPlaneIsCulledWithABoxGrownByItsDepth) {
  ORV::Camera camera;
  // The extents act per unit of depth. A piece 2 units behind the plane therefore grows its box by
  // 2 * 0.5 = 1 on each side in x and by 2 * 0.25 = 0.5 in y.
  camera.horizontalExtent = 0.5f;
  camera.verticalExtent = 0.25f;
  ORV::setZodudCullingCamera(&camera);
  // At depth 0 there is nothing to grow by, so the culling box must equal the world box exactly.
  ORV::Zodud& flat = piece({{0, 0}, {10, 0}});
  ORV::buildFrieze(flat);
  EXPECT_EQ(flat.getCullingBox().min, flat.getWorldBox().min);
  EXPECT_EQ(flat.getCullingBox().max, flat.getWorldBox().max);

  ORV::Zodud& far = piece({{0, 0}, {10, 0}});
  far.setPos({0, 0, -2});
  ORV::buildFrieze(far);
  EXPECT_FLOAT_EQ(far.getCullingBox().min.x, far.getWorldBox().min.x - 1.0f);
  EXPECT_FLOAT_EQ(far.getCullingBox().max.x, far.getWorldBox().max.x + 1.0f);
  EXPECT_FLOAT_EQ(far.getCullingBox().min.y, far.getWorldBox().min.y - 0.5f);
  EXPECT_FLOAT_EQ(far.getCullingBox().max.y, far.getWorldBox().max.y + 0.5f);
}

TEST_F(ZodudBuildTest, aBuildWhileRenderingIsDisabledWaitsForTheNextUpdate) {
  ORV::Zodud& zodud = square();
  // With rendering disabled the build call only leaves the piece marked as pending and makes no
  // mesh. The next update() after rendering returns carries it out, with no second build call from
  // the caller.
  adapter.renderingDisabled = true;
  ORV::buildFrieze(zodud);
  EXPECT_TRUE(zodud.isBuildPending());
  EXPECT_EQ(zodud.staticMesh(), nullptr);
  adapter.renderingDisabled = false;
  zodud.update(1.0f / 60.0f);
  EXPECT_FALSE(zodud.isBuildPending());
  EXPECT_NE(zodud.staticMesh(), nullptr);
}

// Runs the first stages by hand instead of build(), so the solved edge list can be inspected. The
// order matters: recompute the point list's edges, start the builder, make the edge list, then
// solve the corners on it.
TEST_F(ZodudBuildTest, cornersOfAClosedSquareAndOfAnOpenTurnAreSolved) {
  ORV::Zodud& closed = square();
  closed.pointList().recomputeEdges();
  ORV::ZodudBuilder builder(closed);
  builder.start();
  ORV::ZodudEdgeList edges;
  ORV::makeZodudEdgeList(builder, edges);
  ORV::solveZodudCorners(builder, edges, true);
  ASSERT_EQ(builder.state().edgeCount, 4u);
  // Includes edge 0: on a closed piece the corner at the seam is solved like the other three.
  for (const ORV::ZodudBuildEdge& edge : edges) {
    EXPECT_NEAR(edge.cornerAngle, kHalfPi, 1e-4f);
    EXPECT_EQ(edge.collapsed, 0u);
  }
  // the outer (top) miter of a right angle with band 2 lies 2 / sqrt 2 beyond the corner on each axis
  EXPECT_NEAR(edges[1].topCorner.x, -1.0f, 1e-4f);
  // Edge 1 starts at the point (0, 10). Half the band's width of 2 lies on each side of the
  // points, so the top corner is 1 to the left and 1 up, at (-1, 11).
  EXPECT_NEAR(edges[1].topCorner.y, 11.0f, 1e-4f);

  // a left turn: corner angle -pi/2, the two bands meet at the inner (top) corner
  ORV::Zodud& open = piece({{0, 0}, {10, 0}, {10, 10}});
  open.pointList().recomputeEdges();
  ORV::ZodudBuilder openBuilder(open);
  openBuilder.start();
  ORV::makeZodudEdgeList(openBuilder, edges);
  ORV::solveZodudCorners(openBuilder, edges, true);
  // The list is reused from the square, so the number of edges is taken from the new builder's
  // state. Three open points give two edges.
  ASSERT_EQ(openBuilder.state().edgeCount, 2u);
  EXPECT_NEAR(edges[1].cornerAngle, -kHalfPi, 1e-4f);
  EXPECT_NEAR(edges[0].endTop.x, edges[1].startTop.x, 1e-4f);
  EXPECT_NEAR(edges[0].endTop.y, edges[1].startTop.y, 1e-4f);
  // Bounds the corner measured across the band by 1.5 times its width of 2, which is 3. A full
  // miter of a right angle measures 2 * sqrt 2, about 2.83, and fits; a sharper spike would not.
  EXPECT_LE((edges[1].topCorner - edges[1].bottomCorner).length(), 1.5f * 2.0f + 1e-4f);
}

TEST_F(ZodudBuildTest, aRunShowsAWholeNumberOfStepsOfItsTexture) {
  // one straight edge of band width 2 counts its own length; texture length 4
  struct Case {
    float length;
    float step;
    float advance;
  };
  // A length of 9.2 at 4 units per repeat is 2.3 repeats, which becomes 2.25 with steps of 0.25
  // and 2 with steps of 1. A length of 0.2 is only 0.05 repeats but still gets one step, so a
  // short run is never left without texture. A step of 0 gives no advance instead of a division by
  // zero.
  const Case cases[] = {{9.2f, 0.25f, 2.25f}, {9.2f, 1.0f, 2.0f}, {0.2f, 0.25f, 0.25f}, {9.2f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SCOPED_TRACE(c.step);
    ORV::Zodud& zodud = piece({{0, 0}, {c.length, 0}});
    zodud.pointList().recomputeEdges();
    config.m_minLengthFactor = 0.0f;
    ORV::ZodudBuilder builder(zodud);
    builder.start();
    ORV::ZodudEdgeList edges;
    ORV::makeZodudEdgeList(builder, edges);
    ORV::solveZodudCorners(builder, edges, true);
    // Written after start() and the corner pass, directly into the state, so fitRunUV() works with
    // the case's step and not with one set up earlier.
    builder.state().uvStep = c.step;
    ORV::ZodudEdgeRun run;
    run.edgeCount = 1;
    run.textureIndex = 0;
    ORV::fitRunUV(builder, edges, run);
    // uvScale is u per unit of textured length, so the product is how far u moves over the whole
    // run.
    EXPECT_NEAR(edges[0].texturedLength * run.uvScale, c.advance, 1e-5f);
  }

  struct Start {
    float origin;
    float start;
    float wrapped;
  };
  ORV::ZodudBuilder builder(piece({{0, 0}, {1, 0}}));
  // The returned start is the wrapped origin times the step: 1 * 0.25 = 0.25 and -2 * 0.25 = -0.5.
  // The origin counts steps, and 4 steps of 0.25 make a whole repeat, so 5.7 comes down to 1. A
  // negative origin stays negative.
  for (const Start& s : {Start{5.7f, 0.25f, 1.0f}, Start{-1.5f, -0.5f, -2.0f}, Start{0.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(s.origin);
    // runUVStart() writes the wrapped origin back into the state, so the origin has to be set anew
    // for each case.
    builder.state().uvOrigin = {s.origin, 0.0f};
    builder.state().uvStep = 0.25f;
    EXPECT_FLOAT_EQ(ORV::runUVStart(builder), s.start);
    EXPECT_FLOAT_EQ(builder.state().uvOrigin.x, s.wrapped);
  }
}

TEST_F(ZodudBuildTest, methodOneRepeatsWholeTexturesAroundALoopAndFadesAnOpenEnd) {
  ORV::Zodud& loop = square();
  ORV::buildFrieze(loop);
  ASSERT_NE(loop.staticMesh(), nullptr);
  const std::vector<ZodudVertex> vertices = verticesOf<ZodudVertex>(*loop.staticMesh());
  const std::vector<std::uint16_t> strip = indicesOf(*loop.staticMesh(), 0);
  ASSERT_FALSE(strip.empty());
  // the strip ends where it started, a whole number of repeats further along u
  float lastU = 0.0f;
  // The vertex buffer also holds the fill's vertices, which have their own mapping, so u is
  // measured only over vertices that the strip's indices name.
  for (std::uint16_t index : strip) lastU = std::max(lastU, vertices[index].u);
  EXPECT_NEAR(vertices[strip.front()].u, 0.0f, 1e-5f);
  // Only a whole number of repeats lets the texture's end meet its start without a visible seam.
  EXPECT_NEAR(lastU, std::round(lastU), 1e-3f);
  // The outline is 40 long, which is 10 repeats of 4. It is a lower bound because the corners may
  // take texture of their own.
  EXPECT_GE(lastU, 10.0f);
  // a loop does not fade: every strip vertex keeps the entry's alphas
  for (std::uint16_t index : strip) EXPECT_EQ(vertices[index].color >> 24, 0xFFu);

  ORV::Zodud& open = piece({{0, 0}, {10, 0}, {20, 2}});
  ORV::buildFrieze(open);
  ASSERT_NE(open.staticMesh(), nullptr);
  const std::vector<ZodudVertex> openVertices = verticesOf<ZodudVertex>(*open.staticMesh());
  const std::vector<std::uint16_t> openStrip = indicesOf(*open.staticMesh(), 0);
  ASSERT_FALSE(openStrip.empty());
  std::uint16_t first = openStrip.front();
  std::uint16_t last = 0;
  // Vertices are appended in order along the strip, so the largest index belongs to its far end.
  // The last index of the list is not used for this.
  for (std::uint16_t index : openStrip) last = std::max(last, index);
  EXPECT_EQ(openVertices[first].color >> 24, 0xFFu);
  // The alpha sits in the top byte of the colour. The open strip starts with the entry's m_alpha2
  // (0xFF) and has faded to m_alpha1 (0x20) at its end.
  EXPECT_EQ(openVertices[last].color >> 24, 0x20u);
  // an open strip repeats its texture once per texture length: 4 along a first edge of 10
  EXPECT_NEAR(openVertices[first].u, 0.0f, 1e-5f);
}

// A narrow valley: a wall down to a floor too short to keep (it collapses), then a ramp.
// The floor's two corners turn the same way and draw as one corner around the inner point
// where the wall's and the ramp's grass lines meet: its outer side's stretch of texture is
// shared out evenly between the wall's end and the ramp's start, as a single corner's is,
// so neither takes in more texture than its own length shows.
TEST_F(ZodudBuildTest, theCornersOfACollapsedEdgeShareTheirTextureEvenlyAroundTheInnerPoint) {
  config.m_height = 2.2f;
  config.m_width = 8.8f;
  config.m_edgeOffset = 0.4f;
  // Without a fill the vertex list holds the band alone, so the search by position below cannot
  // pick up a fill vertex that lies at the same place.
  config.m_fillTextureIndex = -1;
  // The even split must hold whichever way the corners are measured, so the same valley is built
  // both with arc lengths and without.
  for (const std::uint32_t arcs : {1u, 0u}) {
    SCOPED_TRACE(arcs != 0 ? "arcs" : "mitres");
    config.m_useArcLength = arcs;
    // Seven points, six edges. Edge 1 is the wall from (-1, 4.5) down to (-1, 0), edge 2 the floor
    // of length 2.5, and edge 3 the ramp from (1.5, 0) up to (2.5, 2).
    ORV::Zodud& valley =
        piece({{-8, 4.5f}, {-1, 4.5f}, {-1, 0}, {1.5f, 0}, {2.5f, 2}, {2.1f, 4.5f}, {9, 4.5f}});
    ORV::ZodudBuilder builder(valley);
    builder.build();
    const ORV::ZodudEdgeList& edges = builder.lists().edges;
    const std::vector<ZodudVertex>& vertices = builder.lists().staticVertices;
    ASSERT_EQ(builder.state().edgeCount, 6u);
    // the wall (1) and the ramp (3) stay; the floor (2) between two left turns collapses
    ASSERT_FALSE(edges[1].collapsed);
    ASSERT_TRUE(edges[2].collapsed);
    ASSERT_FALSE(edges[3].collapsed);
    ASSERT_LT(edges[2].cornerAngle, 0.0f);
    ASSERT_LT(edges[3].cornerAngle, 0.0f);
    // the u of the first vertex at a point, or of the last
    auto uAt = [&](Vector2 p, bool last) {
      // NaN marks a point at which no vertex was found. The assertion further down turns that into
      // a clear failure, as NaN would otherwise only spoil the differences.
      float u = std::numeric_limits<float>::quiet_NaN();
      for (const ZodudVertex& v : vertices) {
        // Several vertices can lie at one place with different u, which is why the caller chooses
        // between the first and the last match.
        if (std::fabs(v.x - p.x) > 1e-4f || std::fabs(v.y - p.y) > 1e-4f) continue;
        u = v.u;
        if (!last) break;
      }
      return u;
    };
    // left turns: the top (grass) side is inner, the bottom side outer
    const float inner = uAt(edges[1].endTop, false);
    const float wallEnd = uAt(edges[1].endBottom, false);
    // The last match is wanted here because vertices come in order along the band: where the place
    // occurs more than once, the later one belongs to the ramp.
    const float rampStart = uAt(edges[3].startBottom, true);
    ASSERT_FALSE(std::isnan(inner) || std::isnan(wallEnd) || std::isnan(rampStart));
    // Guards the next check, which would also pass if both stretches were zero.
    EXPECT_GT(inner - wallEnd, 0.01f);
    EXPECT_NEAR(inner - wallEnd, rampStart - inner, 1e-3f);
  }
}

TEST_F(ZodudBuildTest, methodEightLaysThePictureOnceAlongThePolyline) {
  config.m_buildMethod = 8;
  // No fill, so the smallest and largest u below come from the band only.
  config.m_fillTextureIndex = -1;
  config.m_scaleHeightWithLength = 0;
  ORV::Zodud& zodud = piece({{0, 0}, {6, 0}, {12, 3}});
  ORV::ZodudBuilder builder(zodud);
  builder.build();
  ASSERT_NE(zodud.staticMesh(), nullptr);
  const std::vector<ZodudVertex> vertices = verticesOf<ZodudVertex>(*zodud.staticMesh());
  float lo = 1e9f;
  float hi = -1e9f;
  for (const ZodudVertex& v : vertices) {
    lo = std::min(lo, v.u);
    hi = std::max(hi, v.u);
  }
  EXPECT_NEAR(lo, 0.0f, 1e-4f);
  // The polyline is about 12.7 long, more than three texture lengths of 4, yet u ends at 1: method
  // 8 stretches one picture over the whole length instead of repeating it.
  EXPECT_NEAR(hi, 1.0f, 1e-4f);
  // top vertices at v 0, bottom ones at v 1
  EXPECT_NEAR(vertices[0].v, 1.0f, 1e-6f);
  // Vertices come in pairs across the band, the bottom one first.
  EXPECT_NEAR(vertices[1].v, 0.0f, 1e-6f);
  // without height scaling the band keeps the configuration's width
  EXPECT_FLOAT_EQ(builder.state().width, 2.0f);
}

TEST_F(ZodudBuildTest, theFillCoversTheShapeAndIsMappedInWorldSpace) {
  ORV::Zodud& zodud = square();
  ORV::buildFrieze(zodud);
  EXPECT_TRUE(zodud.hasFill());
  const std::vector<std::uint16_t> fill = indicesOf(*zodud.staticMesh(), 1);
  ASSERT_FALSE(fill.empty());
  // The fill is drawn as separate triangles, three indices each, unlike the band's strip.
  EXPECT_EQ(fill.size() % 3, 0u);
  const std::vector<ZodudVertex> before = verticesOf<ZodudVertex>(*zodud.staticMesh());
  // Remembered before the move, because the rebuild replaces the mesh. The shape does not change,
  // so the first index still names the same corner afterwards.
  const float firstU = before[fill.front()].u;

  // the fill texture stays put in the world: a moved piece shows another part of it
  zodud.setPos({1.0f, 0.0f, 0.0f});
  ORV::buildFrieze(zodud);
  const std::vector<ZodudVertex> after = verticesOf<ZodudVertex>(*zodud.staticMesh());
  // Moving the piece by 1 unit shifts u by 0.5, so one repeat of the fill covers 2 units of world
  // space.
  EXPECT_NEAR(after[indicesOf(*zodud.staticMesh(), 1).front()].u, firstU + 0.5f, 1e-4f);

  // a zero scale maps u to 0 instead of failing
  config.m_fillUvScale = {0.0f, 2.0f};
  ORV::buildFrieze(zodud);
  const std::vector<ZodudVertex> flat = verticesOf<ZodudVertex>(*zodud.staticMesh());
  for (std::uint16_t index : indicesOf(*zodud.staticMesh(), 1)) EXPECT_EQ(flat[index].u, 0.0f);
}

TEST_F(ZodudBuildTest, aFillOnlyBuildDrawsTheBandWithoutChangingTheConfiguration) {
  config.m_textures[0].m_texturePath = ORV::WideString();
  config.m_fillLineOffset = 0.5f;
  ORV::Zodud& zodud = square();
  ORV::buildFrieze(zodud);
  ASSERT_NE(zodud.staticMesh(), nullptr);
  // Only the fill's element is left. Its entry number is still 1: entries keep their place in the
  // configuration even when an earlier one draws nothing.
  ASSERT_EQ(zodud.staticMesh()->entries.size(), 1u);
  EXPECT_EQ(zodud.staticMesh()->entries[0], 1);
  // Neither offset may change, since the next build of a piece sharing this configuration would
  // start from the altered value.
  EXPECT_EQ(config.m_fillLineOffset, 0.5f);
  EXPECT_EQ(config.m_textures[1].m_fillOffset, 0.5f);
}

TEST_F(ZodudBuildTest, buffersOfAReleasedMeshGoBackAtTheFourthFlush) {
  ORV::Zodud& zodud = square();
  ORV::buildFrieze(zodud);
  ASSERT_NE(zodud.staticMesh(), nullptr);
  // Fetched before the rebuild, which puts a new mesh in place. Afterwards the pointer serves only
  // as a key into the adapter's records and is not dereferenced.
  ORV::GFXVertexBuffer* buffer = zodud.staticMesh()->mesh.fixedVertexBuffer;
  ORV::buildFrieze(zodud);  // the rebuild queues the old buffers
  const std::uint32_t queued = ORV::pendingZodudBufferReleases();
  // At least the vertex buffer and one index buffer of the old mesh are waiting.
  ASSERT_GE(queued, 2u);
  // Each updateAnimatedTextures() call counts as one flush. For three of them the old buffers must
  // stay alive, so that frames already under way can still draw from them; the fourth gives them
  // all back together.
  for (int flush = 1; flush <= 3; ++flush) {
    ORV::updateAnimatedTextures(1.0f / 60.0f);
    EXPECT_EQ(ORV::pendingZodudBufferReleases(), queued) << flush;
    EXPECT_EQ(adapter.vertexData.count(buffer), 1u);
  }
  ORV::updateAnimatedTextures(1.0f / 60.0f);
  EXPECT_EQ(ORV::pendingZodudBufferReleases(), 0u);
  EXPECT_EQ(adapter.vertexData.count(buffer), 0u);
}

TEST_F(ZodudBuildTest, aVertexPhaseStepWrapsOncePerUpdate) {
  // More than a full turn of 2 pi, so a single update already has to wrap.
  config.m_vertexAnim.m_phaseStep = 7.0f;
  ORV::Zodud& zodud = square();
  zodud.update(1.0f / 60.0f);
  EXPECT_EQ(zodud.getUpdateFlags(), 3u);
  // The step is added once per update and is not scaled by the frame time: 7 - 2 pi is about
  // 0.717, where scaling by 1/60 would have given about 0.117.
  EXPECT_NEAR(zodud.getVertexAnimPhase(), 7.0f - 6.2831855f, 1e-5f);
}

TEST_F(ZodudBuildTest, cornerSegmentsStayBoundedWhateverAPointsScale) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kPi = 3.14159265f;
  struct Case {
    const char* name;
    float angle, density, scale;
    std::uint32_t segments;
  };
  // The count is angle * density * scale, kept between 1 and kMaxCornerSegments: pi/2 * 4 is about
  // 6.28 and gives 6, while 0.01 * 4 = 0.04 still gives 1. NaN compares false with both bounds and
  // needs its own answer, as converting it to an integer is undefined.
  const Case cases[] = {
      {"a right angle", kPi / 2, 4.0f, 1.0f, 6},
      {"nearly nothing", 0.01f, 4.0f, 1.0f, 1},
      {"a scale of 1e9", kPi, 10.0f, 1e9f, ORV::kMaxCornerSegments},
      {"an infinite scale", kPi, 10.0f, std::numeric_limits<float>::infinity(), ORV::kMaxCornerSegments},
      {"a scale that is no number", kPi, 10.0f, kNaN, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ORV::roundedSegmentCount(c.angle, c.density, c.scale), c.segments);
  }
  // a corner whose point has a scale of 1e9 builds a bounded mesh
  config.m_arcSubdivision = 10.0f;
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {10, 10}});
  // Point 1 is the turn at (10, 0), the only corner of this piece, so its scale reaches the
  // segment count.
  zodud.pointList().m_edges[1].m_scale = 1e9f;
  ORV::ZodudBuilder builder(zodud);
  builder.build();
  EXPECT_LT(builder.lists().staticVertices.size(), 4u * ORV::kMaxCornerSegments);
}

TEST_F(ZodudBuildTest, aPieceHoldingAValueThatIsNoNumberIsNotBuiltAndSaysSoOnce) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below may not capture. They can still use kNaN and
    // kInfinity because these are constants passed by value.
    void (*spoil)(ORV::Zodud&, ORV::ZodudConfig&);
    const char* named;
  };
  // The cases reach each level that is checked: the points, the piece, the configuration itself,
  // its texture entries, the collision blocks, the fluid sides and layers. Later elements of a
  // list are spoilt too, so a check that stops at the first one fails.
  const Case cases[] = {
      {"a point's scale", [](ORV::Zodud& z, ORV::ZodudConfig&) { z.pointList().m_edges[1].m_scale = kNaN; },
       "POINTS[1].scale"},
      {"a point's position",
       [](ORV::Zodud& z, ORV::ZodudConfig&) { z.pointList().m_edges[2].m_pos.y = kInfinity; },
       "POINTS[2].POS"},
      {"the piece's size scale", [](ORV::Zodud& z, ORV::ZodudConfig&) { z.setSizeScale(kNaN); }, "sizeScale"},
      {"the band height", [](ORV::Zodud&, ORV::ZodudConfig& c) { c.m_height = kInfinity; },
       "its configuration's height"},
      {"the arc subdivision", [](ORV::Zodud&, ORV::ZodudConfig& c) { c.m_arcSubdivision = kNaN; },
       "its configuration's arcSubdivision"},
      {"an entry's collision offset",
       [](ORV::Zodud&, ORV::ZodudConfig& c) { c.m_textures[0].m_collision.m_offset = -kInfinity; },
       "its configuration's textures[0].collision.offset"},
      {"a later entry's rotation speed",
       [](ORV::Zodud&, ORV::ZodudConfig& c) { c.m_textures[1].m_uvRotationSpeed = kNaN; },
       "its configuration's textures[1].uvRotationSpeed"},
      {"the piece's collision point",
       [](ORV::Zodud&, ORV::ZodudConfig& c) { c.m_collision.m_extraPoint3.x = kNaN; },
       "its configuration's collision.extraPoint3"},
      {"a fluid side", [](ORV::Zodud&, ORV::ZodudConfig& c) { c.m_fluidSideB.m_values[2] = kInfinity; },
       "its configuration's fluidSideB.values"},
      {"a later fluid layer",
       [](ORV::Zodud&, ORV::ZodudConfig& c) {
         c.m_fluidLayers.resize(2);
         c.m_fluidLayers[1].m_value5 = kNaN;
       },
       "its configuration's fluidLayers[1].value5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new configuration for each case, so the value spoilt by one case cannot be the one
    // reported in the next.
    ORV::ZodudConfig spoilt;
    spoilt.m_textures.resize(2);
    spoilt.m_textures[0].m_texturePath = ORV::WideString::fromCString("grass.png");
    // Collision is switched on here and for the whole piece below, so the missing collision data
    // shows that the build was refused and not that there was nothing to collide with.
    spoilt.m_textures[0].m_collision.m_enabled = 1;
    spoilt.m_textures[1].m_texturePath = ORV::WideString::fromCString("rock.png");
    spoilt.m_fillTextureIndex = 1;
    spoilt.m_collision.m_enabled = 1;
    ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {20, 5}, {0, 0}}, true);
    zodud.useConfig(&spoilt);
    c.spoil(zodud, spoilt);
    // Starts listening just before the update that attempts the build, so the messages counted
    // below come from that build and the later ones.
    TestSupport::LogCapture log;
    zodud.update(1.0f / 60.0f);
    // A refused build does not stay pending, otherwise it would be tried again at each update.
    EXPECT_FALSE(zodud.isBuildPending());
    EXPECT_EQ(zodud.staticMesh(), nullptr);
    EXPECT_EQ(zodud.collisionData(), nullptr);
    EXPECT_EQ(log.count(c.named), 1) << log.all();
    // every later build is refused too, without a word
    zodud.requestBuild();
    zodud.update(1.0f / 60.0f);
    // Counts all messages, not just the named one, so a second build may not complain in other
    // words either.
    EXPECT_EQ(log.size(), 1u) << log.all();
    // The piece points at spoilt, which ends with this pass of the loop, so it has to go first.
    pieces.clear();
  }
}

/// The piece's record written with flags and read back into a new piece with the data flags.
std::unique_ptr<ORV::Zodud> copyOf(ORV::Zodud& zodud, std::uint32_t writeFlags, bool& whole) {
  ORV::MemoryArchive archive;
  {
    // The inner block ends the writer before the archive's bytes are handed to the reader. The
    // false leaves the archive with this function; the reader below gets a heap archive and true,
    // which hands it over.
    ORV::CSerializerObjectBinary writer(&archive, false);
    zodud.serialize(writer, writeFlags);
  }
  auto copy = std::make_unique<ORV::Zodud>();
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(archive.getData(), archive.getSize(), "copy"),
                                      true);
  copy->serialize(reader, ORV::SerializeFlags::kData);
  // Bytes left over count as a failure as well: they would mean that reading skipped something
  // that writing put there, even if no read failed.
  whole = !reader.hasFailed() && reader.getArchive()->bytesLeft() == 0;
  return copy;
}

TEST_F(ZodudBuildTest, snapshotsOfEmptyAndFullPiecesReadBackWhole) {
  // The empty piece checks that a list of no points is written and read without shifting the
  // fields that follow it.
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty" : "with points");
    auto zodud = std::make_unique<ORV::Zodud>();
    if (!empty) {
      zodud->pointList().insertPoint({1, 2});
      zodud->pointList().insertPoint({5, 2});
    }
    zodud->setConfigPath(ORV::FilePath::fromCString("terrain/grass.fcg"));
    zodud->setFlipU(true);
    zodud->setSizeScale(2.0f);
    bool whole = false;
    std::unique_ptr<ORV::Zodud> copy = copyOf(*zodud, ORV::SerializeFlags::kSnapshot, whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(copy->pointList().getCount(), zodud->pointList().getCount());
    EXPECT_STREQ(copy->getConfigPath().name(), "grass.fcg");
    EXPECT_TRUE(copy->isFlippedU());
    EXPECT_EQ(copy->getSizeScale(), 2.0f);
  }
}

}  // namespace
