// Level 2-7's creatures that react, from the build's cooked data, the hero run as
// the front end runs him: a slate ram asleep on the floor wakes when he comes near
// and charges once awake; a glowcap peeper that faces away turns round to watch
// him and tips its cap after him, and puffs stinging spores at one who comes too
// close; landing on a rumble stone sends a quake along the floor ahead that flings
// the peepers out of the cave toward the viewer, and knocks a ram off its feet (it
// may, by chance, keep them and only reel): one thrown up against a gallery's roof
// hangs there upside down, dazed, until it drops.

#include <gtest/gtest.h>

#include <cmath>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIRoamingBehavior.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIHitWallBehavior.h"
#include "game/ai/core/Tav_AILookatBehavior.h"
#include "game/ai/core/Tav_AIReceiveHitAction.h"
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"
#include "game/ai/core/Tav_AISleepBehavior.h"
#include "game/ai/enemies/Tav_AIGroundReceiveHitActions.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"

namespace {

using LevelTest::componentOf;
using Enemy = ORV::Tav_GroundEnemyAIComponent;

class WorldTwoQuakeTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override { setUpLevel("scenes/w2_l7.isc", 2); }

  Enemy* enemy(const char* name) {
    ORV::Actor* actor = find(name);
    return actor != nullptr ? componentOf<Enemy>(*actor) : nullptr;
  }

  /// The current action of the enemy's receive-hit behaviour while it is current, else null.
  static ORV::AIAction* reaction(const Enemy& e) {
    if (e.getCurrentBehavior() != e.getReceiveHitBehavior()) return nullptr;
    return e.getReceiveHitBehavior()->getCurrentAction();
  }

  /// Sets the hero down standing on the stone at x (its top 0.84 over floorY), as a landing
  /// on it does, and lets him stand there for frames.
  void landOnStone(float x, float floorY, int frames) {
    heroActor->teleportTo({x, floorY + 1.4f, heroActor->getPos().z});
    runFrames(frames);
  }
};

}  // namespace

TEST_F(WorldTwoQuakeTest, theSleepingRamWakesWhenHeComesNearAndChargesOnceAwake) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  Enemy* ram = enemy("ram_sleeper");
  ASSERT_NE(ram, nullptr);
  ORV::Actor& body = *ram->getActor();
  ORV::Tav_AISleepBehavior* sleep = ram->getSleepBehavior();
  ASSERT_NE(sleep, nullptr);
  ASSERT_EQ(ram->getCurrentBehavior(), sleep) << "every ram starts asleep";
  EXPECT_EQ(sleep->getCurrentAction(), sleep->getSleepAction());
  const float where = body.getPos().x;
  // the hero runs up from x 38; the trigger at x 45 wakes it
  heroActor->teleportTo({38.0f, 0.6f, heroActor->getPos().z});
  bool woke = false;
  for (int frame = 0; frame < 150 && !woke; ++frame) {
    EXPECT_NEAR(body.getPos().x, where, 1e-3f) << "asleep, it does not move";
    step(false, false);
    woke = sleep->getCurrentAction() == sleep->getWakeAction();
  }
  ASSERT_TRUE(woke) << "it slept on as he passed the trigger at " << heroActor->getPos().x;
  EXPECT_GT(heroActor->getPos().x, 43.5f) << "it woke before he came near";
  // the hero kept out of its way: the ram wakes, paws and charges off along the floor
  heroActor->teleportTo({20.0f, 0.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 120 && ram->getCurrentBehavior() == sleep; ++frame) runFrames(1);
  EXPECT_EQ(ram->getCurrentBehavior(), ram->getRoamBehavior()) << "awake, it roams its floor";
  runFrames(90);
  EXPECT_GT(std::fabs(body.getPos().x - where), 2.0f) << "it charges once it has pawed the floor";
}

TEST_F(WorldTwoQuakeTest, aPeeperFacingAwayTurnsToWatchHimAndTipsItsCapAfterHim) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  Enemy* peeper = enemy("peeper1");
  ASSERT_NE(peeper, nullptr);
  auto* look = dynamic_cast<ORV::Tav_AILookatBehavior*>(peeper->getRoamBehavior());
  ASSERT_NE(look, nullptr);
  ORV::Actor& body = *peeper->getActor();
  ASSERT_FALSE(body.isFlipped()) << "it stands facing away from the way he comes";
  EXPECT_EQ(look->getCurrentAction(), look->getIdleAction());
  // beyond its notice radius it keeps looking ahead
  heroActor->teleportTo({76.0f, 0.6f, heroActor->getPos().z});
  runFrames(10);
  EXPECT_EQ(look->getCurrentAction(), look->getIdleAction());
  EXPECT_FALSE(body.isFlipped());
  // nearer (behind it, 7 away) it turns round and watches him
  heroActor->teleportTo({86.0f, 0.6f, heroActor->getPos().z});
  runFrames(2);
  EXPECT_EQ(look->getCurrentAction(), look->getWatchAction());
  EXPECT_TRUE(body.isFlipped()) << "it turned to face him";
  // thrown up above it, its cap tips up after him
  runFrames(60);
  const float level = look->getHeadAngle();
  heroActor->teleportTo({86.0f, 4.5f, heroActor->getPos().z});
  runFrames(3);
  EXPECT_GT(std::fabs(look->getHeadAngle() - level), 0.05f) << "its head follows him as he goes up";
}

TEST_F(WorldTwoQuakeTest, aPeeperPuffsStingingSporesAtAHeroWhoComesTooClose) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  Enemy* peeper = enemy("peeper3");
  ASSERT_NE(peeper, nullptr);
  auto* look = dynamic_cast<ORV::Tav_AILookatBehavior*>(peeper->getRoamBehavior());
  ASSERT_NE(look, nullptr);
  // he stands 1.5 in front of it, inside its close radius
  bool puffed = false;
  for (int frame = 0; frame < 90 && game->getPlayer().m_hitPoints == 2; ++frame) {
    heroActor->teleportTo({97.5f, 0.6f, heroActor->getPos().z});
    runFrames(1);
    puffed = puffed || look->getCurrentAction() == look->getCloseAction();
  }
  EXPECT_TRUE(puffed) << "it never puffed at him";
  EXPECT_EQ(game->getPlayer().m_hitPoints, 1) << "the spores sting";
  // once it has puffed it waits before it puffs again, watching him meanwhile
  for (int frame = 0; frame < 90 && look->getCurrentAction() == look->getCloseAction(); ++frame) runFrames(1);
  EXPECT_EQ(look->getCurrentAction(), look->getWatchAction());
  EXPECT_GT(look->getCooldown(), 0.0f);
}

TEST_F(WorldTwoQuakeTest, aQuakeFlingsThePeepersOutOfTheCaveTowardTheViewer) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  Enemy* peepers[3] = {enemy("peeper1"), enemy("peeper2"), enemy("peeper3")};
  for (Enemy* p : peepers) ASSERT_NE(p, nullptr);
  const float depth = peepers[1]->getActor()->getPos().z;
  landOnStone(88.0f, 0.0f, 8);
  for (Enemy* p : peepers) {
    EXPECT_EQ(p->m_health, 0) << "a quake is the end of a peeper";
    EXPECT_NE(dynamic_cast<ORV::Tav_AIReceiveCameraEjectHitAction*>(reaction(*p)), nullptr)
        << "thrown out of the plane of play";
  }
  runFrames(40);
  for (Enemy* p : peepers) {
    EXPECT_GT(p->getActor()->getPos().z, depth + 4.0f) << "it flies at the screen";
  }
  runFrames(80);
  for (Enemy* p : peepers) EXPECT_EQ(p->getCurrentBehavior(), p->getDeathBehavior());
  EXPECT_EQ(game->getPlayer().m_hitPoints, 2) << "the quake never hurts the hero";
}

TEST_F(WorldTwoQuakeTest, aRamKnockedUpByAQuakeHangsDazedFromTheGalleryRoofOrReelsWhereItStands) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  Enemy* ram = enemy("ram_gallery");
  ASSERT_NE(ram, nullptr);
  ORV::Actor& body = *ram->getActor();
  auto* physics = componentOf<ORV::StickToPolylinePhysComponent>(body);
  ASSERT_NE(physics, nullptr);
  // awake and pacing its gallery (x 139 to 156, its roof 2.7 over the floor)
  heroActor->teleportTo({104.0f, 0.6f, heroActor->getPos().z});
  runFrames(2);
  heroActor->teleportTo({125.0f, 0.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 200 && ram->getCurrentBehavior() != ram->getRoamBehavior(); ++frame)
    runFrames(1);
  ASSERT_EQ(ram->getCurrentBehavior(), ram->getRoamBehavior());
  // each landing on the stone sends a quake: it is knocked off its feet, by chance, or reels
  bool hung = false;
  bool reeled = false;
  for (int quake = 0; quake < 12 && !(hung && reeled); ++quake) {
    SCOPED_TRACE(quake);
    // the ram must stand where the quake runs (x 138.5 to 152.5) when it comes
    for (int frame = 0; frame < 300 && !(ram->getCurrentBehavior() == ram->getRoamBehavior() &&
                                         body.getPos().x > 140.0f && body.getPos().x < 151.0f);
         ++frame) {
      heroActor->teleportTo({125.0f, 0.6f, heroActor->getPos().z});
      runFrames(1);
    }
    ASSERT_EQ(ram->getCurrentBehavior(), ram->getRoamBehavior());
    ram->m_health = 50;
    landOnStone(136.0f, 0.0f, 8);
    auto* shaken = dynamic_cast<ORV::Tav_AIGround_ReceiveEarthquakeHitAction*>(reaction(*ram));
    ASSERT_NE(shaken, nullptr) << "the quake did not reach it at " << body.getPos().x;
    EXPECT_EQ(ram->m_health, 25) << "a quake costs a ram half its health";
    const float floorX = body.getPos().x;
    if (shaken->isHitApplied()) {
      // thrown up against the roof it sticks there: upside down, its feet on the rock
      for (int frame = 0; frame < 60 && ram->getCurrentBehavior() != ram->getHitWallBehavior(); ++frame)
        runFrames(1);
      ASSERT_EQ(ram->getCurrentBehavior(), ram->getHitWallBehavior()) << "it did not stick to the roof";
      EXPECT_EQ(ram->getHitWallBehavior()->getWallKind(), ORV::Tav_AIHitWallBehavior::kCeiling);
      EXPECT_GT(body.getPos().y, 1.8f);
      EXPECT_NEAR(std::cos(body.getAngle()), -1.0f, 1e-3f) << "upside down";
      EXPECT_TRUE(physics->isDisabled());
      runFrames(60);
      EXPECT_EQ(ram->getCurrentBehavior(), ram->getHitWallBehavior()) << "it hangs there dazed for a while";
      for (int frame = 0; frame < 200 && ram->getCurrentBehavior() == ram->getHitWallBehavior(); ++frame)
        runFrames(1);
      EXPECT_EQ(ram->getCurrentBehavior(), ram->getRoamBehavior()) << "then it lets go and roams again";
      EXPECT_FALSE(physics->isDisabled());
      hung = true;
    } else {
      // it keeps its feet: it reels where it stands, harmless, for more than a second
      for (int frame = 0; frame < 70; ++frame) {
        runFrames(1);
        ASSERT_NE(reaction(*ram), nullptr) << "it reeled for only " << frame << " frames";
        EXPECT_NEAR(body.getPos().y, 0.4f, 0.05f);
      }
      EXPECT_NEAR(body.getPos().x, floorX, 0.2f);
      reeled = true;
    }
    heroActor->teleportTo({125.0f, 0.6f, heroActor->getPos().z});
  }
  EXPECT_TRUE(hung) << "no quake knocked it off its feet";
  EXPECT_TRUE(reeled) << "every quake knocked it off its feet";
}
