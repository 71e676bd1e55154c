// Level 1-3's late creatures, each alone in a test scene of its own, doing its main
// move in a close-up picture compared with a stored one: the flying bomb that
// the hero's arrival calls in from above burns its fuse where it hovers, the
// vine tree grows its branch across the last pit when he comes near, and the
// handcart falls to pieces once both its crates are broken.

#include <gtest/gtest.h>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIBezierAction.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/platforms/ProceduralPolyline.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/enemies/Tav_AIShooterFlyingBombBehavior.h"
#include "game/ai/enemies/Tav_MultiPiecesActorAIComponent.h"
#include "game/events/PunchStim.h"
#include "game/level/Tav_BezierTreeAIComponent.h"

namespace {

using LevelTest::componentOf;
using LevelTest::reference;

// Each creature alone in a test scene of its own laid out as in the level, its hero at 2 hit points
// as the level gives him; the test starts its scene.
class LevelThreeCreaturesTest : public LevelTest::MechanicSceneFixture {
 protected:
  /// Runs frames until the actor's resources are ready.
  void waitReady(ORV::Actor& actor) {
    for (int i = 0; i < 120 && !actor.isResourcesReady(); ++i) runFrames(1);
    ASSERT_TRUE(actor.isResourcesReady());
  }
  /// The hero steps into a trigger zone (dx from its actor), then is sent far back so that he stays out of
  /// the pictures.
  void passThrough(const char* zone, float dx = 0.0f) {
    ORV::Actor* trigger = find(zone);
    ASSERT_NE(trigger, nullptr);
    const ORV::Vector3 at = trigger->getPos();
    heroActor->teleportTo({at.x + dx, 0.6f, at.z});
    runFrames(3);
    heroActor->teleportTo({240.0f, 1.5f, at.z});
  }
};

}  // namespace

TEST_F(LevelThreeCreaturesTest, theFlyingBombComesDownFromAboveAndBurnsItsFuseWhereItHovers) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_flybomb.isc", 2);
  if (HasFatalFailure()) return;
  ORV::Actor* bombActor = find("bomb");
  ASSERT_NE(bombActor, nullptr);
  waitReady(*bombActor);
  auto* ai = componentOf<ORV::Tav_FixedAIComponent>(*bombActor);
  ASSERT_NE(ai, nullptr);
  auto* bomb = dynamic_cast<ORV::Tav_AIShooterFlyingBombBehavior*>(ai->getFixedBehavior());
  ASSERT_NE(bomb, nullptr);
  runFrames(30);
  EXPECT_EQ(bomb->getCurrentAction(), nullptr) << "it waits for the hero";
  passThrough("bomb_zone", -12.0f);  // its zone lies 12 units before the point it calls the bomb to
  EXPECT_EQ(bomb->getCurrentAction(), static_cast<ORV::AIAction*>(bomb->getFlyIn()));
  int frames = 0;
  while (bomb->getCurrentAction() != bomb->getFuse() && frames < 240) {
    runFrames(1);
    ++frames;
  }
  ASSERT_EQ(bomb->getCurrentAction(), bomb->getFuse());
  const ORV::Vector3 target = find("bomb_zone")->getPos();
  EXPECT_NEAR(bombActor->getPos().x, target.x, 0.01f);
  EXPECT_NEAR(bombActor->getPos().y, target.y, 0.01f);
  EXPECT_FLOAT_EQ(bombActor->getScale().x, 1.0f) << "grown to its size";
  // its spark at its largest
  runFrames(10);
  const ORV::Vector3 at = bombActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.5f, at.z + 3.0f),
                                                   reference("flybomb_fuse.png")));
  // the fuse runs out
  for (frames = 0; frames < 200 && bomb->getCurrentAction() != bomb->getExplode(); ++frames) runFrames(1);
  EXPECT_EQ(bomb->getCurrentAction(), bomb->getExplode());
}

TEST_F(LevelThreeCreaturesTest, theVineTreeGrowsItsBranchAcrossThePitWhenTheHeroComesNear) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_vinetree.isc", 2);
  if (HasFatalFailure()) return;
  ORV::Actor* treeActor = find("vinetree");
  ASSERT_NE(treeActor, nullptr);
  waitReady(*treeActor);
  auto* tree = componentOf<ORV::Tav_BezierTreeAIComponent>(*treeActor);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->getBranches().size(), 1u);
  EXPECT_EQ(tree->getUVMode(), 2u) << "its strip's atlas has a base cap, a body and a tip cap";
  EXPECT_EQ(tree->getState(), ORV::Tav_BezierTreeAIComponent::kRetractedIdle);
  passThrough("vine_zone");
  EXPECT_EQ(tree->getState(), ORV::Tav_BezierTreeAIComponent::kGrowing);
  int frames = 0;
  while (tree->getState() != ORV::Tav_BezierTreeAIComponent::kGrownIdle && frames < 240) {
    runFrames(1);
    ++frames;
  }
  ASSERT_EQ(tree->getState(), ORV::Tav_BezierTreeAIComponent::kGrownIdle);
  const ORV::BezierTreeBranch& branch = tree->getBranches()[0];
  ASSERT_NE(branch.m_polyline, nullptr);
  EXPECT_TRUE(branch.m_polyline->isActive()) << "the branch bears the hero";
  EXPECT_EQ(branch.m_pointedTip, 1u);
  EXPECT_EQ(branch.m_polyline->getPolyline()->getPosCount(), 2 * branch.m_samples + 2);
  // the root's leaves shake only while it moves: still now, whatever the frame
  const ORV::Vector3 at = treeActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 7.0f, at.y + 1.5f, at.z + 4.5f),
                                                   reference("vinetree_grown.png")));
}

TEST_F(LevelThreeCreaturesTest, theHandcartFallsToPiecesOnceBothItsCratesAreBroken) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  startScene("scenes/test_handcart.isc", 2);
  if (HasFatalFailure()) return;
  ORV::Actor* cartActor = find("cart");
  ORV::Actor* first = find("cart_crate1");
  ORV::Actor* second = find("cart_crate2");
  ASSERT_NE(cartActor, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  waitReady(*cartActor);
  auto* cart = componentOf<ORV::Tav_MultiPiecesActorAIComponent>(*cartActor);
  ASSERT_NE(cart, nullptr);
  runFrames(2);
  ASSERT_EQ(cart->getPieceEntries().size(), 2u) << "its two crates";
  const auto punch = [this](ORV::Actor& crate) {
    ORV::PunchStim stim;
    stim.setSender(heroActor->getHandle());
    stim.m_level = 1;
    stim.m_direction = ORV::Vector2(1.0f, 0.0f);
    stim.m_hitPosition = crate.getPos();
    crate.onEvent(&stim);
  };
  const auto behavior = [cart] {
    const ORV::AIBehavior* current = cart->getCurrentBehavior();
    return current != nullptr ? current->getName() : ORV::NameId();
  };
  EXPECT_EQ(behavior(), ORV::NameId::fromCString("stand"));
  punch(*first);
  runFrames(2);
  EXPECT_EQ(behavior(), ORV::NameId::fromCString("tilt"));
  punch(*second);
  runFrames(2);
  EXPECT_EQ(behavior(), ORV::NameId::fromCString("collapse"));
  // wheels rolled off, the tray down in two halves (the last pose holds)
  runFrames(70);
  const ORV::Vector3 at = cartActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.8f, at.z + 3.5f),
                                                   reference("handcart_collapse.png")));
}
