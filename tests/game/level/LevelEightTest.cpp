// Level 1-8, a mix, from the build's cooked data. The hero, driven as the front
// end drives him (running right by himself, a press making him jump), is
// thrown up by a mushroom and by a berry, runs over the leaves that bridge the
// first pit (each sinking under him), over the spiky leaf, over the bridge the
// platform tree grows as he comes, swings over a pit, jumps up the stair of
// leaves the second tree grows, swings again, goes on over more leaves,
// thorny leaves and mushrooms, shoves the heavy crate into a slot and swings
// on the ring over the last pit to the flag. Past the pit the ground steps down: a hinged
// plank that tips under him, a vine slung over a dip that sags as he crosses it, and a plank
// on a post that dips while he stands on it and comes back up when he is off.
// Four moments are held to stored pictures, each mechanic alone in a test scene
// of its own laid out as in the level: the hero high over the mushroom that
// threw him, riding the sunk middle leaf, hanging from the swing he caught as
// he fell off the first swing pit's edge, and hanging from the ring.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Pickable.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PlayAnimOnWeightChangeComponent.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/physics/platforms/HingePlatformComponent.h"
#include "engine/physics/platforms/SoftPlatform.h"
#include "engine/physics/platforms/SoftPlatformComponent.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/level/Tav_HangRingComponent.h"
#include "game/level/Tav_PlatformAIComponent.h"
#include "game/level/Tav_PlatformTreeComponent.h"
#include "game/level/Tav_PushBlockComponent.h"
#include "game/level/Tav_SpikyPlatformAIComponent.h"
#include "game/level/Tav_TriggerBounceComponent.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;
using LevelTest::componentOf;
using LevelTest::reference;

class LevelEightTest : public LevelTest::MechanicSceneFixture {
 protected:
  // the tree's delays and the effects draw from generators, seeded as the scene starts: the same
  // run whatever ran before
  void SetUp() override { setUpScene("scenes/w1_l8.isc", 1); }

  bool is(ORV::PlayerControllerState& state) const { return hero->getCurrentState() == &state; }
  bool dead() const { return is(hero->stateDeath()); }
  /// One frame as the front end sends it on the way through: nothing but the run until he hangs
  /// from a swing, then (with letGo) a press once he has swung a moment lets go; on each stage of
  /// the second tree's stair, a press once he has run a little way along it; a press at the last
  /// pit's edge, and one once he has hung from the ring a moment.
  void play(int& held, bool letGo = true) {
    bool press = false;
    if (is(hero->stateSwing())) {
      press = letGo && ++m_swingFrames == kLetGoAfter;
    } else {
      m_swingFrames = 0;
    }
    const float x = heroActor->getPos().x;
    if (m_stage < std::size(kStairTakeOff) && x >= kStairTakeOff[m_stage] && is(hero->stateIdle())) {
      press = true;
      ++m_stage;
    }
    // at the last pit's edge a jump up to the ring, and from it, once he hangs still, on to the far side
    if (!m_ringJump && x >= kRingTakeOff && is(hero->stateIdle())) {
      press = true;
      m_ringJump = true;
    }
    if (is(hero->stateHanging()) && Hero::isSet(hero->hang().getHangActor())) {
      press = press || ++m_ringFrames == kRingLetGoAfter;
    } else {
      m_ringFrames = 0;
    }
    if (press) held = is(hero->stateSwing()) ? 30 : 14;
    step(press, held-- > 0);
  }

  static constexpr int kLetGoAfter = 45;
  static constexpr float kRingTakeOff = 464.4f;
  static constexpr int kRingLetGoAfter = 30;
  bool m_ringJump = false;
  int m_ringFrames = 0;
  static constexpr float kStairTakeOff[] = {175.6f, 182.9f, 190.2f};
  int m_swingFrames = 0;
  std::size_t m_stage = 0;
};

// Each of the level's mechanics alone in a test scene of its own; the test starts its scene.
class LevelEightMechanicTest : public LevelTest::MechanicSceneFixture {};

}  // namespace

TEST_F(LevelEightTest, theHeroIsThrownRidesTheLeavesAndSwingsToTheFlag) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* tree = componentOf<ORV::Tav_PlatformTreeComponent>(*find("tree"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getPhase(), ORV::Tav_PlatformTreeComponent::Phase::ClosedIdle) << "closed until he comes";
  auto* secondTree = componentOf<ORV::Tav_PlatformTreeComponent>(*find("tree2"));
  ASSERT_NE(secondTree, nullptr);
  int held = 0;
  int swings = 0;
  bool swinging = false;
  float overMushroom = 0.0f;
  float overBerry = 0.0f;
  float onHighGround = 0.0f;
  int treeOpenBeforeHim = 0;
  int secondTreeOpenBeforeHim = 0;
  for (int frame = 0; frame < 4200 && !flow.m_ended; ++frame) {
    ASSERT_FALSE(dead()) << "he died at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
    const ORV::Vector3 at = heroActor->getPos();
    play(held);
    swings += is(hero->stateSwing()) && !swinging ? 1 : 0;
    swinging = is(hero->stateSwing());
    if (at.x > 9.0f && at.x < 14.0f) overMushroom = std::max(overMushroom, at.y);
    if (at.x > 45.0f && at.x < 50.0f) overBerry = std::max(overBerry, at.y);
    if (at.x > 200.0f && at.x < 210.0f) onHighGround = std::max(onHighGround, at.y);
    if (at.x > 94.0f && at.x < 95.0f && tree->getPhase() == ORV::Tav_PlatformTreeComponent::Phase::OpenIdle)
      ++treeOpenBeforeHim;
    if (at.x > 171.0f && at.x < 172.0f &&
        secondTree->getPhase() == ORV::Tav_PlatformTreeComponent::Phase::OpenIdle)
      ++secondTreeOpenBeforeHim;
  }
  EXPECT_TRUE(flow.m_ended) << "he never reached the flag; he stopped at " << heroActor->getPos().x << ", "
                            << heroActor->getPos().y;
  EXPECT_GT(overMushroom, 2.5f) << "the mushroom threw him up";
  EXPECT_GT(overBerry, 2.5f) << "the berry threw him up";
  EXPECT_GT(treeOpenBeforeHim, 0) << "the tree had grown its bridge before he reached it";
  EXPECT_GT(secondTreeOpenBeforeHim, 0) << "the second tree had grown its stair before he reached it";
  EXPECT_GT(onHighGround, 2.5f) << "he climbed the stair onto the high ground";
  EXPECT_EQ(swings, 2);
  EXPECT_GT(flow.m_vells, 60) << "the Vells he ran through flew to the score";
}

// On the last stretch the heavy crate stands in his way before a slot in the ground: he leans on it
// and shoves it on until it drops into the slot, level with the ground, and runs on over it; a jump
// from near the last pit's edge clears the pit, and one a little before it, as here, is caught by
// the ring on its vine: he hangs from it and jumps off it to the far side and the flag. (The
// ring's picture is taken in its own scene, below.)
TEST_F(LevelEightTest, heShovesTheCrateIntoTheSlotAndSwingsOnTheRingOverTheLastPit) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* crate = find("crate");
  ORV::Actor* ring = find("ring");
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(ring, nullptr);
  auto* block = componentOf<ORV::Tav_PushBlockComponent>(*crate);
  auto* hold = componentOf<ORV::Tav_HangRingComponent>(*ring);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(hold, nullptr);
  const float crateStart = crate->getPos().x;
  heroActor->teleportTo({446.0f, 0.6f, heroActor->getPos().z});
  m_stage = std::size(kStairTakeOff);
  int held = 0;
  int pushing = 0;
  int hanging = 0;
  for (int frame = 0; frame < 1200 && !flow.m_ended; ++frame) {
    ASSERT_FALSE(dead()) << "he died at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
    play(held);
    pushing += hero->isPushing() ? 1 : 0;
    const bool onRing = is(hero->stateHanging()) && hero->hang().getHangActor() == ring->getHandle();
    hanging += onRing ? 1 : 0;
  }
  EXPECT_TRUE(flow.m_ended) << "he never reached the flag; he stopped at " << heroActor->getPos().x;
  EXPECT_GT(block->getPushCount(), 0);
  EXPECT_GT(pushing, 30) << "he leaned on the crate";
  EXPECT_GT(crate->getPos().x, crateStart + 3.0f);
  EXPECT_GT(crate->getPos().x, 458.5f);
  EXPECT_LT(crate->getPos().x, 459.7f) << "it lies in the slot";
  EXPECT_NEAR(crate->getPos().y, -1.0f, 0.06f);
  EXPECT_EQ(hold->getCatchCount(), 1) << "he caught the ring";
  EXPECT_GE(hanging, 30) << "and hung from it until he jumped off";
}

TEST_F(LevelEightTest, itHoldsAHundredVellsNineCheckpointsAndItsMechanics) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  EXPECT_EQ(countOf("actors/basicvell.act"), 100);
  EXPECT_EQ(countOf("actors/checkpoint.act"), 9);
  EXPECT_EQ(countOf("actors/bouncecap.act"), 5);
  EXPECT_EQ(countOf("actors/bounceberry.act"), 3);
  EXPECT_EQ(countOf("actors/spikyplatform.act"), 5);
  EXPECT_EQ(countOf("actors/platformtree.act"), 2);
  EXPECT_EQ(countOf("actors/swing.act"), 2);
  EXPECT_EQ(countOf("actors/goal_flag.act"), 1);
  EXPECT_EQ(countOf("actors/pushcrate.act"), 1);
  EXPECT_EQ(countOf("actors/hangring_reach.act"), 1);
  EXPECT_EQ(countOf("actors/hingeplank.act"), 1);
  EXPECT_EQ(countOf("actors/softvine.act"), 1);
  EXPECT_EQ(countOf("actors/weightplank.act"), 1);
}

// Off the ring he runs down the last steps to the flag: the hinged plank at the first step's edge
// tips further down under his weight, the vine over the dip after it carries him and sags, and
// the plank on the next step dips as he steps on and rises again once he is off it.
TEST_F(LevelEightTest, theLastStepsTipSagAndDipUnderHim) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* hingeActor = find("hinge");
  ORV::Actor* vineActor = find("softvine");
  ORV::Actor* plankActor = find("weightplank");
  ASSERT_NE(hingeActor, nullptr);
  ASSERT_NE(vineActor, nullptr);
  ASSERT_NE(plankActor, nullptr);
  auto* hinge = componentOf<ORV::HingePlatformComponent>(*hingeActor);
  auto* vine = componentOf<ORV::SoftPlatformComponent>(*vineActor);
  auto* plank = componentOf<ORV::PlayAnimOnWeightChangeComponent>(*plankActor);
  auto* physics = componentOf<ORV::StickToPolylinePhysComponent>(*heroActor);
  ASSERT_NE(hinge, nullptr);
  ASSERT_NE(vine, nullptr);
  ASSERT_NE(plank, nullptr);
  ASSERT_NE(physics, nullptr);
  heroActor->teleportTo({446.0f, 0.6f, heroActor->getPos().z});
  m_stage = std::size(kStairTakeOff);
  int held = 0;
  for (int i = 0; i < 30; ++i) play(held);
  ASSERT_EQ(hinge->getHinges().size(), 2u);
  ASSERT_TRUE(vine->isBuilt());
  ASSERT_NE(vine->getSoftPlatform(), nullptr);
  const ORV::PolyLine* vineLine = vine->getSoftPlatform()->getPolyline();
  ASSERT_NE(vineLine, nullptr);
  const auto lowest = [&] {
    float y = 1e9f;
    for (const ORV::SoftPlatformParticle& p : vine->getSoftPlatform()->getParticles())
      y = std::min(y, p.m_body->getPos().y);
    return y;
  };
  const float vineUnloaded = lowest();
  // the plank's angle under its own weight, taken as he comes down off the ring
  float ownAngle = 0.0f;
  float lowestAngle = 0.0f;
  bool near = false;
  float vineLoaded = vineUnloaded;
  int onVine = 0;
  float mostOnPlank = 0.0f;
  for (int frame = 0; frame < 1200 && !flow.m_ended; ++frame) {
    ASSERT_FALSE(dead()) << "he died at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
    play(held);
    if (!near && heroActor->getPos().x > 480.0f) {
      near = true;
      ownAngle = lowestAngle = hinge->getHinges()[0].m_angle;
    }
    if (near) lowestAngle = std::min(lowestAngle, hinge->getHinges()[0].m_angle);
    if (physics->getCurrentPolyline() == vineLine) {
      ++onVine;
      vineLoaded = std::min(vineLoaded, lowest());
    }
    mostOnPlank = std::max(mostOnPlank, plank->getTotalWeight());
  }
  EXPECT_TRUE(flow.m_ended) << "he never reached the flag; he stopped at " << heroActor->getPos().x;
  EXPECT_LT(lowestAngle, ownAngle - 0.02f) << "the hinged plank tipped under him";
  EXPECT_GT(onVine, 5) << "he crossed the dip on the vine";
  EXPECT_LT(vineLoaded, vineUnloaded - 0.02f) << "the vine sagged under him";
  EXPECT_GT(mostOnPlank, 0.0f) << "his weight reached the dipping plank";
  EXPECT_EQ(plank->getTotalWeight(), 0.0f) << "and left it when he ran off";
}

TEST_F(LevelEightMechanicTest, theMushroomThrowsTheHeroUpThroughItsArcOfVells) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_bounce.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* cap = find("bounce_first");
  ASSERT_NE(cap, nullptr);
  float highest = 0.0f;
  for (int i = 0; i < 600 && heroActor->getPos().x < 11.5f; ++i) {
    step(false, false);
    highest = std::max(highest, heroActor->getPos().y);
  }
  EXPECT_GT(highest, 2.5f);
  const ORV::Vector3 at = cap->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 2.0f, at.y + 2.0f, at.z + 9.0f),
                                                   reference("mushroom_bounce.png")));
}

TEST_F(LevelEightMechanicTest, theLeavesSinkUnderTheHeroAsHeRidesThem) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_leaves.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* leafActor = find("leaf2");
  ASSERT_NE(leafActor, nullptr);
  auto* leaf = componentOf<ORV::Tav_PlatformAIComponent>(*leafActor);
  ASSERT_NE(leaf, nullptr);
  heroActor->teleportTo({22.0f, 0.6f, heroActor->getPos().z});
  int ridden = 0;
  for (int i = 0; i < 300 && heroActor->getPos().x < 29.4f; ++i) {
    step(false, false);
    ridden += leaf->getStage() == 1 ? 1 : 0;
  }
  EXPECT_GT(ridden, 0) << "the middle leaf took its ridden stage under him";
  const ORV::Vector3 at = leafActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 1.2f, at.y + 1.0f, at.z + 7.0f),
                                                   reference("leaf_ridden.png")));
}

// Running on by himself, the hero falls off the pit's edge and catches the swing, and hangs from it.
TEST_F(LevelEightMechanicTest, theHeroHangsFromTheSwingOverThePit) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_swing.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* swing = find("swing");
  ASSERT_NE(swing, nullptr);
  heroActor->teleportTo({114.0f, 0.6f, heroActor->getPos().z});
  int swingFrames = 0;
  for (int i = 0; i < 600 && swingFrames < 20; ++i) {
    step(false, false);
    swingFrames += in(hero->stateSwing()) ? 1 : 0;
  }
  ASSERT_EQ(swingFrames, 20) << "he never caught the swing; he is at " << heroActor->getPos().x;
  const ORV::Vector3 at = swing->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y - 2.0f, at.z + 9.0f),
                                                   reference("swing_hanging.png")));
}

// Running at full speed, a jump a little before the pit's edge is caught by the ring on its vine:
// he hangs from it, and a press once he hangs still takes him off it to the far side.
TEST_F(LevelEightMechanicTest, theRingCatchesAJumpBeforeThePitAndHeJumpsOffItToTheFarSide) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_ring.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* ring = find("ring");
  ASSERT_NE(ring, nullptr);
  auto* hold = componentOf<ORV::Tav_HangRingComponent>(*ring);
  ASSERT_NE(hold, nullptr);
  heroActor->teleportTo({446.0f, 0.6f, heroActor->getPos().z});
  bool jumped = false;
  int hanging = 0;
  int held = 0;
  for (int frame = 0; frame < 600 && heroActor->getPos().x < 476.0f; ++frame) {
    ASSERT_FALSE(dead()) << "he died at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
    const bool onRing = in(hero->stateHanging()) && hero->hang().getHangActor() == ring->getHandle();
    hanging += onRing ? 1 : 0;
    bool press = false;
    if (!jumped && heroActor->getPos().x >= 463.3f && in(hero->stateIdle())) press = jumped = true;
    if (onRing && hanging == 30) press = true;
    if (press) held = 14;
    step(press, held-- > 0);
    if (onRing && hanging == 20) {
      const ORV::Vector3 at = ring->getPos();
      EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x - 1.0f, at.y - 2.5f, at.z + 9.0f),
                                                       reference("ring_hanging.png")));
    }
  }
  EXPECT_EQ(hold->getCatchCount(), 1) << "he caught the ring";
  EXPECT_GE(hanging, 30) << "and hung from it until he jumped off";
  EXPECT_GT(heroActor->getPos().x, 476.0f) << "he stopped at " << heroActor->getPos().x;
  EXPECT_GT(heroActor->getPos().y, -0.5f) << "on the far side, not in the pit";
}
