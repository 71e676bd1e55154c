/*
 * Checks angle wrapping and arc clamping, line and segment intersections, closest points, rotated
 * boxes and polygon triangulation against values worked out by hand. Triangulations are mostly
 * judged by their properties and not by exact indices: a shared helper checks the triangle count,
 * the index range, the clockwise order and the total area. The same outlines are fed in both
 * orientations, since the output has to be clockwise either way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/MathHelpers.h"

using namespace ORV;

namespace {

// Multiplying by this turns degrees into radians.
constexpr float kDeg = kPi / 180.0f;

void expectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// Twice the signed area: negative for a clockwise triangle (y up).
float twiceArea(Vector2 a, Vector2 b, Vector2 c) { return (b - a).cross(c - a); }

// Checks count - 2 clockwise triangles whose areas add up to the outline's area.
void expectTriangulation(const std::vector<Vector2>& points, float outlineArea, float tolerance = 1e-4f) {
  // Needs at least two points, because n - 2 is unsigned and would wrap to a huge size below that.
  const auto n = static_cast<std::uint32_t>(points.size());
  // Prefilled with 0xFFFF so that an index the function never wrote fails the range check below.
  std::vector<std::uint16_t> indices(3 * (n - 2), 0xFFFF);
  // A failing ASSERT leaves only this helper; the calling test carries on with its next outline.
  ASSERT_EQ(triangulatePolygon(points.data(), n, indices.data()), n - 2);
  float total = 0.0f;
  for (std::uint32_t t = 0; t < n - 2; ++t) {
    // Must come before the area is computed, as these indices are used to address the points.
    for (std::uint32_t k = 0; k < 3; ++k) ASSERT_LT(indices[3 * t + k], n);
    const float area =
        twiceArea(points[indices[3 * t]], points[indices[3 * t + 1]], points[indices[3 * t + 2]]);
    // Zero is allowed because corners on one straight line can yield a flat triangle.
    EXPECT_LE(area, 0.0f) << "triangle " << t << " is not clockwise";
    total += -area * 0.5f;
  }
  // With all triangles turning the same way, an overlap raises the sum and a gap lowers it, so a
  // matching area shows the outline is covered.
  EXPECT_NEAR(total, outlineArea, tolerance);
}

}  // namespace

TEST(MathHelpersTest, normalizeAngleWrapsIntoMinusPiToPi) {
  struct Case {
    float in;
    float expected;
  };
  // The range excludes -pi and includes pi, so -pi comes back as pi. 3.5 lies past pi and becomes
  // 3.5 - 6.283 = -2.783.
  const Case cases[] = {
      {1.0f, 1.0f}, {3.5f, 3.5f - kTwoPi}, {-kPi, kPi},
      {kPi, kPi},   {7.0f, 7.0f - kTwoPi}, {-4.0f, -4.0f + kTwoPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_NEAR(normalizeAngle(c.in), c.expected, 1e-6f);
  }
  // An angle already in range must come back unchanged to the last bit, hence the exact
  // comparison.
  EXPECT_EQ(normalizeAngle(1.0f), 1.0f);
  // The delta takes the short way round from the first angle to the second: -3 - 3 = -6 wraps to
  // about 0.283.
  EXPECT_NEAR(angleDelta(3.0f, -3.0f), kTwoPi - 6.0f, 1e-5f);
  EXPECT_NEAR(angleDelta(-3.0f, 3.0f), 6.0f - kTwoPi, 1e-5f);
  EXPECT_NEAR(angleDelta(0.5f, 1.0f), 0.5f, 1e-6f);
}

TEST(MathHelpersTest, clampAngleToArcAcrossZero) {
  const float start = 350.0f * kDeg;
  const float end = 10.0f * kDeg;
  EXPECT_EQ(clampAngleToArc(5.0f * kDeg, start, end), 5.0f * kDeg);
  // -5 degrees is 355, which lies inside the arc from 350 through 0 to 10. It is returned as
  // passed in, not as 355.
  EXPECT_EQ(clampAngleToArc(-5.0f * kDeg, start, end), -5.0f * kDeg);
  // Outside the arc the nearer end wins: 90 is 80 degrees from the end and 100 from the start, and
  // 270 is the mirror case.
  EXPECT_EQ(clampAngleToArc(90.0f * kDeg, start, end), end);
  EXPECT_EQ(clampAngleToArc(270.0f * kDeg, start, end), start);
  // the stored arguments come back unwrapped
  EXPECT_EQ(clampAngleToArc(3.0f, -1.0f, 1.0f), 1.0f);
  // Measured around the circle, -2.5 is 1.5 from the start and about 2.78 from the end, so the
  // start is returned, as -1 and not as 5.28.
  EXPECT_EQ(clampAngleToArc(-2.5f, -1.0f, 1.0f), -1.0f);
}

TEST(MathHelpersTest, intersections) {
  Vector2 point;
  float t = -1.0f;
  EXPECT_TRUE(segmentIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, &point, &t));
  expectNear(point, {1, 1});
  // The parameter is the fraction along the first segment: (1,1) is halfway from (0,0) to (2,2).
  EXPECT_FLOAT_EQ(t, 0.5f);
  // touching ends count
  EXPECT_TRUE(segmentIntersection({0, 0}, {1, 0}, {1, 0}, {1, 1}, &point, &t));
  EXPECT_FLOAT_EQ(t, 1.0f);
  // the lines meet beyond the first segment
  EXPECT_FALSE(segmentIntersection({0, 0}, {1, 0}, {2, -1}, {2, 1}, &point, &t));
  // The second line crosses the first segment at x = 0.5, but its segment only begins at y = 1, so
  // the range of both segments has to be tested.
  EXPECT_FALSE(segmentIntersection({0, 0}, {1, 0}, {0.5f, 1}, {0.5f, 2}, nullptr, nullptr));
  EXPECT_TRUE(lineIntersectionPoint({0, 0}, {1, 0}, {2, -1}, {2, 1}, &point));
  expectNear(point, {2, 0});
  EXPECT_TRUE(lineIntersectionParam({0, 0}, {1, 0}, {2, -1}, {2, 1}, &t));
  // For infinite lines the parameter is not limited to 0..1; the meeting point is two lengths of
  // the first segment away from its start.
  EXPECT_FLOAT_EQ(t, 2.0f);
  // The fourth argument is a direction, not a second point: from (3,-1) along (0,2) the line is x
  // = 3. Read as a point it would give (2,0).
  EXPECT_TRUE(lineIntersectionPointDir({0, 0}, {1, 0}, {3, -1}, {0, 2}, &point));
  expectNear(point, {3, 0});

  // parallel inputs give false everywhere
  EXPECT_FALSE(segmentIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1}, &point, &t));
  // These segments lie on one line and share the stretch from 0.5 to 1, yet count as parallel and
  // give false.
  EXPECT_FALSE(segmentIntersection({0, 0}, {1, 0}, {0.5f, 0}, {2, 0}, &point, &t));
  EXPECT_FALSE(lineIntersectionPoint({0, 0}, {1, 1}, {1, 0}, {2, 1}, &point));
  EXPECT_FALSE(lineIntersectionParam({0, 0}, {1, 1}, {1, 0}, {2, 1}, &t));
  EXPECT_FALSE(lineIntersectionPointDir({0, 0}, {1, 2}, {5, 5}, {-2, -4}, &point));
}

TEST(MathHelpersTest, segmentClosestPoints) {
  struct Case {
    const char* name;
    Vector2 a0, a1, b0, b1;
    Vector2 pa, pb;
    float distanceSquared;
  };
  // The last column is the squared distance: the two degenerate segments are 3 and 4 apart along
  // the axes, so 25 and not 5. Parallel segments have many equally close pairs, and the expected
  // choice is their starts.
  const Case cases[] = {
      {"crossing reach", {0, 0}, {2, 0}, {1, 1}, {1, 3}, {1, 0}, {1, 1}, 1.0f},
      {"parallel picks the starts", {0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 0}, {0, 1}, 1.0f},
      {"both degenerate", {1, 1}, {1, 1}, {4, 5}, {4, 5}, {1, 1}, {4, 5}, 25.0f},
      {"point against segment", {1, 1}, {1, 1}, {0, 0}, {2, 0}, {1, 1}, {1, 0}, 1.0f},
      {"segment against point", {0, 0}, {2, 0}, {3, 1}, {3, 1}, {2, 0}, {3, 1}, 2.0f},
      {"beyond the end", {3, 1}, {4, 1}, {0, 0}, {2, 0}, {3, 1}, {2, 0}, 2.0f},
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, {1, 1}, {1, 1}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector2 pa;
    Vector2 pb;
    EXPECT_NEAR(segmentClosestPoints(c.a0, c.a1, c.b0, c.b1, &pa, &pb), c.distanceSquared, 1e-5f);
    expectNear(pa, c.pa);
    expectNear(pb, c.pb);
  }
  // The output pointers are optional; the distance alone can be asked for.
  EXPECT_NEAR(segmentClosestPoints({0, 0}, {2, 0}, {1, 1}, {1, 3}, nullptr, nullptr), 1.0f, 1e-6f);
}

TEST(MathHelpersTest, rotatedBoxesBoundTheirCorners) {
  BoundingBox2 box({0, 0}, {2, 1});
  // A positive angle turns counter-clockwise, (x,y) to (-y,x). The corner (2,1) lands on (-1,2),
  // and the new box spans all four turned corners.
  rotateBoundingBox2(box, kPi / 2.0f);
  expectNear(box.min, {-1, 0});
  expectNear(box.max, {0, 2});

  BoundingBox2 pivoted({0, 0}, {2, 1});
  // Relative to the pivot, (0,0) is (-1,0), turns to (0,-1) and lands on (1,-1), which gives the
  // lower edge.
  rotateBoundingBox2About(pivoted, {1, 0}, kPi / 2.0f);
  expectNear(pivoted.min, {0, -1});
  expectNear(pivoted.max, {1, 1});

  BoundingBox2 empty = BoundingBox2::empty();
  EXPECT_TRUE(empty.isEmpty());
  // The first point must become both corners; an empty box that held the origin would stretch from
  // (0,0) to (3,4).
  empty.addPoint({3, 4});
  EXPECT_EQ(empty, BoundingBox2({3, 4}, {3, 4}));
}

TEST(MathHelpersTest, triangulatesConvexAndConcaveOutlinesClockwise) {
  const std::vector<Vector2> squareCcw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::uint16_t indices[6];
  ASSERT_EQ(triangulatePolygon(squareCcw.data(), 4, indices), 2u);
  // Pins the exact order in which ears are cut, so a different but equally valid triangulation
  // fails here.
  EXPECT_EQ((std::vector<std::uint16_t>(indices, indices + 6)),
            (std::vector<std::uint16_t>{0, 3, 2, 2, 1, 0}));
  expectTriangulation(squareCcw, 1.0f);
  expectTriangulation({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0f);

  // an L-shaped terrain piece (area 3) and an arrow with a reflex corner (area 8), both orientations
  std::vector<Vector2> lShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  expectTriangulation(lShape, 3.0f);
  expectTriangulation(std::vector<Vector2>(lShape.rbegin(), lShape.rend()), 3.0f);
  std::vector<Vector2> arrow = {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}};
  expectTriangulation(arrow, 8.0f);
  expectTriangulation(std::vector<Vector2>(arrow.rbegin(), arrow.rend()), 8.0f);
  // ground with two bumps on one base line: the bases' edges lie on one line far
  // apart, which must not block the diagonals along it (area 70 + 5 + 5)
  std::vector<Vector2> bumps = {{0, 0}, {2, 0},  {3, 2},  {5, 2},  {5, 0},   {8, 0},
                                {9, 2}, {11, 2}, {11, 0}, {14, 0}, {14, -5}, {0, -5}};
  // Starting the outline at each corner in turn changes where the search for ears begins, and the
  // result must not depend on that.
  for (std::size_t start = 0; start < bumps.size(); ++start) {
    SCOPED_TRACE(start);
    std::vector<Vector2> turned(bumps.begin() + std::ptrdiff_t(start), bumps.end());
    turned.insert(turned.end(), bumps.begin(), bumps.begin() + std::ptrdiff_t(start));
    expectTriangulation(turned, 80.0f);
    expectTriangulation(std::vector<Vector2>(turned.rbegin(), turned.rend()), 80.0f);
  }
  // a finely sampled circle exercises the every-eighth-corner passes
  std::vector<Vector2> circle;
  for (int i = 0; i < 40; ++i) circle.push_back({std::cos(i * kTwoPi / 40.0f), std::sin(i * kTwoPi / 40.0f)});
  // Forty triangles around the centre, each of area sin(2 pi / 40) / 2, add up to this.
  expectTriangulation(circle, 20.0f * std::sin(kTwoPi / 40.0f));

  std::vector<Vector2> many(1025, Vector2{});
  std::vector<std::uint16_t> out(3 * 1025, 0);
  EXPECT_EQ(triangulatePolygon(squareCcw.data(), 2, out.data()), 0u);
  // An outline of 1025 corners is refused with 0 triangles, just like one with fewer than three
  // corners.
  EXPECT_EQ(triangulatePolygon(many.data(), 1025, out.data()), 0u);
  EXPECT_EQ(out[0], 0u);
}

TEST(MathHelpersTest, triangulatesAGroundOfTwoRoundedPlateausTheQuickEarTestRejects) {
  // The fill outline of a ground with two plateaus on one base line, their corners
  // rounded: many corners lie on the line under the bumps, and the quick ear test
  // finds no ear in it. A simple outline still triangulates, clockwise, covering its area.
  const std::vector<Vector2> ground = {
      {-19.34f, -0.88f},      {-19.12f, -0.66f},      {29.5192f, -0.66f},    {30.7927f, -0.196096f},
      {34.1061f, 2.58721f},   {34.7451f, 3.59075f},   {35.5347f, 6.53695f},  {35.7472f, 6.7f},
      {49.1218f, 6.7f},       {49.3418f, 6.47994f},   {49.3404f, 1.32054f},  {49.6054f, 0.33031f},
      {50.3302f, -0.394641f}, {51.3204f, -0.659999f}, {79.5192f, -0.66f},    {80.7927f, -0.196096f},
      {84.1061f, 2.58721f},   {84.7451f, 3.59075f},   {86.6067f, 10.5369f},  {86.8192f, 10.7f},
      {99.1145f, 10.7f},      {99.3345f, 10.4801f},   {99.3393f, 1.31895f},  {99.6049f, 0.329398f},
      {100.33f, -0.394897f},  {101.319f, -0.659991f}, {118.12f, -0.659999f}, {118.34f, -0.879999f},
      {118.34f, -13.12f},     {118.12f, -13.34f},     {-19.12f, -13.34f},    {-19.34f, -13.12f}};
  const auto n = static_cast<std::uint32_t>(ground.size());
  float outlineArea = 0.0f;
  // The shoelace sum, with the modulo closing the last edge back to corner 0. Its sign depends on
  // the orientation, so the absolute value is used below.
  for (std::uint32_t i = 0; i < n; ++i) outlineArea += 0.5f * ground[i].cross(ground[(i + 1) % n]);
  // The tolerance is relative because the area is above 1024, where neighbouring floats already
  // lie more than the default 1e-4 apart.
  expectTriangulation(ground, std::fabs(outlineArea), 1e-3f * std::fabs(outlineArea));
  expectTriangulation(std::vector<Vector2>(ground.rbegin(), ground.rend()), std::fabs(outlineArea),
                      1e-3f * std::fabs(outlineArea));
}
