// Level 2-9's sunken wreck from the build's cooked data: the wreck is a
// pirate-ship AI that holds its two deck guns as pieces; the guns start firing
// down the decks when the hero comes along the lake shore, and a ball hurts
// him on the shore. Stamped on, the bow gun bursts and the wreck lists; the
// stern gun bursting breaks it up, and its mast, fallen across the water, is
// ground he runs over to the far bank. Broken up, it stays broken when he goes
// back to a checkpoint passed since.

#include <gtest/gtest.h>

#include <algorithm>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/scene/Scene.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/ai/enemies/Tav_MultiPiecesActorAIComponent.h"
#include "game/ai/projectiles/Tav_BulletAIComponent.h"
#include "game/ai/projectiles/Tav_BulletLauncherComponent.h"

namespace {

using LevelTest::componentOf;

const ORV::NameId kListing = ORV::NameId::fromCString("listing");
const ORV::NameId kBreakup = ORV::NameId::fromCString("breakup");
const ORV::NameId kBridge = ORV::NameId::fromCString("mast_bridge");
const ORV::NameId kBowDeck = ORV::NameId::fromCString("deck_bow");

/// Where the lake shore ends, the wreck's stern and where the far bank begins.
constexpr float kShoreEnd = 314.5f;
constexpr float kStern = 343.3f;
constexpr float kFarBank = 353.5f;

class WorldTwoWreckTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override {
    if (!setUpLevel("scenes/w2_l9.isc", 2)) return;
    wreck = find("wreck");
    bowGun = find("bowgun");
    sternGun = find("sterngun");
    ASSERT_NE(wreck, nullptr);
    ASSERT_NE(bowGun, nullptr);
    ASSERT_NE(sternGun, nullptr);
    ship = componentOf<ORV::Tav_ShooterPirateShipAIComponent>(*wreck);
    decks = componentOf<ORV::PolylineComponent>(*wreck);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(decks, nullptr);
  }

  static ORV::Tav_GroundEnemyAIComponent& gunAI(ORV::Actor& gun) {
    return *componentOf<ORV::Tav_GroundEnemyAIComponent>(gun);
  }
  ORV::NameId shipBehaviour() const {
    const ORV::AIBehavior* b = ship->getCurrentBehavior();
    return b != nullptr ? b->getName() : ORV::NameId();
  }
  /// Drops the hero onto the gun from above, then runs him on until the gun is dead.
  void stampOn(ORV::Actor& gun) {
    const ORV::Vector3 at = gun.getPos();
    heroActor->teleportTo({at.x + 1.0f, at.y + 3.0f, heroActor->getPos().z});
    for (int frame = 0; frame < 120 && gunAI(gun).m_health > 0; ++frame) step(false, false);
  }
  /// The wreck's polyline of that id, or null while its animation has none.
  ORV::PolyLine* polyline(ORV::NameId id) const { return decks->findPolylineById(id); }

  ORV::Actor* wreck = nullptr;
  ORV::Actor* bowGun = nullptr;
  ORV::Actor* sternGun = nullptr;
  ORV::Tav_ShooterPirateShipAIComponent* ship = nullptr;
  ORV::PolylineComponent* decks = nullptr;
};

}  // namespace

TEST_F(WorldTwoWreckTest, itHoldsItsGunsAsPiecesAndTheyFireDownTheDeckAtTheHeroOnTheShore) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const auto& pieces = ship->getPieceEntries();
  ASSERT_EQ(pieces.size(), 2u) << "the two guns bound to its decks";
  EXPECT_EQ(pieces[0].m_piece, bowGun->getHandle());
  EXPECT_EQ(pieces[1].m_piece, sternGun->getHandle());
  EXPECT_EQ(pieces[0].m_record->m_onBreakBehavior, kListing);
  EXPECT_EQ(pieces[1].m_record->m_onBreakBehavior, kBreakup);
  EXPECT_FALSE(ship->getCurrentBehavior() != nullptr) << "whole, it waits in no behaviour";
  auto* launcher = componentOf<ORV::Tav_BulletLauncherComponent>(*bowGun);
  ASSERT_NE(launcher, nullptr);
  EXPECT_FALSE(launcher->isTimerOn()) << "it waits for the hero";

  // he stands on the shore, in the guns' zone, and does not jump
  heroActor->teleportTo({306.0f, 0.6f, heroActor->getPos().z});
  const std::int32_t hitPoints = game->getPlayer().m_hitPoints;
  float ballDirection = 0.0f;
  bool fired = false;
  ORV::ObjectHandle flying{0u};
  for (int frame = 0; frame < 400 && game->getPlayer().m_hitPoints == hitPoints; ++frame) {
    runFrames(1);
    fired = fired || launcher->isTimerOn();
    if (ORV::Actor* ball = ORV::Actor::fromHandle(launcher->getLastBullet())) {
      if (auto* bullet = componentOf<ORV::Tav_BulletAIComponent>(*ball);
          bullet != nullptr && bullet->getCurrentBehavior() == bullet->getFlyBehavior()) {
        ballDirection = bullet->getDirection().x;
        flying = ball->getHandle();
      }
    }
  }
  EXPECT_TRUE(fired) << "the shore's zone did not set the guns firing";
  EXPECT_LT(ballDirection, -0.9f) << "no ball flew from the bow gun toward the shore";
  EXPECT_LT(game->getPlayer().m_hitPoints, hitPoints) << "no ball hurt him";
  EXPECT_LT(heroActor->getPos().x, kShoreEnd) << "the ball met him on the shore";
  const ORV::Actor* ball = ORV::Actor::fromHandle(flying);
  ASSERT_NE(ball, nullptr);
  EXPECT_NEAR(ball->getPos().x, heroActor->getPos().x, 1.0f) << "it was the bow gun's ball that hurt him";
}

TEST_F(WorldTwoWreckTest, theBowGunStampedOnMakesItListAndTheSternGunBreaksItUpIntoABridge) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::PolyLine* bowDeck = polyline(kBowDeck);
  ASSERT_NE(bowDeck, nullptr);
  const float bowTipBefore = bowDeck->getPosAt(0).y;
  EXPECT_EQ(polyline(kBridge), nullptr) << "the mast stands: no bridge yet";

  stampOn(*bowGun);
  ASSERT_EQ(gunAI(*bowGun).m_health, 0) << "the bow gun did not burst under him";
  for (int frame = 0; frame < 60; ++frame) step(false, false);
  EXPECT_EQ(shipBehaviour(), kListing);
  EXPECT_EQ(ship->getPieceEntries()[0].m_broken, 1u);
  ASSERT_NE(polyline(kBowDeck), nullptr);
  EXPECT_LT(polyline(kBowDeck)->getPosAt(0).y, bowTipBefore - 0.3f) << "its bow settles lower";
  EXPECT_EQ(polyline(kBridge), nullptr);

  stampOn(*sternGun);
  ASSERT_EQ(gunAI(*sternGun).m_health, 0) << "the stern gun did not burst under him";
  for (int frame = 0; frame < 60; ++frame) step(false, false);
  EXPECT_EQ(shipBehaviour(), kBreakup);
  ORV::PolyLine* bridge = polyline(kBridge);
  ASSERT_NE(bridge, nullptr) << "the fallen mast is no ground";
  const ORV::Vector2 from = bridge->getPosAt(0);
  const ORV::Vector2 to = bridge->getPosAt(bridge->points().getCount() - 1);
  EXPECT_NEAR(from.x, kStern, 0.3f) << "it starts at the stern";
  EXPECT_GT(to.x, kFarBank) << "it reaches the far bank";
  EXPECT_NEAR(to.y, 2.0f, 0.2f) << "level with the bank's top";

  // from the stern he runs over it to the far bank, over the lake
  heroActor->teleportTo({kStern - 1.5f, 2.4f, heroActor->getPos().z});
  float lowest = 10.0f;
  for (int frame = 0; frame < 120; ++frame) {
    step(false, false);
    if (heroActor->getPos().x > kStern && heroActor->getPos().x < kFarBank)
      lowest = std::min(lowest, heroActor->getPos().y);
  }
  EXPECT_GT(heroActor->getPos().x, kFarBank + 2.0f);
  EXPECT_GT(lowest, 2.2f) << "he sank toward the lake on his way over";
}

TEST_F(WorldTwoWreckTest, aCheckpointPassedOnceItBrokeUpKeepsItBrokenAndItsGunsSilent) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  stampOn(*bowGun);
  stampOn(*sternGun);
  for (int frame = 0; frame < 60; ++frame) step(false, false);
  ASSERT_NE(polyline(kBridge), nullptr);
  // the checkpoint on the far bank is passed, and he goes back to it
  level->saveCheckpointStates();
  heroActor->teleportTo({360.0f, 2.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 30; ++frame) step(false, false);
  level->restoreCheckpointStates();
  ORV::EventRevertToLastCheckpoint revert;
  ORV::EventManager::instance()->broadcast(&revert);
  for (int frame = 0; frame < 30; ++frame) runFrames(1);
  EXPECT_EQ(shipBehaviour(), kBreakup);
  EXPECT_NE(polyline(kBridge), nullptr) << "the mast stood up again";
  for (ORV::Actor* gun : {bowGun, sternGun}) {
    SCOPED_TRACE(gun == bowGun ? "the bow gun" : "the stern gun");
    EXPECT_EQ(gunAI(*gun).m_health, 0);
    EXPECT_FALSE(gun->isRunning()) << "a burst gun runs again";
  }
}
