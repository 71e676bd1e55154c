// Gameplay edge helpers: direction comparison and the stick test of circles
// that meet polyline edges.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

#include "engine/core/IdServer.h"
#include "engine/core/PhysContact.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PolylineEdgeHelpers.h"
#include "engine/physics/PolyLine.h"

using ORV::PhysContact;
using ORV::Vector2;

namespace {

class PolylineEdgeHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ground.points().insertPoint({-10, 0});
    m_ground.points().insertPoint({10, 0});
    m_ground.forceUpdate();
  }

  /// A contact of a circle of radius 1 landing on the ground at x.
  PhysContact landing(float x, float gap = 0.0f) const {
    PhysContact contact;
    contact.m_ownerId = m_ground.getHandle().value();
    contact.m_edgeIndex = 0;
    contact.m_point = {x, 0};
    contact.m_center = {x, 1.0f - gap};
    contact.m_normal = {0, -1};
    contact.m_t = 0.5f;
    return contact;
  }

  bool stick(const PhysContact& contact, Vector2 move, const ORV::GameMaterial_Template* material = nullptr,
             std::uint32_t currentPolyline = 0, std::int32_t currentEdge = -1) {
    return ORV::testEdgeStick({-10, 0}, {1, 0}, material, &m_ground, 0, contact, move, currentPolyline, 20.0f,
                              1.0f, 1.0f, 0.0f, currentEdge, {0, 1}, false);
  }

  ORV::IdServer m_ids;
  ORV::PolyLine m_ground;
};

}  // namespace

TEST_F(PolylineEdgeHelpersTest, vectorsWithin45DegreesComparesSignedAngles) {
  EXPECT_TRUE(ORV::vectorsWithin45Degrees({1, 0}, {0.8f, 0.6f}));
  EXPECT_FALSE(ORV::vectorsWithin45Degrees({1, 0}, {0, 1}));
  // across the wrap at pi
  EXPECT_TRUE(ORV::vectorsWithin45Degrees({-1, 0.1f}, {-1, -0.1f}));
}

TEST_F(PolylineEdgeHelpersTest, aCircleLandingOnGroundSticksUnlessItIsTheCurrentEdgeOrGrazes) {
  EXPECT_TRUE(stick(landing(0, 0.01f), {0, -1}));
  EXPECT_FALSE(stick(landing(0, 0.01f), {0, -1}, nullptr, m_ground.getHandle().value(), 0));
  // a contact exactly the radius away with no move does not hold
  EXPECT_FALSE(stick(landing(0), {0, 0}));
  // a contact that pushes along the walkable side is no landing
  PhysContact fromBelow = landing(0, 0.01f);
  fromBelow.m_normal = {0, 1};
  EXPECT_FALSE(stick(fromBelow, {0, 1}));
}

TEST_F(PolylineEdgeHelpersTest, aOneWayMaterialIsLandedOnOnlyFromAbove) {
  ORV::GameMaterial_Template oneWay;
  oneWay.m_solid = 0;
  EXPECT_TRUE(stick(landing(0, 0.01f), {0, -1}, &oneWay));
  EXPECT_FALSE(stick(landing(0, 0.01f), {0, -0.1f}, &oneWay));
  EXPECT_FALSE(stick(landing(0, 0.01f), {0, 0}, &oneWay));
}

TEST_F(PolylineEdgeHelpersTest, polylineHandlesResolveToTheirEdges) {
  ORV::PolyLine* polyline = nullptr;
  const ORV::PolyLineEdge* edge = nullptr;
  ORV::resolvePolylineEdge(m_ground.getHandle(), 0, polyline, edge);
  EXPECT_EQ(polyline, &m_ground);
  EXPECT_NE(edge, nullptr);
  ORV::resolvePolylineEdge(m_ground.getHandle(), 1, polyline, edge);
  EXPECT_EQ(polyline, &m_ground);
  EXPECT_EQ(edge, nullptr);
  EXPECT_EQ(ORV::resolvePolylineHandle(ORV::ObjectHandle()), nullptr);
}

namespace {

/// A polyline through points, built.
void buildPolyline(ORV::PolyLine& polyline, std::initializer_list<Vector2> points) {
  for (Vector2 p : points) polyline.points().insertPoint(p);
  polyline.forceUpdate();
}

}  // namespace

TEST_F(PolylineEdgeHelpersTest, aRunStopsBeforeASteepLongDropAndCrossesAShortOne) {
  ORV::PolyLine slope;
  const float drop = 5.0f;
  // 50 degrees below the ground direction, after a flat edge of 10
  buildPolyline(slope, {{0, 0}, {10, 0}, {10 + drop * std::cos(0.8726646f), -drop * std::sin(0.8726646f)}});
  EXPECT_NEAR(ORV::measureRunAlongEdges({4, 0}, {0, -1}, &slope, 0, false, drop - 0.01f, 0.0f), 6.0f, 1e-4f);
  EXPECT_NEAR(ORV::measureRunAlongEdges({4, 0}, {0, -1}, &slope, 0, false, drop + 1, 0.0f), 6.0f + drop,
              1e-4f);
  // backward there is nothing before the first edge; the limit never cuts the first edge
  EXPECT_NEAR(ORV::measureRunAlongEdges({4, 0}, {0, -1}, &slope, 0, true, drop, 1.0f), 4.0f, 1e-4f);

  ORV::PolyLine square;
  square.points().setLoop(true);
  buildPolyline(square, {{0, 0}, {0, 4}, {4, 4}, {4, 0}});
  // no edge is steep and long enough to stop it: the walk ends when it comes round to the start
  float edges = 0.0f;
  for (std::uint32_t i = 0; i + 1 < square.getPosCount(); ++i) edges += square.getEdgeAt(i).m_length;
  EXPECT_NEAR(ORV::measureRunAlongEdges({0, 0}, {0, 1}, &square, 0, false, 100.0f, 0.0f), edges, 1e-4f);
}

TEST_F(PolylineEdgeHelpersTest, remainingLengthCountsTheRestOfTheEdgeInTheWalkingDirection) {
  ORV::PolyLine edge;
  buildPolyline(edge, {{0, 0}, {8, 0}});
  EXPECT_NEAR(ORV::remainingLengthAlongEdges(&edge, 0, false, 0.25f), 6.0f, 1e-5f);
  EXPECT_NEAR(ORV::remainingLengthAlongEdges(&edge, 0, true, 0.25f), 2.0f, 1e-5f);
  ORV::PolyLine chain;
  buildPolyline(chain, {{0, 0}, {8, 0}, {8, 3}});
  EXPECT_NEAR(ORV::remainingLengthAlongEdges(&chain, 0, false, 0.25f), 9.0f, 1e-5f);
}

TEST_F(PolylineEdgeHelpersTest, edgesFallInThreeDirectionSectors) {
  struct Case {
    const char* name;
    Vector2 direction;
    std::int32_t sector;
  } cases[] = {
      {"45 degrees up", {0.70710677f, 0.70710677f}, 1},
      {"flat", {1, 0}, 1},
      {"vertical", {0, 1}, 2},
      {"along -x", {-1, 0}, 3},
      {"steep down backwards", {-0.3f, -0.95393920f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::PolyLineEdge edge;
    edge.m_direction = c.direction;
    EXPECT_EQ(ORV::classifyDirectionSector(edge), c.sector);
  }
}
