// Shape-pair tests and segment casts: the documented outcomes, the list
// limits, and seeded property tests over random shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PhysicsTestSupport.h"
#include "engine/core/MathHelpers.h"
#include "engine/physics/PhysCollide.h"
#include "engine/physics/PhysShape.h"

using ORV::PhysContactList;
using ORV::PhysSweep;
using ORV::Vector2;

namespace {

// Places shapes as sweeps, passes a tested shape and a body to the pair test, and checks the
// contacts added to a list. Where a normal is checked, it points from the tested shape toward the
// body. For a moving circle the contact's t is the fraction of the sweep travelled, and its centre
// is where the circle stood at that moment. Segment casts are checked for entry and exit fractions
// in the same way. Two seeded tests then look for broken rules over random input, and count their
// hits so that they cannot pass without testing anything.
class PhysCollideTest : public PhysicsTest::WorldFixture {};

// The shape comes in by non-const reference because its address is handed on, which also keeps
// callers from passing a temporary.
PhysSweep sweepOf(ORV::PhysShape& shape, Vector2 from, Vector2 to, float angle = 0.0f) {
  PhysSweep sweep;
  ORV::makeShapeSweep(from, to, &shape, sweep, angle);
  return sweep;
}

/// A still sweep of a polygon or box (makeShapeSweep keeps prevPos for circles only).
PhysSweep placed(ORV::PhysShape& shape, Vector2 pos, float angle = 0.0f) {
  // Equal ends give a circle a sweep of no length, so it can only touch what overlaps it in place
  // or what moves onto it.
  return sweepOf(shape, pos, pos, angle);
}

// The tolerance applies to x and y separately. The default suits expected values rounded to three
// decimals, such as 0.866.
void expectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST_F(PhysCollideTest, twoStillCirclesTouchFromTheTestedOne) {
  ORV::PhysShapeCircle a(1.0f), b(1.0f);
  PhysContactList list;
  ASSERT_TRUE(ORV::collideShapes(placed(a, {0, 0}), placed(b, {1.5f, 0}), list));
  ASSERT_EQ(list.m_count, 1u);
  // The point lies on the second circle's rim, on the side facing the first: 1.5 - 1 = 0.5.
  expectNear(list.m_contacts[0].m_point, {0.5f, 0});
  expectNear(list.m_contacts[0].m_normal, {1, 0});
  EXPECT_EQ(list.m_contacts[0].m_t, 0.0f);
  // Circles have no edges, which an index of -1 records.
  EXPECT_EQ(list.m_contacts[0].m_edgeIndex, -1);
}

TEST_F(PhysCollideTest, aCircleSweptOverAnEdgeStopsOnItsFaceOrItsEnd) {
  ORV::PolyLine ground;
  PhysicsTest::setPoints(ground, {{-10, 0}, {10, 0}});
  ORV::PhysShapePolyline edge;
  edge.setPolyline(&ground);
  ORV::PhysShapeCircle circle(1.0f);
  struct Case {
    const char* name;
    float x;
    Vector2 center;
    Vector2 point;
    Vector2 normal;
    float t;
  };
  // Both sweeps fall 10 units from y = 5. Over the face the circle stops one radius up, at y = 1,
  // after 4 units: t = 0.4. Beside the end it is 0.5 past the last point, so it stops at y =
  // sqrt(1 - 0.25) = 0.866 after 4.134 units: t = 0.413.
  const Case cases[] = {
      {"over the face", 0.0f, {0, 1}, {0, 0}, {0, -1}, 0.4f},
      {"beside the end", 10.5f, {10.5f, 0.866f}, {10, 0}, {-0.5f, -0.866f}, 0.413f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysContactList list;
    ASSERT_TRUE(ORV::collideShapes(sweepOf(circle, {c.x, 5}, {c.x, -5}), placed(edge, {0, 0}), list));
    ASSERT_EQ(list.m_count, 1u);
    const ORV::PhysContact& contact = list.m_contacts[0];
    expectNear(contact.m_center, c.center);
    expectNear(contact.m_point, c.point);
    expectNear(contact.m_normal, c.normal);
    EXPECT_NEAR(contact.m_t, c.t, 1e-3f);
    EXPECT_EQ(contact.m_edgeIndex, 0);
  }
  // already touching at the start
  PhysContactList list;
  // A circle of radius 1 whose centre is 0.5 above the edge overlaps it from the start. The
  // contact reports t = 0 and leaves the centre where it was instead of pushing it out.
  ASSERT_TRUE(ORV::collideShapes(sweepOf(circle, {0, 0.5f}, {0, -5}), placed(edge, {0, 0}), list));
  EXPECT_EQ(list.m_contacts[0].m_t, 0.0f);
  EXPECT_EQ(list.m_contacts[0].m_center, Vector2(0, 0.5f));
}

TEST_F(PhysCollideTest, polygonPairsClipAgainstTheReferenceFace) {
  ORV::PhysShapeBox a({0.5f, 0.5f}), b({0.5f, 0.5f});
  PhysContactList list;
  ASSERT_TRUE(ORV::collideShapes(placed(a, {0, 0}), placed(b, {0.9f, 0}), list));
  // The first box ends at x = 0.5 and the second begins at 0.9 - 0.5 = 0.4. The two points lie on
  // the second box's left face, at the ends of the shared height.
  ASSERT_EQ(list.m_count, 2u);
  expectNear(list.m_contacts[0].m_point, {0.4f, -0.5f});
  expectNear(list.m_contacts[1].m_point, {0.4f, 0.5f});
  expectNear(list.m_contacts[0].m_normal, {1, 0});
  EXPECT_EQ(list.m_contacts[0].m_center, Vector2(0, 0));
  // Polygon pairs report t = 1 even when nothing moves, unlike the still circles above, which
  // report 0. Code that sorts contacts by t has to allow for this.
  EXPECT_EQ(list.m_contacts[0].m_t, 1.0f);

  PhysContactList swapped;
  ASSERT_TRUE(ORV::collideShapes(placed(b, {0.9f, 0}), placed(a, {0, 0}), swapped));
  expectNear(swapped.m_contacts[0].m_normal, {-1, 0});

  PhysContactList apart;
  EXPECT_FALSE(ORV::collideShapes(placed(a, {0, 0}), placed(b, {1.1f, 0}), apart));
}

TEST_F(PhysCollideTest, circlesAgainstAPolygonTouchItsNearestEdgeOrLieInside) {
  ORV::PhysShapeBox box({1, 1});
  ORV::PhysShapeCircle small(0.5f), inside(0.2f);
  PhysContactList far;
  // The circle's lowest point is 1.6 - 0.5 = 1.1, just above the top of the box at 1. At 1.4 it
  // reaches down to 0.9 and touches.
  EXPECT_FALSE(ORV::collideShapes(placed(small, {0, 1.6f}), placed(box, {0, 0}), far));

  PhysContactList near;
  ASSERT_TRUE(ORV::collideShapes(placed(small, {0, 1.4f}), placed(box, {0, 0}), near));
  expectNear(near.m_contacts[0].m_point, {0, 1});
  expectNear(near.m_contacts[0].m_normal, {0, -1});
  EXPECT_EQ(near.m_contacts[0].m_center, Vector2(0, 1.4f));
  EXPECT_EQ(near.m_contacts[0].m_t, 1.0f);

  PhysContactList within;
  // The circle's top is at 0.6 + 0.2 = 0.8, so it reaches no edge and the contact comes from its
  // centre being inside. The top is 0.4 away and the right side 0.9, which makes the top the
  // nearest edge.
  ASSERT_TRUE(ORV::collideShapes(placed(inside, {0.1f, 0.6f}), placed(box, {0, 0}), within));
  // the inward normal of the nearest edge, the top
  expectNear(within.m_contacts[0].m_normal, {0, -1});

  // seen from a circle body when the box is the query
  PhysContactList fromBody;
  ASSERT_TRUE(ORV::collideShapes(placed(box, {0, 0}), placed(small, {0, 1.4f}), fromBody));
  // The contact's centre is still the circle's position here, not that of the box being tested.
  EXPECT_EQ(fromBody.m_contacts[0].m_center, Vector2(0, 1.4f));
}

TEST_F(PhysCollideTest, aBoxAcrossAGroundEdgeTouchesItWhereTheyCross) {
  ORV::PolyLine ground;
  PhysicsTest::setPoints(ground, {{-10, 0}, {10, 0}});
  ORV::PhysShapePolyline edge;
  edge.setPolyline(&ground);
  ORV::PhysShapeBox box({1, 1});
  PhysContactList list;
  // The box spans y from -0.5 to 1.5, so its left and right sides cross the ground at x = -1 and x
  // = 1, one contact each.
  ASSERT_TRUE(ORV::collideShapes(placed(box, {0, 0.5f}), placed(edge, {0, 0}), list));
  ASSERT_EQ(list.m_count, 2u);
  expectNear(list.m_contacts[0].m_point, {-1, 0});
  expectNear(list.m_contacts[1].m_point, {1, 0});
  expectNear(list.m_contacts[0].m_normal, {0, -1});
  EXPECT_EQ(list.m_contacts[0].m_center, Vector2(0, 0.5f));
  // polylines never touch polylines
  PhysContactList none;
  EXPECT_FALSE(ORV::collideShapes(placed(edge, {0, 0}), placed(edge, {0, 0}), none));
}

TEST_F(PhysCollideTest, fullListsDropContactsAndTheCirclePolylineTestStops) {
  ORV::PhysShapeCircle a(1.0f), b(1.0f);
  PhysContactList full;
  // Setting the count by hand is enough to make the list full.
  full.m_count = PhysContactList::kCapacity;
  // The result says whether the shapes touch, not whether a contact was stored, so it is true
  // although the contact was dropped.
  EXPECT_TRUE(ORV::collideShapes(placed(a, {0, 0}), placed(b, {1, 0}), full));
  EXPECT_EQ(full.m_count, PhysContactList::kCapacity);

  ORV::PolyLine ground;
  PhysicsTest::setPoints(ground, {{-10, 0}, {10, 0}});
  ORV::PhysShapePolyline edge;
  edge.setPolyline(&ground);
  // The circle overlaps the edge here, yet the result is false: with a full list, false from this
  // pair does not mean the shapes are apart.
  EXPECT_FALSE(ORV::collideShapes(placed(a, {0, 0.5f}), placed(edge, {0, 0}), full));

  // a direct append past the end keeps the first fifteen
  full.m_contacts[14].m_t = 0.25f;
  ORV::PhysContact extra;
  extra.m_t = 0.75f;
  full.append(extra);
  EXPECT_EQ(full.m_count, PhysContactList::kCapacity);
  // The last slot keeps its 0.25, so a late contact neither overwrites it nor raises the count.
  EXPECT_EQ(full.m_contacts[14].m_t, 0.25f);
}

TEST_F(PhysCollideTest, aCircleMeetsAPolylineEdgeThatMovesOntoIt) {
  ORV::PolyLine platform;
  PhysicsTest::setPoints(platform, {{-5, -2}, {5, -2}});
  ORV::PhysShapeMovingPolyline shape;
  shape.setPolyline(&platform);
  // The edge moves from y = -2 to y = 1. At both heights it is farther from the circle than the
  // radius of 0.5, so only the movement in between can cause a hit. detectChange comes after the
  // move because it compares the points with those held before.
  platform.translatePoints({0, 3});
  platform.forceUpdate();
  shape.detectChange();
  ASSERT_TRUE(shape.hasChanged());
  ORV::PhysShapeCircle circle(0.5f);
  PhysContactList list;
  ASSERT_TRUE(ORV::collideShapes(placed(circle, {0, 0}), placed(shape, {0, 0}), list));
  EXPECT_EQ(list.m_contacts[0].m_edgeIndex, 0);
  // The circle itself does not travel, so t is 0. The point is taken on the edge's new position at
  // y = 1.
  EXPECT_EQ(list.m_contacts[0].m_t, 0.0f);
  expectNear(list.m_contacts[0].m_point, {0, 1});
}

TEST_F(PhysCollideTest, segmentCastsReportEntryAndExitFractions) {
  ORV::PhysShapeBox box({1, 1});
  ORV::PhysRayHitList leaving;
  // The segment starts inside, so it enters at 0. It is 1 / 0.3 long and leaves through the top
  // after 1 unit, a fraction of 0.3.
  ASSERT_TRUE(ORV::rayCastShape({0, 0}, {0, 1 / 0.3f}, box, {0, 0}, leaving, 0.0f));
  EXPECT_EQ(leaving.m_hits[0].m_tEnter, 0.0f);
  EXPECT_NEAR(leaving.m_hits[0].m_tExit, 0.3f, 1e-5f);

  ORV::PhysRayHitList entering;
  // The left face is 0.3 / 0.7 = 0.429 from the start of a segment 1.429 long, so it enters at
  // 0.3. It ends inside, which gives an exit of 1.
  ASSERT_TRUE(ORV::rayCastShape({-1 - 0.3f / 0.7f, 0}, {0, 0}, box, {0, 0}, entering, 0.0f));
  EXPECT_NEAR(entering.m_hits[0].m_tEnter, 0.3f, 1e-5f);
  EXPECT_EQ(entering.m_hits[0].m_tExit, 1.0f);

  ORV::PolyLine zigzag;
  PhysicsTest::setPoints(zigzag, {{0, 0}, {1, 2}, {2, 2}, {3, -2}, {4, -2}, {5, 2}, {6, 2}});
  ORV::PhysShapePolyline line;
  line.setPolyline(&zigzag);
  ORV::PhysRayHitList hits;
  ASSERT_TRUE(ORV::rayCastShape({6, 1}, {2, 1}, line, {0, 0}, hits, 0.0f));
  // Going from x = 6 down to 2 at y = 1, the segment crosses edge 4 at x = 4.75 and then edge 2 at
  // x = 2.25. First and last follow the direction of the cast, not the numbering of the edges.
  EXPECT_EQ(hits.m_hits[0].m_firstEdge, 4);
  EXPECT_EQ(hits.m_hits[0].m_lastEdge, 2);

  ORV::PhysShapeCircle circle(1.0f);
  ORV::PhysRayHitList throughCircle;
  ASSERT_TRUE(ORV::rayCastShape({-2, 0}, {2, 0}, circle, {0, 0}, throughCircle, 0.0f));
  EXPECT_NEAR(throughCircle.m_hits[0].m_tEnter, 0.25f, 1e-5f);
  EXPECT_NEAR(throughCircle.m_hits[0].m_tExit, 0.75f, 1e-5f);
}

// Property: over random polylines and sweeps, no contact lies after the end
// of the sweep, and the circle placed at a contact's centre is not deeper in
// the touched edge than the widening allows.
TEST_F(PhysCollideTest, randomSweepsNeverReportAHitPastTheirEnd) {
  // The fixed seed makes the engine's output repeat, so a round number from a failure trace can be
  // run again.
  std::mt19937 random(0x5eed);
  std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
  std::uniform_real_distribution<float> radius(0.1f, 2.0f);
  ORV::PolyLine polyline;
  ORV::PhysShapePolyline edges;
  edges.setPolyline(&polyline);
  int hits = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<Vector2> points;
    // Two to six points, so there is at least one edge.
    const int count = 2 + int(random() % 5);
    polyline.clear();
    for (int i = 0; i < count; ++i) polyline.points().insertPoint({coordinate(random), coordinate(random)});
    // The polyline object is reused because the shape points at it. Its derived data has to be
    // refreshed after the new points go in and before the shape is tested.
    polyline.forceUpdate();
    ORV::PhysShapeCircle circle(radius(random));
    const Vector2 from{coordinate(random), coordinate(random)}, to{coordinate(random), coordinate(random)};
    PhysContactList list;
    ORV::collideShapes(sweepOf(circle, from, to), placed(edges, {0, 0}), list);
    for (std::uint32_t k = 0; k < list.m_count; ++k) {
      SCOPED_TRACE(round);
      const ORV::PhysContact& contact = list.m_contacts[k];
      ++hits;
      EXPECT_GE(contact.m_t, 0.0f);
      EXPECT_LE(contact.m_t, 1.0f + 1e-4f);
      const float along = (contact.m_center - from).dot((to - from).normalized());
      EXPECT_LE(along, (to - from).length() + 1e-3f);
      const ORV::PolyLineEdge& edge = polyline.getEdgeAt(std::uint32_t(contact.m_edgeIndex));
      // Passing the centre as both ends turns the segment distance into a point-to-edge distance.
      // The function returns it squared, hence the root.
      const float distance = std::sqrt(ORV::segmentClosestPoints(
          contact.m_center, contact.m_center, edge.m_pos, edge.m_pos + edge.m_vector, nullptr, nullptr));
      // At t = 0 the circle may have started deep in the edge, so the depth is checked only for
      // contacts reached by moving.
      if (contact.m_t > 0.0f) {
        EXPECT_GE(distance, circle.getRadius() - 1e-3f);
      }
    }
  }
  EXPECT_GT(hits, 100);
}

// Property: a circle swept past an edge stops at the first of its end points it touches, not
// at the one nearer to where it starts (a sweep passing close to the far end meets it first).
TEST_F(PhysCollideTest, aSweepStopsAtTheEndPointItTouchesFirst) {
  // where along the sweep the circle first touches point k; a large value when it never does
  const auto touchAt = [](Vector2 c0, Vector2 v, float l, float r, Vector2 k) {
    // With v of length 1, this is how far along the sweep the circle's centre passes closest to k.
    // The next line takes the squared distance left over at that place.
    const float along = (k - c0).dot(v);
    const float off = (k - (c0 + v * along)).lengthSquared();
    if (off > r * r) return 1e9f;
    // Step back from the closest place by half the chord. For r = 1 and k 5 ahead and 0.6 to the
    // side, that is 5 - sqrt(1 - 0.36) = 4.2. A result outside the sweep, including a negative
    // one, counts as no touch.
    const float at = along - std::sqrt(r * r - off);
    return at >= 0.0f && at <= l ? at : 1e9f;
  };
  std::mt19937 random(0xe4d5);
  std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
  std::uniform_real_distribution<float> radius(0.1f, 2.0f);
  int endHits = 0;
  for (int round = 0; round < 200000; ++round) {
    const Vector2 from{coordinate(random), coordinate(random)}, to{coordinate(random), coordinate(random)};
    const Vector2 a{coordinate(random), coordinate(random)}, b{coordinate(random), coordinate(random)};
    const float r = radius(random);
    const float l = (to - from).length();
    const float edgeLength = (b - a).length();
    // Both lengths are used as divisors below, so near-zero sweeps and edges are skipped.
    if (l < 1e-3f || edgeLength < 1e-3f) continue;
    const Vector2 v = (to - from) / l;
    ORV::PhysContact contact;
    if (!ORV::sweepCircleSegment(from, v, l, r, a, (b - a) / edgeLength, edgeLength, contact)) continue;
    // Keeps only contacts on an end point reached by moving. The comparison is exact, so it counts
    // on the end point being stored unchanged in the contact.
    if (contact.m_t == 0.0f || (contact.m_point != a && contact.m_point != b)) continue;
    ++endHits;
    const float reached = (contact.m_center - from).dot(v);
    // An end the circle never touches has the value 1e9, so the minimum picks the one it does
    // touch, or the earlier of the two.
    const float first = std::min(touchAt(from, v, l, r, a), touchAt(from, v, l, r, b));
    ASSERT_LE(reached, first + 1e-3f)
        << "round " << round << ": from (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y
        << "), r " << r << ", edge (" << a.x << ", " << a.y << ") (" << b.x << ", " << b.y << ")";
  }
  // Most random sweeps miss or hit the face, hence the many rounds. This makes sure enough end
  // contacts were really compared.
  EXPECT_GT(endHits, 1000);
}
