// Level 2-2's vent maws from the build's cooked data: each breathes its geyser open
// and shut on the markers of its own looping animation, with no trigger, so the
// rhythm is the animation's; a hero who runs up to a shut vent at the foot of a
// cliff waits against it until the geyser lifts him onto the ledge above. Its
// Cindrels keep a beat of their own, watching nothing, and the hero swims its
// pools under the rock that hangs into them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "LevelRunFixture.h"
#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/ParticleGenerator.h"
#include "game/ai/core/Tav_AIPerformHitAction.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/enemies/Tav_AICindrelStaticBehavior.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/level/Tav_AIGeyserAction.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"
#include "support/ReferencePicture.h"

namespace {

using LevelTest::componentOf;

class WorldTwoGeyserTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override {
    if (!setUpLevel("scenes/w2_l2.isc", 2)) return;
    vent = find("ventmaw1");
    ASSERT_NE(vent, nullptr);
    geyser = componentOf<ORV::Tav_GeyserPlatformAIComponent>(*vent);
    ASSERT_NE(geyser, nullptr);
  }

  ORV::Actor* vent = nullptr;
  ORV::Tav_GeyserPlatformAIComponent* geyser = nullptr;
};

}  // namespace

TEST_F(WorldTwoGeyserTest, aVentMawOpensAndShutsItsGeyserInTheRhythmOfItsAnimation) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* ai = componentOf<ORV::Tav_FixedAIComponent>(*vent);
  ASSERT_NE(ai, nullptr);
  // the frames on which the geyser opened and shut, the hero kept far away
  std::vector<int> opened;
  std::vector<int> shut;
  bool wasOpen = geyser->isOpen();
  for (int frame = 0; frame < 600; ++frame) {
    heroActor->teleportTo({-20.0f, 0.6f, heroActor->getPos().z});
    runFrames(1);
    if (geyser->isOpen() != wasOpen) (wasOpen ? shut : opened).push_back(frame);
    wasOpen = geyser->isOpen();
    if (wasOpen) {
      auto* action = dynamic_cast<ORV::Tav_AIGeyserAction*>(ai->getFixedBehavior()->getCurrentAction());
      ASSERT_NE(action, nullptr) << "its geyser action plays its breath";
      EXPECT_TRUE(action->isOpen());
    }
  }
  ASSERT_GE(opened.size(), 2u) << "its markers did not open the geyser, or only once";
  ASSERT_GE(shut.size(), 2u) << "its markers did not shut the geyser";
  // the animation loops over 240 frames: open at its frame 70, shut at its frame 190
  EXPECT_NEAR(opened[1] - opened[0], 240, 2);
  EXPECT_NEAR(shut[0] > opened[0] ? shut[0] - opened[0] : shut[1] - opened[0], 120, 2);
}

TEST_F(WorldTwoGeyserTest, theHeroWaitsAtTheShutVentUntilItsGeyserLiftsHimOntoTheLedge) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // he comes to the vent as the geyser has just shut, so he has to wait for its next breath
  while (geyser->isOpen()) runFrames(1);
  heroActor->teleportTo({34.0f, 0.6f, heroActor->getPos().z});
  bool waited = false;
  bool lifted = false;
  for (int frame = 0; frame < 400 && !lifted; ++frame) {
    step(false, false);
    waited = waited || (!geyser->isOpen() && heroActor->getPos().x > 37.5f && heroActor->getPos().y < 1.0f);
    lifted = heroActor->getPos().x > 41.0f && heroActor->getPos().y > 4.5f;
  }
  EXPECT_TRUE(waited) << "he did not wait against the cliff over the shut vent";
  EXPECT_TRUE(lifted) << "he is at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
  EXPECT_EQ(game->getPlayer().m_hitPoints, 2) << "the geyser hurt him";
}

TEST_F(WorldTwoGeyserTest, itsSprayBurstsRoundTheHeroTheColumnMeetsAndStopsOnceItCarriesHimUp) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* fx = componentOf<ORV::FXControllerComponent>(*vent);
  ASSERT_NE(fx, nullptr);
  const ORV::NameId spray = ORV::NameId::fromCString("rider_spray");
  // he waits at the shut vent; the column rising under him takes him in while he falls against it
  while (geyser->isOpen()) runFrames(1);
  heroActor->teleportTo({34.0f, 0.6f, heroActor->getPos().z});
  int inside = 0;
  int unsprayed = 0;
  std::uint32_t row = ORV::FXControllerComponent::kNoRow;
  std::uint32_t mostDrops = 0;
  std::uint32_t dropsAsHeLeft = 0;
  int left = -1;
  int stopped = -1;
  int followed = 0;
  std::array<ORV::Vector3, 3> trail;
  trail.fill(heroActor->getPos());
  for (int frame = 0; frame < 200 && stopped < 0; ++frame) {
    step(false, false);
    bool in = false;
    for (const auto& entry : geyser->getInsideActors()) {
      if (entry.actor != heroActor->getHandle()) continue;
      in = true;
      ++inside;
      // the column takes him in after its effects are placed: his spray starts on its next update
      if (entry.fxRow == ORV::FXControllerComponent::kNoRow) {
        ++unsprayed;
        continue;
      }
      const bool started = row == entry.fxRow;
      row = entry.fxRow;
      EXPECT_TRUE(fx->isRowPlaying(row));
      const ORV::ParticleGenerator* drops = fx->findFxParticle(row, spray);
      ASSERT_NE(drops, nullptr);
      // once started it is set where he was on the geyser's update, and the drops take it on
      // theirs: where he stood a frame or two before
      if (!started) continue;
      const ORV::Vector2 at = drops->m_params.m_pos.xy();
      EXPECT_TRUE(std::any_of(
          trail.begin(), trail.end(),
          [at](ORV::Vector3 p) { return std::fabs(p.x - at.x) < 1e-3f && std::fabs(p.y - at.y) < 1e-3f; }))
          << "the spray is at " << at.x << ", " << at.y << ", not where he was";
      ++followed;
    }
    std::rotate(trail.begin(), trail.begin() + 1, trail.end());
    trail.back() = heroActor->getPos();
    if (row == ORV::FXControllerComponent::kNoRow) continue;
    const ORV::ParticleGenerator* drops = fx->findFxParticle(row, spray);
    const std::uint32_t now = drops != nullptr ? drops->getActiveCount() : 0;
    mostDrops = std::max(mostDrops, now);
    if (!in && left < 0) {
      left = frame;
      dropsAsHeLeft = now;
    }
    if (left >= 0) {
      EXPECT_FALSE(in) << "the column took him in again";
      EXPECT_LE(now, dropsAsHeLeft) << "the spray threw drops after he had left the column";
      if (!fx->isRowPlaying(row)) stopped = frame;
    }
  }
  ASSERT_GE(inside, 2) << "the rising column never took him in";
  EXPECT_LE(unsprayed, 1) << "no spray for the hero in the column";
  EXPECT_GE(followed, 1);
  ASSERT_NE(row, ORV::FXControllerComponent::kNoRow);
  EXPECT_GT(mostDrops, 0u) << "the spray showed no drops round him";
  ASSERT_GE(left, 0);
  // carried up on the column's cap he is out of it; its last drops fade within their 0.6 s
  EXPECT_GT(heroActor->getPos().y, 2.0f) << "the geyser did not carry him up";
  ASSERT_GE(stopped, 0) << "the spray went on after he had left the column";
  EXPECT_LE(stopped - left, 40);
}

namespace {

/// The first Cindrel of the level, on the ledge above the second vent, facing the way the hero comes.
class WorldTwoBeatCindrelTest : public WorldTwoGeyserTest {
 protected:
  void SetUp() override {
    WorldTwoGeyserTest::SetUp();
    if (window == nullptr || HasFatalFailure()) return;
    cindrel = find("cindrel1");
    ASSERT_NE(cindrel, nullptr);
    auto* ai = componentOf<ORV::Tav_GroundEnemyAIComponent>(*cindrel);
    ASSERT_NE(ai, nullptr);
    beat = dynamic_cast<ORV::Tav_AICindrelStaticBehavior*>(ai->getRoamBehavior());
    ASSERT_NE(beat, nullptr) << "the Cindrel's roam slot holds its static behaviour";
    breath = dynamic_cast<ORV::Tav_AIPerformHitPolylinePunchAction*>(beat->getAttackAction());
    ASSERT_NE(breath, nullptr);
  }
  bool isBreathing() const { return beat->getCurrentAction() == breath; }
  /// Holds the hero still on the ledge at x, in sight of the Cindrel, for a frame.
  void holdHeroAt(float x) {
    heroActor->teleportTo({x, 10.6f, heroActor->getPos().z});
    runFrames(1);
  }

  ORV::Actor* cindrel = nullptr;
  ORV::Tav_AICindrelStaticBehavior* beat = nullptr;
  ORV::Tav_AIPerformHitPolylinePunchAction* breath = nullptr;
};

}  // namespace

TEST_F(WorldTwoBeatCindrelTest, itBreathesFireOnItsOwnBeatWithNobodyNearAndNeverTurns) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const bool facing = cindrel->isFlipped();
  // the hero stands well out of its fire's reach, 9 units before it
  std::vector<int> breaths;
  bool wasBreathing = false;
  for (int frame = 0; frame < 480; ++frame) {
    holdHeroAt(cindrel->getPos().x - 9.0f);
    if (isBreathing() && !wasBreathing) breaths.push_back(frame);
    wasBreathing = isBreathing();
    EXPECT_EQ(cindrel->isFlipped(), facing) << "frame " << frame;
  }
  ASSERT_GE(breaths.size(), 4u) << "it does not keep a beat";
  // half a second of rest, then its breath of 56 frames, over and over
  for (std::size_t k = 1; k < breaths.size(); ++k) EXPECT_NEAR(breaths[k] - breaths[k - 1], 86, 2) << k;
  EXPECT_EQ(game->getPlayer().m_hitPoints, 2) << "its fire reached him out of its reach";
}

TEST_F(WorldTwoBeatCindrelTest, aHeroStandingInItsFireIsBurntOnlyWhenTheBeatComes) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // wait out a breath, so he comes to stand there while it rests
  while (!isBreathing()) holdHeroAt(cindrel->getPos().x - 9.0f);
  while (isBreathing()) holdHeroAt(cindrel->getPos().x - 9.0f);
  const float inTheFire = cindrel->getPos().x - 1.6f;
  int restFrames = 0;
  for (int frame = 0; frame < 120 && !isBreathing(); ++frame) {
    holdHeroAt(inTheFire);
    ++restFrames;
    ASSERT_EQ(game->getPlayer().m_hitPoints, 2) << "burnt while it rested, frame " << frame;
  }
  EXPECT_GT(restFrames, 20) << "it did not rest between breaths";
  bool burnt = false;
  for (int frame = 0; frame < 60 && !burnt; ++frame) {
    heroActor->teleportTo({inTheFire, 10.6f, heroActor->getPos().z});
    runFrames(1);
    burnt = game->getPlayer().m_hitPoints < 2;
  }
  EXPECT_TRUE(burnt) << "its breath did not reach him";
}

namespace {

// The pool under the hanging rock, in the level or alone in a test scene of its own
// (test_cave_pool.isc: the pool where it lies in the level, on plain ground), which the picture
// is drawn in, so a change to the level leaves it as it is.
class WorldTwoPoolTest : public LevelTest::MechanicSceneFixture {
 protected:
  /// Runs the hero from x 6 into the pool and on until he is out past x 34 (or 600 frames):
  /// true if he swam under the rock, the lowest he went there, and a picture of him under it.
  void swimUnderTheRock() {
    heroActor->teleportTo({6.0f, 0.6f, heroActor->getPos().z});
    for (int frame = 0; frame < 600 && heroActor->getPos().x < 34.0f; ++frame) {
      step(false, false);
      const ORV::Vector3 at = heroActor->getPos();
      if (at.x > 17.5f && at.x < 19.5f) {
        swamUnder = swamUnder || hero->getMovementMode() == Hero::kModeSwim;
        deepest = std::min(deepest, at.y);
        if (!pictured && at.x > 18.5f) {
          pictured = true;
          picture = drawFrame(at.x + 1.5f, at.y + 2.0f, at.z + 9.0f);
        }
      }
    }
  }
  void expectSwamUnderAndOut() {
    EXPECT_TRUE(swamUnder) << "he did not swim under the rock";
    EXPECT_LT(deepest, -3.3f) << "he passed the rock above its foot";
    EXPECT_GE(heroActor->getPos().x, 34.0f) << "he did not come out of the pool";
    EXPECT_GT(heroActor->getPos().y, -0.1f) << "he is still in the water";
    EXPECT_EQ(game->getPlayer().m_hitPoints, 2);
  }

  bool swamUnder = false;
  float deepest = 0.0f;
  bool pictured = false;
  Platform::RgbaImage picture;
};

}  // namespace

TEST_F(WorldTwoPoolTest, theHeroSwimsThePoolUnderItsHangingRockAndClimbsOutUpTheFarBank) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startLevel("scenes/w2_l2.isc", 2);
  if (HasFatalFailure()) return;
  swimUnderTheRock();
  expectSwamUnderAndOut();
}

TEST_F(WorldTwoPoolTest, theHeroSwimsDownUnderAHangingRockAsDrawn) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_cave_pool.isc", 2);
  if (HasFatalFailure()) return;
  swimUnderTheRock();
  ASSERT_TRUE(pictured);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(picture, LevelTest::reference("cave_pool_rock.png")));
  expectSwamUnderAndOut();
}
