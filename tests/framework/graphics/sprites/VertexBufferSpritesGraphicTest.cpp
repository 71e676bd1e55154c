/*
 * Checks how the sprite batcher turns quads into joined triangle strips and when it sends them on.
 * Between beginFrame and endFrame, quads are transformed on the CPU and gathered; a texture
 * change, a switch to additive blending, a full buffer or the end of the frame flushes them to the
 * wrapped renderer. The first group wraps a RecordingGraphic, which copies the vertices and state
 * of each buffer draw, so counts and positions are checked without GL. The last group draws on a
 * real context and checks pixels and GL calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "support/FakeTexture.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestContext.h"
#include "support/RecordingGraphic.h"

using namespace Vesk;
using TestSupport::BufferDraw;
using TestSupport::RecordingGraphic;

namespace {

// Floats in a textured vertex: position at 0 to 2, u and v at 3 and 4, colour at 5 to 8.
// Untextured vertices have 7, with the colour right after the position.
constexpr int kTexFloats = 9;

class SpritesTest : public ::testing::Test {
 protected:
  // The requested state is shared by the whole process and RecordingGraphic reads it at each draw,
  // so leftovers from another test would show up in the records.
  void SetUp() override { RenderState::resetBlocks(); }

  RecordingGraphic wrapped;
  // Width and height differ, so a mix-up of the two when u and v are computed gives wrong numbers.
  TestSupport::FakeTexture texA{64, 32};
  TestSupport::FakeTexture texB{16, 16};
};

/// Position (x, y) of vertex v of a textured draw.
std::pair<float, float> position(const BufferDraw& d, int v) {
  return {d.vertices[v * kTexFloats], d.vertices[v * kTexFloats + 1]};
}

}  // namespace

// A quad takes six vertices: its four corners, with the first and last doubled to join it to its
// neighbours. The draw count is two fewer than the vertices held: 2 quads give 12 and 10, one quad
// gives 6 and 4.
TEST_F(SpritesTest, oneDrawPerRunOfTextureWithStripCountsOfTheQuads) {
  VertexBufferSpritesGraphic sprites(&wrapped, 5000);
  sprites.beginFrame();
  sprites.drawQuad(&texA, 0, 0, 8, 8, 0, 0, 8, 8);
  sprites.drawQuad(&texA, 10, 0, 8, 8, 0, 0, 8, 8);
  sprites.drawQuad(&texB, 20, 0, 8, 8, 0, 0, 8, 8);
  EXPECT_EQ(wrapped.draws.size(), 1u) << "the texture change flushes the first run";
  sprites.endFrame();

  ASSERT_EQ(wrapped.draws.size(), 2u);
  EXPECT_EQ(wrapped.draws[0].primitiveType, PrimitiveType::kTriangleStrip);
  EXPECT_EQ(wrapped.draws[0].count, 10);
  EXPECT_EQ(wrapped.draws[0].vertices.size(), 12u * kTexFloats);
  EXPECT_EQ(wrapped.draws[0].texture, &texA);
  EXPECT_EQ(wrapped.draws[1].count, 4);
  EXPECT_EQ(wrapped.draws[1].vertices.size(), 6u * kTexFloats);
  EXPECT_EQ(wrapped.draws[1].texture, &texB);
  // The draw leaves no buffer or texture requested behind it.
  EXPECT_EQ(RenderState::requested().vertexBuffers[0], nullptr);
  EXPECT_EQ(RenderState::requested().textures[0], nullptr);
  EXPECT_EQ(RenderState::requested().clientFlags, 0u);
}

TEST_F(SpritesTest, blendChangesSplitBatchesOnlyThroughSetAdditive) {
  // The step in between runs after the first of two quads with the same texture, so a second entry
  // in blends means that the step split the batch.
  struct Case {
    const char* name;
    std::function<void(Graphic&)> between;
    std::vector<int> blends;  // blend mode of each draw
  };
  const Case cases[] = {
      {"nothing", [](Graphic&) {}, {2}},
      {"setAdditive", [](Graphic& g) { g.setAdditive(true); }, {2, 3}},
      {"setBlendMode", [](Graphic& g) { g.setBlendMode(BlendMode::kNone); }, {2}},
      {"colour and alpha",
       [](Graphic& g) {
         // Colour and alpha are stored in each vertex, so quads that differ in them can share a
         // draw.
         g.setColor(1, 0, 0);
         g.setAlpha(0.0f);
       },
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wrapped renderer is shared by all cases; only the batcher is new each time.
    wrapped.draws.clear();
    VertexBufferSpritesGraphic sprites(&wrapped, 100);
    sprites.beginFrame();
    sprites.drawQuad(&texA, 0, 0, 4, 4, 0, 0, 4, 4);
    c.between(sprites);
    sprites.drawQuad(&texA, 8, 0, 4, 4, 0, 0, 4, 4);
    sprites.endFrame();
    ASSERT_EQ(wrapped.draws.size(), c.blends.size());
    for (size_t k = 0; k < c.blends.size(); ++k) EXPECT_EQ(wrapped.draws[k].blendMode, c.blends[k]);
  }
}

TEST_F(SpritesTest, quadsAreTransformedOnTheCpuIntoTheStrip) {
  VertexBufferSpritesGraphic sprites(&wrapped, 100);
  sprites.beginFrame();
  sprites.translate(5, 5, 0);
  sprites.scale(2, 2, 1);
  // Neither rotateX nor loadMatrix affects the sprite placement: the corners below follow from the
  // translate and scale alone, 5 + 2 * 10 = 25 and 5 + 2 * 20 = 45.
  sprites.rotateX(30);
  sprites.loadMatrix(buildTranslationMatrix({100, 100, 0}));
  sprites.setColor(0.5f, 0.25f, 1.0f);
  sprites.setAlpha(0.5f);
  sprites.drawQuad(&texA, 10, 20, 4, 3, 16, 8, 32, 24);
  sprites.endFrame();

  ASSERT_EQ(wrapped.draws.size(), 1u);
  const BufferDraw& d = wrapped.draws[0];
  ASSERT_EQ(d.vertexDecl, uint32_t{VD_POSITIONS | VD_TEXCOORDS | VD_COLORS});
  // first corner twice, then along the height, along the width, the opposite corner twice
  const std::pair<float, float> expected[6] = {{25, 45}, {25, 45}, {25, 51}, {33, 45}, {33, 51}, {33, 51}};
  // The 4 x 3 quad is doubled to 8 x 6, so the opposite corner is (25 + 8, 45 + 6) = (33, 51).
  for (int v = 0; v < 6; ++v) EXPECT_EQ(position(d, v), expected[v]) << "vertex " << v;
  // u, v of the first and last corners: 16/64, 8/32 and 32/64, 24/32
  EXPECT_FLOAT_EQ(d.vertices[3], 0.25f);
  EXPECT_FLOAT_EQ(d.vertices[4], 0.25f);
  EXPECT_FLOAT_EQ(d.vertices[5 * kTexFloats + 3], 0.5f);
  EXPECT_FLOAT_EQ(d.vertices[5 * kTexFloats + 4], 0.75f);
  // colour; the joining vertices carry alpha 1
  EXPECT_FLOAT_EQ(d.vertices[1 * kTexFloats + 5], 0.5f);
  EXPECT_FLOAT_EQ(d.vertices[1 * kTexFloats + 6], 0.25f);
  EXPECT_FLOAT_EQ(d.vertices[1 * kTexFloats + 8], 0.5f);
  // The doubled corners only form triangles without area, so this alpha does not show on screen.
  EXPECT_FLOAT_EQ(d.vertices[0 * kTexFloats + 8], 1.0f);
  EXPECT_FLOAT_EQ(d.vertices[5 * kTexFloats + 8], 1.0f);
}

// With this transform a local point (x, y) lands at (50 - y, 60 + x), so the 10 x 20 rectangle
// covers 30 to 50 across and 60 to 70 down.
TEST_F(SpritesTest, rotatedTransformPlacesCornersAndHitTestsAlike) {
  VertexBufferSpritesGraphic sprites(&wrapped, 100);
  sprites.beginFrame();
  sprites.translate(50, 50, 0);
  sprites.rotateZ(90);
  sprites.translate(10, 0, 0);  // along the rotated x axis: down the screen
  sprites.fillRect(0, 0, 10, 20);
  const Vector3 p = sprites.transformByModelView(10, 0, 0);
  EXPECT_NEAR(p.x, 50, 1e-4);
  EXPECT_NEAR(p.y, 70, 1e-4);
  // Screen point (40, 65) is local (5, 10), inside; (55, 65) is local (5, -5), outside.
  EXPECT_TRUE(sprites.hitTestRect(40, 65, 0, 0, 10, 20));
  EXPECT_FALSE(sprites.hitTestRect(55, 65, 0, 0, 10, 20));
  sprites.endFrame();

  ASSERT_EQ(wrapped.draws.size(), 1u);
  const BufferDraw& d = wrapped.draws[0];
  ASSERT_EQ(d.vertexDecl, uint32_t{VD_POSITIONS | VD_COLORS});
  const int floats = 7;
  const float expected[6][2] = {{50, 60}, {50, 60}, {30, 60}, {50, 70}, {30, 70}, {30, 70}};
  for (int v = 0; v < 6; ++v) {
    // Compared with a tolerance because the sine and cosine of 90 degrees are not exact in floats.
    EXPECT_NEAR(d.vertices[v * floats], expected[v][0], 1e-4) << "vertex " << v;
    EXPECT_NEAR(d.vertices[v * floats + 1], expected[v][1], 1e-4) << "vertex " << v;
  }
}

TEST_F(SpritesTest, frameTakesTheWrappedPlacementAndRestoresIt) {
  wrapped.translate(7, 9, 0);
  wrapped.setColor(0.5f, 0.5f, 0.5f);
  wrapped.setAlpha(0.25f);
  VertexBufferSpritesGraphic sprites(&wrapped, 100);
  sprites.beginFrame();
  // The batcher takes over the translation and leaves identity behind; otherwise its already
  // transformed vertices would be moved a second time.
  EXPECT_EQ(wrapped.getModelViewMatrix(), kIdentityMatrix);
  EXPECT_FLOAT_EQ(sprites.getSpriteState().tx, 7);
  EXPECT_FLOAT_EQ(sprites.getSpriteState().ty, 9);
  EXPECT_FLOAT_EQ(sprites.getRed(), 0.5f);
  EXPECT_FLOAT_EQ(sprites.getAlpha(), 0.25f);
  EXPECT_TRUE(sprites.isInFrame());
  sprites.endFrame();
  EXPECT_TRUE(wrapped.draws.empty()) << "an empty buffer draws nothing";
  EXPECT_EQ(wrapped.getModelViewMatrix(), buildTranslationMatrix({7, 9, 0}));
  EXPECT_EQ(wrapped.getStateDepth(), 0);
  EXPECT_FALSE(sprites.isInFrame());
}

// Seven quads at a capacity of three make runs of 3, 3 and 1, with counts 6 * 3 - 2 = 16, 16 and
// 4. The seventh starts at x = 6 * 4 = 24.
TEST_F(SpritesTest, aRunLongerThanTheCapacityFlushesInsteadOfOverrunning) {
  VertexBufferSpritesGraphic sprites(&wrapped, 3);
  sprites.beginFrame();
  for (int q = 0; q < 7; ++q) sprites.drawQuad(&texA, q * 4.0f, 0, 4, 4, 0, 0, 4, 4);
  sprites.endFrame();
  ASSERT_EQ(wrapped.draws.size(), 3u);
  EXPECT_EQ(wrapped.draws[0].count, 16);
  EXPECT_EQ(wrapped.draws[1].count, 16);
  EXPECT_EQ(wrapped.draws[2].count, 4);
  EXPECT_EQ(position(wrapped.draws[2], 0).first, 24.0f) << "the seventh quad is drawn, not lost";
}

TEST_F(SpritesTest, stateStackRefusesPushesPastThirtyAndStaysBalanced) {
  VertexBufferSpritesGraphic sprites(&wrapped, 10);
  sprites.beginFrame();
  sprites.setAlpha(0.5f);
  for (int k = 0; k < 35; ++k) {
    sprites.pushState();
    sprites.translate(1, 0, 0);
  }
  EXPECT_EQ(sprites.getSpriteStateDepth(), VertexBufferSpritesGraphic::kStateStackSize);
  // As many pops as pushes, refused ones included, must end at the state the first push saved: no
  // translation and alpha 0.5.
  for (int k = 0; k < 35; ++k) sprites.popState();
  EXPECT_EQ(sprites.getSpriteStateDepth(), 0);
  EXPECT_FLOAT_EQ(sprites.getSpriteState().tx, 0.0f);
  EXPECT_FLOAT_EQ(sprites.getAlpha(), 0.5f);
  sprites.popState();  // unmatched: ignored
  // The one level is from beginFrame; the batcher keeps its own pushes on its own stack.
  EXPECT_EQ(wrapped.getStateDepth(), 1) << "the wrapped renderer is not pushed per batcher push";
  sprites.endFrame();
}

TEST_F(SpritesTest, storedModeKeepsBatchesForReplay) {
  RecordingGraphic maker;
  Graphic::setCurrentGraphic(&maker);
  {
    // Without a wrapped renderer, endFrame keeps the batches instead of drawing them. The block
    // ends the batcher's life while maker is still the current graphic.
    VertexBufferSpritesGraphic sprites(nullptr, 10);
    sprites.beginFrame();
    sprites.drawQuad(&texA, 0, 0, 4, 4, 0, 0, 4, 4);
    sprites.drawQuad(&texA, 4, 0, 4, 4, 0, 0, 4, 4);
    sprites.fillRect(0, 0, 2, 2);
    sprites.endFrame();
    EXPECT_FALSE(sprites.hasNoStoredBatches());
    RecordingGraphic target;
    sprites.replayStoredBatches(&target);
    ASSERT_EQ(target.draws.size(), 2u);
    EXPECT_EQ(target.draws[0].count, 10);
    EXPECT_EQ(target.draws[0].texture, &texA);
    // fillRect has no texture, so it starts a batch of its own after the two textured quads.
    EXPECT_EQ(target.draws[1].count, 4);
    EXPECT_EQ(target.draws[1].texture, nullptr);
    sprites.clearStoredBatches();
    EXPECT_TRUE(sprites.hasNoStoredBatches());
  }
  Graphic::setCurrentGraphic(nullptr);
}

// ---- on a GL context ----------------------------------------------------------------------------

class SpritesGLTest : public TestSupport::GLFixture {};

TEST_F(SpritesGLTest, batchedQuadsReachTheScreen) {
  std::vector<uint8_t> green(4 * 4 * 4);
  for (size_t k = 0; k < green.size(); k += 4) {
    green[k] = 0;
    green[k + 1] = 255;
    green[k + 2] = 0;
    green[k + 3] = 255;
  }
  TestSupport::PixelTexture texture(4, 4, green);
  texture.load();
  VertexBufferSpritesGraphic sprites(&graphic, 100);
  sprites.beginFrame();
  sprites.setColor(1, 0, 0);
  sprites.fillRect(4, 4, 10, 10);
  sprites.fillRect(20, 4, 10, 10);
  // The vertex colour multiplies the texture, so the red left from the rectangles would turn the
  // green texels black.
  sprites.setColor(1, 1, 1);
  sprites.translate(40, 40, 0);
  sprites.drawQuad(&texture, 0, 0, 8, 8, 0, 0, 4, 4);
  sprites.endFrame();
  EXPECT_TRUE(TestSupport::colorNear(pixel(8, 8), {255, 0, 0}));
  EXPECT_TRUE(TestSupport::colorNear(pixel(25, 8), {255, 0, 0}));
  // The rectangles cover x from 4 to 14 and from 20 to 30; a strip joined without doubled corners
  // would paint across this gap.
  EXPECT_TRUE(TestSupport::colorNear(pixel(16, 8), {0, 0, 255})) << "no quad between the two";
  EXPECT_TRUE(TestSupport::colorNear(pixel(44, 44), {0, 255, 0}));
  EXPECT_TRUE(TestSupport::colorNear(pixel(50, 50), {0, 0, 255}));
}

TEST_F(SpritesGLTest, aSteadyFrameAllocatesNoBufferStorage) {
  VertexBufferSpritesGraphic sprites(&graphic, 100);
  const auto frame = [&sprites] {
    sprites.beginFrame();
    sprites.setColor(1, 0, 0);
    for (int i = 0; i < 20; ++i) sprites.fillRect(static_cast<float>(i * 3), 4, 2, 2);
    sprites.setAdditive(true);
    for (int i = 0; i < 5; ++i) sprites.fillRect(static_cast<float>(i * 3), 10, 2, 2);
    sprites.setAdditive(false);
    sprites.endFrame();
  };
  // This frame may allocate the storage, so it runs before the recorder starts.
  frame();
  TestSupport::GLCallRecorder gl;
  frame();
  frame();
  EXPECT_TRUE(gl.named("glBufferData").empty()) << "frames of the same size reuse the storage";
  // Two frames with two uploads each: the 20 normal quads, then the 5 additive ones. The buffer is
  // empty by endFrame, which adds none.
  EXPECT_EQ(gl.named("glBufferSubData").size(), 4u);
  EXPECT_TRUE(TestSupport::colorNear(pixel(4, 4), {255, 0, 0}));
}
