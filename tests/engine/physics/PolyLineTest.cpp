// Polylines: loop toggles, the closed-outline inside test, chaining, the
// cooked point records, and the fixed body that makes a polyline solid.

#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysLayer.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PolyLine.h"
#include "engine/scene/Scene.h"

using ORV::PolyLine;
using ORV::Vector2;
using PhysicsTest::Bytes;

namespace {

// Builds small polylines from literal points and checks what the point list, the chain links, the
// serializer and the physics body make of them. Tests on a whole PolyLine fill it through
// setPoints, after which edges, bounds and position can be read at once; the loop tests drive a
// PolyPointList directly, where a requested change waits until it is applied. Cooked bytes are
// written, read back and damaged in memory. The body tests need createBody first, then compare the
// body's layer with the one the fixture's world finds for a depth.
class PolyLineTest : public PhysicsTest::WorldFixture {};

}  // namespace

TEST_F(PolyLineTest, updateDerivesEdgesBoundsAndPosition) {
  PolyLine polyline;
  PhysicsTest::setPoints(polyline, {{0, 0}, {3, 4}, {3, 10}});
  const ORV::PolyLineEdge& first = polyline.getEdgeAt(0);
  EXPECT_EQ(first.m_vector, Vector2(3, 4));
  EXPECT_FLOAT_EQ(first.m_length, 5.0f);
  EXPECT_EQ(first.m_direction, Vector2(0.6f, 0.8f));
  // The 3-4-5 first edge gives 5 and the vertical second edge 6; an open line adds no closing
  // segment.
  EXPECT_FLOAT_EQ(polyline.points().m_totalLength, 11.0f);
  // The position is the centre of the bounds: x from 0 to 3 and y from 0 to 10 give (1.5, 5).
  // Relative bounds are offsets from that centre, absolute ones are in the space of the points.
  EXPECT_EQ(polyline.getPosition(), Vector2(1.5f, 5.0f));
  EXPECT_EQ(polyline.getRelativeBoundsMin(), Vector2(-1.5f, -5.0f));
  EXPECT_EQ(polyline.getAbsoluteBoundsMax(), Vector2(3.0f, 10.0f));
  EXPECT_FALSE(polyline.isDirty());
}

TEST_F(PolyLineTest, loopTogglesAddOrDropTheClosingPoint) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    bool loop;
    // Closing adds a point unless the last one already lies on the first within a small tolerance:
    // 0.000001 away counts as closed and stays at 3, while (1, 1) grows the list to 4.
    std::uint32_t countAfterToggle;
  };
  const Case cases[] = {
      {"closing with the last point on the first", {{0, 0}, {1, 0}, {0.000001f, 0}}, false, 3},
      {"closing elsewhere appends the first point", {{0, 0}, {1, 0}, {1, 1}}, false, 4},
      {"opening a loop of four drops the closing point", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true, 3},
      {"opening a loop of two keeps both", {{0, 0}, {1, 0}}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::PolyPointList list;
    for (Vector2 p : c.points) list.insertPoint(p);
    // The starting state is the opposite of the request, so that applying it is a real change.
    list.setLoop(c.loop);
    list.requestLoop(!c.loop);
    list.applyLoopChange();
    EXPECT_EQ(list.isLoop(), !c.loop);
    EXPECT_EQ(list.getCount(), c.countAfterToggle);
  }
  // a request on a single point waits for the second
  ORV::PolyPointList single;
  single.insertPoint({0, 0});
  single.requestLoop(true);
  single.applyLoopChange();
  EXPECT_FALSE(single.isLoop());
  single.insertPoint({1, 0});
  // No second request is made here: the one refused for lack of points is still pending and takes
  // effect now.
  single.applyLoopChange();
  EXPECT_TRUE(single.isLoop());
}

TEST_F(PolyLineTest, movingTheLastPointOfALoopMovesTheFirstAboveTwoPoints) {
  ORV::PolyPointList five;
  for (Vector2 p : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1), Vector2(0, 0)})
    five.insertPoint(p);
  five.setLoop(true);
  // Index 4 is the closing copy of point 0, so both have to move or the outline would open.
  five.setPointPosition({-1, -1}, 4);
  EXPECT_EQ(five.m_edges[0].m_pos, Vector2(-1, -1));

  ORV::PolyPointList two;
  two.insertPoint({0, 0});
  two.insertPoint({1, 0});
  two.setLoop(true);
  // With only two points the last is a real end and not a closing copy, so point 0 must stay.
  two.setPointPosition({5, 5}, 1);
  EXPECT_EQ(two.m_edges[0].m_pos, Vector2(0, 0));
  EXPECT_FALSE(two.removePoint(2));
}

TEST_F(PolyLineTest, containsPointCountsCrossingsTowardTheNearestSide) {
  PolyLine square;
  PhysicsTest::setPoints(square, {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, true);
  PolyLine vee;
  // The V is left open, so its top side exists only if containsPoint adds the segment from (2, 2)
  // back to (-2, 2). From (0, 1) the way up crosses just that segment, an odd count. The point
  // (-1.8, -1.5) is within the bounds, so only the crossings can reject it.
  PhysicsTest::setPoints(vee, {{-2, 2}, {0, -2}, {2, 2}});
  struct Case {
    const char* name;
    const PolyLine* polyline;
    Vector2 point;
    bool inside;
  };
  const Case cases[] = {
      {"square centre, all sides equally near", &square, {0, 0}, true},
      {"square, near the top", &square, {0.2f, 0.9f}, true},
      {"outside the bounds", &square, {1.5f, 0}, false},
      {"open V closed by its last-to-first segment", &vee, {0, 1}, true},
      {"beside the V", &vee, {-1.8f, -1.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.polyline->containsPoint(c.point), c.inside);
  }
}

TEST_F(PolyLineTest, disconnectingAChainRestoresTheSnappedFirstPoint) {
  PolyLine a, b;
  PhysicsTest::setPoints(a, {{0, 0}, {5, 0}});
  PhysicsTest::setPoints(b, {{6, 1}, {10, 1}});
  // Snapping moves the start of b from (6, 1) to (5, 0), and its edge has to follow: x becomes 10
  // - 5 = 5 instead of 4.
  b.connectPrevious(&a, {5, 0});
  EXPECT_EQ(a.getNext(), &b);
  EXPECT_EQ(b.getPosAt(0), Vector2(5, 0));
  EXPECT_FLOAT_EQ(b.getEdgeAt(0).m_vector.x, 5.0f);
  // Called on the earlier line, yet it must clear both links and give b its own first point back.
  a.disconnect();
  EXPECT_EQ(a.getNext(), nullptr);
  EXPECT_EQ(b.getPrevious(), nullptr);
  EXPECT_EQ(b.getPosAt(0), Vector2(6, 1));
}

TEST_F(PolyLineTest, cookedPointsAreTwentyBytesEachAndRoundTripExactly) {
  PolyLine source;
  PhysicsTest::setPoints(source, {{0, 0}, {1, 2}, {3, -4}, {5.5f, 6}});
  // Each changed field sits on a different point, so a shifted record or swapped field shows up
  // after reading.
  source.points().setEdgeMode(1, 3);
  source.points().m_edges[2].m_scale = 0.5f;
  source.points().m_edges[3].m_attribute = -9;
  const Bytes bytes = PhysicsTest::writeBytes(source, ORV::SerializeFlags::kData);
  // Eight leading bytes, a four-byte count and four records: 92 bytes.
  ASSERT_EQ(bytes.size(), 8u + 4u + 4u * 20u);

  PolyLine read;
  ASSERT_EQ(PhysicsTest::readBytes(read, bytes, ORV::SerializeFlags::kData), "");
  ASSERT_EQ(read.getPosCount(), 4u);
  EXPECT_EQ(read.getPosAt(3), Vector2(5.5f, 6));
  EXPECT_EQ(read.points().getEdgeMode(1), 3u);
  EXPECT_EQ(read.getEdgeAt(2).m_scale, 0.5f);
  EXPECT_EQ(read.getEdgeAt(3).m_attribute, -9);
  EXPECT_EQ(read.getUniqueId(), source.getUniqueId());
  EXPECT_EQ(PhysicsTest::writeBytes(read, ORV::SerializeFlags::kData), bytes);
}

TEST_F(PolyLineTest, damagedPointRecordsFailTheLoad) {
  PolyLine source;
  PhysicsTest::setPoints(source, {{0, 0}, {1, 2}, {3, -4}});
  const Bytes bytes = PhysicsTest::writeBytes(source, ORV::SerializeFlags::kData);
  // Every proper prefix is tried, the empty one included, so a cut inside any field must report an
  // error.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    PolyLine read;
    EXPECT_NE(
        PhysicsTest::readBytes(read, Bytes(bytes.begin(), bytes.begin() + size), ORV::SerializeFlags::kData),
        "");
  }
  // a count far beyond what the bytes hold is refused before anything is sized
  Bytes absurd = bytes;
  // The count starts at byte 8; the change makes it claim far more than the three records present.
  absurd[8] = 0x7f;
  PolyLine read;
  EXPECT_NE(PhysicsTest::readBytes(read, absurd, ORV::SerializeFlags::kData), "");
  EXPECT_EQ(read.getPosCount(), 0u);
}

TEST_F(PolyLineTest, anUnownedPolylineInAnActiveSceneRegistersAtOnce) {
  PolyLine registered, waiting;
  PhysicsTest::setPoints(registered, {{0, 0}, {10, 0}});
  PhysicsTest::setPoints(waiting, {{0, 0}, {10, 0}});
  registered.createBody(true);
  waiting.createBody(false);
  EXPECT_TRUE(registered.isBodyRegistered());
  ASSERT_NE(registered.getBody(), nullptr);
  EXPECT_TRUE(registered.getBody()->isFixed());
  EXPECT_EQ(registered.getBody()->getGroup(), 2u);
  EXPECT_EQ(registered.getBody()->getOwnerId(), registered.getHandle().value());
  EXPECT_FALSE(waiting.isBodyRegistered());

  waiting.activateCollision();
  EXPECT_TRUE(waiting.isBodyRegistered());
  // The depth was never set, so the body goes to the layer for 0.
  EXPECT_EQ(waiting.getBody()->getLayer(), m_world->findLayer(0.0f));
}

TEST_F(PolyLineTest, depthChangesMoveARegisteredBodyBetweenLayers) {
  PolyLine polyline;
  PhysicsTest::setPoints(polyline, {{0, 0}, {10, 0}});
  polyline.createBody(false);
  polyline.activateCollision();
  polyline.setDepth(2.6f);
  // A depth of 2.6 shares the layer found for 3.
  EXPECT_EQ(polyline.getBody()->getLayer(), m_world->findLayer(3.0f));
  polyline.setDepth(2.6f);
  EXPECT_EQ(polyline.getBody()->getLayer(), m_world->findLayer(3.0f));

  // This takes the body out of its layer but does not destroy it, so getBody() stays usable below.
  polyline.deactivateCollision();
  EXPECT_EQ(polyline.getBody()->getLayer(), nullptr);
  EXPECT_FALSE(polyline.isCollisionActive());
  // on an unregistered polyline only the wish changes
  polyline.deactivateCollision();
  EXPECT_FALSE(polyline.isBodyRegistered());
}
