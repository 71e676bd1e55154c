// The demo creature, cooked at build time into the data folder, walking through
// its light animation component, the graphics adapter and the real renderer on
// the offscreen context: two frames differ where its limbs move, and one
// matches the stored picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimManager.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/GLTestContext.h"
#include "platform/image/Png.h"
#include "platform/system/Paths.h"
#include "support/DataErrorCheck.h"

namespace GL = Platform::GL;

namespace {

ORV::SubAnim subAnim(const char* name, const char* file, bool loop) {
  ORV::SubAnim sub;
  sub.m_name = ORV::NameId::fromCString(name);
  sub.m_trackPath = ORV::FilePath::fromCString(file);
  sub.m_loop = loop ? 1 : 0;
  return sub;
}

class AnimCreaturePixelTest : public TestSupport::GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    if (window == nullptr) return;
    Platform::Paths::setDataRoot(TAVRIN_CONTENT_DIR);
    m_files = std::make_unique<Vesk::IPFileMgr>();
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, &ORV::Texture::create);
    m_resources = std::make_unique<ORV::ResourceManager>();
    m_adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    m_adapter->setScreenSize(TestSupport::kSurfaceSize, TestSupport::kSurfaceSize);
    m_adapter->createPatchBuffers();
    ORV::Matrix44 ortho;
    ORV::buildOrthoMatrix(ortho, 0, 64, 0, 64, -10, 10);
    m_adapter->setTransform(1, ortho);
    m_adapter->setTransform(0, ORV::Matrix44::identity());
    m_animations = std::make_unique<ORV::AnimManager>();
    m_actors = std::make_unique<Actors>();

    m_template.m_set.m_subAnims = {subAnim("idle", "creature_idle.anm", true),
                                   subAnim("walk", "creature_walk.anm", true),
                                   subAnim("jump", "creature_jump.anm", false)};
    m_template.m_set.onLoaded(m_template.getBasePath());
    m_template.m_defaultAnim = ORV::NameId::fromCString("walk");
    m_actors->fixture.m_templatesForTest().add("creature.act", {&m_template});
  }

  void TearDown() override {
    if (window != nullptr) {
      m_actor.reset();
      m_actors.reset();
      m_animations.reset();
      m_adapter.reset();
      m_resources.reset();
      ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, nullptr);
      m_files.reset();
      Platform::Paths::reset();
    }
    GLFixture::TearDown();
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

  Platform::RgbaImage drawFrame(ORV::AnimLightComponent& anim) {
    clear(0.43f, 0.78f, 1.0f);
    anim.draw();
    m_adapter->drawPrimitiveList();
    return grab();
  }

  /// The actor services the actor test support sets up, kept for the whole test.
  struct Actors {
    struct Fixture : ActorTest::ActorFixture {
      void TestBody() override {}
      ActorTest::FakeTemplates& m_templatesForTest() { return m_templates; }
      std::unique_ptr<ORV::Actor> make(const char* path) { return makeActor(path); }
      void registerAnim() { ORV::registerClass<ORV::AnimLightComponent>(m_components); }
    } fixture;
    Actors() { fixture.registerAnim(); }
  };

  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<ORV::ResourceManager> m_resources;
  std::unique_ptr<ORV::GFXAdapter_Vesk> m_adapter;
  std::unique_ptr<ORV::AnimManager> m_animations;
  std::unique_ptr<Actors> m_actors;
  ORV::AnimLightComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
};

TEST_F(AnimCreaturePixelTest, walkingCreatureMovesItsLimbsAndMatchesItsPicture) {
  m_actor = m_actors->fixture.make("creature.act");
  m_actor->setPos(ORV::Vector3(32.0f, 18.0f, 0.0f));
  m_actor->setScale(ORV::Vector2(16.0f, 16.0f));
  auto& anim = *static_cast<ORV::AnimLightComponent*>(m_actor->getAnimLightComponent());
  anim.onResourcesReady();
  ASSERT_TRUE(anim.isReady());
  ASSERT_EQ(anim.getBoneCount(), 12);

  anim.update(1.0f / 60.0f);
  const Platform::RgbaImage first = drawFrame(anim);
  for (int i = 0; i < 15; ++i) anim.update(1.0f / 60.0f);
  const Platform::RgbaImage later = drawFrame(anim);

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
