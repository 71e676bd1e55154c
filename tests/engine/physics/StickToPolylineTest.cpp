// Character physics on polylines, frame by frame: landing, resting, walking
// over convex corners, being blocked by walls (with the event order), the
// ledge help, the speed rules of landing and of the soft limits, the ignore
// list, disabling and resets, and the template's cooked form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CharacterTestSupport.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/EdgeGeometry.h"

using namespace CharacterTest;
using ORV::Vector2;

namespace {

constexpr float kR = 0.5f;

float distanceToLine(Vector2 p, Vector2 a, Vector2 d) { return (p - a).dot(Vector2(-d.y, d.x)); }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

class StickToPolylineTest : public CharacterFixture {};

TEST_F(StickToPolylineTest, aFallingActorLandsOnTheGroundAndThenRestsExactlyInPlace) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, 2});
  // free fall under the world's gravity (0, -40): the speed grows by 40 / 60 a frame
  step();
  EXPECT_FLOAT_EQ(m_physics->getSpeed().y, -40.0f / 60.0f);
  EXPECT_FLOAT_EQ(pos().y, 2.0f - (40.0f / 60.0f) / 60.0f);
  ASSERT_TRUE(fallUntilStuck());
  EXPECT_EQ(m_physics->getEdgeIndex(), 0);
  EXPECT_FLOAT_EQ(pos().y, kR);
  // landing straight down keeps no speed along the flat edge
  EXPECT_EQ(m_physics->getSpeed(), Vector2());
  const Vector2 rest = pos();
  for (int i = 0; i < 30; ++i) {
    step();
    ASSERT_EQ(pos(), rest) << "frame " << i;
    ASSERT_EQ(m_physics->getSpeed(), Vector2());
  }
  EXPECT_EQ(m_log.m_names, (std::vector<std::string>{"update 0"}));
}

TEST_F(StickToPolylineTest, belowTheRestSpeedAStuckActorStopsAndAboveItMoves) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->m_frictionScale = 0.0f;
  m_physics->setSpeed({0.039f, 0});
  const Vector2 before = pos();
  step();
  EXPECT_EQ(pos(), before);
  EXPECT_EQ(m_physics->getSpeed(), Vector2());
  m_physics->setSpeed({0.05f, 0});
  step();
  EXPECT_NEAR(pos().x, before.x + 0.05f / 60.0f, 1e-6f);
  EXPECT_FLOAT_EQ(m_physics->getSpeed().x, 0.05f);
}

TEST_F(StickToPolylineTest, walkingOverAConvexCornerRollsAroundTheVertexAndHandsOverHalfway) {
  // a ground that turns down by 30 degrees at the origin
  const float turn = 0.5235988f;
  const Vector2 slope(std::cos(turn), -std::sin(turn));
  addPolyline({{-10, 0}, {0, 0}, slope * 10.0f});
  makeActor({-0.5f, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->m_frictionScale = 0.0f;
  const float halfArc = turn * kR * 0.5f;
  bool handedOver = false;
  bool sawArc = false;
  for (int frame = 0; frame < 90; ++frame) {
    // a slow walk: below the speed that leaves a corner of 30 degrees (about 1.66)
    m_physics->setSpeed(m_physics->getEdgeDirection() * 1.2f);
    const std::int32_t edgeBefore = m_physics->getEdgeIndex();
    step();
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_TRUE(m_physics->isStuck());
    const Vector2 p = pos();
    const float d = m_physics->getDistance();
    if (m_physics->getEdgeIndex() == 0) {
      if (d <= 10.0f) {
        EXPECT_NEAR(p.y, kR, 1e-4f);
      } else {
        // on the arc: a circle of radius R around the vertex, the angle following the surface
        sawArc = true;
        EXPECT_NEAR(p.length(), kR, 1e-4f);
        EXPECT_NEAR(angle(), -(d - 10.0f) / kR, 1e-4f);
      }
    } else {
      ASSERT_EQ(m_physics->getEdgeIndex(), 1);
      if (edgeBefore == 0) {
        handedOver = true;
        // entered on its own half of the arc, near its start
        EXPECT_LT(d, 0.0f);
        EXPECT_GT(d, 0.005f - halfArc - 1.2f / 60.0f);
      }
      if (d >= 0.0f)
        EXPECT_NEAR(distanceToLine(p, {0, 0}, slope), kR, 1e-4f);
      else
        EXPECT_NEAR(p.length(), kR, 1e-4f);
    }
  }
  EXPECT_TRUE(sawArc);
  EXPECT_TRUE(handedOver);
  EXPECT_NEAR(angle(), -turn, 1e-4f);
}

// A chain of short collinear edges walked at a speed whose frames end on the joints: every
// joint is passed at full speed, whichever way.
TEST_F(StickToPolylineTest, aWalkOverCollinearJointsAtJointAlignedSpeedsKeepsItsSpeed) {
  struct Case {
    const char* name;
    float edgeLength;
    float speed;
  };
  const Case cases[] = {
      {"two edges a frame", 0.1f, 12.0f},
      {"one edge a frame", 0.1f, 6.0f},
      {"one edge a frame, longer", 0.25f, 15.0f},
      {"a joint every other frame", 0.2f, 6.0f},
      {"backwards, two edges a frame", 0.1f, -12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_polylines.clear();
    std::vector<Vector2> points;
    const int edges = int(std::lround(40.0f / c.edgeLength));
    for (int i = 0; i <= edges; ++i) points.push_back({-20.0f + float(i) * c.edgeLength, 0.0f});
    addPolyline(points);
    makeActor({0.0f, kR});
    ASSERT_TRUE(fallUntilStuck());
    m_physics->m_frictionScale = 0.0f;
    m_physics->setSpeed({c.speed, 0.0f});
    const float start = pos().x;
    for (int frame = 0; frame < 60; ++frame) {
      step();
      SCOPED_TRACE("frame " + std::to_string(frame));
      ASSERT_TRUE(m_physics->isStuck());
      ASSERT_NEAR(m_physics->getSpeed().x, c.speed, 1e-3f);
      ASSERT_NEAR(pos().x, start + c.speed * float(frame + 1) / 60.0f, 1e-3f);
      ASSERT_NEAR(pos().y, kR, 1e-4f);
    }
  }
}

TEST_F(StickToPolylineTest, aFastWalkLeavesAConvexCornerAtTheTemplateSpeed) {
  // with the defaults a turn of 0.78 rad or more is left at 1 unit/s, a flat joint needs 3
  addPolyline({{-10, 0}, {0, 0}, {0, -10}});
  makeActor({-0.2f, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->m_frictionScale = 0.0f;
  m_physics->setSpeed({1.0f, 0});
  for (int frame = 0; frame < 20 && m_physics->isStuck(); ++frame) step();
  EXPECT_FALSE(m_physics->isStuck());
  EXPECT_GE(pos().x, 0.0f);
  EXPECT_NEAR(pos().x, 0.0f, 1.0f / 60.0f + 1e-4f);
}

TEST_F(StickToPolylineTest, aWallStopsAGroundActorInTheConcaveCornerAndTellsBothSidesInOrder) {
  ORV::PolyLine& ground = addPolyline({{-10, 0}, {2, 0}, {2, 5}});
  ORV::Actor owner;
  EventLog ownerLog;
  for (ORV::ClassId id : {ORV::EventStickOnPolyline::kClassId, ORV::EventPolylineBlockingContact::kClassId,
                          ORV::EventQueryCanStickOrCollide::kClassId}) {
    owner.registerEventListener(id, &ownerLog);
  }
  ground.setOwner(&owner);
  makeActor({0, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->m_frictionScale = 0.0f;
  m_physics->setSpeed({3, 0});
  float previousX = pos().x;
  for (int frame = 0; frame < 40; ++frame) {
    step();
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_TRUE(m_physics->isStuck());
    EXPECT_LE(pos().x, 2.0f - kR + 1e-4f);
    EXPECT_GE(pos().x, previousX);
    EXPECT_FLOAT_EQ(pos().y, kR);
    previousX = pos().x;
  }
  EXPECT_FLOAT_EQ(pos().x, 2.0f - kR);
  EXPECT_EQ(m_physics->getSpeed(), Vector2());
  // the landing, then a block by the wall for each frame that pushed into it; the owner hears
  // of the actor sticking, then of each block
  ASSERT_GE(m_log.m_names.size(), 2u);
  EXPECT_EQ(m_log.m_names[0], "update 0");
  const std::size_t blocks = m_log.m_names.size() - 1;
  EXPECT_EQ(m_log.m_names,
            (std::vector<std::string>{"update 0"} + std::vector<std::string>(blocks, "blocked 1")));
  EXPECT_EQ(ownerLog.m_names,
            (std::vector<std::string>{"stick"} + std::vector<std::string>(blocks, "blockingContact")));
  ground.setOwner(nullptr);
}

TEST_F(StickToPolylineTest, wallRunningDoesNotClimbAWallSharperThanAQuarterOfPi) {
  addPolyline({{-10, 0}, {2, 0}, {2, 5}});
  m_template.m_minWallSpeed = 0.0f;
  makeActor({0, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->m_wallRun = 1;
  m_physics->m_wallRunDirection = Vector2(0, 1);
  m_physics->m_frictionScale = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    m_physics->setSpeed({3, 0});
    step();
  }
  EXPECT_EQ(m_physics->getEdgeIndex(), 0);
  EXPECT_FLOAT_EQ(pos().x, 2.0f - kR);
  EXPECT_EQ(m_log.m_names.back(), "blocked 1");
}

TEST_F(StickToPolylineTest, leavingACeilingUpwardFastAcrossGravityTurnsTheActorOneWay) {
  // a ceiling: its walkable side faces down
  ORV::PolyLine& ceiling = addPolyline({{10, 5}, {-10, 5}});
  struct Case {
    const char* name;
    Vector2 speed;
    bool leftCeiling;
    float side;
  };
  for (const Case& c :
       {Case{"fast to the right", {2, 1}, true, -1.0f}, Case{"fast to the left", {-2, 1}, true, 1.0f},
        Case{"slow across", {1, 1}, false, 0.0f}, Case{"falling away", {2, -1}, false, 0.0f}}) {
    SCOPED_TRACE(c.name);
    makeActor({0, 4});
    step();  // airborne: gravity known
    m_physics->stickToEdge(&ceiling, 0);
    ASSERT_TRUE(m_physics->isStuck());
    m_physics->setSpeed(c.speed);
    m_physics->unstickFromEdge(false);
    EXPECT_EQ(m_physics->hasLeftCeiling(), c.leftCeiling);
    if (c.leftCeiling) {
      EXPECT_EQ(m_physics->getCeilingLeaveSide(), c.side);
    }
  }
}

TEST_F(StickToPolylineTest, anActorMovedFromOutsideIsReseatedOnItsEdgeThere) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, kR});
  ASSERT_TRUE(fallUntilStuck());
  // another component (or a sequence) moves the actor along its ground
  m_actor->setPositionAndAngleFrom(ORV::Vector3(3.0f, 0.6f, 0.0f), 0.0f, nullptr);
  EXPECT_TRUE(m_physics->isStuck());
  EXPECT_FLOAT_EQ(m_physics->getDistance(), 13.0f);
  step(3);
  EXPECT_FLOAT_EQ(pos().x, 3.0f);
  EXPECT_FLOAT_EQ(pos().y, kR);
}

TEST_F(StickToPolylineTest, anOwnerThatRefusesKeepsTheActorOffItsEdges) {
  ORV::PolyLine& ground = addPolyline({{-10, 0}, {10, 0}});
  ORV::Actor owner;
  EventLog ownerLog;
  ownerLog.m_canStick = 0;
  ownerLog.m_canCollide = 0;
  owner.registerEventListener(ORV::EventQueryCanStickOrCollide::kClassId, &ownerLog);
  ground.setOwner(&owner);
  makeActor({0, 1});
  EXPECT_FALSE(fallUntilStuck(60));
  EXPECT_LT(pos().y, -1.0f);
  ground.setOwner(nullptr);
}

TEST_F(StickToPolylineTest, aFallingActorClippingTheTopOfAWallSlidesDownPastItWithTheLedgeHelp) {
  // a cliff: ground to the origin, then a wall facing right
  addPolyline({{-10, 0}, {0, 0}, {0, -10}});
  struct Case {
    const char* name;
    std::int32_t ledgeAssist;
    float expectedX;
  };
  for (const Case& c : {Case{"help", 1, kR}, Case{"no help", 0, 0.0f}}) {
    SCOPED_TRACE(c.name);
    m_template.m_ledgeAssist = c.ledgeAssist;
    makeActor({0.45f, 0.8f});
    m_log.m_names.clear();
    m_physics->setSpeed({0, -2});
    for (int frame = 0; frame < 30 && m_log.m_names.empty(); ++frame) step();
    // blocked by the wall's upper end: with help the centre moves onto the wall's line
    EXPECT_FALSE(m_physics->isStuck());
    // without help it is caught on the corner and pushed off along the corner's normal
    if (c.ledgeAssist != 0)
      EXPECT_NEAR(pos().x, c.expectedX, 1e-4f);
    else
      EXPECT_LT(pos().x, kR - 0.01f);
    ASSERT_FALSE(m_log.m_names.empty());
    EXPECT_EQ(m_log.m_names.front(), "blocked 1");
    if (c.ledgeAssist != 0) {
      // the slide keeps the speed along the wall and goes on down past its end
      EXPECT_EQ(m_physics->getSpeed().x, 0.0f);
      for (int frame = 0; frame < 20; ++frame) {
        step();
        EXPECT_NEAR(pos().x, kR, 1e-4f);
      }
      EXPECT_LT(pos().y, -0.5f);
    }
  }
}

TEST_F(StickToPolylineTest, landingKeepsTheSpeedAlongTheEdgeWithTheSlopeLoss) {
  const float s = std::sqrt(0.5f);
  // flat ground and a 45 degree downhill
  addPolyline({{-10, 0}, {10, 0}});
  addPolyline({{20, 10}, {30, 0}});
  struct Case {
    const char* name;
    std::uint32_t polyline;
    Vector2 speed;
    Vector2 expected;
  };
  const Case cases[] = {
      {"flat", 0, {3, -5}, {3, 0}},
      // downhill at 45 degrees keeps half of the speed along the slope
      {"45 degrees downhill", 1, {4, -4}, Vector2(s, -s) * (4.0f * s + 4.0f * s) * 0.5f},
      // uphill (the kept speed runs against gravity): no slope loss
      {"45 degrees uphill", 1, {-4, 0}, Vector2(s, -s) * (-4.0f * s)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::PolyLine& polyline = *m_polylines[c.polyline];
    makeActor(c.polyline == 0 ? Vector2(0, 3) : Vector2(25, 8));
    step();  // airborne: the gravity direction is known
    m_physics->setSpeed(c.speed);
    m_physics->stickToEdge(&polyline, 0);
    ASSERT_TRUE(m_physics->isStuck());
    EXPECT_NEAR(m_physics->getSpeed().x, c.expected.x, 1e-5f);
    EXPECT_NEAR(m_physics->getSpeed().y, c.expected.y, 1e-5f);
    EXPECT_TRUE(m_physics->hasJustLanded());
  }
  // the polyline's own landing loss
  m_polylines[0]->m_landingSpeedLoss = 0.25f;
  makeActor({0, 3});
  step();
  m_physics->setSpeed({4, -5});
  m_physics->stickToEdge(m_polylines[0].get(), 0);
  EXPECT_FLOAT_EQ(m_physics->getSpeed().x, 3.0f);
}

TEST_F(StickToPolylineTest, softLimitsKeepHalfOfTheExcess) {
  makeActor({0, 50});
  m_physics->setSpeedLimits(0, 10, 0);
  m_physics->setSpeed({20, 0});
  step();
  // across gravity 20 becomes 15; along gravity no limit (0)
  EXPECT_FLOAT_EQ(m_physics->getSpeed().x, 15.0f);
  EXPECT_FLOAT_EQ(m_physics->getSpeed().y, -40.0f / 60.0f);
  m_physics->setSpeed({-20, 0});
  step();
  EXPECT_FLOAT_EQ(m_physics->getSpeed().x, -15.0f);
  m_physics->clearSpeedLimits();
  m_physics->setSpeed({20, 0});
  step();
  EXPECT_FLOAT_EQ(m_physics->getSpeed().x, 20.0f);
}

TEST_F(StickToPolylineTest, anEdgeLeftStaysOutOfReachForATenthOfASecond) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->unstickFromEdge(false);
  ASSERT_EQ(m_physics->getIgnoredEdges().size(), 1u);
  EXPECT_FLOAT_EQ(m_physics->getIgnoredEdges()[0].m_timeLeft, 0.1f);
  // the ground is not stuck to while ignored: the actor sinks into it for five frames
  step(5);
  EXPECT_FALSE(m_physics->isStuck());
  EXPECT_EQ(m_physics->getIgnoredEdges().size(), 1u);
  step(2);
  EXPECT_TRUE(m_physics->getIgnoredEdges().empty());
  // a solid edge left while moving along it does not enter the pass-through list
  EXPECT_TRUE(m_physics->getPassThroughEdges().empty());
}

TEST_F(StickToPolylineTest, aZeroStepChangesNothingAndADisabledActorKeepsStill) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, 3});
  m_physics->setSpeed({1, 1});
  m_physics->update(0.0f);
  EXPECT_EQ(pos(), Vector2(0, 3));
  EXPECT_EQ(m_physics->getSpeed(), Vector2(1, 1));
  EXPECT_EQ(m_physics->getMeasuredSpeed(), Vector2());

  m_physics->setDisabled(true, true, true);
  step(10);
  EXPECT_EQ(pos(), Vector2(0, 3));
  EXPECT_EQ(m_physics->getSpeed(), Vector2(1, 1));
  // disabling again changes nothing; enabling lets gravity act again
  m_physics->setDisabled(true, false, false);
  EXPECT_TRUE(m_physics->isDisabled());
  m_physics->setDisabled(false, false, false);
  m_physics->setSpeed({0, 0});
  step();
  EXPECT_LT(pos().y, 3.0f);
}

TEST_F(StickToPolylineTest, resetLeavesTheEdgeStopsAndTurnsCollisionBackOn) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->m_collide = 0;
  m_physics->setSpeed({2, 0});
  ORV::EventReset reset;
  m_actor->onEvent(&reset);
  EXPECT_FALSE(m_physics->isStuck());
  EXPECT_EQ(m_physics->getSpeed(), Vector2());
  EXPECT_EQ(m_physics->m_collide, 1u);
  // a destroyed polyline unsticks on the next update, which then falls
  ASSERT_TRUE(fallUntilStuck());
  m_polylines.clear();
  step();
  EXPECT_FALSE(m_physics->isStuck());
  EXPECT_EQ(m_physics->getEdgeIndex(), -1);
  EXPECT_LT(pos().y, kR);
}

TEST_F(StickToPolylineTest, physicsDataAnswersTheEdgeAndTheLastMove) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->m_frictionScale = 0.0f;
  m_physics->setSpeed({3, 0});
  step();
  ORV::EventQueryPhysicsData query;
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_polyline, m_polylines[0]->getHandle().value());
  EXPECT_EQ(query.m_edge, 0);
  EXPECT_EQ(query.m_edgeDirection, Vector2(1, 0));
  EXPECT_FLOAT_EQ(query.m_radius, kR);
  EXPECT_NEAR(query.m_lastMove.x, 3.0f / 60.0f, 1e-6f);
  EXPECT_GT(query.m_averageSpeed.x, 0.0f);
}

TEST(StickToPolylineTemplateTest, defaultsAndCookedFormTakeThirtyFourByteValuesAfterTheBase) {
  ORV::StickToPolylinePhysComponent_Template defaults;
  EXPECT_FLOAT_EQ(defaults.m_friction, 2.0f);
  EXPECT_FLOAT_EQ(defaults.m_leaveCornerMaxAngle, 0.78f);
  EXPECT_FLOAT_EQ(defaults.m_unstickPullForce, -1.0f);
  EXPECT_FLOAT_EQ(defaults.m_landLossMinSlope, 0.7853982f);
  EXPECT_FLOAT_EQ(defaults.m_landLossMaxSlope, 1.2566371f);
  EXPECT_EQ(defaults.m_ledgeAssist, 1);
  EXPECT_FLOAT_EQ(defaults.m_ledgeAssistDelay, 0.3f);
  EXPECT_EQ(defaults.m_sweepMovingPolylines, 0);

  ORV::PhysComponent_Template base;
  const PhysicsTest::Bytes baseBytes = PhysicsTest::writeBytes(base, 0);
  ORV::StickToPolylinePhysComponent_Template written;
  written.m_leaveCornerMaxAngle = 0.5f;
  written.m_ledgeAssist = 0;
  written.m_minWallSpeed = 2.5f;
  const PhysicsTest::Bytes bytes = PhysicsTest::writeBytes(written, 0);
  EXPECT_EQ(bytes.size(), baseBytes.size() + 120u);
  ORV::StickToPolylinePhysComponent_Template read;
  EXPECT_EQ(PhysicsTest::readBytes(read, bytes, 0), "");
  // angles are radians as stored
  EXPECT_FLOAT_EQ(read.m_leaveCornerMaxAngle, 0.5f);
  EXPECT_EQ(read.m_ledgeAssist, 0);
  EXPECT_FLOAT_EQ(read.m_minWallSpeed, 2.5f);
  // a cut stream fails the read
  PhysicsTest::Bytes cut(bytes.begin(), bytes.end() - 2);
  ORV::StickToPolylinePhysComponent_Template partial;
  EXPECT_NE(PhysicsTest::readBytes(partial, cut, 0), "");
}

TEST_F(StickToPolylineTest, aPullOfExactlyOneUnitAwayFromTheEdgeHoldsAndALargerOneTearsTheActorOff) {
  addPolyline({{-10, 0}, {10, 0}});
  struct Case {
    const char* name;
    float pull;
    bool stuck;
  };
  for (const Case& c : {Case{"one unit", 1.0f, true}, Case{"a bit more", 1.01f, false}}) {
    SCOPED_TRACE(c.name);
    makeActor({0, kR});
    ASSERT_TRUE(fallUntilStuck());
    // the force across the edge, gravity not counted
    m_physics->setForce({0, c.pull});
    step();
    EXPECT_EQ(m_physics->isStuck(), c.stuck);
  }
}

TEST_F(StickToPolylineTest, frictionStopsAStuckActorWithinTheFrameWithoutReversing) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, kR});
  ASSERT_TRUE(fallUntilStuck());
  // friction 2 x 40 = 80 units/s² takes 1.33 units/s a frame: 1 unit/s stops at once
  m_physics->setSpeed({1, 0});
  const Vector2 before = pos();
  step();
  EXPECT_EQ(m_physics->getSpeed(), Vector2());
  EXPECT_EQ(pos(), before);
  EXPECT_FLOAT_EQ(m_physics->getFrictionDecel(), 80.0f);
}

TEST_F(StickToPolylineTest, atAnEndWithoutNeighbourTheActorRollsAnEighthOfATurnThenLeaves) {
  // the pseudo-corner along gravity turns by pi/2: each half is an eighth of a turn
  addPolyline({{-10, 0}, {0, 0}});
  makeActor({-0.1f, kR});
  ASSERT_TRUE(fallUntilStuck());
  m_physics->m_frictionScale = 0.0f;
  float largestTurn = 0.0f;
  bool left = false;
  for (int frame = 0; frame < 120 && !left; ++frame) {
    // slow: below the 1 unit/s that leaves a turn of 0.78 rad or more
    m_physics->setSpeed(m_physics->getEdgeDirection() * 0.5f);
    step();
    SCOPED_TRACE("frame " + std::to_string(frame));
    if (!m_physics->isStuck()) {
      left = true;
      break;
    }
    const Vector2 p = pos();
    if (p.x > 0.0f) {
      // on the arc around the end point
      EXPECT_NEAR(p.length(), kR, 1e-4f);
      largestTurn = std::max(largestTurn, std::atan2(p.x, p.y));
    }
  }
  EXPECT_TRUE(left);
  // the last stuck frame is within two steps of the walk (0.5 / 60 of arc each) of the eighth
  EXPECT_NEAR(largestTurn, 0.7853982f, 2.0f * 0.5f / 60.0f / kR + 1e-3f);
  EXPECT_LE(largestTurn, 0.7853982f + 1e-4f);
}
