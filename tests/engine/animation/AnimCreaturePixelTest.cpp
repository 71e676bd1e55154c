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
#include "engine/animation/AnimatedComponent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/camera/Camera.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/files/IPFileMgr.h"
#include "support/GLTestContext.h"
#include "platform/image/Png.h"
#include "platform/system/Paths.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

namespace GL = Platform::GL;

namespace {

class AnimCreaturePixelTest : public TestSupport::GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    if (window == nullptr) return;
    Platform::Paths::setDataRoot(TAVRIN_CONTENT_DIR);
    m_user = std::make_unique<TestSupport::TempDir>();
    Platform::Paths::setUserDir(m_user->path().string());
    m_files = std::make_unique<Vesk::IPFileMgr>();
    // The adapter outlives the runtime: the textures give their platform textures back through it.
    m_adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    m_adapter->setScreenSize(TestSupport::kSurfaceSize, TestSupport::kSurfaceSize);
    m_adapter->createPatchBuffers();
    m_engine = std::make_unique<ORV::EngineRuntime>();
  }

  void TearDown() override {
    if (window != nullptr) {
      m_engine.reset();
      m_adapter.reset();
      m_files.reset();
      m_user.reset();
      Platform::Paths::reset();
    }
    GLFixture::TearDown();
  }

  void runFrame() {
    m_engine->advanceFrame();
    m_engine->worlds().updateWorlds();
    m_engine->scenes().update();
    m_engine->worlds().update(1.0f / 60.0f);
  }

  /// The world drawn from a camera three units in front of the creature.
  Platform::RgbaImage drawFrame() {
    clear(0.43f, 0.78f, 1.0f);
    m_adapter->setCamera(&m_camera, 0.0f, 1.1f, 3.0f);
    m_engine->worlds().drawWorlds();
    m_adapter->drawPrimitiveList();
    return grab();
  }

  /// The frame as RGB rows from the top.
  Platform::RgbaImage grab() {
    const int size = TestSupport::kSurfaceSize;
    Platform::RgbaImage frame;
    frame.width = frame.height = size;
    frame.pixels.resize(std::size_t(size) * size * 4);
    graphic.commitState();
    std::vector<std::uint8_t> bottomUp(frame.pixels.size());
    GL::gl().glReadPixels(0, 0, size, size, GL::kRgba, GL::kUnsignedByte, bottomUp.data());
    for (int row = 0; row < size; ++row) {
      std::memcpy(&frame.pixels[std::size_t(row) * size * 4], &bottomUp[std::size_t(size - 1 - row) * size * 4],
                  std::size_t(size) * 4);
      for (int x = 0; x < size; ++x) frame.pixels[(std::size_t(row) * size + x) * 4 + 3] = 255;
    }
    return frame;
  }

  std::unique_ptr<TestSupport::TempDir> m_user;
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<ORV::GFXAdapter_Vesk> m_adapter;
  std::unique_ptr<ORV::EngineRuntime> m_engine;
  ORV::Camera m_camera;
};

TEST_F(AnimCreaturePixelTest, walkingCreatureOfTheCookedSceneMovesItsLimbsAndMatchesItsPicture) {
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString("scenes/creature.isc");
  request.noGrid = 1;
  const ORV::ObjectHandle handle = m_engine->worlds().createAndLoadWorld(request);
  m_engine->worlds().setActiveWorld(handle);
  auto* world = ORV::resolveHandleAs<ORV::World>(handle);
  ASSERT_NE(world, nullptr);
  ORV::Scene* scene = world->getFirstScene();
  ASSERT_NE(scene, nullptr);
  auto* creature = static_cast<ORV::Actor*>(scene->findPickableByName("creature"));
  ASSERT_NE(creature, nullptr);

  // The tracks, skeleton, bank and texture load with the actor's resources.
  for (int i = 0; i < 120 && !creature->isResourcesReady(); ++i) runFrame();
  ASSERT_TRUE(creature->isResourcesReady());
  EXPECT_FALSE(creature->isDataError());
  auto* anim = static_cast<ORV::AnimLightComponent*>(creature->getAnimLightComponent());
  ASSERT_NE(anim, nullptr);
  ASSERT_TRUE(anim->isReady());
  EXPECT_EQ(anim->getBoneCount(), 12);

  runFrame();
  ASSERT_EQ(anim->getPlaying().size(), 1u);
  EXPECT_EQ(anim->getPlaying()[0].m_state.getSubAnim()->m_subAnim->m_name, ORV::NameId::fromCString("walk"));
  const Platform::RgbaImage first = drawFrame();
  for (int i = 0; i < 15; ++i) runFrame();
  const Platform::RgbaImage later = drawFrame();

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

  const std::string reference =
      std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/animation/reference/creature_walk.png";
  std::string error;
  if (std::getenv("TAVRIN_UPDATE_REFERENCES") != nullptr) {
    ASSERT_TRUE(Platform::encodePngFile(reference, later, error)) << error;
  }
  Platform::RgbaImage stored;
  ASSERT_TRUE(TestSupport::wasRead(Platform::decodePngFile(reference, stored)));
  ASSERT_EQ(stored.width, later.width);
  ASSERT_EQ(stored.height, later.height);
  // Rasterisers may differ by a step on edges: a few pixels may stray, none by much.
  int strays = 0;
  for (std::size_t i = 0; i < later.pixels.size(); ++i) {
    const int difference = std::abs(int(later.pixels[i]) - int(stored.pixels[i]));
    if (difference > 3) ++strays;
  }
  EXPECT_LE(strays, int(later.pixels.size() / 100));
  if (strays > 0 || HasFailure()) {
    Platform::encodePngFile(::testing::TempDir() + "creature_walk_actual.png", later, error);
  }
}

}  // namespace

TEST_F(AnimCreaturePixelTest, treeDrivenCreatureGoesFromIdleToWalkToJumpByItsSpeedInput) {
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString("scenes/creature_animated.isc");
  request.noGrid = 1;
  const ORV::ObjectHandle handle = m_engine->worlds().createAndLoadWorld(request);
  m_engine->worlds().setActiveWorld(handle);
  auto* world = ORV::resolveHandleAs<ORV::World>(handle);
  ASSERT_NE(world, nullptr);
  ORV::Scene* scene = world->getFirstScene();
  ASSERT_NE(scene, nullptr);
  auto* creature = static_cast<ORV::Actor*>(scene->findPickableByName("creature"));
  ASSERT_NE(creature, nullptr);
  for (int i = 0; i < 120 && !creature->isResourcesReady(); ++i) runFrame();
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
    for (int i = 0; i < 20; ++i) runFrame();
    ASSERT_EQ(anim->getPlaying().size(), 1u);
    EXPECT_EQ(anim->getPlaying()[0].m_state.getSubAnim()->m_subAnim->m_name, ORV::NameId::fromCString(step.anim));
    if (step.speed != 3.0f) continue;
    // the jump as drawn, 20 frames in
    const Platform::RgbaImage jump = drawFrame();
    const std::string reference =
        std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/animation/reference/creature_tree_jump.png";
    std::string error;
    if (std::getenv("TAVRIN_UPDATE_REFERENCES") != nullptr) {
      ASSERT_TRUE(Platform::encodePngFile(reference, jump, error)) << error;
    }
    Platform::RgbaImage stored;
    ASSERT_TRUE(TestSupport::wasRead(Platform::decodePngFile(reference, stored)));
    ASSERT_EQ(stored.pixels.size(), jump.pixels.size());
    int strays = 0;
    for (std::size_t i = 0; i < jump.pixels.size(); ++i) {
      if (std::abs(int(jump.pixels[i]) - int(stored.pixels[i])) > 3) ++strays;
    }
    EXPECT_LE(strays, int(jump.pixels.size() / 100));
    if (strays > 0) Platform::encodePngFile(::testing::TempDir() + "creature_tree_jump_actual.png", jump, error);
  }
}
