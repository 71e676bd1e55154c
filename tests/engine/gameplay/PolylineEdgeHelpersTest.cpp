// Gameplay edge helpers: direction comparison and the stick test of circles
// that meet polyline edges.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/IdServer.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PolylineEdgeHelpers.h"
#include "engine/physics/GameMaterial_Template.h"
#include "engine/physics/PhysContact.h"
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
    return ORV::testEdgeStick({-10, 0}, {1, 0}, material, &m_ground, 0, contact, move, currentPolyline, 20.0f, 1.0f,
                              1.0f, 0.0f, currentEdge, {0, 1}, false);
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
