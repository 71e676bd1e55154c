// One hero hanging on another, in a scene of two heroes (test_coophang: a ground with a tall block whose top
// overhangs): hero B lowers himself into a hang below the block's corner, hero A jumps under him and catches
// him. Cooked from the build's data and driven a frame at a time through the heroes' input entry points.

#include <gtest/gtest.h>

#include "HeroSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "game/events/Tav_HangEvents.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;

class CoopHangSceneTest : public TestSupport::HeroSceneFixture {
 protected:
  void SetUp() override {
    HeroSceneFixture::SetUp();
    if (window == nullptr) return;
    ORV::Scene* scene = loadScene("scenes/test_coophang.isc");
    ASSERT_NE(scene, nullptr);
    m_actorA = static_cast<ORV::Actor*>(scene->findPickableByName("heroA"));
    m_actorB = static_cast<ORV::Actor*>(scene->findPickableByName("heroB"));
    ASSERT_NE(m_actorA, nullptr);
    ASSERT_NE(m_actorB, nullptr);
    m_a = static_cast<Hero*>(m_actorA->getPlayerControllerComponent());
    m_b = static_cast<Hero*>(m_actorB->getPlayerControllerComponent());
    ASSERT_NE(m_a, nullptr);
    ASSERT_NE(m_b, nullptr);
    runFrames(30);
  }

  /// Input for one hero this frame: the stick to a side (x), the jump pressed or held.
  static void press(Hero& hero, float x, bool jump, bool held) {
    if (x > 0.0f) hero.onInputActionValue(Hero::kRight, x);
    if (x < 0.0f) hero.onInputActionValue(Hero::kLeft, -x);
    if (jump) hero.onInputAction(Hero::kJump);
    if (jump || held) hero.onInputAction(Hero::kJumpHeld);
  }

  /// Frames with one hero pressing until he reaches the state.
  bool pressUntil(Hero& hero, ORV::PlayerControllerState* state, int limit, float x, bool held) {
    for (int i = 0; i < limit && hero.getCurrentState() != state; ++i) {
      press(hero, x, false, held);
      runFrames(1);
    }
    return hero.getCurrentState() == state;
  }

  /// B lowers himself from the block's top into a hang below its corner; A jumps under him and
  /// catches him.
  void hangBothOnTheCorner() {
    m_actorB->setPositionAndAngleFrom(ORV::Vector3(6.15f, 4.05f, m_actorB->getPos().z), 0.0f, nullptr);
    runFrames(20);
    for (int i = 0; i < 3 && m_b->getCurrentState() != &m_b->stateIdleToHang(); ++i) {
      m_b->onInputActionValue(Hero::kDown, 1.0f);
      runFrames(1);
    }
    ASSERT_TRUE(pressUntil(*m_b, &m_b->stateHanging(), 90, 0.0f, false))
        << "B did not lower into a hang at " << m_actorB->getPos().x << ", " << m_actorB->getPos().y;
    ASSERT_TRUE(Hero::isSet(m_b->hang().getHangPolyline()));
    runFrames(20);
    const float underB = m_actorB->getPos().x;
    for (int i = 0; i < 200 && m_actorA->getPos().x < underB - 0.05f; ++i) {
      press(*m_a, 1.0f, false, false);
      runFrames(1);
    }
    runFrames(10);
    press(*m_a, 0.0f, true, true);
    runFrames(1);
    ASSERT_TRUE(pressUntil(*m_a, &m_a->stateHanging(), 90, 0.0f, true))
        << "A caught nobody at " << m_actorA->getPos().x << ", " << m_actorA->getPos().y;
    runFrames(20);
  }

  ORV::Actor* m_actorA = nullptr;
  ORV::Actor* m_actorB = nullptr;
  Hero* m_a = nullptr;
  Hero* m_b = nullptr;
};

// A hangs below B, who holds the corner and knows him as his partner; nobody else may hang on B then.
// A jump takes A off: B is told and keeps hanging alone, and the corner B holds is not caught by A on
// the way down.
TEST_F(CoopHangSceneTest, aHeroCatchesTheOneHangingAndJumpsOff) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  hangBothOnTheCorner();
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_a->getCurrentState(), &m_a->stateHanging());
  EXPECT_EQ(m_a->hang().getHangActor(), m_actorB->getHandle());
  EXPECT_EQ(m_a->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopOnCharacter);
  EXPECT_EQ(m_b->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopPartnerOnHim);
  EXPECT_EQ(m_b->hang().getCoopPartner(), m_actorA->getHandle());
  EXPECT_EQ(m_b->getCurrentState(), &m_b->stateHanging());
  EXPECT_LT(m_actorA->getPos().y, m_actorB->getPos().y) << "A hangs below B";
  EXPECT_GT(m_actorA->getPos().y, 0.5f) << "his feet off the ground";
  ORV::EventInteractionQuery other;
  m_actorB->onEvent(&other);
  EXPECT_EQ(other.m_answer, 0u) << "B holds one partner";
  // what B holds, as A will see it
  ORV::Tav_EventQueryHangInfo info;
  m_actorB->onEvent(&info);
  EXPECT_EQ(info.m_target, m_b->hang().getHangPolyline());
  EXPECT_EQ(info.m_hangingOnEdge, 1);

  press(*m_a, 0.0f, true, true);
  runFrames(1);
  EXPECT_EQ(m_a->getCurrentState(), &m_a->stateJump());
  EXPECT_FALSE(Hero::isSet(m_a->hang().getHangActor()));
  EXPECT_EQ(m_a->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopNone);
  EXPECT_EQ(m_b->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopNone);
  EXPECT_FALSE(Hero::isSet(m_b->hang().getCoopPartner()));
  EXPECT_GT(m_a->hang().getHangRegrabTime(), 0.0f);
  ASSERT_TRUE(pressUntil(*m_a, &m_a->stateIdle(), 180, 0.0f, false)) << "A did not land";
  EXPECT_NE(m_actorA->getAttachedList().getParent(), m_actorB->getHandle());
  EXPECT_EQ(m_b->getCurrentState(), &m_b->stateHanging()) << "B hangs on";
  EXPECT_LT(m_actorA->getPos().y, 0.5f) << "on the ground below";
}

// B jumping off while A hangs on him sends A off with a jump of his own (he does not merely drop):
// both leave the hang and nobody is anyone's partner.
TEST_F(CoopHangSceneTest, theHeldHeroJumpingOffTakesHisPartnerAlong) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  hangBothOnTheCorner();
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_b->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopPartnerOnHim);
  press(*m_b, -1.0f, true, true);
  runFrames(2);
  EXPECT_NE(m_b->getCurrentState(), &m_b->stateHanging());
  EXPECT_EQ(m_a->getCurrentState(), &m_a->stateJump()) << "A was sent off with B, not dropped";
  EXPECT_FALSE(Hero::isSet(m_a->hang().getHangActor()));
  EXPECT_EQ(m_a->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopNone);
  EXPECT_EQ(m_b->hang().getCoopHangState(), ORV::Tav_HeroHang::kCoopNone);
  EXPECT_TRUE(pressUntil(*m_a, &m_a->stateIdle(), 180, 0.0f, false)) << "A did not land";
}

}  // namespace
