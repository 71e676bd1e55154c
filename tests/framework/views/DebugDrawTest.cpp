// Debug rectangles: collected in order, each drawn as a closed outline.

#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "framework/views/DebugDraw.h"

namespace {

using namespace ViewTest;
using Strings = std::vector<std::string>;

// Adds two rectangles to the shared list of debug shapes, then draws the first into a recording
// graphic.
TEST(DebugDrawTest, rectanglesAreCollectedInOrderAndDrawnAsClosedOutlines) {
  auto& shapes = Vesk::DebugDraw::getDebugShapes();
  // The list is global and may hold shapes already, so the test counts from its present size.
  const size_t before = shapes.size();
  Vesk::DebugDraw::DebugRectangle* first = Vesk::DebugDraw::addDebugRectangle(
      {10, 20}, {30, 40}, {0.5f, 0.25f, 1.0f, 0.75f}, 0x1234567890ULL, 45.0f);
  Vesk::DebugDraw::DebugRectangle* second =
      Vesk::DebugDraw::addDebugRectangle({0, 0}, {1, 1}, {1, 1, 1, 1}, 0, 0.0f);
  ASSERT_EQ(shapes.size(), before + 2);
  EXPECT_EQ(std::prev(shapes.end(), 2)->get(), first);
  EXPECT_EQ(shapes.back().get(), second);
  EXPECT_EQ(first->getWord(), 0x1234567890ULL);

  RecordingGraphic graphic;
  first->draw(&graphic);
  // Position (10, 20) and size (30, 40) give the far corner (40, 60); the fifth point repeats the
  // first and closes the outline.
  EXPECT_EQ(graphic.calls, (Strings{"push", "setColor 0.5 0.25 1", "rotateZ 45",
                                    "lines 10 20 40 20 40 60 10 60 10 20 sharp w1", "pop"}));
  // the colour belongs to the shape's own state record
  EXPECT_FLOAT_EQ(graphic.getRed(), 1.0f);
}

}  // namespace
