// The tween demo scene, cooked from data/scenes/tweens.isc.json: a platform
// goes to and fro on a tween set with eased starts and stops, the demo
// creature bound to it rides along frame by frame, a rope hangs from an anchor
// to the platform as a link curve, and the frame matches its stored picture.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/scene/Scene.h"
#include "engine/tween/LinkCurveComponent.h"
#include "engine/tween/TweenComponent.h"
#include "support/CookedSceneFixture.h"

namespace {

class TweenSceneTest : public TestSupport::CookedSceneFixture {};

TEST_F(TweenSceneTest, aPlatformMovesOnItsTweenWithTheCreatureRidingAndARopeAttached) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Scene* scene = loadScene("scenes/tweens.isc");
  ASSERT_NE(scene, nullptr);
  auto* platform = static_cast<ORV::Actor*>(scene->findPickableByName("platform"));
  auto* creature = static_cast<ORV::Actor*>(scene->findPickableByName("creature"));
  auto* anchor = static_cast<ORV::Actor*>(scene->findPickableByName("anchor"));
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(creature, nullptr);
  ASSERT_NE(anchor, nullptr);
  auto* tween = static_cast<ORV::TweenComponent*>(platform->getTweenComponent());
  ASSERT_NE(tween, nullptr);
  ASSERT_EQ(tween->sets().size(), 1u);
  EXPECT_EQ(platform->getUpdateGroup(), 0u);
  auto* rope =
      static_cast<ORV::LinkCurveComponent*>(anchor->findComponent(ORV::LinkCurveComponent::kClassId));
  ASSERT_NE(rope, nullptr);
  for (int i = 0; i < 120 && !(creature->isResourcesReady() && anchor->isResourcesReady()); ++i) runFrames(1);
  ASSERT_TRUE(creature->isResourcesReady());
  ASSERT_TRUE(rope->hasTexture());
  EXPECT_FALSE(platform->isDataError());
  EXPECT_FALSE(creature->isDataError());

  // the set: 4 right in 2 s (0.5 s easing at both ends), wait 0.5 s, back, wait 0.5 s
  ORV::TweenSpeedProfile profile;
  profile.accelTime = 0.5f;
  profile.decelTime = 0.5f;
  profile.solve(2.0f, 4.0f);
  const auto expectedX = [&](float t) {
    t = std::fmod(t, 5.0f);
    if (t <= 2.0f) return -2.0f + 4.0f * profile.distanceFraction(t / 2.0f);
    if (t <= 2.5f) return 2.0f;
    if (t <= 4.5f) return 2.0f - 4.0f * profile.distanceFraction((t - 2.5f) / 2.0f);
    return -2.0f;
  };
  // the tween's clock: the set time it has reached (it runs from the first frame it is updated and
  // keeps counting over the passes)
  float previousX = platform->getPos().x;
  int moves = 0;
  for (int frame = 0; frame < 330; ++frame) {
    runFrames(1);
    const float x = platform->getPos().x;
    const float t = tween->getSetTime();
    EXPECT_NEAR(x, expectedX(t), 1e-3f) << "frame " << frame;
    EXPECT_NEAR(platform->getPos().y, 0.0f, 1e-5f);
    // the creature rides: it stays on the platform, frame by frame
    EXPECT_NEAR(creature->getPos().x, x, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(creature->getPos().y, 0.2f, 1e-4f) << "frame " << frame;
    if (std::fabs(x - previousX) > 1e-6f) ++moves;
    previousX = x;
  }
  EXPECT_GT(moves, 200);
  EXPECT_EQ(tween->getLoopsDone(), 1u);
  // 5.5 s in: back at the far end's start and moving right again
  EXPECT_LT(platform->getPos().x, -1.0f);

  // drawn mid-way along, the rope curving down from the anchor to the platform
  while (std::fabs(platform->getPos().x) > 0.05f) runFrames(1);
  const Platform::RgbaImage frame = drawFrame(0.0f, 2.3f, 9.0f);
  int drawn = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    if (std::abs(int(frame.pixels[i + 2]) - 255) > 40) ++drawn;
  }
  EXPECT_EQ(rope->getCurveCount(), 1u);
  EXPECT_GT(drawn, 150);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/tween/reference/tween_platform.png"));
}

}  // namespace
