// The demo creature in its cooked scene: the scene is loaded through the world
// and scene managers from the build's data folder, the creature plays its
// template's default animation (walk) through its light animation component,
// and the world is drawn by the graphics adapter and the real renderer on the
// offscreen context: two frames differ where its limbs move, and one matches
// the stored picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/AnimPatchBank.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/files/IPFileMgr.h"
#include "platform/image/Png.h"
#include "platform/system/Paths.h"
#include "support/CookedSceneFixture.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

namespace GL = Platform::GL;

namespace {

class AnimCreaturePixelTest : public TestSupport::CookedSceneFixture {};

TEST_F(AnimCreaturePixelTest, walkingCreatureOfTheCookedSceneMovesItsLimbsAndMatchesItsPicture) {
  ORV::Scene* scene = loadScene("scenes/creature.isc");
  ASSERT_NE(scene, nullptr);
  auto* creature = static_cast<ORV::Actor*>(scene->findPickableByName("creature"));
  ASSERT_NE(creature, nullptr);

  // The tracks, skeleton, bank and texture load with the actor's resources.
  for (int i = 0; i < 120 && !creature->isResourcesReady(); ++i) runFrames(1);
  ASSERT_TRUE(creature->isResourcesReady());
  EXPECT_FALSE(creature->isDataError());
  auto* anim = static_cast<ORV::AnimLightComponent*>(creature->getAnimLightComponent());
  ASSERT_NE(anim, nullptr);
  ASSERT_TRUE(anim->isReady());
  EXPECT_EQ(anim->getBoneCount(), 12);

  runFrames(1);
  ASSERT_EQ(anim->getPlaying().size(), 1u);
  EXPECT_EQ(anim->getPlaying()[0].m_state.getSubAnim()->m_subAnim->m_name, ORV::NameId::fromCString("walk"));
  const Platform::RgbaImage first = drawFrame(0.0f, 1.1f, 3.0f);
  runFrames(15);
  const Platform::RgbaImage later = drawFrame(0.0f, 1.1f, 3.0f);

  // The limbs swing: many pixels change between the two frames, and the
  // creature is drawn at all (pixels that are not the sky).
  int changed = 0;
  int drawn = 0;
  for (std::size_t i = 0; i < later.pixels.size(); i += 4) {
    if (std::abs(int(first.pixels[i]) - int(later.pixels[i])) > 40) ++changed;
    if (std::abs(int(later.pixels[i + 2]) - 255) > 40) ++drawn;
  }
  EXPECT_GT(changed, 20);
  EXPECT_GT(drawn, 200);

  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      later, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/animation/reference/creature_walk.png"));
}

}  // namespace

TEST_F(AnimCreaturePixelTest, treeDrivenCreatureGoesFromIdleToWalkToJumpByItsSpeedInput) {
  ORV::Scene* scene = loadScene("scenes/creature_animated.isc");
  ASSERT_NE(scene, nullptr);
  auto* creature = static_cast<ORV::Actor*>(scene->findPickableByName("creature"));
  ASSERT_NE(creature, nullptr);
  for (int i = 0; i < 120 && !creature->isResourcesReady(); ++i) runFrames(1);
  ASSERT_TRUE(creature->isResourcesReady());
  EXPECT_FALSE(creature->isDataError());
  auto* anim = dynamic_cast<ORV::AnimatedComponent*>(creature->getAnimLightComponent());
  ASSERT_NE(anim, nullptr);
  ASSERT_TRUE(anim->isReady());

  // speed 0 (the default value): idle; then each speed, once the tree's 0.2 s fade is over
  struct Step {
    float speed;
    const char* anim;
  };
  for (const Step& step : {Step{0.0f, "idle"}, Step{1.0f, "walk"}, Step{3.0f, "jump"}, Step{0.2f, "idle"}}) {
    SCOPED_TRACE(step.anim);
    ORV::EventSetFloatInput input;
    input.m_input = ORV::NameId::fromCString("speed");
    input.m_value = step.speed;
    creature->onEvent(&input);
    runFrames(20);
    ASSERT_EQ(anim->getPlaying().size(), 1u);
    EXPECT_EQ(anim->getPlaying()[0].m_state.getSubAnim()->m_subAnim->m_name,
              ORV::NameId::fromCString(step.anim));
    if (step.speed != 3.0f) continue;
    // the jump as drawn, 20 frames in
    const Platform::RgbaImage jump = drawFrame(0.0f, 1.1f, 3.0f);
    EXPECT_TRUE(TestSupport::matchesReferencePicture(
        jump, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/animation/reference/creature_tree_jump.png"));
  }
}

// Every quad of the creature, posed mid-walk, is drawn as a rectangle over its bone: edge A (the
// patch's points 2 and 4) and edge B (points 1 and 3) run the same way along it, side by side.
TEST_F(AnimCreaturePixelTest, everyQuadOfTheCreatureIsARectangleAcrossItsBone) {
  ORV::Scene* scene = loadScene("scenes/creature.isc");
  ASSERT_NE(scene, nullptr);
  auto* creature = static_cast<ORV::Actor*>(scene->findPickableByName("creature"));
  ASSERT_NE(creature, nullptr);
  for (int i = 0; i < 120 && !creature->isResourcesReady(); ++i) runFrames(1);
  runFrames(16);
  auto* anim = static_cast<ORV::AnimLightComponent*>(creature->getAnimLightComponent());
  ASSERT_NE(anim, nullptr);
  ORV::AnimMeshInstance* instance = anim->getInstance();
  ASSERT_NE(instance, nullptr);
  instance->updateDrawList();
  const ORV::AnimPose& pose = instance->getPose();
  const auto& entries = instance->getDrawList().getEntries();
  ASSERT_EQ(entries.size(), 11u);
  for (const auto& entry : entries) {
    const ORV::AnimPatch& patch = *entry.patch;
    ASSERT_EQ(patch.m_pointCount, 4);
    const std::int32_t start =
        instance->getDrawList().findPosedRange(patch.m_bank->m_templates[patch.m_templateIndex].get());
    ASSERT_GE(start, 0);
    auto corner = [&](int k) { return pose.m_patchPoints[start + patch.m_points[k]->m_index].m_position; };
    const ORV::Vector2 edgeA = corner(3) - corner(1);
    const ORV::Vector2 edgeB = corner(2) - corner(0);
    const ORV::Vector2 across = corner(0) - corner(1);
    SCOPED_TRACE(patch.m_points[0]->m_index);
    EXPECT_NEAR(edgeA.x, edgeB.x, 1e-4f);
    EXPECT_NEAR(edgeA.y, edgeB.y, 1e-4f);
    EXPECT_NEAR(edgeA.x * across.x + edgeA.y * across.y, 0.0f, 1e-4f);
    EXPECT_GT(across.length(), 0.1f);
  }
}
