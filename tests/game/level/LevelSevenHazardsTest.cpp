// Level 1-7, hazards, from the build's cooked data. The hero, driven as the
// front end drives him (running right by himself, a press making him jump),
// jumps its fires and lava rocks, crosses its pits on the water streams, rides
// the geyser's top up the cliff and the wind tunnel over the chasm, and swims
// under the overhang of its pool and out up its far shore to the flag, unhurt.
// A crusher kills a hero who stands under it, crushed, and the checkpoint before
// the crushers lies out of their reach.
// Each hazard alone, in a test scene of its own, is held to a stored close-up
// picture: a fire burning after the hero passed its trigger, a lava stream
// flowing off its rock, a water stream over its pit, the geyser's column standing
// open after it lifted him, the crushers pounding on the cliff top, the wind
// tunnel after it threw him over, and the pool with its Vells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Pickable.h"
#include "engine/core/EngineRandom.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/gameplay/AlwaysActiveActorComponent.h"
#include "engine/gameplay/CheckpointComponent.h"
#include "engine/gameplay/RelayEventComponent.h"
#include "engine/scene/Scene.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudFluid.h"
#include "engine/tween/TweenComponent.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/level/Tav_FirePatchAIComponent.h"
#include "game/level/Tav_FluidFallAIComponent.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;
using LevelTest::componentOf;
using LevelTest::reference;

// The hero run through hazards, as the front end runs him, in a scene the test starts.
class HazardRunFixture : public LevelTest::MechanicSceneFixture {
 protected:
  /// One frame as the front end sends it, drawn around the hero: the hazards lay out what
  /// hurts and what carries as they draw.
  void step(bool press, bool held) {
    LevelRunFixture::step(press, held);
    const ORV::Vector3 at = heroActor->getPos();
    drawFrame(at.x, at.y, at.z + 12.0f);
  }
  /// The crushers' trigger at the geyser's vent, passed by the hero, who then goes away.
  void wakeCrushers() {
    heroActor->teleportTo({68.4f, 0.6f, heroActor->getPos().z});
    runFrames(1);
    sendHeroAway();
  }
  /// How far a crusher moves between the top of its stroke and its ground.
  static constexpr float kStroke = 2.6f;
  /// How high the crusher named name stands above the ground it slams onto.
  float liftOf(const char* name) const {
    auto* tween = componentOf<ORV::TweenComponent>(*find(name));
    // placed at the top of its stroke
    return tween != nullptr ? kStroke + tween->getLastPose().position.y : -1.0f;
  }
  /// The hero running from (x, y), with a press once he passes pressAt, until done answers true
  /// or the frames run out; whether it did.
  template <class Done>
  bool runFrom(float x, float y, int frames, Done&& done, float pressAt = 1e9f) {
    heroActor->teleportTo({x, y, heroActor->getPos().z});
    bool pressed = false;
    int held = 0;
    for (int i = 0; i < frames && !done(); ++i) {
      const bool press = !pressed && heroActor->getPos().x >= pressAt;
      if (press) {
        pressed = true;
        held = 30;
      }
      step(press, held-- > 0);
    }
    return done();
  }
  /// The hero running on while more answers true, for at most frames, with a press (held 30
  /// frames) as he passes each x of pressAt in turn; watch sees where he stood before each
  /// frame. A death fails the test.
  template <class More, class Watch>
  void runPressing(std::initializer_list<float> pressAt, int frames, More&& more, Watch&& watch) {
    auto next = pressAt.begin();
    int held = 0;
    for (int frame = 0; frame < frames && more(); ++frame) {
      ASSERT_FALSE(dead()) << "he died at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
      const ORV::Vector3 at = heroActor->getPos();
      const bool press = next != pressAt.end() && at.x >= *next;
      if (press) {
        ++next;
        held = 30;
      }
      step(press, held-- > 0);
      watch(at);
    }
  }
  /// The hero out of the pictures, back at the start, standing.
  void sendHeroAway() {
    heroActor->teleportTo({-10.0f, 0.6f, heroActor->getPos().z});
    runFrames(1);
  }
};

class LevelSevenHazardsTest : public HazardRunFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    // the fire's tiles draw from it: the same pictures whatever ran before
    ORV::seedEngineRandom(7u);
    startLevel("scenes/w1_l7.isc", 1);
  }
};

// Each hazard alone in a test scene of its own; the test starts its scene.
class HazardSceneTest : public HazardRunFixture {};

}  // namespace

// A player's way through: a press before each fire, before each lava rock, onto
// the first crusher as it lands (running on, he would wait at its side and reach
// the second as it slams) and before each tunnel's mouth; the streams, the
// geysers, the tunnels and the pools do the rest. Past the first pool he jumps
// the fire burning between two pounding crushers, rides the second geyser up to
// the high path, jumps its lava rock and is thrown from its end over the second
// chasm, crosses the second water bridge under a crusher, jumps the fire beyond
// it and swims the second pool.
TEST_F(LevelSevenHazardsTest, theHeroJumpsRidesAndIsThrownOverItsHazardsToTheFlagUnhurt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  float lowestOverCrushers = 1e9f;
  float highest = 0.0f;
  runPressing(
      {13.2f, 30.2f, 72.5f, 88.5f, 110.2f, 137.2f, 216.4f, 279.7f, 298.5f, 362.2f}, 4800,
      [&] { return !flow.m_ended; },
      [&](const ORV::Vector3& at) {
        if (at.x > 69.0f && at.x < 70.0f) highest = std::max(highest, at.y);
        if (at.x > 77.0f && at.x < 85.0f) lowestOverCrushers = std::min(lowestOverCrushers, at.y);
      });
  if (HasFatalFailure()) return;
  EXPECT_TRUE(flow.m_ended) << "he never reached the flag; he stopped at " << heroActor->getPos().x;
  EXPECT_GT(highest, 5.0f) << "the geyser's top lifted him above the cliff";
  EXPECT_LT(lowestOverCrushers, 6.0f) << "he ran on under the second and third crushers";
  EXPECT_EQ(game->getPlayer().m_hitPoints, 1) << "no hazard touched him";
  EXPECT_GT(flow.m_vells, 50) << "the Vells he ran through flew to the score";
}

TEST_F(LevelSevenHazardsTest, itHoldsAHundredVellsAndACheckpointBeforeEachStretch) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  EXPECT_EQ(countOf("actors/basicvell.act"), 100);
  EXPECT_EQ(countOf("actors/checkpoint.act"), 10);
  EXPECT_EQ(countOf("actors/crusher.act"), 5);
  // the last, over the second water bridge, is kept acting once woken
  EXPECT_EQ(countOf("actors/crusher_awake.act"), 1);
  EXPECT_EQ(countOf("actors/trigger_relay.act"), 1);
  EXPECT_EQ(countOf("actors/fire_patch.act"), 4);
  EXPECT_EQ(countOf("actors/geyser.act"), 2);
  EXPECT_EQ(countOf("actors/wind_tunnel.act"), 2);
}

// The secret: two small ledges before the fire between the crushers step up to a
// long ledge over them; three presses take him up, along it over the pounding
// crushers and the fire, through its Vells, and down beyond the second crusher.
TEST_F(LevelSevenHazardsTest, theStepsBeforeTheCrushersLeadToAHighLedgeOverThem) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  // from before the trigger that wakes the crushers and lights the fire
  heroActor->teleportTo({176.0f, 3.6f, heroActor->getPos().z});
  float lowestOverCrushers = 1e9f;
  const int vellsBefore = flow.m_vells;
  runPressing(
      {200.0f, 205.0f, 208.7f}, 600, [&] { return heroActor->getPos().x < 240.0f; },
      [&](const ORV::Vector3& at) {
        if (at.x > 213.0f && at.x < 231.0f) lowestOverCrushers = std::min(lowestOverCrushers, at.y);
      });
  if (HasFatalFailure()) return;
  EXPECT_GT(heroActor->getPos().x, 240.0f) << "he stopped at " << heroActor->getPos().x;
  EXPECT_GT(lowestOverCrushers, 8.0f) << "he ran along the ledge over the crushers and the fire";
  runFrames(60);
  EXPECT_GE(flow.m_vells - vellsBefore, 4) << "the Vells on the ledge";
}

TEST_F(HazardSceneTest, aFireLightsAsTheHeroPassesItsTriggerAndBurnsAlongTheGround) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_fire.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* fireActor = find("fire");
  ASSERT_NE(fireActor, nullptr);
  auto* fire = componentOf<ORV::Tav_FirePatchAIComponent>(*fireActor);
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->getState(), ORV::Tav_FirePatchAIComponent::kOut) << "out until the hero comes";
  ASSERT_TRUE(
      runFrom(6.0f, 0.6f, 120, [&] { return fire->getState() == ORV::Tav_FirePatchAIComponent::kBurning; }));
  sendHeroAway();
  runFrames(30);
  const ORV::Vector3 at = fireActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 1.8f, at.y + 1.0f, at.z + 5.0f),
                                                   reference("fire_burning.png")));
}

TEST_F(HazardSceneTest, aLavaStreamFlowsOffItsRockAndKillsAHeroOfOneHitPoint) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_lava.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* lavaActor = find("lava");
  ASSERT_NE(lavaActor, nullptr);
  auto* lava = componentOf<ORV::Tav_FluidFallAIComponent>(*lavaActor);
  ASSERT_NE(lava, nullptr);
  ASSERT_FALSE(lava->getStreams().empty()) << "it flows from the start";
  EXPECT_TRUE(runFrom(35.5f, 0.6f, 60, [&] { return game->getPlayer().m_hitPoints == 0 || dead(); }))
      << "running into it hurts";
  const ORV::Vector3 at = lavaActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 1.0f, at.y + 0.3f, at.z + 5.0f),
                                                   reference("lava_stream.png")));
}

TEST_F(HazardSceneTest, aWaterStreamBridgesItsPitAndCarriesTheHero) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_water.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* waterActor = find("water");
  ASSERT_NE(waterActor, nullptr);
  EXPECT_TRUE(runFrom(40.0f, 0.6f, 240, [&] { return heroActor->getPos().x > 53.0f; }))
      << "he is at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
  EXPECT_GT(heroActor->getPos().y, -0.5f) << "he crossed on the stream, not through the pit";
  sendHeroAway();
  const ORV::Vector3 at = waterActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 4.0f, at.y + 0.5f, at.z + 7.0f),
                                                   reference("water_bridge.png")));
}

TEST_F(HazardSceneTest, theGeyserOpensAtItsVentAndItsTopLiftsTheHeroUpTheCliff) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_geyser.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* geyserActor = find("geyser");
  ASSERT_NE(geyserActor, nullptr);
  auto* geyser = componentOf<ORV::Tav_GeyserPlatformAIComponent>(*geyserActor);
  ASSERT_NE(geyser, nullptr);
  EXPECT_FALSE(geyser->isOpen()) << "closed until the hero reaches its vent";
  EXPECT_TRUE(runFrom(64.0f, 0.6f, 360,
                      [&] { return heroActor->getPos().x > 71.0f && heroActor->getPos().y > 4.5f; }))
      << "he is at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
  EXPECT_TRUE(geyser->isOpen());
  sendHeroAway();
  // the spray's particles draw from generators seeded in the order they were made: out of the picture
  ORV::Actor* spray = find("geyser_spray");
  ASSERT_NE(spray, nullptr);
  spray->requestDestroy();
  runFrames(20);
  const ORV::Vector3 at = geyserActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 0.5f, at.y + 3.0f, at.z + 7.0f),
                                                   reference("geyser_open.png")));
}

// The crushers on the cliff top hang at the top of their stroke until the hero
// passes their trigger at the geyser's vent; then each, in its own time
// (delayed by its link from the trigger), trembles, slams down onto the ground,
// lies there and rises again, on a beat of three seconds.
TEST_F(HazardSceneTest, theCrushersWakeAsTheHeroComesAndPoundOnABeatOfThreeSeconds) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_crushers.isc");
  if (HasFatalFailure()) return;
  const char* const names[] = {"crusher1", "crusher2", "crusher3"};
  for (const char* name : names) {
    ASSERT_NE(find(name), nullptr) << name;
    EXPECT_EQ(liftOf(name), kStroke) << name << " waits up high until he comes";
  }
  wakeCrushers();
  // the first blow: the first coming down, the others still waiting
  runFrames(96);
  EXPECT_GT(liftOf("crusher1"), 0.5f);
  EXPECT_LT(liftOf("crusher1"), 2.0f);
  EXPECT_EQ(liftOf("crusher2"), kStroke);
  EXPECT_EQ(liftOf("crusher3"), kStroke);
  const ORV::Vector3 at = find("crusher2")->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y - 1.0f, at.z + 11.0f),
                                                   reference("crushers_pounding.png")));
  // each lands again three seconds after its first landing
  std::vector<int> landings[3];
  float before[3] = {liftOf(names[0]), liftOf(names[1]), liftOf(names[2])};
  for (int frame = 0; frame < 420; ++frame) {
    runFrames(1);
    for (int k = 0; k < 3; ++k) {
      const float lift = liftOf(names[k]);
      if (lift == 0.0f && before[k] > 0.0f) landings[k].push_back(frame);
      before[k] = lift;
    }
  }
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    ASSERT_GE(landings[k].size(), 2u);
    EXPECT_NEAR(landings[k][1] - landings[k][0], 180, 1);
  }
}

// The trigger before the second water bridge wakes the crusher over it through its relay, and
// from that blow on the scene keeps the crusher acting with the hero far out of view.
TEST_F(LevelSevenHazardsTest, theBridgeTriggersRelayWakesItsCrusherWhichPoundsOnOutOfView) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* trigger = find("bridge_trigger");
  ORV::Actor* crusher = find("crusherC");
  ASSERT_NE(trigger, nullptr);
  ASSERT_NE(crusher, nullptr);
  ASSERT_NE(componentOf<ORV::RelayEventComponent>(*trigger), nullptr);
  ASSERT_NE(componentOf<ORV::AlwaysActiveActorComponent>(*crusher), nullptr);
  auto* scene = dynamic_cast<ORV::Scene*>(crusher->getSceneObject());
  ASSERT_NE(scene, nullptr);
  runFrames(30);
  EXPECT_EQ(liftOf("crusherC"), kStroke) << "it waits up high until he comes";
  EXPECT_FALSE(scene->isHeld(crusher));
  heroActor->teleportTo({341.0f, 3.6f, heroActor->getPos().z});
  runFrames(1);
  sendHeroAway();
  EXPECT_TRUE(scene->isHeld(crusher)) << "woken, it is kept acting";
  // it slams at once and again on its beat, all of it out of the hero's view
  std::vector<int> landings;
  float before = liftOf("crusherC");
  for (int frame = 0; frame < 300; ++frame) {
    runFrames(1);
    const float lift = liftOf("crusherC");
    if (lift == 0.0f && before > 0.0f) landings.push_back(frame);
    before = lift;
  }
  ASSERT_GE(landings.size(), 2u);
  EXPECT_LT(landings[0], 60);
  EXPECT_NEAR(landings[1] - landings[0], 180, 1);
  EXPECT_TRUE(scene->isHeld(crusher));
}

// Standing still under a crusher, the hero is crushed as it slams down: his death
// cause is the crush and his soul comes out of him. Brought back to the
// checkpoint before the crushers he stands there unharmed while they pound.
TEST_F(LevelSevenHazardsTest, aCrusherCrushesAHeroStandingUnderItAndTheCheckpointBeforeItIsSafe) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* checkpointActor = find("checkpoint5");
  ASSERT_NE(checkpointActor, nullptr);
  auto* checkpoint = componentOf<ORV::CheckpointComponent>(*checkpointActor);
  ASSERT_NE(checkpoint, nullptr);
  wakeCrushers();
  // under the first, standing still
  heroActor->teleportTo({find("crusher1")->getPos().x, 5.6f, heroActor->getPos().z});
  for (int i = 0; i < 240 && !dead(); ++i) runFrames(1);
  ASSERT_TRUE(dead()) << "he is at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
  EXPECT_EQ(hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathCrushed);
  EXPECT_EQ(game->getPlayer().m_hitPoints, 0);
  for (int i = 0; i < 240 && !in(hero->stateDeadSoul()); ++i) runFrames(1);
  EXPECT_TRUE(in(hero->stateDeadSoul())) << "his soul comes out";

  // back at the checkpoint
  const ORV::Vector2 spawn = checkpoint->getSpawnPosition();
  EXPECT_LT(spawn.x, find("crusher1")->getPos().x - 2.0f);
  heroActor->teleportTo({spawn.x, spawn.y + 0.6f, heroActor->getPos().z});
  ORV::EventRevertToLastCheckpoint revert;
  hero->onEvent(&revert);
  EXPECT_TRUE(in(hero->stateIdle()));
  EXPECT_EQ(game->getPlayer().m_hitPoints, 1);
  for (int i = 0; i < 240; ++i) runFrames(1);
  EXPECT_FALSE(dead()) << "the crushers pound out of reach of the checkpoint";
  EXPECT_TRUE(in(hero->stateIdle()));
  EXPECT_NEAR(heroActor->getPos().x, spawn.x, 0.1f);
}

TEST_F(HazardSceneTest, theWindTunnelThrowsTheHeroOverTheChasm) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_tunnel.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* tunnelActor = find("tunnel");
  ASSERT_NE(tunnelActor, nullptr);
  // jumping into its mouth
  EXPECT_TRUE(runFrom(
      84.0f, 5.6f, 360, [&] { return heroActor->getPos().x > 104.5f && heroActor->getPos().y > 2.5f; },
      88.5f))
      << "he is at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
  sendHeroAway();
  const ORV::Vector3 at = tunnelActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 6.0f, at.y, at.z + 9.0f),
                                                   reference("wind_tunnel.png")));
}

// The pool: running in, he swims on by himself, down under the overhang that
// dips below its surface and up again behind it, gathering the Vells that lead
// the way, and climbs out up the far shore onto the ground beyond.
TEST_F(HazardSceneTest, theHeroSwimsUnderThePoolsOverhangAndOutUpTheFarShore) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_pool.isc");
  if (HasFatalFailure()) return;
  auto* pool = dynamic_cast<ORV::Zodud*>(level->findPickableByName("pool"));
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(pool->fluid(), nullptr);
  // before he comes: the water under the overhang and the Vells in it
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(160.0f, 1.5f, heroActor->getPos().z + 13.0f),
                                                   reference("pool_overhang.png")));
  const int vellsBefore = flow.m_vells;
  bool swam = false;
  float lowest = 1e9f;
  const auto out = [&] {
    const ORV::Vector3 at = heroActor->getPos();
    swam = swam || hero->getMovementMode() == Hero::kModeSwim;
    if (at.x > 156.0f && at.x < 161.0f) lowest = std::min(lowest, at.y);
    return at.x > 172.0f && at.y > 2.5f;
  };
  EXPECT_TRUE(runFrom(146.0f, 3.6f, 900, out))
      << "he is at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
  EXPECT_TRUE(swam);
  EXPECT_LT(lowest, 0.0f) << "he swam down under the overhang";
  EXPECT_EQ(hero->getMovementMode(), Hero::kModeNormal) << "out of the water";
  EXPECT_FALSE(dead());
  runFrames(60);
  EXPECT_GE(flow.m_vells - vellsBefore, 6) << "the Vells under the water";
}
