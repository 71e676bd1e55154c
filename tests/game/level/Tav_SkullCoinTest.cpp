// The skull coin: its states through pick-up, carry, pay-out and return (on an
// actor of its own, carried by the player's actor), the follow filter, the
// pulse, the return spring (also with a damping time no longer than a step)
// and the tether's shape.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "game/GameClassRegistration.h"
#include "game/ai/core/FollowTargetBySpeed.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/level/Tav_SkullCoinComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "support/BareEngineOptions.h"

namespace {

using ORV::Tav_SkullCoinComponent;
using State = ORV::Tav_SkullCoinComponent::State;
using ORV::Vector2;
using ORV::Vector3;

// One update at 60 a second; the frame counts below are based on it.
constexpr float kStep = 1.0f / 60.0f;

TEST(Tav_SkullCoinFilterTest, equalFactorsCloseTheSameShareOfTheGapWhateverTheSpeed) {
  // With equal factors for slow and fast targets the speed drops out and half the gap closes in
  // each step. In x: 0 to 4, then 6, then 53 when the target jumps to 100, the fastest move of the
  // three.
  const ORV::FollowBySpeed half{1.0f, 0.0f, 1.0f, 0.5f, 0.5f};
  Vector3 position(0.0f, 0.0f, 0.0f);
  Vector3 velocity;
  Vector3 last(0.0f, 0.0f, 0.0f);
  const Vector3 targets[] = {{8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, {100.0f, 4.0f, 0.0f}};
  for (const Vector3& target : targets) {
    const Vector3 before = position;
    position = ORV::followTargetBySpeed(position, velocity, last, target, half, kStep);
    EXPECT_FLOAT_EQ(position.x, before.x + (target.x - before.x) * 0.5f);
    EXPECT_FLOAT_EQ(position.y, before.y + (target.y - before.y) * 0.5f);
  }
}

TEST(Tav_SkullCoinFilterTest, thePulseWidensAsTheCarryGoesOn) {
  const ORV::Tav_SkullCoinComponent_Template data;
  // At time 0 the sine is 0, so this is the low bound the carry starts with.
  EXPECT_FLOAT_EQ(Tav_SkullCoinComponent::pulseScale(data, 0.0f), 2.0f);
  // at the end of the carry: frequency 2, low 0.5, high 3
  const float w = std::sin(2.0f * 20.0f);
  // The sine is cubed and its sign dropped, then spread between the bounds: sin(40) is about
  // 0.745, its cube 0.414, and 0.5 + 0.414 * 2.5 gives about 1.53.
  EXPECT_NEAR(Tav_SkullCoinComponent::pulseScale(data, 20.0f), 0.5f + std::fabs(w * w * w) * 2.5f, 1e-5f);
  // Twice the carry time: frequency and bounds hold their end values while the time in the sine
  // runs on, 2 * 40 = 80.
  EXPECT_NEAR(Tav_SkullCoinComponent::pulseScale(data, 40.0f),
              0.5f + std::fabs(std::pow(std::sin(80.0f), 3.0f)) * 2.5f, 1e-4f);
}

TEST(Tav_SkullCoinFilterTest, theReturnSpringBringsTheCoinHomeAndAStiffOneSnapsIt) {
  ORV::Tav_SkullCoinComponent_Template data;
  Vector2 offset(3.0f, -1.0f);
  Vector2 velocity(10.0f, 0.0f);
  int steps = 0;
  // Compares squared lengths, so no root is needed. The cap of 600 steps keeps a spring that never
  // settles from hanging the test.
  while (offset.x * offset.x + offset.y * offset.y >= Tav_SkullCoinComponent::kHomeSquared && steps < 600) {
    Tav_SkullCoinComponent::springStep(data, offset, velocity, kStep);
    ++steps;
  }
  EXPECT_LT(steps, 120) << "home within two seconds";

  // A damping time equal to the step, zero and negative. In each case a single step must put
  // offset and velocity at exactly 0 rather than overshoot or divide by zero.
  for (const float damping : {kStep, 0.0f, -1.0f}) {
    SCOPED_TRACE(damping);
    data.m_springDampingSec = damping;
    offset = Vector2(3.0f, -1.0f);
    velocity = Vector2(10.0f, 0.0f);
    Tav_SkullCoinComponent::springStep(data, offset, velocity, kStep);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);
    EXPECT_EQ(velocity.x, 0.0f);
  }
}

TEST(Tav_SkullCoinFilterTest, theTetherIsRoundAtItsEndsAndNarrowsInTheMiddleWhenLong) {
  ORV::Tav_SkullCoinComponent_Template data;
  std::vector<Tav_SkullCoinComponent::TetherPoint> points;
  Tav_SkullCoinComponent::buildTether(data, Vector3(0.0f, 0.0f, 1.0f), Vector3(10.0f, 0.0f, 1.0f), 1.0f,
                                      points);
  // 128 pieces have 129 points. They span 11 units, from -1 to 10, so point i lies i * 11 / 128
  // along.
  ASSERT_EQ(points.size(), 129u);
  const auto halfWidth = [](const Tav_SkullCoinComponent::TetherPoint& p) {
    return (p.left.y - p.right.y) * 0.5f;
  };
  // from the home circle's rim (x -1) to the coin, 11 long
  EXPECT_FLOAT_EQ(points.front().left.x, -1.0f);
  EXPECT_FLOAT_EQ(points.back().left.x, 10.0f);
  EXPECT_NEAR(halfWidth(points.front()), 0.0f, 1e-3f);
  // Whole-number division gives index 11, which is 0.945 units in and not quite 1. The round end
  // is about 0.9985 wide there, hence the wider tolerance.
  EXPECT_NEAR(halfWidth(points[128 * 1 / 11]), 1.0f, 0.02f) << "the full radius one unit in";
  EXPECT_NEAR(halfWidth(points[64]), 0.5f, 1e-3f) << "the waist of a long tether";
  EXPECT_NEAR(points[64].left.z, 0.999f, 1e-6f);
  // The texture coordinate counts units of length, so a longer tether repeats the texture instead
  // of stretching it.
  EXPECT_FLOAT_EQ(points[128].u, 11.0f);
  for (const auto& p : points) EXPECT_FLOAT_EQ(p.alpha, 1.0f);
  // fading in over the first half: a ramp from 0
  data.m_fadeInFraction = 0.5f;
  // Uses the same vector again, so the old points must be replaced and not added to. The fade ends
  // at point 64, which puts point 32 at 0.5 and point 100 at full.
  Tav_SkullCoinComponent::buildTether(data, Vector3(0.0f, 0.0f, 1.0f), Vector3(10.0f, 0.0f, 1.0f), 1.0f,
                                      points);
  EXPECT_FLOAT_EQ(points[0].alpha, 0.0f);
  EXPECT_NEAR(points[32].alpha, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(points[100].alpha, 1.0f);
}

class Tav_SkullCoinComponentTest : public ::testing::Test {
 protected:
  // The player needs an actor and hit points before a pick-up. The coin gets its template before
  // it is loaded, and its initial scale, which it takes again when it is back home.
  void SetUp() override {
    ORV::registerGameClasses(engine.factoryMaps());
    hero = addActor(Vector3(2.0f, 0.0f, 0.0f));
    game.getPlayer().m_actor = hero->getHandle();
    game.getPlayer().m_hitPoints = 2;
    coinActor = addActor(Vector3(0.0f, 0.0f, 0.0f));
    coinActor->setInitialScale(Vector2(1.0f, 1.0f));
    coin = new Tav_SkullCoinComponent();
    coin->setTemplate(&data);
    coinActor->addComponent(coin);
    coin->onOwnerLoaded(ORV::LoadMode::First);
  }

  // A new actor is only pending in the scene; the flush brings it in at once, so that callers can
  // use it and its handle without running a frame.
  ORV::Actor* addActor(const Vector3& pos) {
    auto* actor = new ORV::Actor();
    scene.addPickable(actor);
    scene.flushPending(false);
    actor->setPos(pos);
    return actor;
  }

  void pickUp(bool instant) {
    ORV::Tav_EventRewardPickedUp picked;
    picked.m_picker = hero->getHandle();
    picked.m_altCollect = instant ? 1 : 0;
    coinActor->onEvent(&picked);
  }

  // Members are built in this order and destroyed in reverse, so the engine is there before the
  // manager and the scene and outlasts both.
  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Tav_GameManager game;
  ORV::Scene scene;
  ORV::Actor* hero = nullptr;
  ORV::Actor* coinActor = nullptr;
  // Read live through the pointer: the tests below change it after SetUp has loaded the coin, and
  // the next update follows the change.
  ORV::Tav_SkullCoinComponent_Template data;
  Tav_SkullCoinComponent* coin = nullptr;
};

}  // namespace

TEST_F(Tav_SkullCoinComponentTest, anInstantPickUpPaysOutOnceAndTheCoinStaysDone) {
  ASSERT_EQ(coin->getState(), State::Idle);
  pickUp(true);
  EXPECT_EQ(coin->getState(), State::PayOut);
  EXPECT_TRUE(coin->isCollected());
  // The hold lasts as long as the pay-out; the update that ends it lets the actor go again.
  EXPECT_TRUE(scene.isHeld(coinActor)) << "it updates wherever the camera is";
  coin->update(kStep);
  EXPECT_EQ(coin->getState(), State::Done) << "no animation or effect to wait for";
  EXPECT_FALSE(scene.isHeld(coinActor));
  // Both kinds of pick-up are tried, since a finished coin must neither pay out again nor be
  // carried.
  pickUp(true);
  pickUp(false);
  EXPECT_EQ(coin->getState(), State::Done);
  // a checkpoint reload shows it done, not idle
  coin->onCheckpointLoaded();
  EXPECT_EQ(coin->getState(), State::Done);
}

TEST_F(Tav_SkullCoinComponentTest, aCarriedCoinFollowsTheHeroAndSpringsHomeWhenHeIsHit) {
  pickUp(false);
  ASSERT_EQ(coin->getState(), State::Carried);
  for (int i = 0; i < 30; ++i) coin->update(kStep);
  EXPECT_NEAR(coin->getOffset().x, 2.0f, 1e-4f) << "at the hero's side";
  EXPECT_GT(coinActor->getScale().x, 0.0f);
  // Moves the hero on so that the coin is in motion when the return starts.
  hero->setPos(Vector3(4.0f, 0.0f, 0.0f));
  coin->update(kStep);
  // No hit event is sent: the coin notices that the hit points fell from 2 to 1 since it was
  // picked up.
  game.getPlayer().m_hitPoints = 1;
  coin->update(kStep);
  ASSERT_EQ(coin->getState(), State::Returning);
  EXPECT_FALSE(coin->isCollected());
  int frames = 0;
  while (coin->getState() == State::Returning && frames < 600) {
    coin->update(kStep);
    EXPECT_FALSE(std::isnan(coin->getOffset().x));
    ++frames;
  }
  EXPECT_EQ(coin->getState(), State::Idle);
  // Home is reached within a squared distance of about 0.001, roughly 0.03 units, so the offset
  // need not be exactly 0.
  EXPECT_LT(coin->getOffset().x * coin->getOffset().x, 0.001f + 1e-6f);
  EXPECT_EQ(coinActor->getScale().x, 1.0f) << "the initial scale again";
}

TEST_F(Tav_SkullCoinComponentTest, aCarryTimeOfZeroPaysOutAfterTheFirstUpdate) {
  data.m_carryTimeSec = 0.0f;
  pickUp(false);
  // The time limit is checked in the update and not at the pick-up, so even a carry of no length
  // is Carried first.
  ASSERT_EQ(coin->getState(), State::Carried);
  coin->update(kStep);
  EXPECT_EQ(coin->getState(), State::PayOut);
  EXPECT_TRUE(coin->isCollected());
}

TEST_F(Tav_SkullCoinComponentTest, carryingItFarEnoughPaysOut) {
  data.m_maxCarryDistance = 3.0f;
  pickUp(false);
  coin->update(kStep);
  hero->setPos(Vector3(10.0f, 0.0f, 0.0f));
  // The distance is checked with the point from the update before, still within 3 units of home.
  // This update draws the coin towards the hero at 10, and the next one finds it too far out.
  coin->update(kStep);
  EXPECT_EQ(coin->getState(), State::Carried) << "the drawn point is still near";
  coin->update(kStep);
  EXPECT_EQ(coin->getState(), State::PayOut);
}
