// Level 1-6, ropes and swings, from the build's cooked data: the hero, driven
// as the front end drives him (running right by himself, a press making him
// jump), swings over its pits, on swings and on the vine, and climbs its ropes
// to the flag; the vine bends and swings as it carries him (held, in a test
// scene of its own, to a stored picture of him hanging from it); its Vells stay
// within the hundred the results screen takes, its camera zone's limiter
// answers the camera, and the eyes of its dark wood watch him from the fog.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Pickable.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/platforms/SwingSoftPlatform.h"
#include "game/camera/Tav_CameraLimiterComponent.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/level/Tav_DynamicFogComponent.h"
#include "game/level/Tav_EyeAnimationComponent.h"
#include "game/level/Tav_SkullCoinComponent.h"
#include "game/level/Tav_SwingRopeComponent.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;
using LevelTest::componentOf;
using LevelTest::reference;

class LevelSixTest : public LevelTest::MechanicSceneFixture {
 protected:
  void SetUp() override { setUpLevel("scenes/w1_l6.isc", 1); }

  bool is(ORV::PlayerControllerState& state) const { return hero->getCurrentState() == &state; }

  /// All actors of the level whose template is at path.
  std::vector<ORV::Actor*> actorsOf(const char* path) const {
    std::vector<ORV::Actor*> found;
    for (ORV::Pickable* pickable : level->getPickables()) {
      auto* actor = dynamic_cast<ORV::Actor*>(pickable);
      if (actor != nullptr && actor->getTemplatePath() == ORV::FilePath::fromCString(path))
        found.push_back(actor);
    }
    return found;
  }
};

// The vine alone in a test scene of its own, laid out as in the level; the test starts its scene.
class LevelSixMechanicTest : public LevelTest::MechanicSceneFixture {};

}  // namespace

// A player's way through: a press before each pit's edge and under each rope
// catches the swing or the rope; on a swing a press as it carries him forward
// lets go, on a rope a press a moment after the catch jumps on up, and on a
// vine a press as it swings him forward past its anchor. The wall past the
// second checkpoint is too high to jump: its rope takes him up. Past the old
// flag's place he crosses a pit on a row of three swings, takes the high path
// of the fork and its canopy rope to the secret ledge, lets go of a swing onto
// a rope hanging over the next pit, and crosses the last pit on a vine.
TEST_F(LevelSixTest, theHeroSwingsOverItsPitsAndClimbsItsRopesToTheFlag) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* coinActor = find("skullcoin");
  ASSERT_NE(coinActor, nullptr);
  const ORV::Tav_SkullCoinComponent* coin = componentOf<ORV::Tav_SkullCoinComponent>(*coinActor);
  ASSERT_NE(coin, nullptr);
  const std::vector<ORV::Actor*> vinesOfLevel = actorsOf("actors/swingvine.act");
  ASSERT_EQ(vinesOfLevel.size(), 2u);
  const ORV::Actor* ropeOverPit = find("rope_overpit");
  ASSERT_NE(ropeOverPit, nullptr);
  const auto vineUnder = [&]() -> const ORV::Actor* {
    for (const ORV::Actor* vine : vinesOfLevel)
      if (onRopeOf(*vine)) return vine;
    return nullptr;
  };

  // the swing before the first pit, the pit's swing, the rope to the ledge, the
  // long pit's swings, the rope at the wall, the secret rope, the last pit's vine,
  // the chasm's swings on each side of its island, the two ropes to the ledges
  // past it, the row of swings, the fork's two ropes up to the high path and the
  // canopy's rope, the swing towards the rope over the pit, and the last vine
  const float pressAt[] = {12.0f,  31.3f,  51.3f,  99.3f,  134.5f, 143.5f, 165.3f, 189.3f, 211.3f,
                           237.3f, 246.5f, 275.3f, 310.3f, 319.3f, 330.3f, 349.3f, 393.3f};
  std::size_t next = 0;
  int held = 0;
  int caughtFor = 0;
  int swings = 0;
  int ropes = 0;
  int vines = 0;
  float lastX = heroActor->getPos().x;
  int onSecretLedge = 0;
  int onCanopyLedge = 0;
  bool ropeFromSwing = false;
  bool leftSwing = false;
  for (int frame = 0; frame < 4800 && !flow.m_ended; ++frame) {
    ASSERT_FALSE(is(hero->stateDeath()))
        << "he died at " << heroActor->getPos().x << ", " << heroActor->getPos().y;
    const ORV::Vector3 at = heroActor->getPos();
    bool press = false;
    if (next < std::size(pressAt) && at.x >= pressAt[next] && !is(hero->stateSwing())) {
      press = true;
      ++next;
    }
    if (is(hero->stateSwing())) {
      leftSwing = true;
      if (caughtFor++ == 0) ++swings;
      const ORV::Actor* swing = ORV::resolveActorHandle(hero->hang().getSwingActor());
      press = swing != nullptr && caughtFor > 30 && at.x > lastX && at.x > swing->getPos().x + 2.0f;
    } else if (const ORV::Actor* vine = vineUnder(); vine != nullptr) {
      if (caughtFor++ == 0) ++vines;
      press = caughtFor > 10 && at.x > lastX && at.x > vine->getPos().x + 1.0f;
    } else if (is(hero->stateClimbing())) {
      if (caughtFor++ == 0) {
        ++ropes;
        // caught in flight from the swing before it, without touching the ground between
        ropeFromSwing |= leftSwing && onRopeOf(*ropeOverPit);
      }
      press = caughtFor == 20;
    } else {
      caughtFor = 0;
    }
    if (press) held = 30;
    step(press, held-- > 0);
    lastX = at.x;
    if (at.x > 147.0f && at.x < 154.0f && std::abs(at.y - 5.8f) < 0.05f) ++onSecretLedge;
    if (at.x > 334.0f && at.x < 341.0f && std::abs(at.y - 8.1f) < 0.05f) ++onCanopyLedge;
    if (is(hero->stateIdle())) leftSwing = false;  // on his feet
  }
  EXPECT_TRUE(flow.m_ended) << "he never reached the flag; he stopped at " << heroActor->getPos().x;
  EXPECT_EQ(swings, 12);
  EXPECT_EQ(ropes, 9);
  EXPECT_EQ(vines, 2);
  EXPECT_GT(onSecretLedge, 10) << "the secret ledge's rope took him up onto it";
  EXPECT_GT(onCanopyLedge, 10) << "the canopy's rope took him up onto its ledge";
  EXPECT_TRUE(ropeFromSwing) << "he let go of the swing and caught the rope over the pit in flight";
  EXPECT_TRUE(coin->isCollected()) << "the skull coin he ran into paid out on the way";
  EXPECT_GT(flow.m_vells, 50) << "the Vells he ran through flew to the score";
}

// The level's content rules: at most a hundred Vells with the skull coin's, a
// camera zone whose limiter wins, eyes in the fog behind the path.
TEST_F(LevelSixTest, itHoldsAHundredVellsACameraZoneLimiterAndEyesInTheFog) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  std::uint32_t vells = static_cast<std::uint32_t>(actorsOf("actors/basicvell.act").size());
  for (ORV::Actor* coin : actorsOf("actors/skullcoin.act")) {
    const auto* data = dynamic_cast<const ORV::Tav_SkullCoinComponent_Template*>(
        componentOf<ORV::Tav_SkullCoinComponent>(*coin)->getTemplate());
    ASSERT_NE(data, nullptr);
    vells += data->m_vellCount;
  }
  EXPECT_GE(vells, 90u);
  EXPECT_LE(vells, 100u);
  EXPECT_EQ(actorsOf("actors/checkpoint.act").size(), 4u);

  ORV::Actor* zone = find("camerazone");
  ASSERT_NE(zone, nullptr);
  EXPECT_NE(componentOf<ORV::Tav_CameraLimiterComponent>(*zone), nullptr);
  const ORV::CameraLimiterData& limiter = director->getLimiterData();
  EXPECT_EQ(limiter.leftMargin, -1.0f) << "the zone's limiter answered";
  EXPECT_EQ(limiter.bottomExtension, 1.0f);

  int fogged = 0;
  for (ORV::Actor* eyes : actorsOf("actors/watcher.act")) {
    EXPECT_NE(componentOf<ORV::Tav_EyeAnimationComponent>(*eyes), nullptr);
    const ORV::Tav_DynamicFogComponent* fog = componentOf<ORV::Tav_DynamicFogComponent>(*eyes);
    ASSERT_NE(fog, nullptr);
    if (fog->getFogColor().a > 0.1f) ++fogged;
  }
  EXPECT_GE(fogged, 3) << "eyes behind the hero's plane are fogged by their depth";
}

// The vine over the last pit hangs back towards the hero; the one who catches it with a jump is
// carried forward over the pit as it swings, its lengths bending under him.
TEST_F(LevelSixMechanicTest, theVineCarriesTheHeroForwardOverTheLastPit) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_vine.isc");
  if (HasFatalFailure()) return;
  ORV::Actor* vine = find("vine_last");
  ASSERT_NE(vine, nullptr);
  const auto* rope = componentOf<ORV::Tav_SwingRopeComponent>(*vine);
  ASSERT_NE(rope, nullptr);
  const auto* body = dynamic_cast<const ORV::SwingSoftPlatform*>(rope->getSoftPlatform());
  ASSERT_NE(body, nullptr);
  const auto tipX = [&] { return body->getParticles()[body->getFreeEnd()].m_body->getPos().x; };
  heroActor->teleportTo({161.0f, 0.6f, heroActor->getPos().z});
  int held = 0;
  int hanging = 0;
  bool jumped = false;
  float caughtTip = 0.0f;
  float caughtPush = 0.0f;
  for (int i = 0; i < 600 && hanging < 30; ++i) {
    // a jump from the pit's edge
    const bool press = !jumped && heroActor->getPos().x >= 165.3f;
    jumped |= press;
    if (press) held = 30;
    step(press, held-- > 0);
    if (onRopeOf(*vine) && hanging++ == 0) {
      caughtTip = tipX();
      caughtPush = body->getPushTimer();
    }
  }
  ASSERT_EQ(hanging, 30) << "he never caught the vine; he is at " << heroActor->getPos().x;
  EXPECT_LT(caughtTip, vine->getPos().x) << "idle, it hangs back towards him";
  EXPECT_GT(caughtPush, 0.0f) << "the speed he caught it with pushes it";
  EXPECT_TRUE(body->isSwinging());
  EXPECT_GT(tipX(), vine->getPos().x) << "it swung him forward past its anchor";
  // the vine keeps a place for him, and he has slid to it and holds there, free to let go
  ASSERT_EQ(body->getHangerSlots().size(), 1u);
  const ORV::SwingSoftPlatform::HangerSlot& slot = body->getHangerSlots().front();
  EXPECT_EQ(hero->hang().getRopeConstraintEdge(), std::int32_t(slot.m_edge));
  EXPECT_EQ(hero->hang().getRopeEdgeIndex(), std::int32_t(slot.m_edge));
  EXPECT_NEAR(hero->hang().getRopePosition(), slot.m_edgeParameter, 1e-3f);
  EXPECT_TRUE(hero->hang().isRopeDropAllowed());
  const ORV::Vector3 at = vine->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y - 3.0f, at.z + 9.0f),
                                                   reference("vine_carrying.png")));
}
