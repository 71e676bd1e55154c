// Dynamic meshes, vertex writers, UV animation and the patch and strip
// tessellation, against the recording adapter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RecordingAdapter.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/PatchTessellation.h"
#include "engine/render/VertexWriter.h"

using RenderTest::RecordingAdapter;

namespace {

struct V20 {
  float x, y, z, u, v;
};
struct V24 {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};

// Straight patch: edge A along y = 0 and edge B along y = 4, x from 0 to 6, with the inner
// control points off the line so the midpoint rule is visible; uv the same shape / 6.
void straightControls(float* c) {
  const float a[4][2] = {{0, 0}, {1, 1}, {5, 1}, {6, 0}};
  for (int i = 0; i < 4; ++i) {
    c[2 * i] = a[i][0];
    c[2 * i + 1] = a[i][1];
    c[8 + 2 * i] = a[i][0];
    c[8 + 2 * i + 1] = a[i][1] + 4.0f;
    c[16 + 2 * i] = a[i][0] / 6.0f;
    c[16 + 2 * i + 1] = 0.0f;
    c[24 + 2 * i] = a[i][0] / 6.0f;
    c[24 + 2 * i + 1] = 1.0f;
  }
}

class PatchTest : public ::testing::Test {
 protected:
  PatchTest() { adapter.createPatchBuffers(); }
  /// A mesh with one element on the shared buffer of (cols, rows), and a writer begun on it.
  void start(std::uint32_t format, std::uint32_t cols, std::uint32_t rows, std::uint32_t capacity = 2048) {
    std::uint32_t c = cols, r = rows;
    mesh.releaseBuffers();
    mesh.elements.clear();
    mesh.init(format, adapter.getPatchIndexBuffer(c, r), 0);
    writer = std::make_unique<ORV::VertexWriter>(format, capacity);
    writer->begin(&mesh, format == 7 ? 7u : 0x4005u);
  }
  template <typename V>
  const V& vertex(std::uint32_t i) const {
    return reinterpret_cast<const V*>(writer->getVertices())[i];
  }

  RecordingAdapter adapter;
  ORV::DynamicMesh mesh;
  std::unique_ptr<ORV::VertexWriter> writer;
};

}  // namespace

TEST(DynamicMeshTest, initMakesTwoBuffersOfTheFormatAndADefaultElement) {
  RecordingAdapter adapter;
  const struct {
    std::uint32_t format, code, stride, layout;
  } cases[] = {{5, 0x4005, 20, 2}, {7, 7, 24, 0}, {0x3e00, 0x3e00, 36, 3}, {0x4005, 0x4005, 20, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    ORV::DynamicMesh mesh;
    ORV::GFXIndexBuffer* indices = adapter.createIndexBuffer(6, 0);
    mesh.init(c.format, indices, 0);
    for (ORV::GFXVertexBuffer* buffer : mesh.vertexBuffers) {
      ASSERT_NE(buffer, nullptr);
      EXPECT_EQ(buffer->vertexCount, 2048u);
      EXPECT_EQ(buffer->format, c.code);
      EXPECT_EQ(buffer->stride, c.stride);
      EXPECT_EQ(buffer->usage, 1u);
      EXPECT_EQ(buffer->flags, 6u);
    }
    EXPECT_EQ(mesh.layoutCode, c.layout);
    ASSERT_EQ(mesh.elements.size(), 1u);
    EXPECT_EQ(mesh.elements[0].indexBuffer, indices);
    EXPECT_EQ(mesh.elements[0].material.blendMode, 2u);
    mesh.releaseBuffers();
    EXPECT_EQ(mesh.vertexBuffers[0], nullptr);
  }
  EXPECT_TRUE(adapter.getBuffers().vertexBuffers.empty());
}

TEST(DynamicMeshTest, flushTogglesTheBufferAndUploadsOnlyWrittenVertices) {
  RecordingAdapter adapter;
  ORV::DynamicMesh mesh;
  mesh.init(7, nullptr, 16);
  ORV::VertexWriter writer(7, 16);
  writer.begin(&mesh, 7);
  writer.flush();
  writer.flush();
  EXPECT_EQ(mesh.current, 0u);
  EXPECT_TRUE(adapter.calls.empty());
  ASSERT_TRUE(writer.hasRoomFor(16));
  EXPECT_FALSE(writer.hasRoomFor(17));
  writer.advance(3);
  writer.flush();
  EXPECT_EQ(mesh.current, 1u);
  EXPECT_EQ(adapter.calls, (std::vector<std::string>{"upload 3"}));
  mesh.releaseBuffers();
}

TEST(DynamicMeshTest, uvScrollAdvancesByTheFixedStepAndResetsWhenTurnedOff) {
  ORV::MeshUVAnimation anim;
  anim.flags = ORV::MeshUVAnimation::kScroll;
  anim.scrollSpeedU = 1.0f;
  for (int i = 0; i < 60; ++i) anim.update();
  EXPECT_NEAR(anim.matrix.m[3][0], 1.0f, 1e-5f);
  EXPECT_EQ(anim.matrix.m[3][1], 0.0f);
  anim.flags = ORV::MeshUVAnimation::kRotation;
  anim.rotationSpeedRad = 6.0f;
  anim.rotationTermU = 0.5f;
  anim.update();
  EXPECT_EQ(anim.matrix.m[3][0], 0.0f);
  EXPECT_NEAR(anim.rotationAngleRad, 0.1f, 1e-6f);
  EXPECT_NEAR(anim.matrix.m[0][1], -std::sin(0.1f), 1e-6f);
  EXPECT_EQ(anim.matrix.m[0][3], 0.5f);
  anim.flags = 0;
  const ORV::Matrix44 before = anim.matrix;
  anim.update();
  EXPECT_EQ(anim.matrix, before);
}

TEST_F(PatchTest, twoByTwoPatchWritesNineVerticesWithTheMidpointRule) {
  start(0x4005, 2, 2);
  float controls[32];
  straightControls(controls);
  ASSERT_TRUE(adapter.tessellatePatchNoColor(*writer, nullptr, controls, 2, 2, 7.0f));
  EXPECT_EQ(writer->getCount(), 9u);
  EXPECT_EQ(mesh.elements[0].count, 24u);
  // (P0 + 3 (P1 + P2) + P3) / 8 = (0 + 18 + 6) / 8 = 3, y = 6 / 8
  EXPECT_FLOAT_EQ(vertex<V20>(1).x, 3.0f);
  EXPECT_FLOAT_EQ(vertex<V20>(1).y, 0.75f);
  EXPECT_FLOAT_EQ(vertex<V20>(4).y, 2.75f);  // middle row: halfway to edge B
  EXPECT_FLOAT_EQ(vertex<V20>(7).y, 4.75f);
  EXPECT_FLOAT_EQ(vertex<V20>(8).x, 6.0f);
  EXPECT_FLOAT_EQ(vertex<V20>(8).z, 7.0f);
  EXPECT_FLOAT_EQ(vertex<V20>(6).v, 1.0f);
  // a second patch goes on after the first
  ASSERT_TRUE(adapter.tessellatePatchNoColor(*writer, nullptr, controls, 2, 2, 7.0f));
  EXPECT_EQ(writer->getCount(), 18u);
  EXPECT_EQ(mesh.elements[0].count, 48u);
}

TEST_F(PatchTest, oneColumnPatchWritesOnlyTheEdgeEnds) {
  start(0x4005, 2, 2);
  float controls[32];
  straightControls(controls);
  mesh.elements[0].indexBuffer = nullptr;
  ASSERT_TRUE(adapter.tessellatePatchNoColor(*writer, nullptr, controls, 1, 1, 0.0f));
  EXPECT_EQ(writer->getCount(), 4u);
  EXPECT_FLOAT_EQ(vertex<V20>(1).x, 6.0f);
  EXPECT_FLOAT_EQ(vertex<V20>(2).y, 4.0f);
}

TEST_F(PatchTest, textureAspectScalesV) {
  RenderTest::TextureScope textures;
  ORV::Texture* wide = textures.load("textures/wide.tga");  // 64 x 32: aspect 2
  start(0x4005, 2, 2);
  float controls[32];
  straightControls(controls);
  ASSERT_TRUE(adapter.tessellatePatchNoColor(*writer, wide, controls, 2, 2, 0.0f));
  EXPECT_FLOAT_EQ(vertex<V20>(8).v, 2.0f);
  EXPECT_EQ(mesh.elements[0].material.texture.get(), wide);
}

TEST_F(PatchTest, cornerColoursTruncateAtEveryInterpolationStep) {
  float controls[32];
  straightControls(controls);
  const std::uint32_t corners[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
  for (std::uint32_t cols : {2u, 4u}) {
    SCOPED_TRACE(cols);
    start(7, cols, 4);
    ASSERT_TRUE(adapter.tessellatePatchCornerColors(*writer, nullptr, controls, cols, 4, corners, 0.0f));
    const std::uint32_t row = cols + 1;
    EXPECT_EQ(vertex<V24>(0).color, 0xFF00FF00u);  // corners keep the colour
    EXPECT_EQ(vertex<V24>(cols).color, 0xFF00FF00u);
    EXPECT_EQ(vertex<V24>(4 * row + cols).color, 0xFF00FF00u);
    EXPECT_EQ(vertex<V24>(1).color, 0xFE00FE00u);            // inner column of an edge row
    EXPECT_EQ(vertex<V24>(2 * row).color, 0xFE00FE00u);      // end column of an inner row
    EXPECT_EQ(vertex<V24>(2 * row + 1).color, 0xFD00FD00u);  // inner column of an inner row
  }
}

TEST_F(PatchTest, stripIsAsWideAsItsProfileOnEitherSideOfTheCurve) {
  start(0x4005, 4, 4);
  // A straight curve along +x from (0, 0) to (9, 0); its uv curve likewise.
  const float curve[16] = {0, 0, 3, 0, 6, 0, 9, 0, 0, 0.5f, 1, 0.5f, 2, 0.5f, 3, 0.5f};
  const float widths[4] = {2, 2, 1, 1};
  const float widthProfile[4] = {0.25f, 0.75f, 2, 2};
  const float alphaProfile[4] = {0.25f, 0.75f, 1, 1};
  ASSERT_TRUE(adapter.tessellateStripNoColor(*writer, nullptr, curve, widths, widthProfile, alphaProfile, 4,
                                             3.0f, 4));
  EXPECT_EQ(writer->getCount(), 25u);
  for (std::uint32_t row = 0; row <= 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(vertex<V20>(row * 5).y, -1.0f, 1e-5f);     // column 0: right of the direction
    EXPECT_NEAR(vertex<V20>(row * 5 + 4).y, 1.0f, 1e-5f);  // last column: left of it
    EXPECT_NEAR(vertex<V20>(row * 5 + 2).y, 0.0f, 1e-5f);
  }
  EXPECT_NEAR(vertex<V20>(24).x, 9.0f, 1e-5f);
  EXPECT_FLOAT_EQ(vertex<V20>(0).z, 3.0f);
}

TEST(StripColourTest, rowColoursFollowTheProfileAndTheShiftBlend) {
  const float profile[4] = {0.25f, 0.75f, 0.0f, 1.0f};
  const std::uint32_t blackToWhite[2] = {0x00000000u, 0xFFFFFFFFu};
  // m = 0.5: every byte is 255 >> 1
  EXPECT_EQ(ORV::stripRowColor(blackToWhite, profile, 0.5f), 0x7F7F7F7Fu);
  EXPECT_EQ(ORV::stripRowColor(blackToWhite, profile, 0.26f), 0x00000000u);   // m = 0.02
  EXPECT_EQ(ORV::stripRowColor(blackToWhite, profile, 0.745f), 0xFFFFFFFFu);  // m = 0.98
  // Before the start fraction: c0's colour, alpha from a0 towards c0's alpha.
  const std::uint32_t reds[2] = {0x800000FFu, 0xFF0000FFu};
  EXPECT_EQ(ORV::stripRowColor(reds, profile, 0.0f), 0x000000FFu);
  EXPECT_EQ(ORV::stripRowColor(reds, profile, 0.125f) >> 24, 64u);  // lerp(0, 128 / 255, 0.5) x 255
  EXPECT_EQ(ORV::stripRowColor(reds, profile, 1.0f), 0xFF0000FFu);
}

TEST_F(PatchTest, patchesThatDoNotFitAreRefusedWithoutWriting) {
  float controls[32];
  straightControls(controls);
  // A writer of 12 vertices takes one 2 x 2 patch, not two.
  start(0x4005, 2, 2, 12);
  EXPECT_TRUE(adapter.tessellatePatchNoColor(*writer, nullptr, controls, 2, 2, 0.0f));
  EXPECT_FALSE(adapter.tessellatePatchNoColor(*writer, nullptr, controls, 2, 2, 0.0f));
  EXPECT_EQ(writer->getCount(), 9u);
  EXPECT_EQ(mesh.elements[0].count, 24u);
  // The (4, 128) index buffer holds two patches.
  start(0x4005, 4, 128);
  const float curve[16] = {0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 1, 0, 2, 0, 3, 0};
  const float widths[4] = {1, 1, 1, 1};
  const float profile[4] = {0, 1, 1, 1};
  EXPECT_TRUE(adapter.tessellateStripNoColor(*writer, nullptr, curve, widths, profile, profile, 128, 0, 4));
  EXPECT_TRUE(adapter.tessellateStripNoColor(*writer, nullptr, curve, widths, profile, profile, 128, 0, 4));
  EXPECT_FALSE(adapter.tessellateStripNoColor(*writer, nullptr, curve, widths, profile, profile, 128, 0, 4));
  // Colour variants need a writer begun in the 24-byte format; 9 columns exceed an edge.
  EXPECT_FALSE(adapter.tessellatePatchUniformColor(*writer, nullptr, controls, 2, 2, 0xFFFFFFFFu, 0.0f));
  start(0x4005, 2, 2);
  EXPECT_FALSE(adapter.tessellatePatchNoColor(*writer, nullptr, controls, 9, 1, 0.0f));
  EXPECT_EQ(writer->getCount(), 0u);
}
