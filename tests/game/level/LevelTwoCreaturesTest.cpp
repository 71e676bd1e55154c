// Level 1-2's creatures, each alone in a test scene of its own, doing its main
// move in a close-up picture compared with a stored one: the Crumbler slams
// at the hero who comes into its reach, the Zibber bounces about its home,
// and the thorn pod holds a thorn seed at its mouth while it swells, then
// spits it the way it faces once the hero walks into its trigger zone.

#include <gtest/gtest.h>

#include <cmath>

#include "MechanicSceneFixture.h"
#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "engine/animation/AnimLightComponent.h"
#include "game/ai/enemies/Tav_AICrumblerStaticBehavior.h"
#include "game/ai/enemies/Tav_AIZibberBehaviors.h"
#include "game/ai/enemies/Tav_CrumblerAIComponent2.h"
#include "game/ai/enemies/Tav_ZibberAIComponent.h"
#include "game/ai/projectiles/Tav_BulletAIComponent.h"
#include "game/ai/projectiles/Tav_BulletLauncherComponent.h"

namespace {

using LevelTest::componentOf;
using LevelTest::reference;

// Each creature alone in a test scene of its own laid out as in the level, its hero at 2 hit points
// as the level gives him; the test starts its scene.
class LevelTwoCreaturesTest : public LevelTest::MechanicSceneFixture {
 protected:
  /// The name of the animation the actor's light component plays first.
  static ORV::NameId playing(ORV::Actor& actor) {
    auto* light = static_cast<ORV::AnimLightComponent*>(actor.getAnimLightComponent());
    if (light == nullptr || light->getPlaying().empty()) return ORV::NameId();
    const ORV::SubAnimEntry* entry = light->getPlaying().front().m_state.getSubAnim();
    return entry != nullptr && entry->m_subAnim != nullptr ? entry->m_subAnim->m_name : ORV::NameId();
  }
};

}  // namespace

TEST_F(LevelTwoCreaturesTest, theCrumblerSlamsAtTheHeroInItsReach) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* crumblerActor = startWith("scenes/test_crumbler.isc", "crumbler", 2);
  ASSERT_NE(crumblerActor, nullptr);
  auto* crumbler = componentOf<ORV::Tav_CrumblerAIComponent2>(*crumblerActor);
  ASSERT_NE(crumbler, nullptr);
  auto* guard = dynamic_cast<ORV::Tav_AICrumblerStaticBehavior*>(crumbler->getRoamBehavior());
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->getCurrentAction(), guard->getIdleAction()) << "nobody near: it idles";
  // the hero steps up to it from the left (the picture leaves him out: his pose is not the Crumbler's)
  const ORV::Vector3 at = crumblerActor->getPos();
  heroActor->teleportTo({at.x - 1.3f, at.y + 0.2f, at.z});
  int frames = 0;
  while (guard->getCurrentAction() != guard->getAttackAction() && frames < 120) {
    runFrames(1);
    ++frames;
  }
  ASSERT_EQ(guard->getCurrentAction(), guard->getAttackAction()) << "it never attacked";
  EXPECT_TRUE(crumblerActor->isFlipped()) << "it turned to face him";
  // the arms over its head, just before the slam (framed so that the hero's hands stay out)
  runFrames(16);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x + 0.5f, at.y + 0.6f, at.z + 2.6f),
                                                   reference("crumbler_attack.png")));
}

TEST_F(LevelTwoCreaturesTest, theZibberBouncesAboutItsHome) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* zibberActor = startWith("scenes/test_zibber.isc", "zibber", 2);
  ASSERT_NE(zibberActor, nullptr);
  auto* zibber = componentOf<ORV::Tav_ZibberAIComponent>(*zibberActor);
  ASSERT_NE(zibber, nullptr);
  auto* roaming = dynamic_cast<ORV::Tav_AIZibberRoamingBehavior*>(zibber->getFixedBehavior());
  ASSERT_NE(roaming, nullptr);
  const ORV::Vector3 home = zibberActor->getWorldInitialPos();
  float lowest = 1e9f;
  float highest = -1e9f;
  bool landed = false;
  for (int i = 0; i < 240; ++i) {
    runFrames(1);
    lowest = std::min(lowest, zibberActor->getPos().y);
    highest = std::max(highest, zibberActor->getPos().y);
    landed = landed || roaming->getState() == ORV::Tav_AIZibberRoamingBehavior::Landing;
  }
  EXPECT_TRUE(landed);
  EXPECT_GT(highest - lowest, 1.0f) << "it bounces";
  EXPECT_NEAR(zibberActor->getPos().x, home.x, 1.0f) << "about its home";
  // caught rising from a bounce
  for (int i = 0; i < 240 && roaming->getCurrentAnim() != ORV::Tav_AIZibberRoamingBehavior::kRisingAnim; ++i)
    runFrames(1);
  runFrames(6);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(home.x, home.y + 0.6f, home.z + 4.0f),
                                                   reference("zibber_bounce.png")));
}

TEST_F(LevelTwoCreaturesTest, theThornPodHoldsASeedAtItsMouthThenSpitsItTheWayItFaces) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Actor* podActor = startWith("scenes/test_thornpod.isc", "thornpod", 2);
  ASSERT_NE(podActor, nullptr);
  auto* pod = componentOf<ORV::Tav_BulletLauncherComponent>(*podActor);
  ASSERT_NE(pod, nullptr);
  EXPECT_FALSE(pod->isTimerOn());
  // the hero walks into its trigger zone: the timer starts
  ORV::Actor* zone = find("thornpod_zone");
  ASSERT_NE(zone, nullptr);
  heroActor->teleportTo(zone->getPos() + ORV::Vector3(0.0f, 0.5f, 0.0f));
  int frames = 0;
  while (pod->getState() != ORV::Tav_BulletLauncherComponent::Shooting && frames < 240) {
    runFrames(1);
    ++frames;
  }
  ASSERT_EQ(pod->getState(), ORV::Tav_BulletLauncherComponent::Shooting) << "it never shot";
  EXPECT_TRUE(pod->isTimerOn());
  ORV::Actor* seed = ORV::Actor::fromHandle(pod->getLastBullet());
  ASSERT_NE(seed, nullptr);
  auto* bullet = componentOf<ORV::Tav_BulletAIComponent>(*seed);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->getCurrentBehavior(), bullet->getHeldBehavior());
  // held at the mouth while the pod swells
  auto* light = static_cast<ORV::AnimLightComponent*>(podActor->getAnimLightComponent());
  const std::int32_t mouth = light->getBoneIndex(ORV::NameId::fromCString("muzzle"));
  ASSERT_NE(mouth, -1);
  runFrames(10);
  ORV::Vector2 bone;
  ASSERT_TRUE(light->getBonePosition(mouth, bone, false));
  EXPECT_NEAR(seed->getPos().x, bone.x, 0.01f) << "the mouth as posed in this frame";
  EXPECT_NEAR(seed->getPos().y, bone.y, 0.01f);
  EXPECT_EQ(bullet->getCurrentBehavior(), bullet->getHeldBehavior());
  // released at the end of the swell, along the pod's facing (it faces left)
  for (int i = 0; i < 120 && bullet->getCurrentBehavior() == bullet->getHeldBehavior(); ++i) runFrames(1);
  EXPECT_EQ(bullet->getCurrentBehavior(), bullet->getFlyBehavior());
  EXPECT_FLOAT_EQ(bullet->getDirection().x, -1.0f);
  EXPECT_NEAR(bullet->getDirection().y, 0.0f, 1e-5f);
  EXPECT_EQ(pod->getState(), ORV::Tav_BulletLauncherComponent::Closing);
  const float released = seed->getPos().x;
  runFrames(20);
  EXPECT_LT(seed->getPos().x, released - 0.8f) << "a third of a second at 3 units a second";
  const ORV::Vector3 at = podActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x - 1.2f, at.y + 0.6f, at.z + 4.0f),
                                                   reference("thornpod_shot.png")));
}
