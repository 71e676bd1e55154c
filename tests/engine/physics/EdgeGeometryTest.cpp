// Edge helpers: walking across loops and chains, corners with a missing
// neighbour, edge classes against gravity, moving-edge geometry and walks.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PhysShape.h"

using ORV::PolyLine;
using ORV::Vector2;

namespace {

class EdgeGeometryTest : public PhysicsTest::WorldFixture {};

}  // namespace

TEST_F(EdgeGeometryTest, neighboursFollowLoopsAndLinksWithAtLeastTwoPoints) {
  PolyLine open, loop, single, after;
  PhysicsTest::setPoints(open, {{0, 0}, {1, 0}, {2, 0}});
  // The loop repeats its first point at the end, so four points make edges 0 to 2, and stepping
  // forward from edge 2 gives edge 0.
  PhysicsTest::setPoints(loop, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true);
  PhysicsTest::setPoints(single, {{5, 5}});
  PhysicsTest::setPoints(after, {{2, 0}, {3, 0}});
  struct Case {
    const char* name;
    PolyLine* polyline;
    std::uint32_t edge;
    bool forward;
    PolyLine* expectedPolyline;
    std::int32_t expectedEdge;
  };
  const Case cases[] = {
      {"open, forward past the end", &open, 1, true, nullptr, -1},
      {"open, backward before the start", &open, 0, false, nullptr, -1},
      {"loop, forward wraps", &loop, 2, true, &loop, 0},
      {"loop, backward wraps", &loop, 0, false, &loop, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PolyLine* polyline = nullptr;
    // Edge starts at 0, so an expected -1 shows that the helper writes its result even when there
    // is no neighbour.
    std::int32_t edge = 0;
    ORV::adjacentPolylineEdge(c.polyline, c.edge, c.forward, polyline, edge);
    EXPECT_EQ(polyline, c.expectedPolyline);
    EXPECT_EQ(edge, c.expectedEdge);
  }
  PolyLine* polyline = nullptr;
  std::int32_t edge = 0;
  // A polyline with one point has no edge to step onto, so the link is there but the walk still
  // ends.
  open.linkPrevious(&single);
  EXPECT_FALSE(ORV::adjacentPolylineEdge(&open, 0, false, polyline, edge));
  // Linking from the later polyline also serves the earlier one: stepping forward from open's last
  // edge reaches edge 0 of after.
  after.linkPrevious(&open);
  EXPECT_TRUE(ORV::adjacentPolylineEdge(&open, 1, true, polyline, edge));
  EXPECT_EQ(polyline, &after);
  EXPECT_EQ(edge, 0);
  single.linkPrevious(&after);
  EXPECT_FALSE(ORV::adjacentPolylineEdge(&after, 0, true, polyline, edge));
}

TEST_F(EdgeGeometryTest, edgeClassesFollowTheAcosThresholds) {
  const float rad = 3.1415927f / 180.0f;
  struct Case {
    Vector2 direction;
    std::uint32_t expected;
  };
  // Gravity points down, so edges running right are class 0, steep ones class 1 whether they rise
  // or fall, and those running left class 2. The samples place one limit between 60 and 70 degrees
  // and the other between 90 and 120.
  const Case cases[] = {
      {{1, 0}, 0},
      {{0, 1}, 1},
      {{0, -1}, 1},
      {{-1, 0}, 2},
      {{std::cos(60 * rad), std::sin(60 * rad)}, 0},
      {{std::cos(70 * rad), std::sin(70 * rad)}, 1},
      {{std::cos(120 * rad), std::sin(120 * rad)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y);
    EXPECT_EQ(ORV::edgeOrientationClass(c.direction, {0, -1}), c.expected);
  }
}

TEST_F(EdgeGeometryTest, aFreeEndHasAVirtualNeighbourStraightDown) {
  PolyLine ground;
  PhysicsTest::setPoints(ground, {{0, 0}, {4, 0}});
  ORV::EdgeCorner corner;
  // The last argument is the position along the edge. At 3 on an edge of length 4 the distance
  // from the corner is 3 - 4 = -1, negative while still on the edge; the backward call below at -2
  // is 2 past the start, giving +2.
  ORV::describeEdgeCorner(&ground, ground.getEdgeAt(0), 0, {0, -1}, false, corner, 1.0f, 3.0f);
  EXPECT_EQ(corner.m_adjacentPolyline, nullptr);
  EXPECT_EQ(corner.m_adjacentEdge, -1);
  EXPECT_EQ(corner.m_adjacentDirection, Vector2(0, -1));
  EXPECT_EQ(corner.m_adjacentStart, Vector2(4, 0));
  EXPECT_EQ(corner.m_adjacentLength, 1.0f);
  EXPECT_FLOAT_EQ(corner.m_adjacentAngle, -1.5707964f);
  EXPECT_EQ(corner.m_cornerPoint, Vector2(4, 0));
  EXPECT_FLOAT_EQ(corner.m_distanceFromCorner, -1.0f);
  EXPECT_FLOAT_EQ(corner.m_cornerCos, 0.0f);

  ORV::describeEdgeCorner(&ground, ground.getEdgeAt(0), 0, {0, -1}, true, corner, 1.0f, -2.0f);
  // The virtual neighbour before the start still runs from start to end, so it begins at (0, -1)
  // and points up into the corner at (0, 0).
  EXPECT_EQ(corner.m_adjacentDirection, Vector2(0, 1));
  EXPECT_EQ(corner.m_adjacentStart, Vector2(0, -1));
  EXPECT_FLOAT_EQ(corner.m_distanceFromCorner, 2.0f);
}

TEST_F(EdgeGeometryTest, movingEdgesAreInterpolatedExceptAtTheEndOfTheFrame) {
  PolyLine platform;
  PhysicsTest::setPoints(platform, {{0, 0}, {4, 0}});
  platform.createBody(false);
  // a moving platform swaps in its own moving shape; here the test builds one beside it
  ORV::PhysShapeMovingPolyline moving;
  moving.setPolyline(&platform);
  Vector2 start, vector, direction;
  float length = 0.0f;
  platform.translatePoints({0, 2});
  platform.forceUpdate();
  moving.detectChange();
  const ORV::PolyLineEdge& record = platform.getEdgeAt(0);
  // The final 1.0 asks for the end of the frame, where the result is the translated point (0, 2)
  // itself and not a position between the old and new ones.
  ORV::edgeGeometryAt(platform, record, 0, start, vector, direction, length, 1.0f);
  EXPECT_EQ(start, Vector2(0, 2));
  EXPECT_EQ(length, 4.0f);
  EXPECT_TRUE(moving.hasChanged());
}

TEST_F(EdgeGeometryTest, walksStopAtTheirDistanceAndAtTheFirstGroundEdge) {
  PolyLine wall;
  PhysicsTest::setPoints(wall, {{0, 0}, {0, 3}, {0, 6}, {4, 6}});
  PolyLine* found = nullptr;
  std::int32_t edge = 0;
  // From (0, 1) the next corner is 2 away, more than the limit of 1, so the walk fails but still
  // reports the edge it stopped on.
  EXPECT_FALSE(
      ORV::findEdgeAheadInAngleRange({0, 1}, &wall, 0, false, {1, 0}, &found, &edge, 1.0f, 0.0f, 0.1f));
  EXPECT_EQ(found, &wall);
  EXPECT_EQ(edge, 0);
  // the angle is acos |reference x direction|: the wall above scores 0, the flat top pi/2
  EXPECT_TRUE(
      ORV::findEdgeAheadInAngleRange({0, 1}, &wall, 0, false, {1, 0}, &found, &edge, 6.0f, 0.0f, 0.1f));
  // Edge 0 has the same direction and would score 0 too; the result is 1 because the search begins
  // with the edge after the starting one.
  EXPECT_EQ(edge, 1);
  EXPECT_TRUE(
      ORV::findEdgeAheadInAngleRange({0, 1}, &wall, 0, false, {1, 0}, &found, &edge, 6.0f, 1.5f, 1.6f));
  EXPECT_EQ(edge, 2);
  // Neither 0 nor pi/2 lies between 0.5 and 0.6, so the walk runs off the end of the chain and,
  // unlike the one cut short by distance, leaves found null.
  EXPECT_FALSE(
      ORV::findEdgeAheadInAngleRange({0, 1}, &wall, 0, false, {1, 0}, &found, &edge, 60.0f, 0.5f, 0.6f));
  EXPECT_EQ(found, nullptr);

  float distance = 0.0f;
  Vector2 end;
  // The run is 2 up to (0, 3) plus 3 up to (0, 6), where the flat edge 2 ends it. Starting on that
  // flat edge, as in the last call, there is no run to measure.
  ASSERT_TRUE(ORV::measureNonGroundRun(false, {0, 1}, &wall, 0, {0, -1}, distance, end, 100.0f));
  EXPECT_FLOAT_EQ(distance, 5.0f);
  EXPECT_EQ(end, Vector2(0, 6));
  EXPECT_FALSE(ORV::measureNonGroundRun(false, {1, 6}, &wall, 2, {0, -1}, distance, end, 100.0f));
}

TEST_F(EdgeGeometryTest, edgeAnglesWithin45DegreesAndMaterialFactorDefault) {
  ORV::PolyLineEdge flat, rising, steep;
  flat.m_direction = {1, 0};
  // This direction rises about 37 degrees: its dot product with flat is 0.8, above the 0.707 of 45
  // degrees, while steep gives 0.
  rising.m_direction = {0.8f, 0.6f};
  steep.m_direction = {0, 1};
  EXPECT_TRUE(ORV::edgesWithin45Degrees(flat, rising));
  EXPECT_FALSE(ORV::edgesWithin45Degrees(flat, steep));
  // The edge was never given a material, and the factor then falls back to 1, which leaves a
  // product unchanged.
  EXPECT_EQ(ORV::edgeMaterialFactor(flat), 1.0f);
}
