// The framework bridge on the offscreen GL context: meshes, sprites, screen
// layers, blend presets, the colour stage and vertex formats, read back as
// pixels (the surface is 64 x 64; world units are pixels, y up).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimMeshInstance.h"
#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexWriter.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/RenderState.h"
#include "platform/Log.h"
#include "platform/image/Png.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ReferencePicture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using TestSupport::colorNear;
using TestSupport::PixelTexture;
using Rgb = std::array<int, 3>;
namespace GL = Platform::GL;

namespace {

struct Vertex24 {
  float x, y, z;
  std::uint32_t color;
  float u, v;
};

/// Red in the low byte.
constexpr std::uint32_t packed(int r, int g, int b, int a) {
  return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | (std::uint32_t(a) << 24);
}

class GFXAdapterVeskPixelTest : public TestSupport::GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    if (window == nullptr) return;
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, &ORV::Texture::create);
    adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    adapter->setScreenSize(TestSupport::kSurfaceSize, TestSupport::kSurfaceSize);
    adapter->createPatchBuffers();
    ORV::Matrix44 ortho;
    ORV::buildOrthoMatrix(ortho, 0, 64, 0, 64, -10, 10);
    adapter->setTransform(1, ortho);
    adapter->setTransform(0, ORV::Matrix44::identity());
    white = makeTexture("white.tga", 1, 1, {255, 255, 255, 255});
  }
  void TearDown() override {
    meshes.clear();
    for (auto& [texture, handle] : textures) {
      static_cast<ORV::Texture*>(handle.get())->setPlatformTexture(nullptr, 0, 0);
      manager.release(handle);
    }
    textures.clear();
    adapter.reset();
    ORV::ResourceLoader::setCreator(ORV::ResourceType::kTexture, nullptr);
    GLFixture::TearDown();
  }

  /// An engine texture standing on a pixel texture, loaded.
  ORV::Texture* makeTexture(const char* name, int w, int h, const std::vector<std::uint8_t>& rgba) {
    auto pixels = std::make_unique<PixelTexture>(w, h, rgba);
    pixels->load();
    ORV::ResourceHandle handle =
        manager.getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString(name));
    auto* texture = static_cast<ORV::Texture*>(handle.get());
    texture->setPlatformTexture(pixels.get(), w, h);
    manager.markLoaded(texture);
    textures.emplace_back(std::move(pixels), handle);
    return texture;
  }

  /// A mesh of one axis-aligned quad (two triangles) in format 7.
  ORV::DynamicMesh& quadMesh(float x0, float y0, float x1, float y1, std::uint32_t color,
                             ORV::Texture* texture, std::uint32_t blendMode = 2) {
    auto mesh = std::make_unique<ORV::DynamicMesh>();
    mesh->layoutCode = ORV::DynamicMesh::kLayoutColorUV;
    mesh->fixedVertexBuffer = adapter->createVertexBuffer(6, 7, 24, 0, 0);
    void* block = nullptr;
    adapter->lockVertexBuffer(mesh->fixedVertexBuffer, block);
    const Vertex24 v[6] = {{x0, y0, 0, color, 0, 1}, {x1, y0, 0, color, 1, 1}, {x1, y1, 0, color, 1, 0},
                           {x0, y0, 0, color, 0, 1}, {x1, y1, 0, color, 1, 0}, {x0, y1, 0, color, 0, 0}};
    std::memcpy(block, v, sizeof(v));
    adapter->unlockVertexBuffer(mesh->fixedVertexBuffer);
    ORV::MeshElement& element = mesh->addDefaultElement();
    element.material.texture = texture->getSelf();
    element.material.blendMode = blendMode;
    element.count = 6;
    meshes.push_back(std::move(mesh));
    return *meshes.back();
  }

  /// A mesh of the given triangles (three vertices each) in format 7.
  ORV::DynamicMesh& triangleMesh(const std::vector<Vertex24>& vertices, ORV::Texture* texture,
                                 std::uint32_t blendMode = 2) {
    auto mesh = std::make_unique<ORV::DynamicMesh>();
    mesh->layoutCode = ORV::DynamicMesh::kLayoutColorUV;
    const auto count = std::uint32_t(vertices.size());
    mesh->fixedVertexBuffer = adapter->createVertexBuffer(count, 7, 24, 0, 0);
    void* block = nullptr;
    adapter->lockVertexBuffer(mesh->fixedVertexBuffer, block);
    std::memcpy(block, vertices.data(), vertices.size() * sizeof(Vertex24));
    adapter->unlockVertexBuffer(mesh->fixedVertexBuffer);
    ORV::MeshElement& element = mesh->addDefaultElement();
    element.material.texture = texture->getSelf();
    element.material.blendMode = blendMode;
    element.count = count;
    meshes.push_back(std::move(mesh));
    return *meshes.back();
  }

  /// Pixel at world (x, y) (y up).
  Rgb at(int x, int y) { return pixel(x, TestSupport::kSurfaceSize - 1 - y); }

  ORV::ResourceManager manager;
  std::unique_ptr<ORV::GFXAdapter_Vesk> adapter;
  std::vector<std::pair<std::unique_ptr<PixelTexture>, ORV::ResourceHandle>> textures;
  std::vector<std::unique_ptr<ORV::DynamicMesh>> meshes;
  ORV::Texture* white = nullptr;
};

}  // namespace

TEST_F(GFXAdapterVeskPixelTest, meshesAtSeveralDepthsDrawBackToFront) {
  // Queued front first: the list must still draw the far one first.
  // Each quad is 32 units wide, offset by 8 from the one behind it.
  const struct {
    float z, offset;
    Rgb color;
  } layers[] = {{3.0f, 16, {0, 255, 0}}, {-2.0f, 0, {255, 0, 0}}, {1.0f, 8, {255, 255, 255}}};
  for (const auto& layer : layers) {
    ORV::DynamicMesh& mesh =
        quadMesh(8.0f + layer.offset, 8.0f + layer.offset, 40.0f + layer.offset, 40.0f + layer.offset,
                 packed(layer.color[0], layer.color[1], layer.color[2], 255), white);
    adapter->addPrimitive(&mesh, 10, nullptr, 0, layer.z);
  }
  adapter->drawPrimitiveList();
  EXPECT_TRUE(colorNear(at(10, 10), {255, 0, 0}));      // only the far red quad
  EXPECT_TRUE(colorNear(at(20, 20), {255, 255, 255}));  // white (z 1) over red
  EXPECT_TRUE(colorNear(at(30, 30), {0, 255, 0}));      // green (z 3) over both
  EXPECT_TRUE(colorNear(at(44, 20), {255, 255, 255}));
  EXPECT_TRUE(colorNear(at(52, 52), {0, 255, 0}));
  EXPECT_TRUE(colorNear(at(4, 60), {0, 0, 255}));  // background
}

TEST_F(GFXAdapterVeskPixelTest, screenLayersDrawFrom15DownTo0) {
  // Screen meshes are placed in pixels from the top left, their y running down; layer 0 ends
  // on top.
  ORV::DynamicMesh& back = quadMesh(0, 0, 32, 32, packed(255, 0, 0, 255), white);
  ORV::DynamicMesh& front = quadMesh(0, 0, 32, 32, packed(0, 255, 0, 255), white);
  adapter->add2DPrimitive(0, 10, &front, 1, 16, 16, 1, 1);
  adapter->add2DPrimitive(15, 10, &back, 1, 0, 0, 1, 1);
  adapter->drawScreenLayers();
  // back covers screen x 0..32, y 0..32 (top down); front x 16..48, y 16..48
  EXPECT_TRUE(colorNear(pixel(8, 8), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(24, 24), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(40, 40), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(56, 8), {0, 0, 255}));
}

TEST_F(GFXAdapterVeskPixelTest, blendPresetsWriteTheRequestedBlendState) {
  const struct {
    std::uint32_t mode, premultiplied;
    std::uint8_t enabled;
    std::uint32_t src, dst, equation;
  } cases[] = {
      {1, 0, 0, GL::kOne, GL::kZero, GL::kFuncAdd},
      {2, 0, 1, GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kFuncAdd},
      {2, 1, 1, GL::kOne, GL::kOneMinusSrcAlpha, GL::kFuncAdd},
      {3, 0, 1, GL::kOne, GL::kOneMinusSrcAlpha, GL::kFuncAdd},
      {4, 0, 1, GL::kDstAlpha, GL::kOneMinusDstAlpha, GL::kFuncAdd},
      {5, 0, 1, GL::kDstAlpha, GL::kOne, GL::kFuncAdd},
      {6, 0, 1, GL::kOne, GL::kOne, GL::kFuncAdd},
      {7, 0, 1, GL::kSrcAlpha, GL::kOne, GL::kFuncAdd},
      {7, 1, 1, GL::kOne, GL::kOne, GL::kFuncAdd},
      {8, 1, 1, GL::kSrcAlpha, GL::kOne, GL::kFuncReverseSubtract},
      {9, 0, 1, GL::kZero, GL::kOneMinusSrcColor, GL::kFuncAdd},
      {10, 0, 1, GL::kZero, GL::kSrcColor, GL::kFuncAdd},
      {11, 0, 1, GL::kZero, GL::kSrcAlpha, GL::kFuncAdd},
      {12, 0, 1, GL::kZero, GL::kOneMinusSrcAlpha, GL::kFuncAdd},
      {13, 0, 1, GL::kOneMinusSrcAlpha, GL::kSrcAlpha, GL::kFuncAdd},
      {14, 0, 1, GL::kOne, GL::kSrcAlpha, GL::kFuncAdd},
      {15, 0, 1, GL::kOneMinusDstAlpha, GL::kDstAlpha, GL::kFuncAdd},
      {16, 0, 1, GL::kOneMinusDstAlpha, GL::kOne, GL::kFuncAdd},
      {17, 0, 1, GL::kDstColor, GL::kSrcColor, GL::kFuncAdd},
      {18, 0, 1, GL::kDstAlpha, GL::kZero, GL::kFuncAdd},
      {19, 0, 1, GL::kOneMinusDstAlpha, GL::kZero, GL::kFuncAdd},
      {20, 0, 1, GL::kDstColor, GL::kZero, GL::kFuncAdd},
      {0, 1, 1, GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kFuncAdd},
      {25, 1, 1, GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kFuncAdd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " premultiplied " << c.premultiplied);
    adapter->setBlendMode(c.mode, c.premultiplied);
    const Vesk::BlendState& blend = Vesk::RenderState::requested().blend;
    EXPECT_EQ(blend.enabled, c.enabled);
    EXPECT_EQ(blend.src, c.src);
    EXPECT_EQ(blend.dst, c.dst);
    EXPECT_EQ(blend.srcAlpha, GL::kOne);
    EXPECT_EQ(blend.dstAlpha, GL::kZero);
    EXPECT_EQ(blend.equation, c.equation);
  }
}

TEST_F(GFXAdapterVeskPixelTest, blendPresetsOnRealPixels) {
  // Half-transparent (0.8, 0.4, 0) over the blue background (0, 0, 1). Presets reading the
  // destination alpha are left to the state test: the surface may have no alpha channel.
  const struct {
    std::uint32_t mode;
    Rgb expected;
  } cases[] = {
      {1, {204, 102, 0}},     // ONE, ZERO, blending off
      {2, {102, 51, 128}},    // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
      {3, {204, 102, 128}},   // ONE, ONE_MINUS_SRC_ALPHA
      {6, {204, 102, 255}},   // ONE, ONE
      {7, {102, 51, 255}},    // SRC_ALPHA, ONE
      {8, {0, 0, 255}},       // dst - src x alpha, clamped
      {9, {0, 0, 255}},       // ZERO, ONE_MINUS_SRC_COLOR (blue x (1 - 0))
      {10, {0, 0, 0}},        // ZERO, SRC_COLOR
      {11, {0, 0, 128}},      // ZERO, SRC_ALPHA
      {13, {102, 51, 128}},   // ONE_MINUS_SRC_ALPHA, SRC_ALPHA
      {14, {204, 102, 128}},  // ONE, SRC_ALPHA
      {17, {0, 0, 0}},        // DST_COLOR, SRC_COLOR
      {20, {0, 0, 0}},        // DST_COLOR, ZERO
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    clear(0, 0, 1);
    ORV::DynamicMesh& mesh = quadMesh(8, 8, 40, 40, packed(204, 102, 0, 128), white, c.mode);
    adapter->addPrimitive(&mesh, 10, nullptr, 0, 0.0f);
    adapter->drawPrimitiveList();
    EXPECT_TRUE(colorNear(at(20, 20), c.expected, 3));
    EXPECT_TRUE(colorNear(at(50, 50), {0, 0, 255}));
  }
}

TEST_F(GFXAdapterVeskPixelTest, colourMultiplierAndBlendColourGoThroughTheTextureStage) {
  const struct {
    const char* name;
    ORV::ColorRGBA multiplier, blend;
    Rgb expected;
  } cases[] = {
      {"neutral", {1, 1, 1, 1}, {0, 0, 0, 0}, {255, 255, 255}},
      {"tinted", {0.5f, 1, 0.25f, 1}, {0, 0, 0, 0}, {128, 255, 64}},
      {"blended towards green by half", {1, 1, 1, 1}, {0, 1, 0, 0.5f}, {128, 255, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 1);
    ORV::DynamicMesh& mesh = quadMesh(8, 8, 40, 40, packed(255, 255, 255, 255), white);
    mesh.colorMultiplier = c.multiplier;
    mesh.colorBlend = c.blend;
    adapter->addPrimitive(&mesh, 10, nullptr, 0, 0.0f);
    adapter->drawPrimitiveList();
    EXPECT_TRUE(colorNear(at(20, 20), c.expected, 3));
  }
  // The stage is back to plain modulation afterwards: a neutral mesh is white again.
  clear(0, 0, 1);
  ORV::DynamicMesh& plain = quadMesh(8, 8, 40, 40, packed(255, 255, 255, 255), white);
  adapter->addPrimitive(&plain, 10, nullptr, 0, 0.0f);
  adapter->drawPrimitiveList();
  EXPECT_TRUE(colorNear(at(20, 20), {255, 255, 255}));
}

TEST_F(GFXAdapterVeskPixelTest, packedVertexColoursReachGlRedFirst) {
  const struct {
    std::uint32_t color;
    Rgb expected;
  } cases[] = {{0xFF0000FFu, {255, 0, 0}},
               {0xFF00FF00u, {0, 255, 0}},
               {0xFFFF0000u, {0, 0, 255}},
               {packed(10, 200, 60, 255), {10, 200, 60}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    clear(0, 0, 0);
    ORV::DynamicMesh& mesh = quadMesh(8, 8, 40, 40, c.color, white);
    adapter->addPrimitive(&mesh, 10, nullptr, 0, 0.0f);
    adapter->drawPrimitiveList();
    EXPECT_TRUE(colorNear(at(20, 20), c.expected));
  }
}

TEST_F(GFXAdapterVeskPixelTest, widerTerrainVertexFormatsAreReadAtTheirTrueStride) {
  const struct {
    std::uint32_t format, stride, colorOffset, uvOffset;
  } cases[] = {{0x17, 28, 12, 20}, {0x8187, 64, 12, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    clear(0, 0, 0);
    ORV::GFXVertexBuffer* buffer = adapter->createVertexBuffer(6, c.format, c.stride, 0, 9);
    void* block = nullptr;
    adapter->lockVertexBuffer(buffer, block);
    auto* bytes = static_cast<std::uint8_t*>(block);
    // Extra attributes filled with a pattern that would show if read as position or colour.
    std::memset(bytes, 0x7F, 6 * c.stride);
    const float corners[6][2] = {{8, 8}, {40, 8}, {40, 40}, {8, 8}, {40, 40}, {8, 40}};
    for (int i = 0; i < 6; ++i) {
      std::uint8_t* v = bytes + i * c.stride;
      const float position[3] = {corners[i][0], corners[i][1], 0.0f};
      const std::uint32_t color = packed(255, 128, 0, 255);
      const float uv[2] = {0.5f, 0.5f};
      std::memcpy(v, position, 12);
      std::memcpy(v + c.colorOffset, &color, 4);
      std::memcpy(v + c.uvOffset, uv, 8);
    }
    adapter->unlockVertexBuffer(buffer);
    ORV::DynamicMesh mesh;
    mesh.fixedVertexBuffer = buffer;
    mesh.addDefaultElement().material.texture = white->getSelf();
    mesh.elements.front().count = 6;
    adapter->addPrimitive(&mesh, 10, nullptr, 0, 0.0f);
    adapter->drawPrimitiveList();
    EXPECT_TRUE(colorNear(at(20, 20), {255, 128, 0}));
    EXPECT_TRUE(colorNear(at(50, 50), {0, 0, 0}));
    adapter->releaseVertexBuffer(buffer);
  }
}

TEST_F(GFXAdapterVeskPixelTest, spritesStandUprightRotateAndNeedATexture) {
  // Rows top-down: red, green over blue, yellow.
  ORV::Texture* quadrants =
      makeTexture("quadrants.tga", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255});
  ORV::SpriteParams upright;
  upright.position = ORV::Vector3(24, 24, 0);
  upright.size = ORV::Vector2(32, 32);
  upright.color = 0xFFFFFFFFu;
  adapter->addPrimitive(&upright, 17, quadrants, 0, 0.0f);
  adapter->drawPrimitiveList();
  EXPECT_TRUE(colorNear(at(14, 34), {255, 0, 0}));  // upper left: first texel of the first row
  EXPECT_TRUE(colorNear(at(34, 34), {0, 255, 0}));
  EXPECT_TRUE(colorNear(at(14, 14), {0, 0, 255}));
  EXPECT_TRUE(colorNear(at(34, 14), {255, 255, 0}));

  // Half a turn about z puts the yellow texel upper left; a tiny angle changes nothing.
  clear(0, 0, 0);
  ORV::SpriteParams turned = upright;
  turned.angles[2] = 3.14159265f;
  ORV::SpriteParams almost = upright;
  almost.position = ORV::Vector3(52, 52, 0);
  almost.size = ORV::Vector2(8, 8);
  almost.angles[2] = 0.000005f;
  adapter->addPrimitive(&turned, 17, quadrants, 0, 0.0f);
  adapter->addPrimitive(&almost, 17, quadrants, 0, 1.0f);
  adapter->drawPrimitiveList();
  EXPECT_TRUE(colorNear(at(14, 34), {255, 255, 0}));
  EXPECT_TRUE(colorNear(at(34, 14), {255, 0, 0}));
  EXPECT_TRUE(colorNear(at(49, 54), {255, 0, 0}));

  // No texture, or a transparent colour: nothing is drawn.
  clear(0, 0, 0);
  ORV::SpriteParams clearSprite = upright;
  clearSprite.color = 0x00FFFFFFu;
  adapter->addPrimitive(&upright, 17, nullptr, 0, 0.0f);
  adapter->addPrimitive(&clearSprite, 17, quadrants, 0, 0.0f);
  adapter->drawPrimitiveList();
  EXPECT_TRUE(colorNear(at(24, 24), {0, 0, 0}));
}

TEST_F(GFXAdapterVeskPixelTest, cameraCentresItsLookAtPointAndDerivesItsPlanes) {
  ORV::Camera camera;
  camera.fovYRad = 2.0f * std::atan(0.5f);  // 10 units seen at distance 10
  camera.nearZ = 1.0f;
  camera.farZ = 100.0f;
  adapter->setCamera(&camera, 100.0f, 50.0f, 10.0f);
  EXPECT_EQ(camera.lookAt, ORV::Vector3(100.0f, 50.0f, 9.0f));
  ORV::Vector3 screen;
  adapter->projectToScreen(ORV::Vector3(100.0f, 50.0f, 0.0f), screen);
  EXPECT_NEAR(screen.x, 32.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 32.0f, 1e-3f);
  // culling reads the frustum data derived once per frame
  camera.updateFrustum();
  EXPECT_TRUE(camera.isBoxVisible(99, 49, 101, 51, 0.0f));
  EXPECT_FALSE(camera.isBoxVisible(110, 49, 112, 51, 0.0f));

  // A white quad of 2 x 2 units at the look-at point covers the centre (6.4 pixels a unit).
  ORV::DynamicMesh& mesh = quadMesh(99, 49, 101, 51, 0xFFFFFFFFu, white);
  adapter->addPrimitive(&mesh, 10, nullptr, 0, 0.0f);
  adapter->drawPrimitiveList();
  EXPECT_TRUE(colorNear(pixel(32, 32), {255, 255, 255}));
  EXPECT_TRUE(colorNear(pixel(32, 40), {0, 0, 255}));

  ORV::Vector3 touch;
  adapter->screenToWorldAtDepth(ORV::Vector2(64.0f, 32.0f), touch, 0.0f);
  EXPECT_NEAR(touch.x, 105.0f, 1e-2f);
  EXPECT_NEAR(touch.y, 50.0f, 1e-2f);
}

TEST_F(GFXAdapterVeskPixelTest, aComposedFrameMatchesItsStoredPicture) {
  // Meshes at three depths, a tinted one, a turned sprite, an interface quad on a screen layer.
  ORV::Texture* quadrants =
      makeTexture("quadrants.tga", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 128});
  ORV::DynamicMesh& far = quadMesh(4, 4, 36, 36, packed(200, 40, 40, 255), white);
  ORV::DynamicMesh& middle = quadMesh(14, 14, 46, 46, packed(255, 255, 255, 160), quadrants);
  ORV::DynamicMesh& tinted = quadMesh(30, 2, 62, 20, packed(255, 255, 255, 255), white);
  tinted.colorMultiplier = ORV::ColorRGBA(0.3f, 0.8f, 0.5f, 1.0f);
  ORV::SpriteParams sprite;
  sprite.position = ORV::Vector3(44, 44, 0);
  sprite.size = ORV::Vector2(20, 12);
  sprite.color = packed(255, 255, 255, 220);
  sprite.angles[2] = 0.6f;
  ORV::DynamicMesh& badge = quadMesh(0, 0, 10, 6, packed(250, 220, 30, 255), white);
  adapter->addPrimitive(&middle, 10, nullptr, 0, 1.0f);
  adapter->addPrimitive(&sprite, 17, quadrants, 0, 2.0f);
  adapter->addPrimitive(&far, 10, nullptr, 0, -1.0f);
  adapter->addPrimitive(&tinted, 10, nullptr, 0, 0.5f);
  adapter->add2DPrimitive(0, 10, &badge, 1, 50, 2, 1, 1);
  clear(0.1f, 0.1f, 0.3f);
  adapter->drawPrimitiveList();
  adapter->drawScreenLayers();

  const Platform::RgbaImage frame =
      TestSupport::readFrame(graphic, TestSupport::kSurfaceSize, TestSupport::kSurfaceSize);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/render/reference/composed_frame.png"));
}

TEST_F(GFXAdapterVeskPixelTest, drawCallsCountPrimitivesAndTheStageOnlyChangesForATint) {
  // A 20-byte buffer (no vertex colour) of ten vertices.
  ORV::GFXVertexBuffer* buffer = adapter->createVertexBuffer(10, 0x4005, 20, 0, 0);
  void* block = nullptr;
  adapter->lockVertexBuffer(buffer, block);
  std::memset(block, 0, 200);
  adapter->unlockVertexBuffer(buffer);
  {
    TestSupport::GLCallRecorder recorder;
    adapter->drawPrimitives(5, buffer, 0, 10);
    adapter->drawPrimitives(4, buffer, 0, 10);
    adapter->drawPrimitives(6, buffer, 0, 10);
    const auto draws = recorder.named("glDrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args, (std::vector<double>{GL::kTriangleStrip, 0, 10}));  // 8 triangles
    EXPECT_EQ(draws[1].args, (std::vector<double>{GL::kTriangles, 0, 9}));       // 3 triangles
  }
  // The stage's modes are sent only when they change: a tint sets the constant stage before its
  // draw and MODULATE after it; an untinted draw after an untinted one sends none.
  const struct {
    const char* name;
    ORV::ColorRGBA multiplier;
    std::vector<double> environment;
  } cases[] = {
      {"half alpha", {1, 1, 1, 0.5f}, {}},
      {"half red", {0.5f, 1, 1, 1}, {GL::kCombine, GL::kModulate, GL::kModulate}},
      {"white after a tint", {1, 1, 1, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::GLCallRecorder recorder;
    adapter->setColorMultiplier(c.multiplier);
    adapter->drawPrimitives(4, buffer, 0, 6);
    const auto colors = recorder.named("glColor4f");
    ASSERT_FALSE(colors.empty());
    EXPECT_FLOAT_EQ(static_cast<float>(colors.back().args[3]), c.multiplier.a);
    std::vector<double> modes;
    for (const auto& call : recorder.named("glTexEnvi")) {
      if (call.args[1] == GL::kTextureEnvMode || call.args[1] == GL::kCombineRgb)
        modes.push_back(call.args[2]);
    }
    EXPECT_EQ(modes, c.environment);
  }
  adapter->releaseVertexBuffer(buffer);
}

TEST_F(GFXAdapterVeskPixelTest, elementsThatCarryARangeOnWithTheSameMaterialShareOneDraw) {
  ORV::Texture* red = makeTexture("red.tga", 1, 1, {255, 0, 0, 255});
  // Four quads side by side, 12 px wide, one element each.
  ORV::GFXVertexBuffer* buffer = adapter->createVertexBuffer(24, 7, 24, 0, 0);
  void* block = nullptr;
  adapter->lockVertexBuffer(buffer, block);
  auto* v = static_cast<Vertex24*>(block);
  for (int q = 0; q < 4; ++q) {
    const float x0 = 4.0f + 14.0f * float(q), x1 = x0 + 12.0f;
    const std::uint32_t c = packed(255, 255, 255, 255);
    const Vertex24 quad[6] = {{x0, 8, 0, c, 0, 1}, {x1, 8, 0, c, 1, 1},  {x1, 40, 0, c, 1, 0},
                              {x0, 8, 0, c, 0, 1}, {x1, 40, 0, c, 1, 0}, {x0, 40, 0, c, 0, 0}};
    std::memcpy(v + 6 * q, quad, sizeof(quad));
  }
  adapter->unlockVertexBuffer(buffer);
  const struct {
    const char* name;
    ORV::Texture* textures[4];
    std::uint32_t blendModes[4];
    std::uint32_t firstOfLast;  ///< where the last element starts (18: right after the third)
    std::vector<double> draws;  ///< glDrawArrays first, count pairs
  } cases[] = {
      {"one material", {white, white, white, white}, {2, 2, 2, 2}, 18, {0, 24}},
      {"a texture between", {white, red, red, white}, {2, 2, 2, 2}, 18, {0, 6, 6, 12, 18, 6}},
      // (additive: the alpha preset over an opaque texture would be drawn without blending too)
      {"a blend between", {white, white, white, white}, {2, 2, 6, 6}, 18, {0, 12, 12, 12}},
      // the two ranges copied one after the other into the merged stream
      {"a gap in the range", {white, white, white, white}, {2, 2, 2, 2}, 12, {0, 24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 0);
    ORV::DynamicMesh mesh;
    mesh.fixedVertexBuffer = buffer;
    for (int e = 0; e < 4; ++e) {
      ORV::MeshElement& element = mesh.addDefaultElement();
      element.material.texture = c.textures[e]->getSelf();
      element.material.blendMode = c.blendModes[e];
      element.firstVertex = e == 3 ? c.firstOfLast : std::uint32_t(6 * e);
      element.count = 6;
    }
    TestSupport::GLCallRecorder recorder;
    adapter->addPrimitive(&mesh, 10, nullptr, 0, 0.0f);
    adapter->drawPrimitiveList();
    std::vector<double> draws;
    for (const auto& call : recorder.named("glDrawArrays")) {
      draws.push_back(call.args[1]);
      draws.push_back(call.args[2]);
    }
    EXPECT_EQ(draws, c.draws);
    // each quad shows its own element's texture, whatever was merged
    for (int q = 0; q < 3; ++q) {
      const Rgb expected = c.textures[q] == red ? Rgb{255, 0, 0} : Rgb{255, 255, 255};
      EXPECT_TRUE(colorNear(at(10 + 14 * q, 20), expected)) << "quad " << q;
    }
  }
  adapter->releaseVertexBuffer(buffer);
}

TEST_F(GFXAdapterVeskPixelTest, meshesOfOtherBuffersUnderOneStateShareOneDraw) {
  ORV::Texture* red = makeTexture("red.tga", 1, 1, {255, 0, 0, 255});
  const std::uint32_t opaque = packed(255, 255, 255, 255);
  const struct {
    const char* name;
    ORV::Texture* middleTexture;
    ORV::ColorRGBA middleTint;
    float middleShiftY;    ///< the middle mesh's own matrix moves it up by this much
    bool isMiddleIndexed;  ///< the middle quad drawn through an index buffer
    bool isMiddleWide;     ///< the middle quad in 28-byte terrain overlay vertices
    std::size_t draws;
    bool isMiddleUncoloured = false;                ///< the middle quad in 20-byte vertices without colours
    ORV::ColorRGBA tint = ORV::ColorRGBA::white();  ///< the tint of all three
    Rgb sideVertexColour = {255, 255, 255};         ///< the vertex colour of the outer quads
  } cases[] = {
      {"one state", white, ORV::ColorRGBA::white(), 0.0f, false, false, 1},
      {"an indexed mesh among them", white, ORV::ColorRGBA::white(), 0.0f, true, false, 1},
      {"wider vertices among them", white, ORV::ColorRGBA::white(), 0.0f, false, true, 1},
      // GL draws it in the current colour, white: as white vertex colours would
      // the outer quads green: the middle one takes none of their colour, nor of a stream's earlier use
      {"vertices without colours among them",
       white,
       ORV::ColorRGBA::white(),
       0.0f,
       false,
       false,
       1,
       true,
       ORV::ColorRGBA::white(),
       {0, 255, 0}},
      // a tint is the current colour too, and tints vertex colours otherwise
      {"vertices without colours among tinted ones",
       white,
       {0.5f, 0.5f, 0.5f, 1.0f},
       0.0f,
       false,
       false,
       3,
       true,
       {0.5f, 0.5f, 0.5f, 1.0f}},
      {"a texture between", red, ORV::ColorRGBA::white(), 0.0f, false, false, 3},
      {"a tint between", white, {0.5f, 0.5f, 0.5f, 1.0f}, 0.0f, false, false, 3},
      {"a matrix between", white, ORV::ColorRGBA::white(), 4.0f, false, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 0);
    meshes.clear();
    const Rgb& side = c.sideVertexColour;
    ORV::DynamicMesh& left = quadMesh(4, 8, 16, 40, packed(side[0], side[1], side[2], 255), white);
    ORV::DynamicMesh& middle = quadMesh(24, 8, 36, 40, opaque, c.middleTexture);
    ORV::DynamicMesh& right = quadMesh(44, 8, 56, 40, packed(side[0], side[1], side[2], 255), white);
    if (c.isMiddleWide) {
      // x, y, z, colour, a flag, u, v
      struct Vertex28 {
        float x, y, z;
        std::uint32_t color, flag;
        float u, v;
      };
      middle.fixedVertexBuffer = adapter->createVertexBuffer(6, ORV::VertexFormat::kOverlay, 28, 0, 0);
      void* block = nullptr;
      adapter->lockVertexBuffer(middle.fixedVertexBuffer, block);
      const Vertex28 v[6] = {{24, 8, 0, opaque, 0, 0, 1},  {36, 8, 0, opaque, 0, 1, 1},
                             {36, 40, 0, opaque, 0, 1, 0}, {24, 8, 0, opaque, 0, 0, 1},
                             {36, 40, 0, opaque, 0, 1, 0}, {24, 40, 0, opaque, 0, 0, 0}};
      std::memcpy(block, v, sizeof(v));
      adapter->unlockVertexBuffer(middle.fixedVertexBuffer);
    }
    if (c.isMiddleUncoloured) {
      struct Vertex20 {
        float x, y, z, u, v;
      };
      middle.layoutCode = ORV::DynamicMesh::kLayoutUV;
      middle.fixedVertexBuffer = adapter->createVertexBuffer(6, ORV::VertexFormat::kUV, 20, 0, 0);
      void* block = nullptr;
      adapter->lockVertexBuffer(middle.fixedVertexBuffer, block);
      const Vertex20 v[6] = {{24, 8, 0, 0, 1}, {36, 8, 0, 1, 1},  {36, 40, 0, 1, 0},
                             {24, 8, 0, 0, 1}, {36, 40, 0, 1, 0}, {24, 40, 0, 0, 0}};
      std::memcpy(block, v, sizeof(v));
      adapter->unlockVertexBuffer(middle.fixedVertexBuffer);
    }
    left.colorMultiplier = right.colorMultiplier = c.tint;
    middle.colorMultiplier = c.middleTint;
    middle.matrix = ORV::Matrix44::translation(0.0f, c.middleShiftY, 0.0f);
    ORV::GFXIndexBuffer* indices = nullptr;
    if (c.isMiddleIndexed) {
      // the same two triangles, their vertices named backwards
      indices = adapter->createIndexBuffer(6, 0);
      std::uint16_t* out = nullptr;
      adapter->lockIndexBuffer(indices, out);
      const std::uint16_t order[6] = {5, 4, 3, 2, 1, 0};
      std::memcpy(out, order, sizeof(order));
      adapter->unlockIndexBuffer(indices);
      middle.elements.front().indexBuffer = indices;
    }
    TestSupport::GLCallRecorder recorder;
    for (ORV::DynamicMesh* mesh : {&left, &middle, &right}) adapter->addPrimitive(mesh, 10, nullptr, 0, 0.0f);
    adapter->drawPrimitiveList();
    EXPECT_EQ(recorder.named("glDrawArrays").size() + recorder.named("glDrawElements").size(), c.draws);
    Rgb sideColour = side;
    for (int& channel : sideColour) channel = int(channel * c.tint.r + 0.5f);
    EXPECT_TRUE(colorNear(at(10, 20), sideColour));
    const Rgb middleColour = c.middleTexture == red  ? Rgb{255, 0, 0}
                             : c.middleTint.r < 1.0f ? Rgb{128, 128, 128}
                                                     : Rgb{255, 255, 255};
    EXPECT_TRUE(colorNear(at(30, 10 + int(c.middleShiftY)), middleColour));
    EXPECT_TRUE(colorNear(at(50, 20), sideColour));
    if (c.middleShiftY > 0.0f) {
      EXPECT_TRUE(colorNear(at(30, 9), Rgb{0, 0, 0}));
    }
    if (indices != nullptr) adapter->releaseIndexBuffer(indices);
  }
}

TEST_F(GFXAdapterVeskPixelTest, aLayerIsDrawnOnlyWhereANearerLayersOpaqueRowsLeaveItToShow) {
  // The near layer's texture: 24 clear rows over 40 opaque green ones, over the whole surface
  // (row 0 at the top, y 64); the far layer is red all over.
  std::vector<std::uint8_t> rows(64 * 4, 0);
  for (int y = 24; y < 64; ++y) {
    rows[std::size_t(y) * 4 + 1] = 255;
    rows[std::size_t(y) * 4 + 3] = 255;
  }
  ORV::Texture* grass = makeTexture("grass.tga", 1, 64, rows);
  ORV::DynamicMesh& far = quadMesh(-8, 0, 72, 64, packed(255, 0, 0, 255), white);
  ORV::DynamicMesh& near = quadMesh(-8, 0, 72, 64, packed(255, 255, 255, 255), grass);
  adapter->addPrimitive(&near, 10, nullptr, 0, 1.0f);
  adapter->addPrimitive(&far, 10, nullptr, 0, 0.0f);
  TestSupport::GLCallRecorder recorder;
  adapter->drawPrimitiveList();
  for (int y : {0, 20, 39}) EXPECT_TRUE(colorNear(at(32, y), {0, 255, 0})) << y;
  for (int y : {40, 63}) EXPECT_TRUE(colorNear(at(32, y), {255, 0, 0})) << y;
  // The far layer first, in two parts: below and above the band the opaque rows cover (kept
  // clear of the band's ends, where filtering mixes rows).
  const std::vector<TestSupport::GLCall> draws = recorder.named("glDrawArrays");
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.front().args.at(2), 12.0);
  // The near layer's opaque rows are drawn without blending.
  bool isBlendOff = false;
  for (const TestSupport::GLCall& call : recorder.named("glDisable"))
    isBlendOff |= call.args.at(0) == GL::kBlend;
  EXPECT_TRUE(isBlendOff);
}

TEST_F(GFXAdapterVeskPixelTest, anOpaqueTextureUnderOpaqueVerticesIsDrawnWithoutBlending) {
  ORV::Texture* clouded = makeTexture("clouded.tga", 2, 1, {255, 255, 255, 255, 255, 255, 255, 254});
  ORV::Texture* red = makeTexture("red.tga", 1, 1, {255, 0, 0, 255});
  ORV::Texture* decoding = makeTexture("decoding.tga", 1, 1, {255, 255, 255, 255});
  static_cast<PixelTexture*>(textures.back().first.get())->isDecoding = true;
  const std::uint32_t opaque = packed(255, 255, 255, 255);
  const struct {
    const char* name;
    ORV::Texture* texture;
    std::uint32_t color;
    std::uint32_t blendMode;
    ORV::ColorRGBA multiplier;
    ORV::ColorRGBA tint;
    bool isBlended;
  } cases[] = {
      {"opaque throughout", nullptr, opaque, 2, ORV::ColorRGBA::white(), {}, false},
      {"the premultiplied preset", nullptr, opaque, 3, ORV::ColorRGBA::white(), {}, false},
      {"one texel not quite opaque", clouded, opaque, 2, ORV::ColorRGBA::white(), {}, true},
      // not waited for
      {"a picture still being decoded", decoding, opaque, 2, ORV::ColorRGBA::white(), {}, true},
      {"a vertex not quite opaque",
       nullptr,
       packed(255, 255, 255, 254),
       2,
       ORV::ColorRGBA::white(),
       {},
       true},
      {"a fading multiplier", nullptr, opaque, 2, ORV::ColorRGBA(1.0f, 1.0f, 1.0f, 0.5f), {}, true},
      {"a tint", nullptr, opaque, 2, ORV::ColorRGBA::white(), ORV::ColorRGBA(0.0f, 0.0f, 1.0f, 0.5f), true},
      {"additive", nullptr, opaque, 6, ORV::ColorRGBA::white(), {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 1);
    // a mesh of two quads (not a layer's rectangle, which has cuts of its own)
    ORV::DynamicMesh& mesh =
        quadMesh(8, 8, 24, 40, c.color, c.texture != nullptr ? c.texture : white, c.blendMode);
    void* block = nullptr;
    ORV::GFXVertexBuffer* buffer = adapter->createVertexBuffer(12, 7, 24, 0, 0);
    adapter->lockVertexBuffer(buffer, block);
    auto* v = static_cast<Vertex24*>(block);
    for (int q = 0; q < 2; ++q) {
      const float x0 = 8.0f + 20.0f * float(q), x1 = x0 + 16.0f;
      const Vertex24 quad[6] = {{x0, 8, 0, c.color, 0, 1},  {x1, 8, 0, c.color, 1, 1},
                                {x1, 40, 0, c.color, 1, 0}, {x0, 8, 0, c.color, 0, 1},
                                {x1, 40, 0, c.color, 1, 0}, {x0, 40, 0, c.color, 0, 0}};
      std::memcpy(v + 6 * q, quad, sizeof(quad));
    }
    adapter->unlockVertexBuffer(buffer);
    mesh.fixedVertexBuffer = buffer;
    mesh.elements.front().count = 12;
    mesh.colorMultiplier = c.multiplier;
    mesh.colorBlend = c.tint;
    // an additive quad behind it is drawn first, blended whatever GL held before
    ORV::DynamicMesh& behind = quadMesh(48, 8, 56, 16, opaque, red, 6);
    TestSupport::GLCallRecorder recorder;
    adapter->addPrimitive(&mesh, 10, nullptr, 0, 1.0f);
    adapter->addPrimitive(&behind, 10, nullptr, 0, 0.0f);
    adapter->drawPrimitiveList();
    // GL's blending as the mesh's draw found it
    bool isBlended = true;
    int draws = 0;
    for (const TestSupport::GLCall& call : TestSupport::GLCallRecorder::calls()) {
      if ((call.name == "glEnable" || call.name == "glDisable") && call.args.at(0) == GL::kBlend)
        isBlended = call.name == "glEnable";
      if (call.name == "glDrawArrays" && ++draws == 2) break;
    }
    ASSERT_EQ(draws, 2);
    EXPECT_EQ(isBlended, c.isBlended);
    // drawn or blended, an opaque white quad over blue is white
    if (!c.isBlended) {
      EXPECT_TRUE(colorNear(at(16, 24), {255, 255, 255}));
      EXPECT_TRUE(colorNear(at(36, 24), {255, 255, 255}));
    }
    adapter->releaseVertexBuffer(buffer);
    mesh.fixedVertexBuffer = nullptr;
  }
}

TEST_F(GFXAdapterVeskPixelTest, aLayerIsLeftOutWhereNearerOpaqueGroundCoversTheScreensWidth) {
  // Ground in two meshes along the screen, meeting at x 32: columns of earth from the bottom up
  // to a wavy top, each split by a slanted diagonal. Its lowest top is y 22, at x 12. The far
  // layer is drawn first, in the parts the ground leaves to show (runs of 16 rows across).
  ORV::Texture* earth = makeTexture("earth.tga", 1, 1, {90, 60, 30, 255});
  const std::uint32_t opaque = packed(255, 255, 255, 255);
  const float xs[] = {-8, 12, 32, 44, 56, 72};
  const float tops[] = {30, 22, 34, 26, 31, 28};
  const auto column = [&](std::vector<Vertex24>& out, int k) {
    const float x0 = xs[k], x1 = xs[k + 1], y0 = tops[k], y1 = tops[k + 1];
    out.insert(out.end(), {{x0, 0, 0, opaque, 0, 1},
                           {x1, 0, 0, opaque, 1, 1},
                           {x1, y1, 0, opaque, 1, 0},
                           {x0, 0, 0, opaque, 0, 1},
                           {x1, y1, 0, opaque, 1, 0},
                           {x0, y0, 0, opaque, 0, 0}});
  };
  // The far layer's vertices: as it is, six; cut, six a part.
  struct Case {
    const char* name;
    std::vector<int> columns;
    std::uint32_t blendMode;
    double vertices;
  };
  const Case cases[] = {
      // under the screen, and over the ground's lowest top
      {"ground across the screen", {0, 1, 2, 3, 4}, 2, 12},
      {"ground drawn without blending", {0, 1, 2, 3, 4}, 1, 12},
      // and in the pit's width, up to the run of rows the ground's tops cross
      {"ground with a pit from x 32 to 44", {0, 1, 3, 4}, 2, 18},
      {"ground added to what is behind", {0, 1, 2, 3, 4}, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    meshes.clear();
    std::vector<Vertex24> left, right;
    for (int k : c.columns) column(k < 2 ? left : right, k);
    // the far layer reaches under the screen's bottom
    ORV::DynamicMesh& far = quadMesh(-8, -8, 72, 64, packed(255, 0, 0, 255), white);
    ORV::DynamicMesh& near = triangleMesh(left, earth, c.blendMode);
    ORV::DynamicMesh& nearer = triangleMesh(right, earth, c.blendMode);
    adapter->addPrimitive(&near, 10, nullptr, 0, 1.0f);
    adapter->addPrimitive(&nearer, 10, nullptr, 0, 2.0f);
    adapter->addPrimitive(&far, 10, nullptr, 0, 0.0f);
    TestSupport::GLCallRecorder recorder;
    adapter->drawPrimitiveList();
    const std::vector<TestSupport::GLCall> draws = recorder.named("glDrawArrays");
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.front().args.at(2), c.vertices);
    if (c.blendMode > 2) continue;
    // The same picture either way: earth under the wavy top, the far layer above it and in the pit.
    for (int y : {1, 10, 21}) EXPECT_TRUE(colorNear(at(12, y), {90, 60, 30})) << y;
    for (int y : {24, 40, 63}) EXPECT_TRUE(colorNear(at(12, y), {255, 0, 0})) << y;
    const bool isPit = c.columns.size() < 5;
    EXPECT_TRUE(colorNear(at(38, 5), isPit ? Rgb{255, 0, 0} : Rgb{90, 60, 30}));
    EXPECT_TRUE(colorNear(at(34, 31), isPit ? Rgb{255, 0, 0} : Rgb{90, 60, 30}));
    EXPECT_TRUE(colorNear(at(34, 36), {255, 0, 0}));
  }
}

TEST_F(GFXAdapterVeskPixelTest, matricesAreSentAgainOnlyWhenTheyOrGlChanged) {
  ORV::DynamicMesh& mesh = quadMesh(8, 8, 40, 40, packed(255, 255, 255, 255), white);
  const auto loadsOfADraw = [&] {
    TestSupport::GLCallRecorder recorder;
    adapter->addPrimitive(&mesh, 10, nullptr, 0, 0.0f);
    adapter->drawPrimitiveList();
    return recorder.named("glLoadMatrixf").size();
  };
  loadsOfADraw();
  EXPECT_EQ(loadsOfADraw(), 0u);
  // the model-view moved behind the adapter's back: its matrix goes again, the others stay
  graphic.translate(5.0f, 0.0f, 0.0f);
  EXPECT_EQ(loadsOfADraw(), 1u);
  mesh.matrix = ORV::Matrix44::translation(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(loadsOfADraw(), 1u);
  graphic.forceCommitState();
  EXPECT_EQ(loadsOfADraw(), 3u);
  clear(0, 0, 0);
  loadsOfADraw();
  EXPECT_TRUE(colorNear(at(20, 20), {255, 255, 255}));
  EXPECT_TRUE(colorNear(at(4, 20), {0, 0, 0}));
}

namespace {

/// Draws each queued instance as one flat patch over its rectangle, with its texture and tint,
/// handing the chunk to the adapter as an animated instance does.
class RectanglePatchDrawer final : public ORV::IAnimMeshDrawer {
 public:
  struct Look {
    float x0, y0, x1, y1;
    ORV::Texture* texture;
    ORV::ColorRGBA tint;
  };

  explicit RectanglePatchDrawer(ORV::GFXAdapter& adapter) : m_adapter(adapter) {}

  void drawPatches(ORV::AnimMeshInstance& instance) override {
    const Look& look = looks.at(&instance);
    // edge A up the left side, edge B up the right one; one texel everywhere
    const float controls[32] = {look.x0, look.y0,
                                look.x0, look.y0 + (look.y1 - look.y0) / 3.0f,
                                look.x0, look.y1 - (look.y1 - look.y0) / 3.0f,
                                look.x0, look.y1,
                                look.x1, look.y0,
                                look.x1, look.y0 + (look.y1 - look.y0) / 3.0f,
                                look.x1, look.y1 - (look.y1 - look.y0) / 3.0f,
                                look.x1, look.y1,
                                0.5f,    0.5f,
                                0.5f,    0.5f,
                                0.5f,    0.5f,
                                0.5f,    0.5f,
                                0.5f,    0.5f,
                                0.5f,    0.5f,
                                0.5f,    0.5f,
                                0.5f,    0.5f};
    m_writer.begin(&instance.getChunk(0), 0x4005);
    ASSERT_TRUE(m_adapter.tessellatePatchNoColor(m_writer, look.texture, controls, 2, 2, 0.0f));
    m_adapter.setColorMultiplier(look.tint);
    m_adapter.drawPatchChunk(m_writer, false);
    m_adapter.setColorMultiplier(ORV::ColorRGBA::white());
  }
  void drawPatchesOnScreen(ORV::AnimMeshInstance&, const ORV::Matrix44&) override {}

  std::map<const ORV::AnimMeshInstance*, Look> looks;

 private:
  ORV::GFXAdapter& m_adapter;
  ORV::VertexWriter m_writer{0x4005, 64};
};

}  // namespace

// Animated instances drawn one after the other with the same texture and tint share one draw
// (their vertices follow each other, the shared patch indices carry on); each still shows its own.
TEST_F(GFXAdapterVeskPixelTest, animatedPatchesSharingTextureAndTintShareOneDraw) {
  ORV::Texture* red = makeTexture("red.tga", 1, 1, {255, 0, 0, 255});
  RectanglePatchDrawer drawer(*adapter);
  adapter->setAnimMeshDrawer(&drawer);
  std::uint32_t columns = 2, rows = 2;
  std::vector<std::unique_ptr<ORV::AnimMeshInstance>> instances;
  for (int k = 0; k < 3; ++k)
    instances.push_back(
        ORV::AnimMeshInstance::create(0x4005, adapter->getPatchIndexBuffer(columns, rows), 0));
  const ORV::ColorRGBA plain(1, 1, 1, 1), halfRed(1, 0.5f, 0.5f, 1);
  const struct {
    const char* name;
    ORV::Texture* textures[3];
    ORV::ColorRGBA tints[3];
    std::size_t draws;
  } cases[] = {
      {"one look", {white, white, white}, {plain, plain, plain}, 1},
      {"two and one", {white, white, red}, {plain, plain, plain}, 2},
      {"a texture between", {white, red, white}, {plain, plain, plain}, 3},
      {"a tint between", {white, white, white}, {plain, halfRed, plain}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
      const float x0 = 4.0f + 20.0f * float(k);
      drawer.looks[instances[k].get()] = {x0, 8.0f, x0 + 16.0f, 40.0f, c.textures[k], c.tints[k]};
      adapter->addPrimitive(instances[k].get(), ORV::GFXPrimitiveKind::kAnimMesh, nullptr, 0, float(k));
    }
    TestSupport::GLCallRecorder recorder;
    adapter->drawPrimitiveList();
    EXPECT_EQ(recorder.named("glDrawElements").size(), c.draws);
    for (int k = 0; k < 3; ++k) {
      const bool isRed = c.textures[k] == red;
      const Rgb expected = isRed                 ? Rgb{255, 0, 0}
                           : c.tints[k].g < 1.0f ? Rgb{255, 128, 128}
                                                 : Rgb{255, 255, 255};
      EXPECT_TRUE(colorNear(at(12 + 20 * k, 24), expected)) << "instance " << k;
    }
    EXPECT_TRUE(colorNear(at(22, 24), {0, 0, 0}));
  }
  // The collected patches are drawn when a sprite comes, whose texture was bound first: it keeps
  // it, and the patches keep theirs.
  clear(0, 0, 0);
  drawer.looks[instances[0].get()] = {4.0f, 8.0f, 20.0f, 40.0f, white, plain};
  adapter->addPrimitive(instances[0].get(), ORV::GFXPrimitiveKind::kAnimMesh, nullptr, 0, 0.0f);
  ORV::SpriteParams sprite;
  sprite.position = ORV::Vector3(40, 24, 0);
  sprite.size = ORV::Vector2(16, 16);
  sprite.color = 0xFFFFFFFFu;
  adapter->addPrimitive(&sprite, ORV::GFXPrimitiveKind::kSprite, red, 0, 1.0f);
  adapter->drawPrimitiveList();
  EXPECT_TRUE(colorNear(at(12, 24), {255, 255, 255}));
  EXPECT_TRUE(colorNear(at(40, 24), {255, 0, 0}));
  adapter->setAnimMeshDrawer(nullptr);
}

TEST_F(GFXAdapterVeskPixelTest, texturesLoadFromTheDataFolderOrStandAsOnePixel) {
  TestSupport::TempDir dir;
  TestSupport::ScopedPaths paths(dir.path() / "data", dir.path() / "user");
  TestSupport::LogCapture log;
  {
    Vesk::IPFileMgr files;
    std::filesystem::create_directories(dir.path() / "data");
    std::vector<std::uint8_t> pixels(8 * 4 * 4, 255);
    std::string error;
    ASSERT_TRUE(
        Platform::encodePngFile((dir.path() / "data" / "rock.png").string(), pixels.data(), 8, 4, error));

    ORV::ResourceHandle rock =
        manager.getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString("textures/rock.png"));
    ORV::ResourceHandle missing =
        manager.getResource(ORV::ResourceType::kTexture, ORV::FilePath::fromCString("textures/missing.png"));
    manager.addPhysicalUserByHandle(rock);
    manager.addPhysicalUserByHandle(missing);
    auto* rockTexture = static_cast<ORV::Texture*>(rock.get());
    auto* missingTexture = static_cast<ORV::Texture*>(missing.get());
    EXPECT_TRUE(rockTexture->isDrawable());
    EXPECT_EQ(rockTexture->getWidth(), 8u);
    EXPECT_FLOAT_EQ(rockTexture->getAspectRatio(), 2.0f);
    EXPECT_EQ(rockTexture->loadOptions[1], 1u);
    // The framework's one-pixel placeholder stands in, named in the log.
    EXPECT_EQ(missingTexture->getWidth(), 1u);
    EXPECT_EQ(missingTexture->getHeight(), 1u);
    int naming = 0;
    for (const std::string& line : log) naming += line.find("missing.png") != std::string::npos ? 1 : 0;
    EXPECT_GE(naming, 1);
    manager.removePhysicalUserByHandle(rock);
    manager.removePhysicalUserByHandle(missing);
    EXPECT_EQ(rockTexture->getPlatformTexture(), nullptr);
    manager.release(rock);
    manager.release(missing);
  }
}
