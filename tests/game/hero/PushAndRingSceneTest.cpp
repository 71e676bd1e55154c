// The hero's pushes and his hangs on an actor, in a scene of their own (test_pushhang: a heavy
// crate before a slot in the ground, and a ring on a vine further on), cooked from the build's
// data and driven a frame at a time through his input entry points, as the front end drives him.
// The push and the hang on the ring are compared with stored pictures.

#include <gtest/gtest.h>

#include <string>

#include "HeroSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/level/Tav_HangRingComponent.h"
#include "game/level/Tav_PushBlockComponent.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;

class PushAndRingSceneTest : public TestSupport::HeroSceneFixture {
 protected:
  void SetUp() override {
    HeroSceneFixture::SetUp();
    if (window == nullptr) return;
    ORV::Scene* scene = loadScene("scenes/test_pushhang.isc");
    ASSERT_NE(scene, nullptr);
    m_actor = static_cast<ORV::Actor*>(scene->findPickableByName("hero"));
    m_crate = static_cast<ORV::Actor*>(scene->findPickableByName("crate"));
    m_ringActor = static_cast<ORV::Actor*>(scene->findPickableByName("ring"));
    ASSERT_NE(m_actor, nullptr);
    ASSERT_NE(m_crate, nullptr);
    ASSERT_NE(m_ringActor, nullptr);
    m_hero = static_cast<Hero*>(m_actor->getPlayerControllerComponent());
    m_block = static_cast<ORV::Tav_PushBlockComponent*>(
        m_crate->findComponent(ORV::Tav_PushBlockComponent::kClassId));
    m_ring = static_cast<ORV::Tav_HangRingComponent*>(
        m_ringActor->findComponent(ORV::Tav_HangRingComponent::kClassId));
    ASSERT_NE(m_hero, nullptr);
    ASSERT_NE(m_block, nullptr);
    ASSERT_NE(m_ring, nullptr);
    // he lands and his animations are ready
    runFrames(30);
  }

  /// One frame with the stick held to a side (x) and the jump pressed or held.
  void step(float x = 0.0f, bool jump = false, bool held = false) {
    if (x > 0.0f) m_hero->onInputActionValue(Hero::kRight, x);
    if (x < 0.0f) m_hero->onInputActionValue(Hero::kLeft, -x);
    if (jump) m_hero->onInputAction(Hero::kJump);
    if (jump || held) m_hero->onInputAction(Hero::kJumpHeld);
    runFrames(1);
  }

  bool stepUntil(ORV::PlayerControllerState* state, int limit, float x = 0.0f, bool held = false) {
    for (int i = 0; i < limit && m_hero->getCurrentState() != state; ++i) step(x, false, held);
    return m_hero->getCurrentState() == state;
  }

  void placeAt(float x) {
    m_actor->setPositionAndAngleFrom(ORV::Vector3(x, 0.05f, m_actor->getPos().z), 0.0f, nullptr);
    runFrames(20);
  }

  ORV::Vector2 at() const { return {m_actor->getPos().x, m_actor->getPos().y}; }
  ORV::Vector2 crateAt() const { return {m_crate->getPos().x, m_crate->getPos().y}; }

  Platform::RgbaImage picture() { return pictureAround(*m_actor); }

  ORV::Actor* m_actor = nullptr;
  ORV::Actor* m_crate = nullptr;
  ORV::Actor* m_ringActor = nullptr;
  Hero* m_hero = nullptr;
  ORV::Tav_PushBlockComponent* m_block = nullptr;
  ORV::Tav_HangRingComponent* m_ring = nullptr;
};

// Running into the crate he is stopped by it; leaning on it for a moment he shoves it on, again
// and again as he follows it, until it drops into the slot, where it lies level with the ground and
// he runs over it. A crate he only touches with the stick let go does not move.
TEST_F(PushAndRingSceneTest, heShovesTheCrateIntoTheSlotAndRunsOverIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const ORV::Vector2 start = crateAt();
  ASSERT_TRUE(m_block->isOnGround());
  // up against it, the stick let go: no push
  for (int i = 0; i < 40 && at().x < start.x - 0.95f; ++i) step(1.0f);
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(m_block->getPushCount(), 0);
  EXPECT_FALSE(m_hero->ground().isPushing());
  // leaning on it: the first push comes after the push delay, not at once
  int frames = 0;
  for (; frames < 10 && !m_hero->ground().isPushing(); ++frames) step(1.0f);
  ASSERT_TRUE(m_hero->ground().isPushing()) << "he leans on it at " << at().x;
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
  for (int i = 0; i < 20; ++i) step(1.0f);
  EXPECT_EQ(m_block->getPushCount(), 0);
  EXPECT_NEAR(crateAt().x, start.x, 1e-4f);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      picture(), std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/hero_push.png"));
  frames = 20;
  while (m_block->getPushCount() == 0 && frames < 120) {
    step(1.0f);
    ++frames;
  }
  ASSERT_EQ(m_block->getPushCount(), 1);
  EXPECT_NEAR(frames / 60.0f, m_hero->heroTemplate()->m_pushDelay, 0.05f);
  EXPECT_GT(m_block->getSpeed().x, 0.0f) << "the way he faces";
  for (int i = 0; i < 20; ++i) step(1.0f);
  EXPECT_GT(crateAt().x, start.x + 0.1f);
  // on to the slot, into which it drops and where it stays
  for (int i = 0; i < 600 && at().x < 9.0f; ++i) step(1.0f);
  EXPECT_GT(at().x, 9.0f) << "he ran over the crate in the slot";
  EXPECT_GT(crateAt().x, 6.0f);
  EXPECT_LT(crateAt().x, 7.2f);
  EXPECT_NEAR(crateAt().y, -1.0f, 0.06f) << "it lies in the slot, its top level with the ground";
  EXPECT_TRUE(m_block->isOnGround());
  EXPECT_LT(at().y, 0.5f) << "he ran on along the ground";
}

// Jumping under the ring he catches it and hangs from it, his hands at its hold point, the ring
// swinging on with him; it is held by him alone, and a jump lets go of it, leaving him free to land
// without catching it again at once.
TEST_F(PushAndRingSceneTest, heCatchesTheRingHangsFromItAndJumpsOff) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  placeAt(17.0f);
  step(1.0f, true, true);
  ASSERT_TRUE(stepUntil(&m_hero->stateHanging(), 90, 1.0f, true)) << "no ring caught at " << at().y;
  EXPECT_EQ(m_hero->hang().getHangActor(), m_ringActor->getHandle());
  EXPECT_FALSE(Hero::isSet(m_hero->hang().getHangPolyline()));
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeHanging);
  EXPECT_EQ(m_hero->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopOnCharacter) << "he hangs on an actor";
  EXPECT_EQ(m_ring->getHolder(), m_actor->getHandle());
  EXPECT_EQ(m_ring->getCatchCount(), 1);
  EXPECT_EQ(m_actor->getAttachedList().getParent(), m_ringActor->getHandle()) << "he rides with it";
  // nobody else may hang on it while he does
  ORV::EventInteractionQuery other;
  m_ringActor->onEvent(&other);
  EXPECT_EQ(other.m_answer, 0u);
  for (int i = 0; i < 40; ++i) step(1.0f);
  ASSERT_EQ(m_hero->getCurrentState(), &m_hero->stateHanging()) << "the stick toward the side does not climb";
  ORV::Vector2 hold;
  float angle = 0.0f;
  ASSERT_TRUE(m_hero->hang().getHangPointAndAngle(hold, angle));
  EXPECT_NEAR((hold - m_ring->holdPoint()).length(), 0.0f, 1e-4f);
  EXPECT_NEAR(angle, m_ringActor->getAngle(), 1e-4f) << "he hangs as the ring swings";
  EXPECT_NE(m_ring->getSwing(), 0.0f) << "the catch swings it";
  EXPECT_NEAR((at() - m_hero->hang().hangActorPosition(hold, angle)).length(), 0.0f, 0.1f);
  EXPECT_GT(at().y, 0.9f) << "his feet off the ground";
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      picture(), std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/hero_hang_ring.png"));

  step(1.0f, true);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateJump());
  EXPECT_FALSE(Hero::isSet(m_hero->hang().getHangActor()));
  EXPECT_EQ(m_hero->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopNone);
  EXPECT_EQ(m_hero->modes().get(), Hero::kModeNormal);
  EXPECT_FALSE(Hero::isSet(m_ring->getHolder()));
  EXPECT_GT(m_hero->hang().getHangRegrabTime(), 0.0f);
  ASSERT_TRUE(stepUntil(&m_hero->stateIdle(), 180, 1.0f)) << "he did not land";
  EXPECT_NE(m_actor->getAttachedList().getParent(), m_ringActor->getHandle());
  EXPECT_EQ(m_ring->getCatchCount(), 1) << "not caught again on the way";
  EXPECT_GT(at().x, 18.5f) << "he jumped off forward";
}

// Down lets go of the ring once the stick has been neutral; he drops to the ground below it.
TEST_F(PushAndRingSceneTest, downLetsGoOfTheRing) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  placeAt(17.6f);
  step(0.0f, true, true);
  ASSERT_TRUE(stepUntil(&m_hero->stateHanging(), 90, 0.0f, true)) << "no ring caught at " << at().y;
  for (int i = 0; i < 20; ++i) step();
  m_hero->onInputActionValue(Hero::kDown, 1.0f);
  runFrames(1);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateFalling());
  EXPECT_FALSE(Hero::isSet(m_hero->hang().getHangActor()));
  EXPECT_FALSE(Hero::isSet(m_ring->getHolder()));
  EXPECT_TRUE(stepUntil(&m_hero->stateIdle(), 120)) << "he lands below it";
}

}  // namespace
