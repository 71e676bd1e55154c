/*
 * Checks a graphic wrapper against a recording graphic that stands in for the wrapped one. Calls
 * go in through the wrapper, and the tests read from the recorder what arrived and from the
 * wrapper what it kept. The blend test also goes through the static requested render state, which
 * outlives a single test.
 */
#include <gtest/gtest.h>

#include "framework/graphics/GraphicWrapper.h"
#include "framework/graphics/Painter.h"
#include "support/RecordingGraphic.h"

using namespace Vesk;

namespace {

class CountingWrapper final : public GraphicWrapper {
 public:
  using GraphicWrapper::GraphicWrapper;
  void beginFrame() override {
    ++ownBegins;
    // Without this call the frame would be counted here but never begun on the wrapped graphic.
    GraphicWrapper::beginFrame();
  }
  int ownBegins = 0;
};

class RecordingPainter final : public Painter {
 public:
  void paint(Graphic* graphic) override { paintedWith = graphic; }
  Graphic* paintedWith = nullptr;
};

}  // namespace

TEST(GraphicWrapperTest, forwardsStateColourMatricesAndDrawing) {
  TestSupport::RecordingGraphic wrapped;
  GraphicWrapper wrapper(&wrapped);
  wrapper.setAlpha(0.5f);
  EXPECT_EQ(wrapped.getAlpha(), 0.5f);
  EXPECT_EQ(wrapper.getAlpha(), 0.5f);
  wrapper.setColor(ColorRGB{0.25f, 0.5f, 0.75f});
  EXPECT_EQ(wrapped.getGreen(), 0.5f);
  wrapper.translate(Vector3{3, 4, 0});
  EXPECT_EQ(wrapped.getModelViewMatrix()(0, 3), 3.0f);
  wrapper.drawSprite(nullptr, 1, 2, 3, 4, 5, 6);
  ASSERT_EQ(wrapped.quads.size(), 1u);
  // The recorded right edge is in the source: 5 + width 3 = 8, whereas the destination edge would
  // be 1 + 3 = 4.
  EXPECT_EQ(wrapped.quads[0].right, 8.0f);
}

TEST(GraphicWrapperTest, keepsItsOwnLinesBlendAndTextureMatrix) {
  TestSupport::RecordingGraphic wrapped;
  GraphicWrapper wrapper(&wrapped);
  // Four floats make two 2D points; the 3D strip below is given a count of 1, so its three
  // coordinates stay inside the array.
  const float points[4] = {0, 0, 1, 1};
  wrapper.drawLineStrip(points, 2, false, 1.0f);
  wrapper.drawLineStrip3D(points, 1, false, 1.0f);
  EXPECT_TRUE(wrapped.lineStrips.empty());
  EXPECT_EQ(wrapper.getTextureMatrix(), kIdentityMatrix);
  EXPECT_EQ(wrapper.createTextureVariant(), nullptr);

  // The blend mode goes to the wrapped graphic, so the wrapper's own record stays alpha blending.
  wrapper.setBlendMode(BlendMode::kNone);
  EXPECT_EQ(wrapped.getBlendMode(), BlendMode::kNone);
  // Discards any blend requested earlier, so the value checked next does not come from a previous
  // call.
  RenderState::requested().blend = BlendState{};
  wrapper.applyBlendMode();
  EXPECT_EQ(RenderState::requested().blend.enabled, 1);

  // The generic commit runs the wrapped graphic's appliers.
  wrapper.commitState();
  // Stops the test here if nothing was applied, since the next line indexes the first entry.
  ASSERT_EQ(wrapped.appliedBlends.size(), 1u);
  EXPECT_EQ(wrapped.appliedBlends[0].enabled, 1);
  RenderState::resetBlocks();
}

TEST(GraphicWrapperTest, paintRunsTheSubclassFrameOperations) {
  TestSupport::RecordingGraphic wrapped;
  CountingWrapper wrapper(&wrapped);
  RecordingPainter painter;
  wrapper.paint(&painter);
  EXPECT_EQ(wrapper.ownBegins, 1);
  EXPECT_EQ(wrapped.framesBegun, 1);
  EXPECT_EQ(wrapped.framesEnded, 1);
  // The painter receives the wrapper, not the wrapped graphic, so what it draws passes through the
  // subclass's overrides.
  EXPECT_EQ(painter.paintedWith, &wrapper);
}
