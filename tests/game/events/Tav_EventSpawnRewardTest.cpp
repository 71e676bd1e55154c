// The reward request's own rules: the ejection velocity of each reward (speed
// and angle within their variations, drawn speed first from the shared
// generator) and the placement a sender clears before each send.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineRandom.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "support/EngineSessionParts.h"

using ORV::Vector2;

namespace {

// The draws are passed in by hand, so the result can be checked in closed form: 2r - 1 maps a draw
// from 0..1 onto -1..1, which then scales the variation. With r1 = 0.25 the speed is 200 - 0.5 *
// 100 = 150; with r2 = 0.75 the turn is +0.2618 rad.
TEST(Tav_EventSpawnRewardTest, ejectionSpeedAndAngleStayWithinTheirVariations) {
  ORV::Tav_EventSpawnRewardVell reward;
  reward.m_direction = Vector2(0.0f, 1.0f);
  reward.m_speed = 200.0f;
  reward.m_speedVariation = 100.0f;
  reward.m_angleVariationRad = 0.5235988f;
  // The direction points straight up, so base is pi/2 and a turn of at most 0.5236 rad stays clear
  // of atan2's jump at pi; the plain subtraction below needs no wrapping.
  const float base = std::atan2(1.0f, 0.0f);
  for (float r1 : {0.0f, 0.25f, 0.5f, 0.999999f}) {
    for (float r2 : {0.0f, 0.5f, 0.75f, 0.999999f}) {
      SCOPED_TRACE(::testing::Message() << "r1 " << r1 << " r2 " << r2);
      const Vector2 velocity = reward.ejectionVelocity(r1, r2);
      const float speed = velocity.length();
      EXPECT_NEAR(speed, 200.0f + (2.0f * r1 - 1.0f) * 100.0f, 1e-3f);
      EXPECT_GE(speed, 100.0f - 1e-3f);
      EXPECT_LE(speed, 300.0f + 1e-3f);
      const float turn = std::atan2(velocity.y, velocity.x) - base;
      EXPECT_NEAR(turn, (2.0f * r2 - 1.0f) * 0.5235988f, 1e-5f);
    }
  }
  // the middle draws give the mean speed along the direction
  const Vector2 middle = reward.ejectionVelocity(0.5f, 0.5f);
  EXPECT_NEAR(middle.x, 0.0f, 1e-4f);
  EXPECT_NEAR(middle.y, 200.0f, 1e-4f);
}

TEST(Tav_EventSpawnRewardTest, drawingTakesTheSpeedDrawFirstFromTheSharedGenerator) {
  TestSupport::EngineSessionParts session;
  ORV::Tav_EventSpawnRewardHeart reward;
  reward.m_direction = Vector2(-1.0f, 0.0f);
  // Records the first three draws of this seed; reseeding below replays them for the reward.
  ORV::seedEngineRandom(1234);
  const float r1 = ORV::nextEngineRandomFloat();
  const float r2 = ORV::nextEngineRandomFloat();
  const float next = ORV::nextEngineRandomFloat();
  ORV::seedEngineRandom(1234);
  const Vector2 drawn = reward.drawEjectionVelocity();
  EXPECT_EQ(drawn, reward.ejectionVelocity(r1, r2));
  // The third draw comes next only if the reward consumed exactly two.
  EXPECT_EQ(ORV::nextEngineRandomFloat(), next);
}

TEST(Tav_EventSpawnRewardTest, resetPlacementClearsOnlyWhereAndForWhom) {
  ORV::Tav_EventSpawnRewardVell reward;
  // Every field set here differs from its cleared value, so both the clearing and the keeping
  // show.
  reward.m_count = 3;
  reward.m_vellKind = 1;
  reward.m_direction = Vector2(0.0f, 1.0f);
  reward.m_receiver = ORV::ObjectHandle(0x01000020u);
  reward.m_position = ORV::Vector3(1.0f, 2.0f, 3.0f);
  reward.m_spawnedActors.push(ORV::ObjectHandle(0x01000030u));
  reward.resetPlacement();
  EXPECT_EQ(reward.m_receiver.value(), 0u);
  EXPECT_EQ(reward.m_scene, nullptr);
  EXPECT_EQ(reward.m_position.z, 0.0f);
  EXPECT_EQ(reward.m_spawnedActors.size(), 0u);
  // What the reward is and its direction survive, so one request can be placed again.
  EXPECT_EQ(reward.m_count, 3u);
  EXPECT_EQ(reward.m_vellKind, 1);
  EXPECT_EQ(reward.m_direction, Vector2(0.0f, 1.0f));
}

}  // namespace
