// The AI helpers: the six-way snap of directions and the soft repulsion
// from a point.

#include <gtest/gtest.h>

#include <cmath>

#include "EnemyFixture.h"
#include "game/ai/Tav_AIComponent.h"
#include "game/ai/Tav_AIUtils.h"

namespace {

using ORV::Vector2;

TEST(AIUtilsTest, directionsSnapToSixSectors) {
  const float d = std::sqrt(0.5f);
  struct Case {
    Vector2 direction;
    Vector2 snapped;
  };
  const Case cases[] = {
      {{0.1f, 1.0f}, {d, d}},       {{-0.1f, 1.0f}, {-d, d}},        {{0.1f, -1.0f}, {d, -d}},
      {{-0.1f, -1.0f}, {-d, -d}},   {{-1.0f, -0.1f}, {-1.0f, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 0.0f}},
      {{1.0f, 0.2f}, {1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y);
    const Vector2 snapped = ORV::snapDirectionToSectors({2.0f, 3.0f}, Vector2(2.0f, 3.0f) + c.direction);
    EXPECT_NEAR(snapped.x, c.snapped.x, 1e-5f);
    EXPECT_NEAR(snapped.y, c.snapped.y, 1e-5f);
  }
}

class AIRepulsionTest : public EnemyTest::EnemyFixture {};

TEST_F(AIRepulsionTest, thePushFadesWithDistanceAndForAnActorMovingAway) {
  ORV::Tav_AIComponent_Template ai;
  ai.m_aiRadius = 1.0f;
  ORV::PhysComponent_Template physics;
  declare("pushed.act", {&ai, &physics});
  ORV::Actor* actor = spawn("pushed.act", {5.0f, 5.0f, 0.0f});
  const Vector2 push = ORV::computeAIRepulsion(*actor, {4.0f, 5.0f}, 1.0f, 2.0f, 10.0f);
  EXPECT_NEAR(push.x, 7.5f, 1e-5f);
  EXPECT_NEAR(push.y, 0.0f, 1e-5f);
  actor->getPhysComponent()->setSpeed({2.0f, 0.0f});
  const Vector2 away = ORV::computeAIRepulsion(*actor, {4.0f, 5.0f}, 1.0f, 2.0f, 10.0f);
  EXPECT_FLOAT_EQ(away.x, 0.0f);
  EXPECT_FLOAT_EQ(away.y, 0.0f);
  // outside the reach
  EXPECT_FLOAT_EQ(ORV::computeAIRepulsion(*actor, {1.0f, 5.0f}, 1.0f, 2.0f, 10.0f).x, 0.0f);
  m_scene.reset();
}

}  // namespace
