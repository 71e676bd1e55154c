// The graphics adapter's lists, layers, shared index buffers, matrices and the
// order of the rendering operations it calls, against a recording adapter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "RecordingAdapter.h"
#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/Matrix44.h"

using RenderTest::RecordingAdapter;

namespace {

// Meshes of their own, one allocation each.
std::vector<std::unique_ptr<ORV::DynamicMesh>> makeMeshes(int count) {
  // Callers queue and compare raw pointers from get(), so the meshes are allocated apart: their
  // addresses hold while the vector grows. The returned vector must outlive the drawing that reads
  // those pointers.
  std::vector<std::unique_ptr<ORV::DynamicMesh>> meshes;
  for (int i = 0; i < count; ++i) meshes.push_back(std::make_unique<ORV::DynamicMesh>());
  return meshes;
}

}  // namespace

// The negative cases pin down the rule, which matches floor(x + 0.5): -2.5 gives floor(-2.0) = -2
// and -0.51 gives floor(-0.01) = -1. std::round takes halves away from zero, so it would give -3
// for -2.5 and -1 for -0.5.
TEST(RenderMathTest, roundToNearestTakesHalvesUpwards) {
  const struct {
    float x, expected;
  } cases[] = {{2.5f, 3.0f}, {-2.5f, -2.0f}, {2.49f, 2.0f}, {-0.5f, 0.0f}, {-0.51f, -1.0f}, {7.0f, 7.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    float out = 0.0f;
    ORV::roundToNearest(out, c.x);
    EXPECT_EQ(out, c.expected);
  }
  float max = 0.0f;
  ORV::setFloatMax(max);
  // The literal rounds to the largest finite float, so an exact comparison is right here and
  // infinity would fail.
  EXPECT_EQ(max, 3.4028235e38f);
}

TEST(RenderMathTest, inverseOfASingularMatrixIsTheIdentity) {
  ORV::Matrix44 out;
  // The default-constructed matrix is the singular input; the result must be written even though
  // no inverse exists.
  ORV::invertMatrix4(out, ORV::Matrix44());
  EXPECT_EQ(out, ORV::Matrix44::identity());
  ORV::Matrix44 m = ORV::Matrix44::translation(1, 2, 3);
  // Scaling x as well as translating means the inverse has to undo both, so merely negating the
  // translation row would not pass.
  m.m[0][0] = 2.0f;
  ORV::Matrix44 inverse, product;
  ORV::invertMatrix4(inverse, m);
  ORV::multiplyMatrix4(product, m, inverse);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
  }
}

TEST(GFXAdapterTest, mainListDrawsBackToFrontAndEmptiesItself) {
  RecordingAdapter adapter;
  auto meshes = makeMeshes(3);
  // Smaller depths lie farther away: -1, 0.5, 2 puts the meshes in the order 1, 2, 0, which
  // differs from the order they are queued in.
  const float depths[3] = {2.0f, -1.0f, 0.5f};
  for (int i = 0; i < 3; ++i) adapter.addPrimitive(meshes[i].get(), 10, nullptr, 1, depths[i]);
  adapter.drawPrimitiveList();
  ASSERT_EQ(adapter.drawnMeshes.size(), 3u);
  EXPECT_EQ(adapter.drawnMeshes[0], meshes[1].get());
  EXPECT_EQ(adapter.drawnMeshes[1], meshes[2].get());
  EXPECT_EQ(adapter.drawnMeshes[2], meshes[0].get());
  EXPECT_EQ(adapter.calls.back(), "unsetTexture");
  EXPECT_EQ(adapter.getMainList().getCount(), 0u);

  // An empty frame makes no rendering call at all.
  adapter.clearCalls();
  adapter.drawPrimitiveList();
  EXPECT_TRUE(adapter.calls.empty());
}

// Objects at one depth are drawn in the order they were queued, whatever their addresses,
// so that a frame looks the same on every run; a NaN depth goes last.
TEST(GFXAdapterTest, objectsAtOneDepthAreDrawnInTheOrderTheyWereQueued) {
  RecordingAdapter adapter;
  // One array makes the addresses rise with the index. The queue order 3, 1, 4, 0, 2 does not, so
  // a sort that broke ties by pointer would give another result.
  ORV::DynamicMesh pool[5];
  const int order[] = {3, 1, 4, 0, 2};
  // The NaN object is queued first yet must come out last. A NaN compares false with every number,
  // so a plain less-than on depths would treat it as equal to all the others and give the sort an
  // inconsistent order.
  adapter.addPrimitive(&pool[order[0]], 10, nullptr, 0, std::nanf(""));
  for (int i = 1; i < 5; ++i) adapter.addPrimitive(&pool[order[i]], 10, nullptr, 0, 0.5f);
  adapter.drawPrimitiveList();
  EXPECT_EQ(adapter.drawnMeshes,
            (std::vector<const ORV::DynamicMesh*>{&pool[1], &pool[4], &pool[0], &pool[2], &pool[3]}));
}

TEST(GFXAdapterTest, the257thPrimitiveGrowsTheListAndEveryRecordIsDrawn) {
  RecordingAdapter adapter;
  auto meshes = makeMeshes(257);
  // Depths fall from 256 to 0 as the meshes are queued, so the draw order is the exact reverse:
  // mesh 256, at depth 0, comes first. That also shows that the records queued before the list
  // grew were kept.
  for (int i = 0; i < 257; ++i)
    adapter.addPrimitive(meshes[i].get(), 10, nullptr, 0, static_cast<float>(256 - i));
  EXPECT_EQ(adapter.getMainList().getCapacity(), 512u);
  adapter.drawPrimitiveList();
  ASSERT_EQ(adapter.drawnMeshes.size(), 257u);
  EXPECT_EQ(adapter.drawnMeshes.front(), meshes[256].get());
  EXPECT_EQ(adapter.drawnMeshes.back(), meshes[0].get());
}

TEST(GFXAdapterTest, removingAMeshQueuedTwiceSkipsOnlyItsFirstRecord) {
  RecordingAdapter adapter;
  ORV::DynamicMesh mesh;
  adapter.addPrimitive(&mesh, 10, nullptr, 0, 1.0f);
  adapter.addPrimitive(&mesh, 10, nullptr, 0, 2.0f);
  // One call takes out one record. The second record still holds the pointer and is drawn, so a
  // mesh queued twice needs two removals before it may be destroyed.
  adapter.removePrimitive(&mesh);
  adapter.drawPrimitiveList();
  EXPECT_EQ(adapter.drawnMeshes.size(), 1u);
}

TEST(GFXAdapterTest, meshLayoutsChooseTheDrawOperationAndColoursAreRestored) {
  RecordingAdapter adapter;
  ORV::DynamicMesh colored, plain;
  // The layout alone picks the operation: kLayoutUV leads to drawMeshNoUVAnim, while the default
  // layout of the other mesh leads to drawMesh.
  plain.layoutCode = ORV::DynamicMesh::kLayoutUV;
  colored.colorMultiplier = ORV::ColorRGBA(0.5f, 1.0f, 1.0f, 1.0f);
  adapter.addPrimitive(&colored, 10, nullptr, 0, 0.0f);
  adapter.addPrimitive(&plain, 10, nullptr, 0, 1.0f);
  adapter.drawPrimitiveList();
  EXPECT_EQ(adapter.calls, (std::vector<std::string>{"drawMesh", "drawMeshNoUVAnim", "unsetTexture"}));
  EXPECT_EQ(adapter.multipliers.front(), colored.colorMultiplier);
  EXPECT_EQ(adapter.getColorMultiplier(), ORV::ColorRGBA::white());
}

TEST(GFXAdapterTest, aFluidTintDoesNotReachLaterMeshesOrTheScreenLayers) {
  struct Fluid final : ORV::IFluidDrawer {
    // The tint differs from white in its three colour channels, so it would show up if it were
    // left set for what is drawn next.
    ORV::ColorRGBA getColor(const ORV::FluidDrawItem&) override { return {0.2f, 0.4f, 0.6f, 1.0f}; }
    void drawFluidItem(ORV::FluidDrawItem&) override { ++draws; }
    int draws = 0;
  } fluid;
  RecordingAdapter adapter;
  adapter.setFluidDrawer(&fluid);
  static char item;
  ORV::DynamicMesh after;
  adapter.addPrimitive(&item, 18, nullptr, 0, 0.0f);
  adapter.addPrimitive(&after, 10, nullptr, 0, 5.0f);
  adapter.drawPrimitiveList();
  EXPECT_EQ(fluid.draws, 1);
  // fluid tint, white after the fluid, the mesh's own, white after the mesh
  ASSERT_EQ(adapter.multipliers.size(), 4u);
  EXPECT_EQ(adapter.multipliers[1], ORV::ColorRGBA::white());
  adapter.drawScreenLayers();
  EXPECT_EQ(adapter.getColorMultiplier(), ORV::ColorRGBA::white());
}

TEST(GFXAdapterTest, spritesWithoutAUsableTextureAreSkipped) {
  RecordingAdapter adapter;
  RenderTest::TextureScope textures;
  ORV::Texture* loaded = textures.load("textures/rock.tga");
  ORV::Texture* unloaded = textures.make("textures/later.tga");
  ORV::SpriteParams sprites[3];
  adapter.addPrimitive(&sprites[0], 17, nullptr, 0, 0.0f);
  adapter.addPrimitive(&sprites[1], 17, unloaded, 0, 1.0f);
  adapter.addPrimitive(&sprites[2], 17, loaded, 0, 2.0f);
  // Loading and queueing may record calls of their own; from here on the list holds those of the
  // drawing.
  adapter.clearCalls();
  adapter.drawPrimitiveList();
  // Of the three sprites just the loaded one reaches the adapter. The first unsetTexture follows
  // that sprite, the second ends the list as it does for meshes.
  EXPECT_EQ(adapter.calls,
            (std::vector<std::string>{"setTexture", "drawSprite", "unsetTexture", "unsetTexture"}));
}

TEST(GFXAdapterTest, screenLayersAreClampedAndDrawnFrom15DownTo0) {
  RecordingAdapter adapter;
  adapter.setScreenSize(100, 50);
  auto meshes = makeMeshes(4);
  // Layer -3 is clamped to 0 and 40 to 15, so meshes 0 and 3 share layer 0 and mesh 1 lands in
  // layer 15.
  const int layers[4] = {-3, 40, 7, 0};
  for (int i = 0; i < 4; ++i)
    adapter.add2DPrimitive(layers[i], 10, meshes[i].get(), 1, 10.0f, 20.0f, 2.0f, 3.0f);
  EXPECT_EQ(adapter.getScreenLayer(0).meshes.size(), 2u);
  EXPECT_EQ(adapter.getScreenLayer(15).meshes.size(), 1u);
  // Kind 17, used for sprites in the main list, is not taken into a screen layer's meshes.
  adapter.add2DPrimitive(3, 17, meshes[0].get(), 1, 0, 0, 1, 1);
  EXPECT_TRUE(adapter.getScreenLayer(3).meshes.empty());

  adapter.drawScreenLayers();
  EXPECT_EQ(adapter.calls.front(), "begin2D");
  EXPECT_EQ(adapter.calls.back(), "end2D");
  ASSERT_EQ(adapter.drawnMeshes.size(), 4u);
  EXPECT_EQ(adapter.drawnMeshes[0], meshes[1].get());  // layer 15
  EXPECT_EQ(adapter.drawnMeshes[1], meshes[2].get());  // layer 7
  EXPECT_EQ(adapter.drawnMeshes[2], meshes[0].get());  // layer 0, in queue order
  EXPECT_EQ(adapter.drawnMeshes[3], meshes[3].get());
  // placement: scale with y flipped, origin moved to the bottom left
  const ORV::Matrix44& m = meshes[0]->matrix;
  EXPECT_EQ(m.m[0][0], 2.0f);
  EXPECT_EQ(m.m[1][1], -3.0f);
  EXPECT_EQ(m.m[3][0], 10.0f);
  // The screen is 50 high and the mesh was placed 20 from the top: 50 - 20 = 30 from the bottom.
  EXPECT_EQ(m.m[3][1], 30.0f);
  EXPECT_TRUE(adapter.getScreenLayer(0).meshes.empty());
}

TEST(GFXAdapterTest, sharedPatchIndexBuffersHaveTheirTableSizes) {
  RecordingAdapter adapter;
  adapter.createPatchBuffers();
  const struct {
    std::uint32_t cols, rows, indices;
  } cases[] = {{2, 2, 32736}, {4, 4, 8160}, {8, 2, 8160}, {4, 128, 6144}, {128, 4, 6144}};
  // A patch of cols x rows cells takes cols * rows * 6 indices and (cols + 1) * (rows + 1)
  // vertices. For (4, 4), 8160 / 96 = 85 patches of 25 vertices, so the highest index is 85 * 25 -
  // 1 = 2124.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    // The size is passed by reference and can be rewritten by the lookup, so it goes in through
    // copies.
    std::uint32_t cols = c.cols, rows = c.rows;
    const ORV::GFXIndexBuffer* buffer = adapter.getPatchIndexBuffer(cols, rows);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->indexCount, c.indices);
    const auto& indices = adapter.indexData[buffer];
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()),
              (c.indices / (c.cols * c.rows * 6)) * (c.cols + 1) * (c.rows + 1) - 1);
  }
  // (2, 2) has 1364 patches of 9 vertices; the second starts at vertex 9
  std::uint32_t cols = 2, rows = 2;
  const auto& indices = adapter.indexData[adapter.getPatchIndexBuffer(cols, rows)];
  // Vertices run in rows of three, so the first cell has corners 0, 1, 4 and 3, split along the
  // diagonal from 0 to 4.
  EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.begin() + 6),
            (std::vector<std::uint16_t>{0, 1, 4, 0, 4, 3}));
  // Four cells of 6 indices make 24 per patch, so index 24 opens the second one.
  EXPECT_EQ(indices[24], 9u);

  // An unknown size falls back to (2, 2) and says so.
  cols = rows = 3;
  EXPECT_EQ(adapter.getPatchIndexBuffer(cols, rows)->indexCount, 32736u);
  EXPECT_EQ(cols, 2u);
  EXPECT_EQ(rows, 2u);
}

TEST(GFXAdapterTest, quadIndexBufferIsSharedRegrownAndCappedAt16BitIndices) {
  RecordingAdapter adapter;
  ORV::GFXIndexBuffer* big = adapter.getQuadIndexBuffer(600);
  // 60 indices fit in the 600 already there, so the same buffer comes back without being shrunk.
  EXPECT_EQ(adapter.getQuadIndexBuffer(60), big);
  EXPECT_EQ(
      std::vector<std::uint16_t>(adapter.indexData[big].begin() + 6, adapter.indexData[big].begin() + 12),
      (std::vector<std::uint16_t>{4, 5, 6, 6, 7, 4}));
  adapter.clearCalls();
  // Growing refills the same GFXIndexBuffer object, so pointers handed out earlier stay valid
  // while its size and contents change.
  EXPECT_EQ(adapter.getQuadIndexBuffer(1200), big);
  EXPECT_EQ(adapter.calls, (std::vector<std::string>{"createIndexBuffer 1200"}));
  EXPECT_EQ(big->indexCount, 1200u);

  // 20,000 quads would need vertex 79,999: refused and held to 16,384 quads.
  ORV::GFXIndexBuffer* capped = adapter.getQuadIndexBuffer(20000 * 6);
  EXPECT_EQ(capped->indexCount, ORV::GFXAdapter::kMaxQuads * 6);
  // The last quad starts at vertex 16383 * 4 = 65532, and its six indices end on its first corner.
  // Its highest vertex is 65535, the largest a 16-bit index can name.
  EXPECT_EQ(adapter.indexData[capped].back(), 65532u);
}

TEST(GFXAdapterTest, buffersAreRegisteredReleasedOnceAndReleasedLater) {
  RecordingAdapter adapter;
  ORV::GFXVertexBuffer* a = adapter.createVertexBuffer(10, 7, 24, 1, 6);
  // With no vertices the buffer is still registered, but gets no platform buffer.
  ORV::GFXVertexBuffer* b = adapter.createVertexBuffer(0, 7, 24, 1, 6);
  EXPECT_EQ(a->sizeBytes, 240u);
  EXPECT_NE(a->platformBuffer, nullptr);
  EXPECT_EQ(b->platformBuffer, nullptr);
  adapter.releaseVertexBufferLater(a);
  adapter.releaseVertexBufferLater(nullptr);
  // A later release just marks the buffer: both stay registered until flushPendingReleases, and
  // the null request adds nothing to release.
  EXPECT_EQ(adapter.getBuffers().vertexBuffers.size(), 2u);
  adapter.flushPendingReleases();
  EXPECT_EQ(adapter.getBuffers().vertexBuffers, (std::vector<ORV::GFXVertexBuffer*>{b}));
  // A buffer the adapter did not create is not in its register; releasing it, or null, must leave
  // b alone.
  ORV::GFXVertexBuffer stranger;
  adapter.releaseVertexBuffer(&stranger);
  adapter.releaseVertexBuffer(nullptr);
  EXPECT_EQ(adapter.getBuffers().vertexBuffers.size(), 1u);
}

TEST(GFXAdapterTest, projectionAndUnprojectionAreInverse) {
  RecordingAdapter adapter;
  adapter.setScreenSize(1024, 768);
  ORV::Camera camera;
  camera.fovYRad = 0.8f;
  camera.nearZ = 1.0f;
  camera.farZ = 100.0f;
  const ORV::Vector3 eye(3.0f, -2.0f, 15.0f);
  ORV::buildLookAtMatrix(adapter.m_view, eye, ORV::Vector3(3.0f, -2.0f, 14.0f), ORV::Vector3(0, 1, 0));
  ORV::buildPerspectiveMatrix(adapter.m_projection, camera.fovYRad, 1024.0f / 768.0f, camera.nearZ,
                              camera.farZ);
  adapter.m_world = ORV::Matrix44::identity();
  // Projection works from the combined matrices, so this call has to follow the changes to view,
  // projection and world.
  adapter.updateCombinedMatrices();

  ORV::Vector3 screen;
  // The point lies straight ahead of the eye, so it falls on the screen's centre, (512, 384).
  adapter.projectToScreen(ORV::Vector3(3.0f, -2.0f, 0.0f), screen);
  EXPECT_NEAR(screen.x, 512.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 384.0f, 1e-3f);
  const ORV::Vector3 points[] = {{0, 0, 0}, {5.5f, -7.25f, 2.0f}, {-20, 10, -30}};
  for (const ORV::Vector3& p : points) {
    ORV::Vector3 s, back;
    adapter.projectToScreen(p, s);
    adapter.unprojectFromScreen(s, back);
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
    EXPECT_NEAR(back.z, p.z, 1e-3f);
  }
  // A unit at the plane of z 0 spans half the screen's height over 15 tan(fov / 2) units; placed
  // by a matrix that doubles it, twice that; behind the camera, nothing.
  const float perUnit = 384.0f / (15.0f * std::tan(0.4f));
  // The point is off the axis but at the same view depth of 15, so the scale is the same: it
  // depends on depth, not on the distance from the eye.
  EXPECT_NEAR(adapter.pixelsPerUnitAt(ORV::Matrix44::identity(), ORV::Vector3(7, 1, 0)), perUnit, 1e-2f);
  ORV::Matrix44 doubled = ORV::Matrix44::identity();
  doubled.m[0][0] = doubled.m[1][1] = 2.0f;
  EXPECT_NEAR(adapter.pixelsPerUnitAt(doubled, ORV::Vector3(0, 0, 0)), 2.0f * perUnit, 2e-2f);
  // The eye is at z 15 looking down towards 14, so z 20 is behind it.
  EXPECT_EQ(adapter.pixelsPerUnitAt(ORV::Matrix44::identity(), ORV::Vector3(3, -2, 20)), 0.0f);
  // A w of 0 gives a zero scale, not a division by zero.
  adapter.m_viewProj = ORV::Matrix44();
  adapter.projectToScreen(ORV::Vector3(1, 1, 1), screen);
  // With the scale at zero the point's offset vanishes and x stays at half the width of 1024.
  EXPECT_EQ(screen.x, 512.0f);
}
