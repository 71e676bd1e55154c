// The platform graphic factory and screen snapshots.
#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/OGLTextureGraphic.h"
#include "framework/graphics/SnapshotMaker.h"
#include "framework/graphics/factory/IPGraphicFactory.h"
#include "framework/graphics/gles2/OGLES2Graphic.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "support/GLTestContext.h"

using namespace Vesk;
using TestSupport::colorNear;

// One factory object is switched between levels, and the dynamic type of what it returns shows
// which renderer a level and kind select. Nothing is drawn here.
TEST(GraphicFactoryTest, levelAndKindChooseTheRenderer) {
  IPGraphicFactory factory;
  // The constructor alone puts the new factory into the process-wide slot.
  EXPECT_EQ(GraphicFactory::getInstance(), &factory);
  EXPECT_EQ(factory.getLevel(), 1);

  std::unique_ptr<Graphic> plain(factory.createGraphic(GraphicFactory::kPlainGraphic));
  EXPECT_NE(dynamic_cast<OGLGraphic*>(plain.get()), nullptr);
  std::unique_ptr<Graphic> second(factory.createGraphicOfKind(GraphicFactory::kPlainGraphic));
  EXPECT_NE(dynamic_cast<OGLGraphic*>(second.get()), nullptr);
  std::unique_ptr<TextureGraphic> target(factory.createTextureGraphic(16, 8, GraphicFactory::kDepthNone));
  // Stops the test on a wrong type, since the next check reads through target.
  ASSERT_NE(dynamic_cast<OGLTextureGraphic*>(target.get()), nullptr);
  EXPECT_EQ(target->getWidth(), 16);

  // Kind 2 is nothing at any level; levels other than 1 and 2 make nothing.
  for (int level : {0, 1, 2, 3}) {
    SCOPED_TRACE(level);
    factory.setLevel(level);
    EXPECT_EQ(factory.createGraphic(2), nullptr);
    EXPECT_EQ(factory.createGraphicOfKind(2), nullptr);
    if (level != 1 && level != 2) {
      EXPECT_EQ(factory.createGraphic(GraphicFactory::kPlainGraphic), nullptr);
      EXPECT_EQ(factory.createTextureGraphic(4, 4, GraphicFactory::kDepthNone), nullptr);
    }
  }

  // Level 2 makes the OpenGL ES 2.0 renderer (never chosen by the game).
  factory.setLevel(2);
  // The loop left the factory at level 3, where this call would return null, so the level had to
  // be set again first.
  std::unique_ptr<Graphic> es2(factory.createGraphic(GraphicFactory::kPlainGraphic));
  EXPECT_NE(dynamic_cast<OGLES2Graphic*>(es2.get()), nullptr);
}

TEST(GraphicFactoryTest, destroyingTheFactoryClearsTheProcessWideSlot) {
  { IPGraphicFactory factory; }
  // The inner block has ended, so the destructor has run and must not leave a dangling pointer in
  // the slot.
  EXPECT_EQ(GraphicFactory::getInstance(), nullptr);
}

// These tests count on a 64 x 64 surface whose untouched pixels are blue.
class SnapshotTest : public TestSupport::GLFixture {};

TEST_F(SnapshotTest, readsAnUprightImageAtTheScreenScale) {
  graphic.setBlendMode(BlendMode::kNone);
  graphic.setColor(1, 0, 0);
  graphic.fillRect(0, 0, 8, 4);  // top-left corner red

  // 32 x 32 points at 2 pixels per point: the whole 64 x 64 surface.
  const Platform::RgbaImage image = SnapshotMaker::glToImage(0, 0, 32, 32, 2.0f);
  ASSERT_EQ(image.width, 64u);
  ASSERT_EQ(image.height, 64u);
  // Rows are tightly packed from the top, four bytes a pixel: (7, 3) starts at byte (3 * 64 + 7) *
  // 4 = 796.
  auto at = [&image](int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(at(7, 3), (std::array<int, 4>{255, 0, 0, 255}));
  // GL reads rows from the bottom up; without a flip the red corner would appear here.
  EXPECT_EQ(at(0, 63), (std::array<int, 4>{0, 0, 255, 255}));
  // An empty rectangle, and one reaching past the surface, give an empty image rather than a
  // clamped one.
  EXPECT_TRUE(SnapshotMaker::glToImage(0, 0, 0, 10).isEmpty());
  EXPECT_TRUE(SnapshotMaker::glToImage(0, 0, 100000, 10).isEmpty());
}

TEST_F(SnapshotTest, readsTheScreenWhileARenderTargetIsApplied) {
  auto* texture = new TestSupport::PixelTexture(8, 8, std::vector<uint8_t>(8 * 8 * 4, 0));
  // Declared before target, so the target is destroyed first, while its texture still exists.
  std::unique_ptr<TestSupport::PixelTexture> owner(texture);
  texture->load();
  OGLTextureGraphic target(8, 8, GraphicFactory::kDepthNone);
  target.attachTexture(0, texture);
  target.beginFrame();
  target.commitState();  // the target's framebuffer is now bound
  const Platform::RgbaImage image = SnapshotMaker::glToImage(0, 0, 64, 64);
  target.endFrame();
  ASSERT_EQ(image.width, 64u);
  EXPECT_EQ(image.pixels[2], 255);  // blue screen, not the transparent target
}

TEST_F(SnapshotTest, factoryMakesASpriteBatcherOverAFreshRenderer) {
  IPGraphicFactory factory;
  std::unique_ptr<Graphic> batcher(factory.createGraphic(GraphicFactory::kSpriteBatcher));
  auto* sprites = dynamic_cast<VertexBufferSpritesGraphic*>(batcher.get());
  ASSERT_NE(sprites, nullptr);
  EXPECT_NE(dynamic_cast<OGLGraphic*>(sprites->getWrapped()), nullptr);
  EXPECT_NE(sprites->getWrapped(), &graphic);
}
