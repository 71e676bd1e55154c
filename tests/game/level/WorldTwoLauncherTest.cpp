// Level 2-8's launchers from the build's cooked data, the hero driven as the front end
// drives him: the seeker eye in the first step holds its spark at its mouth, then
// spits it along the floor, and the spark steers after him (an early jump is met in
// the air, a late one onto the step lets it pass under); the swift eye in the vault
// chases him with its spark, which bursts on the low rock he ducks under; a prize
// geode shows the bubble it holds in its mouth and throws it when he lands on its deck;
// the bubble nest throws all its bubbles as he comes, its preview gone, and rests; and
// the glowcap holds its berries as fruits until it throws him, when they fly to their
// spots for him to take.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/VirtualLinkComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PlayAnimOnEventReceiveComponent.h"
#include "game/ai/core/Tav_SimpleAIComponent.h"
#include "game/ai/projectiles/Tav_BulletLauncherComponent.h"
#include "game/ai/projectiles/Tav_SeekingBulletAIComponent.h"
#include "game/ai/rewards/Tav_AIBubblePrizeBehavior.h"
#include "game/level/Tav_BounceFruitComponent.h"
#include "game/level/Tav_ChildLaunchComponent.h"
#include "game/level/Tav_TriggerBounceComponent.h"

namespace {

using LevelTest::componentOf;
using Fruit = ORV::Tav_BounceFruitComponent;
using Prize = ORV::Tav_AIBubblePrizeBehavior;

/// The launcher's states (shooting and closing) as its component numbers them.
constexpr std::int32_t kShooting = 2;
constexpr std::int32_t kClosing = 5;

class WorldTwoLauncherTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override { setUpLevel("scenes/w2_l8.isc", 2); }

  ORV::Tav_BulletLauncherComponent* launcherOf(const char* name) {
    ORV::Actor* eye = find(name);
    return eye != nullptr ? componentOf<ORV::Tav_BulletLauncherComponent>(*eye) : nullptr;
  }

  /// The spark the launcher last spat, or null.
  static ORV::Tav_SeekingBulletAIComponent* sparkOf(const ORV::Tav_BulletLauncherComponent& launcher) {
    ORV::Actor* spark = ORV::resolveActorHandle(launcher.getLastBullet());
    return spark != nullptr ? componentOf<ORV::Tav_SeekingBulletAIComponent>(*spark) : nullptr;
  }

  /// The launched bubble's behaviour of the actor named name, or null.
  Prize* prizeOf(const char* name) {
    ORV::Actor* bubble = find(name);
    auto* ai = bubble != nullptr ? componentOf<ORV::Tav_SimpleAIComponent>(*bubble) : nullptr;
    return ai != nullptr ? dynamic_cast<Prize*>(ai->getDefaultBehavior()) : nullptr;
  }

  struct EyeRun {
    bool held = false;
    bool hurt = false;
    float hurtHeight = 0.0f;
  };
  /// Runs the hero from the start past the first seeker eye, jumping (held 14 frames) once he
  /// is within jumpAt of it (never when negative); stops where he is hurt.
  EyeRun runAtTheFirstEye(float jumpAt) {
    EyeRun run;
    ORV::Actor* eye = find("eye1");
    ORV::Tav_BulletLauncherComponent* launcher = launcherOf("eye1");
    if (eye == nullptr || launcher == nullptr) return run;
    const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
    bool pressed = false;
    int held = 0;
    for (int frame = 0; frame < 600 && heroActor->getPos().x < eye->getPos().x + 4.0f; ++frame) {
      const bool press = jumpAt >= 0.0f && !pressed && eye->getPos().x - heroActor->getPos().x <= jumpAt;
      if (press) {
        pressed = true;
        held = 14;
      }
      step(press, held-- > 0);
      // while it shoots, the spark waits at the eye's mouth
      if (auto* spark = sparkOf(*launcher); spark != nullptr && launcher->getState() == kShooting)
        run.held = run.held || spark->getCurrentBehavior() == spark->getHeldBehavior();
      if (game->getPlayer().m_hitPoints < hitPoints) {
        run.hurt = true;
        run.hurtHeight = heroActor->getPos().y;
        break;
      }
    }
    return run;
  }
};

}  // namespace

TEST_F(WorldTwoLauncherTest, theEyeInTheStepSpitsItsSparkAlongTheFloorAtTheHero) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* eye = find("eye1");
  ORV::Tav_BulletLauncherComponent* launcher = launcherOf("eye1");
  ASSERT_NE(eye, nullptr);
  ASSERT_NE(launcher, nullptr);
  bool spat = false;
  bool closed = false;
  bool targeted = false;
  bool flying = false;
  float firstDirectionY = 1.0f;
  float firstHeight = 0.0f;
  float lowest = 10.0f;
  // the spark is a spawned actor that goes once it is out of play: looked up every frame
  for (int frame = 0; frame < 600 && eye->getPos().x - heroActor->getPos().x > 0.5f; ++frame) {
    step(false, false);
    closed = closed || launcher->getState() == kClosing;
    ORV::Tav_SeekingBulletAIComponent* spark = sparkOf(*launcher);
    if (spark == nullptr) continue;
    spat = true;
    if (spark->getCurrentBehavior() != spark->getFlyBehavior()) continue;
    targeted = targeted || spark->getTarget() == heroActor->getHandle();
    if (!flying) {
      flying = true;
      firstDirectionY = spark->getDirection().y;
      firstHeight = spark->getActor()->getPos().y;
    }
    lowest = std::min(lowest, spark->getActor()->getPos().y);
  }
  ASSERT_TRUE(spat) << "the eye spat nothing as he came";
  ASSERT_TRUE(flying) << "the spark never left the eye's mouth";
  EXPECT_TRUE(closed) << "the eye did not shut after it spat";
  EXPECT_TRUE(targeted) << "the spark did not pick the hero out";
  // spat straight along the floor at the height of his middle, it keeps to the floor
  EXPECT_NEAR(firstDirectionY, 0.0f, 0.01f);
  EXPECT_NEAR(lowest, firstHeight, 0.1f) << "the spark left the floor";
}

// Its spark meets a hero who runs on; it turns wide, so a jump onto the step, early or late,
// lets it pass under.
struct EyeJump {
  const char* name;
  /// How far from the eye he jumps; negative: he does not.
  float jumpAt;
  bool hurt;
};

class WorldTwoEyeJumpTest : public WorldTwoLauncherTest, public testing::WithParamInterface<EyeJump> {};

TEST_P(WorldTwoEyeJumpTest, theSparkMeetsAHeroWhoRunsOnButPassesUnderAJumpOntoTheStep) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const EyeJump& c = GetParam();
  const EyeRun ran = runAtTheFirstEye(c.jumpAt);
  EXPECT_TRUE(ran.held) << "the eye did not hold its spark while it shot";
  EXPECT_EQ(ran.hurt, c.hurt) << "hurt at height " << ran.hurtHeight;
  if (!c.hurt) {
    EXPECT_GT(heroActor->getPos().y, 1.5f) << "he did not land on the step";
  }
}

INSTANTIATE_TEST_SUITE_P(Jumps, WorldTwoEyeJumpTest,
                         testing::Values(EyeJump{"runningOn", -1.0f, true}, EyeJump{"earlyJump", 5.5f, false},
                                         EyeJump{"lateJump", 2.5f, false}),
                         [](const testing::TestParamInfo<EyeJump>& info) { return info.param.name; });

TEST_F(WorldTwoLauncherTest, theSwiftEyesSparkChasesTheHeroAndBurstsOnTheLowRock) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Tav_BulletLauncherComponent* launcher = launcherOf("eye2");
  ASSERT_NE(launcher, nullptr);
  ASSERT_FALSE(runAtTheFirstEye(5.0f).hurt);
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  bool spat = false;
  bool burst = false;
  float first = -1.0f;
  float closest = 100.0f;
  // the spark is a spawned actor that goes once it is out of play: looked up every frame
  for (int frame = 0; frame < 360 && heroActor->getPos().x < 100.0f; ++frame) {
    step(false, false);
    ORV::Tav_SeekingBulletAIComponent* spark = sparkOf(*launcher);
    if (spark == nullptr || burst) continue;
    spat = true;
    if (spark->isDead()) {
      burst = spark->isEnvironmentDeath();
      continue;
    }
    if (spark->getCurrentBehavior() != spark->getFlyBehavior()) continue;
    const float behind = heroActor->getPos().x - spark->getActor()->getPos().x;
    if (first < 0.0f) first = behind;
    closest = std::min(closest, behind);
  }
  ASSERT_TRUE(spat) << "the swift eye spat nothing after him";
  EXPECT_TRUE(burst) << "the spark did not burst on the rock";
  // faster than he runs, it gains on him from behind
  EXPECT_GT(first, 7.0f);
  EXPECT_LT(closest, first - 3.0f) << "the spark did not gain on him";
  EXPECT_EQ(game->getPlayer().m_hitPoints, hitPoints) << "the spark reached him under the rock";
}

TEST_F(WorldTwoLauncherTest, aPrizeGeodeShowsItsBubbleInItsMouthAndThrowsItWhenHeLandsOnIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* geode = find("geode1");
  ASSERT_NE(geode, nullptr);
  auto* platform = componentOf<ORV::Tav_BubblePrizePlatformComponent>(*geode);
  Prize* bubble = prizeOf("geode1_bubble");
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(bubble, nullptr);
  ASSERT_EQ(platform->getChildCount(), 1u);
  ORV::Actor* preview = ORV::resolveActorHandle(platform->getPreview());
  ASSERT_NE(preview, nullptr) << "no bubble shows in the geode's mouth";
  const ORV::Vector3 mouth = platform->launchPoint();
  EXPECT_NEAR(preview->getPos().x, mouth.x, 0.01f);
  EXPECT_NEAR(preview->getPos().y, mouth.y, 0.01f);
  EXPECT_EQ(bubble->getState(), Prize::kWaiting);
  const ORV::Vector3 spot = find("geode1_bubble")->getPos();

  // dropped onto the deck beside the geode's mouth
  heroActor->teleportTo({geode->getPos().x + 0.8f, geode->getPos().y + 2.0f, heroActor->getPos().z});
  bool launched = false;
  for (int frame = 0; frame < 60 && !launched; ++frame) {
    step(false, false);
    launched = bubble->getState() == Prize::kLaunched;
  }
  ASSERT_TRUE(launched) << "landing on the deck threw nothing";
  EXPECT_EQ(platform->getLaunchedCount(), 1u);
  EXPECT_FALSE(platform->hasChildrenLeft());
  step(false, false);
  EXPECT_EQ(ORV::resolveActorHandle(platform->getPreview()), nullptr)
      << "the empty geode still shows a bubble";
  // the bubble flies out of the mouth to its spot
  ORV::Actor* thrown = find("geode1_bubble");
  const float startDistance = (thrown->getPos().xy() - spot.xy()).length();
  for (int frame = 0; frame < 20; ++frame) step(false, false);
  EXPECT_LT((thrown->getPos().xy() - spot.xy()).length(), startDistance - 1.0f)
      << "the bubble did not fly out";
}

// The mouth is where the bubbles leave from, not rock: a jump pressed as he runs up to it, over
// it or past it rises as high as any other. The case is how far from the mouth he presses.
class WorldTwoGeodeMouthTest : public WorldTwoLauncherTest, public testing::WithParamInterface<float> {};

TEST_P(WorldTwoGeodeMouthTest, aJumpAtTheGeodesMouthRisesInFull) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* geode = find("geode2");
  ASSERT_NE(geode, nullptr);
  auto* platform = componentOf<ORV::Tav_BubblePrizePlatformComponent>(*geode);
  ASSERT_NE(platform, nullptr);
  const float mouth = platform->launchPoint().x;
  heroActor->teleportTo({geode->getPos().x + 0.5f, geode->getPos().y + 1.0f, heroActor->getPos().z});
  for (int frame = 0; frame < 120 && heroActor->getPos().x < mouth + GetParam(); ++frame) step(false, false);
  const float ground = heroActor->getPos().y;
  float highest = ground;
  for (int frame = 0; frame < 30; ++frame) {
    step(frame == 0, frame < 14);
    highest = std::max(highest, heroActor->getPos().y);
  }
  EXPECT_GT(highest - ground, 1.4f) << "the jump was cut short";
}

INSTANTIATE_TEST_SUITE_P(Presses, WorldTwoGeodeMouthTest,
                         testing::Values(-0.8f, -0.6f, -0.4f, -0.2f, 0.0f, 0.2f));

TEST_F(WorldTwoLauncherTest, theBubbleNestThrowsAllItsBubblesAsHeComesAndRests) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* nest = find("nest");
  ASSERT_NE(nest, nullptr);
  auto* launcher = componentOf<ORV::Tav_ChildLaunchComponent>(*nest);
  ASSERT_NE(launcher, nullptr);
  ASSERT_EQ(launcher->getChildCount(), 3u);
  EXPECT_NE(ORV::resolveActorHandle(launcher->getPreview()), nullptr) << "no bubble shows at the nest";
  heroActor->teleportTo({162.0f, 1.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 200 && launcher->hasChildrenLeft(); ++frame) step(false, false);
  ASSERT_FALSE(launcher->hasChildrenLeft())
      << "the nest kept its bubbles; the hero is at " << heroActor->getPos().x;
  for (const char* name : {"nest_bubble1", "nest_bubble2", "nest_bubble3"}) {
    Prize* bubble = prizeOf(name);
    ASSERT_NE(bubble, nullptr) << name;
    EXPECT_EQ(bubble->getState(), Prize::kLaunched) << name;
  }
  step(false, false);
  // done: its preview gone, it rests (paused, so it pauses its children no more)
  EXPECT_EQ(ORV::resolveActorHandle(launcher->getPreview()), nullptr);
  EXPECT_FALSE(nest->isRunning()) << "the nest runs on with nothing left to throw";
}

TEST_F(WorldTwoLauncherTest, theGlowcapHoldsItsBerriesUntilItThrowsTheHeroThenTheyFlyToTheirSpots) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* cap = find("cap1");
  ASSERT_NE(cap, nullptr);
  auto* bouncer = componentOf<ORV::Tav_TriggerBounceComponent>(*cap);
  ASSERT_NE(bouncer, nullptr);
  const char* names[] = {"cap1_berry1", "cap1_berry2", "cap1_berry3"};
  Fruit* berries[3] = {};
  ORV::Vector3 hung[3];
  for (int i = 0; i < 3; ++i) {
    ORV::Actor* berry = find(names[i]);
    ASSERT_NE(berry, nullptr) << names[i];
    berries[i] = componentOf<Fruit>(*berry);
    ASSERT_NE(berries[i], nullptr) << names[i];
    hung[i] = berry->getPos();
  }
  // held: each inside the cap's zone and not thrown by it, while the hero is far away
  EXPECT_EQ(bouncer->getFruits().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(berries[i]->getState(), Fruit::State::Clinging);
    EXPECT_EQ(berries[i]->getBouncer(), cap->getHandle());
    EXPECT_FLOAT_EQ(berries[i]->getActor()->getPos().x, hung[i].x);
  }

  heroActor->teleportTo({184.0f, 1.6f, heroActor->getPos().z});
  bool thrown = false;
  for (int frame = 0; frame < 300 && !thrown; ++frame) {
    step(false, false);
    thrown = bouncer->isBounceAnimPlaying();
  }
  ASSERT_TRUE(thrown) << "the cap did not throw him; he is at " << heroActor->getPos().x;
  EXPECT_TRUE(bouncer->getFruits().empty()) << "the berries still cling to the cap";
  for (int frame = 0; frame < 10; ++frame) step(false, false);
  EXPECT_GT(heroActor->getPos().y, 3.0f) << "thrown, he is not on his way up";
  for (int frame = 0; frame < 110; ++frame) step(false, false);
  int taken = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_NE(berries[i]->getState(), Fruit::State::Clinging);
    if (berries[i]->getState() == Fruit::State::Taken) {
      ++taken;
      continue;
    }
    // a berry he did not take floats at its spot
    const ORV::Vector2 spot = hung[i].xy() + berries[i]->getLanding();
    EXPECT_EQ(berries[i]->getState(), Fruit::State::Floating);
    EXPECT_NEAR(berries[i]->getActor()->getPos().x, spot.x, 0.01f);
    EXPECT_NEAR(berries[i]->getActor()->getPos().y, spot.y, 0.01f);
  }
  EXPECT_EQ(taken, 3) << "he did not take every berry on his way";
  EXPECT_GT(heroActor->getPos().y, 4.5f) << "he is not on the ledge";
}

// A death brings the level back to the last post, every actor to its state there: berries
// shaken loose after it hang on the cap again, held as its fruits; berries he had taken
// before it stay taken.
TEST_F(WorldTwoLauncherTest, backAtThePostTheBerriesHangAgainOrStayTakenAsTheyWereThere) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* cap = find("cap1");
  ASSERT_NE(cap, nullptr);
  auto* bouncer = componentOf<ORV::Tav_TriggerBounceComponent>(*cap);
  ASSERT_NE(bouncer, nullptr);
  std::vector<ORV::Actor*> actors{cap};
  std::vector<Fruit*> berries;
  for (const char* name : {"cap1_berry1", "cap1_berry2", "cap1_berry3"}) {
    ORV::Actor* berry = find(name);
    ASSERT_NE(berry, nullptr) << name;
    actors.push_back(berry);
    berries.push_back(componentOf<Fruit>(*berry));
    ASSERT_NE(berries.back(), nullptr) << name;
  }
  const auto save = [&actors] {
    for (ORV::Actor* actor : actors) actor->saveCheckpointState();
  };
  const auto reload = [&actors] {
    for (ORV::Actor* actor : actors) {
      actor->restoreCheckpointState();
      actor->onCheckpointLoaded();
    }
  };
  const auto throwHim = [this, bouncer] {
    heroActor->teleportTo({184.0f, 1.6f, heroActor->getPos().z});
    for (int frame = 0; frame < 300 && !bouncer->isBounceAnimPlaying(); ++frame) step(false, false);
    for (int frame = 0; frame < 120; ++frame) step(false, false);
  };

  save();
  throwHim();
  for (Fruit* berry : berries) ASSERT_EQ(berry->getState(), Fruit::State::Taken);
  reload();
  EXPECT_EQ(bouncer->getFruits().size(), 3u) << "the cap does not hold its berries again";
  for (Fruit* berry : berries) {
    EXPECT_EQ(berry->getState(), Fruit::State::Clinging);
    EXPECT_EQ(berry->getBouncer(), cap->getHandle());
    EXPECT_TRUE(berry->getActor()->isRunning()) << "a berry back on its cap is not there";
    EXPECT_NEAR(berry->getActor()->getPos().y, cap->getPos().y + 1.25f, 0.1f) << "not under the cap's rim";
  }

  // taken again, then saved at a post past them: a reload leaves them taken
  throwHim();
  save();
  reload();
  for (Fruit* berry : berries) {
    EXPECT_EQ(berry->getState(), Fruit::State::Taken);
    EXPECT_FALSE(berry->getActor()->isRunning()) << "a taken berry came back";
  }
  EXPECT_TRUE(bouncer->getFruits().empty());
}

// The zone past the last post is linked to the three small glowcaps by a channel alone (no scene
// path): as he passes it, each of them flinches at once and then stands idle again.
TEST_F(WorldTwoLauncherTest, theGlowcapRingFlinchesTogetherWhenHePassesItsZone) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* zone = find("glowcap_ring_zone");
  ASSERT_NE(zone, nullptr);
  auto* link = componentOf<ORV::VirtualLinkComponent>(*zone);
  ASSERT_NE(link, nullptr);
  std::vector<ORV::PlayAnimOnEventReceiveComponent*> caps;
  for (const char* name : {"glowcap_ring1", "glowcap_ring2", "glowcap_ring3"}) {
    ORV::Actor* cap = find(name);
    ASSERT_NE(cap, nullptr) << name;
    caps.push_back(componentOf<ORV::PlayAnimOnEventReceiveComponent>(*cap));
    ASSERT_NE(caps.back(), nullptr) << name;
  }
  heroActor->teleportTo({265.0f, 1.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 5; ++frame) step(false, false);
  for (const auto* cap : caps) EXPECT_FALSE(cap->hasPlayed()) << "a glowcap flinched before he came";
  bool allPlaying = false;
  for (int frame = 0; frame < 90 && !allPlaying; ++frame) {
    step(false, false);
    allPlaying =
        std::all_of(caps.begin(), caps.end(), [](const auto* cap) { return cap->isPlayingAction(); });
  }
  EXPECT_TRUE(allPlaying) << "the glowcaps did not flinch together; the hero is at " << heroActor->getPos().x;
  EXPECT_EQ(link->getChildren().size(), 3u);
  for (int frame = 0; frame < 240; ++frame) step(false, false);
  for (const auto* cap : caps) EXPECT_FALSE(cap->isPlayingAction()) << "a glowcap goes on flinching";
}
