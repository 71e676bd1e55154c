// Level 2-6's funnels and low ceilings from the build's cooked data, the hero run
// through them as the front end runs him: the purple funnel swallows him and lets
// him out at half his size past its small end, where he runs through a crawlway
// too low for him at full size; the golden one takes him in small and lets him out
// at his own size again; under a low ceiling he ducks into his compact shape and
// runs on crouching, a press there does not make him jump, and he stands again past it.
// In the second half, shrunk again, his launch bursts the burrbug at a pillar's foot
// into a bubble: he lands on it and rides it, a jump from it takes him up onto the
// pillar, and a bubble that bursts under him lets him fall. One who misses the bubble is
// crushed at the foot by the crusher over it and tries again from the post past the crawlway.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/ParticleGeneratorComponent.h"
#include "engine/gameplay/CheckpointComponent.h"
#include "engine/gameplay/SpeedInputProviderComponent.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/enemies/Tav_AIBubbleDeathBehavior.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/level/Tav_ScaleFunnelComponent.h"

namespace {

using LevelTest::componentOf;

class WorldTwoScaleFunnelTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override { setUpLevel("scenes/w2_l6.isc", 2); }

  float sizeRatio() const { return heroActor->getScale().x / heroActor->getWorldInitialScale().x; }

  /// From the third checkpoint, shrunk by the second purple funnel, to the burrbug at the pillar's
  /// foot: a tap of his launch bursts it into a bubble and a held jump lands him on it as it rises.
  /// Answers the bubble once it holds him, or null.
  ORV::Tav_AIBubbleDeathBehavior* rideTheFloater() { return launchAtTheFloater(164.0f, true); }

  /// From x to the burrbug at the pillar's foot and his launch at it, with the jump onto its bubble
  /// when jump is set; the bubble once it holds him, or null.
  ORV::Tav_AIBubbleDeathBehavior* launchAtTheFloater(float x, bool jump) {
    ORV::Actor* floater = find("floater");
    if (floater == nullptr) return nullptr;
    auto* ai = dynamic_cast<ORV::Tav_GroundEnemyAIComponent*>(floater->findAIComponent());
    if (ai == nullptr) return nullptr;
    heroActor->teleportTo({x, 0.6f, heroActor->getPos().z});
    int launched = -1;
    for (int frame = 0; frame < 600; ++frame) {
      if (launched < 0 && heroActor->getPos().x > floater->getPos().x - 2.0f) {
        EXPECT_TRUE(hero->isShrunk()) << "the second funnel did not shrink him";
        hero->onInputAction(Hero::kAttack);
        launched = frame;
      }
      const int sinceLaunch = launched < 0 ? -1 : frame - launched;
      if (!jump && sinceLaunch == 45) return nullptr;
      step(jump && sinceLaunch == 32, jump && sinceLaunch >= 32 && sinceLaunch < 46);
      auto* bubble = dynamic_cast<ORV::Tav_AIBubbleDeathBehavior*>(ai->getCurrentBehavior());
      if (bubble != nullptr && hero->scripted().getCarrier() == floater->getHandle()) return bubble;
    }
    return nullptr;
  }

  /// Up to a second of running for him to stand on the pillar's top (2.2 over the floor); whether he does.
  bool landsOnThePillar() {
    for (int frame = 0; frame < 60; ++frame) {
      step(false, false);
      if (hero->isOnEdge() && heroActor->getPos().y > 2.2f) return true;
    }
    return false;
  }

  float phantomRadius() const {
    const auto* circle = dynamic_cast<const ORV::PhysShapeCircle*>(hero->getPhantomShape());
    return circle != nullptr ? circle->getRadius() : -1.0f;
  }
};

}  // namespace

TEST_F(WorldTwoScaleFunnelTest, thePurpleFunnelShrinksHimForTheCrawlwayAndTheGoldenOneGrowsHimBack) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* shrink = find("funnel_shrink");
  ORV::Actor* grow = find("funnel_grow");
  ASSERT_NE(shrink, nullptr);
  ASSERT_NE(grow, nullptr);
  auto* shrinking = componentOf<ORV::Tav_ScaleFunnelComponent>(*shrink);
  auto* growing = componentOf<ORV::Tav_ScaleFunnelComponent>(*grow);
  ASSERT_NE(shrinking, nullptr);
  ASSERT_NE(growing, nullptr);
  heroActor->teleportTo({58.0f, 0.6f, heroActor->getPos().z});
  const float fullRadius = phantomRadius();

  bool swallowed = false;
  float smallest = 1.0f;
  float lowestInCrawlway = 10.0f;
  for (int frame = 0; frame < 300 && shrinking->getPassCount() == 0; ++frame) {
    step(false, false);
    swallowed = swallowed || shrinking->getTraveller() == heroActor->getHandle();
  }
  ASSERT_TRUE(swallowed) << "the funnel did not take him in";
  ASSERT_EQ(shrinking->getPassCount(), 1) << "he is still in the funnel at " << heroActor->getPos().x;
  EXPECT_NEAR(sizeRatio(), 0.5f, 1e-4f);
  EXPECT_TRUE(hero->isShrunk());
  EXPECT_NEAR(heroActor->getPos().x, shrinking->exitPoint().x, 0.3f) << "he came out past its small end";
  EXPECT_NEAR(phantomRadius(), fullRadius * 0.5f, 1e-4f) << "his hit shape shrank with him";

  // small, through the crawlway (its rock 0.55 over the floor, x 72 to 90), a small jump over the
  // pit past it (x 94 to 99), and on to the golden funnel
  int held = -1;
  for (int frame = 0; frame < 600 && growing->getPassCount() == 0; ++frame) {
    const float x = heroActor->getPos().x;
    if (held < 0 && x > 92.3f) held = 0;
    step(held == 0, held >= 0 && held < 14);
    if (held >= 0) ++held;
    if (x > 74.0f && x < 88.0f) {
      smallest = std::min(smallest, sizeRatio());
      lowestInCrawlway = std::min(lowestInCrawlway, x);
    }
  }
  EXPECT_LT(lowestInCrawlway, 75.0f) << "he never ran into the crawlway";
  EXPECT_NEAR(smallest, 0.5f, 1e-4f);
  ASSERT_EQ(growing->getPassCount(), 1)
      << "he never came out of the golden funnel; he is at " << heroActor->getPos().x;
  EXPECT_NEAR(sizeRatio(), 1.0f, 1e-4f);
  EXPECT_FALSE(hero->isShrunk());
  EXPECT_EQ(phantomRadius(), fullRadius);
  for (int frame = 0; frame < 60; ++frame) step(false, false);
  EXPECT_GT(heroActor->getPos().x, grow->getPos().x + 4.0f) << "he did not run on at his own size";
  EXPECT_EQ(game->getPlayer().m_hitPoints, 2) << "the funnels hurt him";
}

TEST_F(WorldTwoScaleFunnelTest, underALowCeilingHeDucksIntoHisCompactShapeAndStandsPastIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  heroActor->teleportTo({14.0f, 0.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 30; ++frame) step(false, false);
  const float fullRadius = phantomRadius();
  EXPECT_EQ(hero->getStateFlags() & Hero::kFlagAltShape, 0) << "he ducked under the open cave";
  // the rock of the first low ceiling runs from x 22 to 34, 0.85 over the floor
  // a press under it does not make him jump into the rock
  int underFrames = 0;
  int duckedFrames = 0;
  int offGroundFrames = 0;
  bool pressed = false;
  for (int frame = 0; frame < 200 && heroActor->getPos().x < 40.0f; ++frame) {
    const float x = heroActor->getPos().x;
    const bool press = !pressed && x > 26.0f;
    pressed = pressed || press;
    step(press, pressed && x < 30.0f);
    if (x > 23.0f && x < 33.0f) {
      ++underFrames;
      if ((hero->getStateFlags() & Hero::kFlagAltShape) != 0 && phantomRadius() < fullRadius) ++duckedFrames;
      if (!hero->isOnEdge()) ++offGroundFrames;
    }
  }
  EXPECT_TRUE(pressed);
  EXPECT_EQ(offGroundFrames, 0) << "he jumped under the low ceiling";
  ASSERT_GT(underFrames, 0) << "he never got under the rock; he is at " << heroActor->getPos().x;
  EXPECT_EQ(duckedFrames, underFrames) << "he stood under the low ceiling";
  EXPECT_GE(heroActor->getPos().x, 40.0f) << "the low ceiling held him up";
  EXPECT_EQ(hero->getStateFlags() & Hero::kFlagAltShape, 0) << "he still ducks past the rock";
  EXPECT_EQ(phantomRadius(), fullRadius);
}

TEST_F(WorldTwoScaleFunnelTest, hisLaunchBurstsTheBurrbugIntoABubbleHeRidesAndJumpsFromOntoThePillar) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Tav_AIBubbleDeathBehavior* bubble = rideTheFloater();
  ASSERT_NE(bubble, nullptr) << "no bubble held him; he is at " << heroActor->getPos().x << ", "
                             << heroActor->getPos().y;
  ORV::Actor* floater = find("floater");
  EXPECT_EQ(bubble->holderCount(), 1u);
  // he rides it: standing on its top, moving with it, never falling off it
  for (int frame = 0; frame < 8; ++frame) {
    step(false, false);
    ASSERT_EQ(hero->scripted().getCarrier(), floater->getHandle()) << "he fell off the bubble";
    EXPECT_GT(heroActor->getPos().y, floater->getPos().y + 0.5f) << "he is not on its top";
    EXPECT_NEAR(heroActor->getPos().x, floater->getPos().x, 0.5f);
  }
  // a jump from it takes him up onto the pillar (its top 2.2 over the floor, x 204 to 210.5)
  for (int frame = 0; frame < 14; ++frame) step(frame == 0, true);
  EXPECT_EQ(hero->scripted().getCarrier().value(), 0u) << "the jump did not take him off it";
  EXPECT_EQ(bubble->holderCount(), 0u) << "the bubble holds him still";
  EXPECT_TRUE(landsOnThePillar()) << "he never landed on the pillar; he is at " << heroActor->getPos().x
                                  << ", " << heroActor->getPos().y;
}

TEST_F(WorldTwoScaleFunnelTest, aBubbleThatBurstsUnderHimLetsHimFall) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Tav_AIBubbleDeathBehavior* bubble = rideTheFloater();
  ASSERT_NE(bubble, nullptr) << "no bubble held him";
  ORV::EventCrushed crushed;
  crushed.setSender(ORV::ObjectHandle(0u));
  find("floater")->onEvent(&crushed);
  ASSERT_TRUE(bubble->isPopping());
  const float y = heroActor->getPos().y;
  for (int frame = 0; frame < 6; ++frame) step(false, false);
  EXPECT_EQ(hero->scripted().getCarrier().value(), 0u) << "he rides a burst bubble";
  EXPECT_LT(heroActor->getPos().y, y - 0.1f) << "he did not fall";
}

TEST_F(WorldTwoScaleFunnelTest, backAtACheckpointABurstBurrbugStandsWhereItStoodInItsOwnBehaviourAgain) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* floater = find("floater");
  ASSERT_NE(floater, nullptr);
  auto* ai = dynamic_cast<ORV::Tav_GroundEnemyAIComponent*>(floater->findAIComponent());
  ASSERT_NE(ai, nullptr);
  const ORV::Vector3 stood = floater->getPos();
  floater->saveCheckpointState();
  ASSERT_NE(rideTheFloater(), nullptr) << "no bubble held him";
  // he jumps off it and it rises alone
  for (int frame = 0; frame < 14; ++frame) step(frame == 0, true);
  for (int frame = 0; frame < 40; ++frame) step(false, false);
  ASSERT_EQ(ai->getCurrentBehavior(), ai->getDeathBehavior());
  ASSERT_GT(std::abs(floater->getPos().y - stood.y), 0.2f) << "the bubble never left its spot";
  // he died: the level goes back to the checkpoint, the burrbug with it
  heroActor->teleportTo({164.0f, 0.6f, heroActor->getPos().z});
  floater->restoreCheckpointState();
  for (int frame = 0; frame < 60; ++frame) step(false, false);
  EXPECT_EQ(ai->getCurrentBehavior(), ai->getRoamBehavior()) << "it is not back in its own behaviour";
  EXPECT_FALSE(ai->isDead());
  EXPECT_NEAR(floater->getPos().x, stood.x, 0.5f) << "it is not where it stood";
  EXPECT_NEAR(floater->getPos().y, stood.y, 0.05f) << "it floats off as a bubble still";
  EXPECT_TRUE(ai->getStickPhys() != nullptr && ai->getStickPhys()->getPolylineHandle() != 0)
      << "it does not stand on the floor";
  EXPECT_EQ(ai->m_aiRadiusFactor, 1.0f);
}

// A hero who misses the bubble stands pushing at the pillar's foot until the crusher over it slams
// down on him; back at the checkpoint past the second crawlway, the burrbug stands on its feet at
// the foot again, the crusher hangs at the top of its stroke, and his launch bursts it into a bubble
// that takes him up onto the pillar.
TEST_F(WorldTwoScaleFunnelTest, aHeroWhoMissesTheBubbleIsCrushedAtTheFootAndTriesAgainFromTheCheckpoint) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* floater = find("floater");
  ORV::Actor* crusher = find("crusher");
  ORV::Actor* post = find("checkpoint5");
  ASSERT_NE(floater, nullptr);
  ASSERT_NE(crusher, nullptr);
  ASSERT_NE(post, nullptr);
  auto* checkpoint = componentOf<ORV::CheckpointComponent>(*post);
  ASSERT_NE(checkpoint, nullptr);
  auto* ai = dynamic_cast<ORV::Tav_GroundEnemyAIComponent*>(floater->findAIComponent());
  ASSERT_NE(ai, nullptr);
  const ORV::Vector3 stood = floater->getPos();
  const float top = crusher->getPos().y;
  // as the front end does at each post he passes: the level keeps its state there
  heroActor->teleportTo({164.0f, 0.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 300 && heroActor->getPos().x < post->getPos().x + 0.5f; ++frame)
    step(false, false);
  ASSERT_TRUE(hero->isShrunk());
  ASSERT_LT(heroActor->getPos().x, 196.0f) << "he passed the post at " << heroActor->getPos().x;
  level->saveCheckpointStates();

  // the launch bursts the burrbug, but he never jumps: he stands at the pillar's foot
  ASSERT_EQ(launchAtTheFloater(heroActor->getPos().x, false), nullptr);
  ASSERT_EQ(ai->getCurrentBehavior(), ai->getDeathBehavior());
  // its measured speed drives the rate of the grit it sheds: none while it hangs, a stream as it falls
  auto* speed = componentOf<ORV::SpeedInputProviderComponent>(*crusher);
  auto* grit = componentOf<ORV::ParticleGeneratorComponent>(*crusher);
  ASSERT_NE(speed, nullptr);
  ASSERT_NE(grit, nullptr);
  bool dead = false;
  int atTheFoot = 0;
  float fastest = 0.0f;
  std::uint32_t shedHanging = 0;
  const std::uint32_t before = grit->getGenerator().getSpawnedCount();
  for (int frame = 0; frame < 360 && !dead; ++frame) {
    step(false, false);
    dead = hero->getCurrentState() == &hero->stateDeath();
    atTheFoot += !dead && heroActor->getPos().x > 203.0f && heroActor->getPos().y < 0.5f ? 1 : 0;
    fastest = std::max(fastest, speed->getSpeed());
    if (crusher->getPos().y > top - 0.01f) shedHanging = grit->getGenerator().getSpawnedCount() - before;
  }
  EXPECT_GT(fastest, 10.0f);
  EXPECT_LE(shedHanging, 1u) << "the crusher sheds grit while it hangs";
  EXPECT_GE(grit->getGenerator().getSpawnedCount() - before - shedHanging, 5u) << "no grit as it falls";
  ASSERT_TRUE(dead) << "he stands at the foot; the crusher is at " << crusher->getPos().y;
  EXPECT_EQ(hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathCrushed);
  EXPECT_GT(atTheFoot, 90) << "the crusher came down before he had a fair wait at the foot";
  EXPECT_LT(crusher->getPos().y, 0.5f);

  // a second later the front end takes the level back to the post and him with it
  for (int frame = 0; frame < 60; ++frame) runFrames(1);
  level->restoreCheckpointStates();
  const ORV::Vector2 spawn = checkpoint->getSpawnPosition();
  heroActor->teleportTo({spawn.x, spawn.y + 0.6f, heroActor->getPos().z});
  ORV::EventRevertToLastCheckpoint revert;
  hero->onEvent(&revert);
  for (int frame = 0; frame < 30; ++frame) runFrames(1);
  EXPECT_EQ(ai->getCurrentBehavior(), ai->getRoamBehavior()) << "the burrbug is not back on its feet";
  EXPECT_NEAR(floater->getPos().x, stood.x, 0.5f);
  EXPECT_NEAR(floater->getPos().y, stood.y, 0.05f);
  EXPECT_NEAR(crusher->getPos().y, top, 0.01f) << "the crusher is not back at the top of its stroke";

  // his second try: the launch, the bubble and the pillar
  ORV::Tav_AIBubbleDeathBehavior* bubble = launchAtTheFloater(heroActor->getPos().x, true);
  ASSERT_NE(bubble, nullptr) << "no bubble held him on his second try";
  for (int frame = 0; frame < 14; ++frame) step(frame == 0, true);
  EXPECT_TRUE(landsOnThePillar()) << "he never landed on the pillar; he is at " << heroActor->getPos().x
                                  << ", " << heroActor->getPos().y;
}
