// What nearer layers hide of farther ones: the union of the bands opaque rows cover,
// and the rectangles facing the screen that can be cut by them.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/OpaqueBands.h"

namespace {

using ORV::FacingRect;
using ORV::Matrix44;
using ORV::OpaqueBands;
using ORV::ScreenSpan;

// Adds the bands to a fresh set in the order given, so the cases below can test ordering and
// joining as well as cover, and hands back what the set leaves of the span.
std::vector<ScreenSpan> uncoveredBy(const std::vector<ScreenSpan>& bands, ScreenSpan span) {
  OpaqueBands set;
  for (const ScreenSpan& band : bands) set.add(band);
  std::vector<ScreenSpan> out;
  set.uncovered(span, out);
  return out;
}

TEST(OpaqueBandsTest, aSpanKeepsWhatNoBandCovers) {
  struct Case {
    const char* name;
    std::vector<ScreenSpan> bands;
    ScreenSpan span;
    std::vector<ScreenSpan> expected;
  };
  // The expected parts stand in rising order because the check compares them by index. For the
  // overlapping pair, 0 to 0.5 and -0.5 to 0.2 join into -0.5 to 0.5, which leaves -1 to -0.5 and
  // 0.5 to 1. A band whose high is not above its low, such as 0.5 to 0.1, must change nothing.
  const Case cases[] = {
      {"no band", {}, {-1.0f, 0.5f}, {{-1.0f, 0.5f}}},
      {"a band over the lower part", {{-2.0f, 0.0f}}, {-1.0f, 0.5f}, {{0.0f, 0.5f}}},
      {"a band in the middle leaves two parts",
       {{-0.2f, 0.2f}},
       {-1.0f, 1.0f},
       {{-1.0f, -0.2f}, {0.2f, 1.0f}}},
      {"a band over it all", {{-1.0f, 1.0f}}, {-0.5f, 0.5f}, {}},
      {"bands that overlap are one",
       {{0.0f, 0.5f}, {-0.5f, 0.2f}},
       {-1.0f, 1.0f},
       {{-1.0f, -0.5f}, {0.5f, 1.0f}}},
      {"bands added out of order",
       {{0.6f, 0.8f}, {-0.8f, -0.6f}},
       {-1.0f, 1.0f},
       {{-1.0f, -0.8f}, {-0.6f, 0.6f}, {0.8f, 1.0f}}},
      {"a band that joins two",
       {{-0.8f, -0.6f}, {0.6f, 0.8f}, {-0.7f, 0.7f}},
       {-1.0f, 1.0f},
       {{-1.0f, -0.8f}, {0.8f, 1.0f}}},
      {"an empty band covers nothing", {{0.3f, 0.3f}, {0.5f, 0.1f}}, {-1.0f, 1.0f}, {{-1.0f, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ScreenSpan> got = uncoveredBy(c.bands, c.span);
    // Stops this test on a wrong count, so the loop cannot index past the end of the shorter list.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_FLOAT_EQ(got[k].low, c.expected[k].low);
      EXPECT_FLOAT_EQ(got[k].high, c.expected[k].high);
    }
  }
}

// A backdrop layer as the terrain builds it: two triangles, v 1 on the lower edge, 0 on the upper.
struct Quad {
  // Corners 0 and 3 are the same point, as are 2 and 4: they are the ends of the shared diagonal.
  // Corners 1 (upper left) and 5 (lower right) occur once. The changes made by the tests below
  // depend on this order.
  float positions[6][3] = {{-310, -40, 0}, {-310, 90, 0}, {2290, 90, 0},
                           {-310, -40, 0}, {2290, 90, 0}, {2290, -40, 0}};
  float uvs[6][2] = {{0, 1}, {0, 0}, {10, 0}, {0, 1}, {10, 0}, {10, 1}};
};

// Screen x = x / 100 and y = y / 100, at a depth that divides both by 2.
Matrix44 halvingProjection() {
  Matrix44 m = Matrix44::identity();
  m.m[0][0] = 0.01f;
  m.m[1][1] = 0.01f;
  // The identity leaves the other terms of w at 0, so w is 2 at every point and the divide is the
  // same everywhere.
  m.m[3][3] = 2.0f;
  return m;
}

TEST(OpaqueBandsTest, aBackdropQuadIsARectangleFacingTheScreen) {
  const Quad quad;
  FacingRect rect;
  ASSERT_TRUE(ORV::findFacingRect(quad.positions, quad.uvs, halvingProjection(), rect));
  EXPECT_FLOAT_EQ(rect.bottomY, -40.0f);
  EXPECT_FLOAT_EQ(rect.topY, 90.0f);
  EXPECT_FLOAT_EQ(rect.bottomV, 1.0f);
  EXPECT_FLOAT_EQ(rect.topV, 0.0f);
  // -40 x 0.01 / 2 = -0.2, and likewise 90 gives 0.45, -310 gives -1.55 and 2290 gives 11.45. The
  // rectangle is not clipped to the screen, which ends at 1.
  EXPECT_FLOAT_EQ(rect.screenBottom, -0.2f);
  EXPECT_FLOAT_EQ(rect.screenTop, 0.45f);
  EXPECT_FLOAT_EQ(rect.screenLeft, -1.55f);
  EXPECT_FLOAT_EQ(rect.screenRight, 11.45f);
  // the screen maps onto the mesh and the texture linearly
  EXPECT_FLOAT_EQ(rect.meshYAt(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(rect.vAt(rect.screenTop), 0.0f);
  // Going from screen y to v and back must return the start: y 0.1 gives v = 0.35 / 0.65, about
  // 0.538, and that v gives 0.1 again.
  EXPECT_NEAR(rect.screenYAt(rect.vAt(0.1f)), 0.1f, 1e-6f);
  // and across: u 0 along its left edge, 10 along its right
  ASSERT_TRUE(rect.hasEdgeU);
  EXPECT_FLOAT_EQ(rect.meshXAt(rect.screenLeft), -310.0f);
  EXPECT_NEAR(rect.meshXAt(0.0f), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(rect.uAt(rect.screenRight), 10.0f);
  // The rectangle is 1.55 + 11.45 = 13 wide on the screen and x 0 lies 1.55 in from its left edge,
  // so u is about 1.19.
  EXPECT_NEAR(rect.uAt(0.0f), 10.0f * 1.55f / 13.0f, 1e-5f);
  // u that changes along an upright edge cannot be cut across
  Quad slanted;
  // The upper left corner gets u 1 while the lower left keeps 0. The rectangle is still found,
  // since v stays constant along its level edges; it just has no edge u.
  slanted.uvs[1][0] = 1.0f;
  ASSERT_TRUE(ORV::findFacingRect(slanted.positions, slanted.uvs, halvingProjection(), rect));
  EXPECT_FALSE(rect.hasEdgeU);
}

TEST(OpaqueBandsTest, onlyAWholeUprightFlatRectangleIsOne) {
  struct Case {
    const char* name;
    void (*change)(Quad&, Matrix44&);
  };
  // Every case breaks one condition and leaves the rest of the quad and the projection as the
  // accepted test above has them.
  const Case cases[] = {
      {"a third x value", [](Quad& q, Matrix44&) { q.positions[5][0] = 1000; }},
      {"corners at two depths", [](Quad& q, Matrix44&) { q.positions[2][2] = 1; }},
      {"v changing along an edge", [](Quad& q, Matrix44&) { q.uvs[2][1] = 0.5f; }},
      {"one triangle drawn twice",
       [](Quad& q, Matrix44&) {
         // The three corners left still span the full width and height, so a check of the extents
         // alone would accept this half rectangle.
         for (int k = 0; k < 3; ++k)
           for (int i = 0; i < 3; ++i) q.positions[k + 3][i] = q.positions[k][i];
       }},
      {"two triangles sharing a side, not a diagonal",
       [](Quad& q, Matrix44&) {
         // Corner 3 moves to the upper left, with the v that belongs there. All four corners are
         // still present, but both triangles now hang from the upper side, overlap, and leave a
         // part at the bottom open.
         q.positions[3][1] = 90;
         q.uvs[3][1] = 0;
       }},
      {"turned on the screen",
       [](Quad&, Matrix44& m) {
         // Equal terms on and off the diagonal turn the picture by 45 degrees, so edges upright in
         // the mesh are slanted on the screen.
         m.m[0][1] = 0.01f;
         m.m[1][0] = -0.01f;
       }},
      {"seen in perspective", [](Quad&, Matrix44& m) { m.m[0][3] = 0.001f; }},
      {"behind the eye", [](Quad&, Matrix44& m) { m.m[3][3] = -2.0f; }},
      {"upside down", [](Quad&, Matrix44& m) { m.m[1][1] = -0.01f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quad quad;
    // Quad and projection are made anew for each case, so one change cannot carry over into the
    // next.
    Matrix44 projection = halvingProjection();
    c.change(quad, projection);
    FacingRect rect;
    EXPECT_FALSE(ORV::findFacingRect(quad.positions, quad.uvs, projection, rect));
  }
}

}  // namespace
