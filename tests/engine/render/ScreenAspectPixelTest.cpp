// The engine's world on a landscape screen: the logical-size globals hold the screen
// short side first, as the application sets them, and the engine runtime gives its
// graphics adapter the size as the screen shows it, so a square of the world is drawn
// square (the camera's projection takes its aspect from the adapter's size).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "support/GLTestContext.h"
#include "support/ReferencePicture.h"

namespace {

// A landscape screen at the bottom of the test surface.
constexpr int kWidth = 64;
constexpr int kHeight = 40;

struct Vertex24 {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};

class ScreenAspectPixelTest : public TestSupport::GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    if (window == nullptr) return;
    window->bindFramebufferAndViewport(0, 0, kWidth, kHeight);
    graphic.setViewport(0, 0, kWidth, kHeight);
    Vesk::setLogicalScreenSize(kHeight, kWidth);
  }

  /// The bounds of the white pixels of the screen (pixels, inclusive).
  struct Bounds {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
  };
  static Bounds whiteBounds(const Platform::RgbaImage& frame) {
    Bounds b;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = &frame.pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
        if (p[0] < 200 || p[1] < 200 || p[2] < 200) continue;
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
    }
    return b;
  }

  /// A white square of 6 x 6 world units about the origin, seen from 10 units away
  /// by a camera that sees 10 units of the screen's height (4 pixels a unit).
  Platform::RgbaImage drawSquare(ORV::EngineRuntime& engine) {
    ORV::GFXAdapter& adapter = *engine.graphics();
    const std::vector<std::uint8_t> whitePixel = {255, 255, 255, 255};
    TestSupport::PixelTexture pixels(1, 1, whitePixel);
    pixels.load();
    ORV::ResourceHandle handle =
        engine.resources().getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString("white.tga"));
    auto* texture = static_cast<ORV::Texture*>(handle.get());
    texture->setPlatformTexture(&pixels, 1, 1);
    engine.resources().markLoaded(texture);

    ORV::DynamicMesh mesh;
    mesh.layoutCode = ORV::DynamicMesh::kLayoutColorUV;
    mesh.fixedVertexBuffer = adapter.createVertexBuffer(6, 7, 24, 0, 0);
    void* block = nullptr;
    adapter.lockVertexBuffer(mesh.fixedVertexBuffer, block);
    const std::uint32_t white = 0xFFFFFFFFu;
    const Vertex24 v[6] = {{-3, -3, 0, white, 0, 1}, {3, -3, 0, white, 1, 1}, {3, 3, 0, white, 1, 0},
                           {-3, -3, 0, white, 0, 1}, {3, 3, 0, white, 1, 0},  {-3, 3, 0, white, 0, 0}};
    std::memcpy(block, v, sizeof(v));
    adapter.unlockVertexBuffer(mesh.fixedVertexBuffer);
    ORV::MeshElement& element = mesh.addDefaultElement();
    element.material.texture = texture->getSelf();
    element.count = 6;

    ORV::Camera camera;
    camera.fovYRad = 2.0f * std::atan(0.5f);
    camera.nearZ = 1.0f;
    camera.farZ = 100.0f;
    clear(0, 0, 1);
    adapter.setCamera(&camera, 0.0f, 0.0f, 10.0f);
    adapter.addPrimitive(&mesh, 10, nullptr, 0, 0.0f);
    adapter.drawPrimitiveList();
    Platform::RgbaImage frame = TestSupport::readFrame(graphic, kWidth, kHeight);

    adapter.releaseVertexBuffer(mesh.fixedVertexBuffer);
    texture->setPlatformTexture(nullptr, 0, 0);
    engine.resources().release(handle);
    return frame;
  }
};

TEST_F(ScreenAspectPixelTest, aSquareOfTheWorldIsDrawnSquareOnALandscapeScreen) {
  ORV::EngineRuntimeOptions options;
  options.graphicsAdapter = true;
  ORV::EngineRuntime engine(options);
  ASSERT_NE(engine.graphics(), nullptr);
  EXPECT_EQ(engine.graphics()->getScreenWidth(), std::uint32_t(kWidth));
  EXPECT_EQ(engine.graphics()->getScreenHeight(), std::uint32_t(kHeight));

  const Platform::RgbaImage frame = drawSquare(engine);
  const Bounds square = whiteBounds(frame);
  // 24 x 24 pixels in the middle of the screen
  EXPECT_NEAR(square.right - square.left + 1, 24, 1);
  EXPECT_NEAR(square.bottom - square.top + 1, 24, 1);
  EXPECT_NEAR((square.left + square.right) / 2.0, kWidth / 2.0, 1.0);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/render/reference/landscape_square.png"));
}

// A device held in portrait shows the short side across: the adapter takes it so.
TEST_F(ScreenAspectPixelTest, aPortraitDeviceGivesTheAdapterTheShortSideFirst) {
  Vesk::IPDeviceMgr device;
  device.setLandscape(false);
  ORV::EngineRuntimeOptions options;
  options.graphicsAdapter = true;
  ORV::EngineRuntime engine(options);
  ASSERT_NE(engine.graphics(), nullptr);
  EXPECT_EQ(engine.graphics()->getScreenWidth(), std::uint32_t(kHeight));
  EXPECT_EQ(engine.graphics()->getScreenHeight(), std::uint32_t(kWidth));
}

}  // namespace
