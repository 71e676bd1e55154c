// Pixels drawn by the OpenGL ES 1.1 renderer on the offscreen context, read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/Material.h"
#include "framework/graphics/OGLTextureGraphic.h"
#include "framework/graphics/OGLVertexBuffer.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "support/ClipScene.h"
#include "support/GLTestContext.h"

using namespace Vesk;
using TestSupport::colorNear;
using TestSupport::PixelTexture;
using Rgb = std::array<int, 3>;

namespace {

class OGLGraphicPixelTest : public TestSupport::GLFixture {};

struct BlendCase {
  const char* name;
  int mode;
  Rgb expected;  // half-transparent red over opaque blue
};

// Mode 1 blends like mode 2 outside materials (its alpha test belongs to material activation).
const BlendCase kRedOverBlue[] = {
    {"none", BlendMode::kNone, {255, 0, 0}},
    {"alpha test", BlendMode::kAlphaTest, {128, 0, 128}},
    {"alpha", BlendMode::kAlpha, {128, 0, 128}},
    {"additive", BlendMode::kAdditive, {128, 0, 255}},
};

// Red-green-blue-yellow 2 x 2 texture; the yellow texel is half transparent.
PixelTexture* makeQuadrantTexture() {
  auto* texture = new PixelTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 0, 128});
  texture->load();
  return texture;
}

}  // namespace

TEST_F(OGLGraphicPixelTest, coloredQuadsInEachBlendMode) {
  for (const BlendCase& c : kRedOverBlue) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 1);
    graphic.setColor(1, 0, 0);
    graphic.setAlpha(0.5f);
    graphic.setBlendMode(c.mode);
    graphic.fillRect(8, 8, 16, 16);
    EXPECT_TRUE(colorNear(pixel(16, 16), c.expected));
    EXPECT_TRUE(colorNear(pixel(40, 40), {0, 0, 255}));
  }
}

// Consecutive quads are gathered and drawn together: a change of blend, matrix or
// texture between them must still leave every quad drawn in call order.
TEST_F(OGLGraphicPixelTest, quadsAroundStateChangesDrawInCallOrder) {
  std::unique_ptr<PixelTexture> texture(makeQuadrantTexture());
  clear(0, 0, 1);
  graphic.setBlendMode(BlendMode::kNone);
  graphic.setColor(1, 0, 0);
  graphic.fillRect(0, 0, 32, 32);
  graphic.setColor(0, 1, 0);
  graphic.fillRect(16, 16, 32, 32);  // same state: over the red one
  graphic.setBlendMode(BlendMode::kAdditive);
  graphic.setColor(1, 0, 0);
  graphic.fillRect(24, 24, 16, 16);  // adds onto the green one
  graphic.setBlendMode(BlendMode::kNone);
  graphic.setColor(1, 1, 1);
  graphic.fillRect(0, 48, 8, 8);
  graphic.translate(8.0f, 0.0f, 0.0f);
  graphic.fillRect(0, 48, 8, 8);  // the matrix moves only this one
  graphic.translate(-8.0f, 0.0f, 0.0f);
  graphic.drawQuad(texture.get(), 48, 0, 16, 16, 0, 0, 2, 2);
  graphic.fillRect(48, 0, 8, 8);  // untextured, over the red texel

  const struct {
    int x, y;
    Rgb expected;
  } kPixels[] = {
      {8, 8, {255, 0, 0}},   {20, 20, {0, 255, 0}},    {28, 28, {255, 255, 0}},
      {44, 44, {0, 255, 0}}, {4, 52, {255, 255, 255}}, {12, 52, {255, 255, 255}},
      {20, 52, {0, 0, 255}}, {52, 4, {255, 255, 255}}, {60, 4, {0, 255, 0}},
  };
  for (const auto& p : kPixels) {
    EXPECT_TRUE(colorNear(pixel(p.x, p.y), p.expected)) << p.x << "," << p.y;
  }
}

TEST_F(OGLGraphicPixelTest, texturedSpritesInEachBlendMode) {
  std::unique_ptr<PixelTexture> texture(makeQuadrantTexture());
  // Over blue: the opaque red texel, and the half-transparent yellow one.
  struct SpriteCase {
    const char* name;
    int mode;
    Rgb red, yellow;
  } cases[] = {
      {"none", BlendMode::kNone, {255, 0, 0}, {255, 255, 0}},
      {"alpha test", BlendMode::kAlphaTest, {255, 0, 0}, {128, 128, 128}},
      {"alpha", BlendMode::kAlpha, {255, 0, 0}, {128, 128, 128}},
      {"additive", BlendMode::kAdditive, {255, 0, 255}, {128, 128, 255}},
  };
  for (const SpriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 1);
    graphic.setBlendMode(c.mode);
    // The whole texture scaled to 32 x 32: one texel per 16 x 16 block.
    graphic.drawQuad(texture.get(), 0, 0, 32, 32, 0, 0, 2, 2);
    EXPECT_TRUE(colorNear(pixel(8, 8), c.red));
    EXPECT_TRUE(colorNear(pixel(24, 24), c.yellow));
    // A sprite copies texels 1:1: texel (0, 0) is red.
    graphic.drawSprite(texture.get(), 40, 40, 1, 1, 0, 0);
    EXPECT_TRUE(colorNear(pixel(40, 40), c.red));
    EXPECT_TRUE(colorNear(pixel(41, 40), {0, 0, 255}));
  }
}

TEST_F(OGLGraphicPixelTest, linesAlwaysBlendWithAlpha) {
  const float points[] = {0.0f, 20.5f, 64.0f, 20.5f};
  for (const BlendCase& c : kRedOverBlue) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 1);
    graphic.setColor(1, 0, 0);
    graphic.setAlpha(0.5f);
    graphic.setBlendMode(c.mode);
    graphic.drawLineStrip(points, 2, false, 3.0f);
    EXPECT_TRUE(colorNear(pixel(32, 20), {128, 0, 128}));
    EXPECT_TRUE(colorNear(pixel(32, 30), {0, 0, 255}));
  }
}

TEST_F(OGLGraphicPixelTest, bufferedPrimitivesInEachBlendMode) {
  struct Vertex {
    float x, y, z, r, g, b, a;
  };
  const Vertex quad[4] = {{8, 8, 0, 1, 0, 0, 0.5f},
                          {24, 8, 0, 1, 0, 0, 0.5f},
                          {8, 24, 0, 1, 0, 0, 0.5f},
                          {24, 24, 0, 1, 0, 0, 0.5f}};
  std::unique_ptr<VertexBuffer> buffer(graphic.createVertexBuffer(VD_POSITIONS | VD_COLORS, kUsageStatic));
  buffer->load(4, quad);
  RenderStateBlock& req = RenderState::requested();
  for (const BlendCase& c : kRedOverBlue) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 1);
    graphic.setBlendMode(c.mode);
    req.vertexBuffers[0] = buffer.get();
    req.clientFlags = buffer->getVertexDecl();
    graphic.drawPrimitives(PrimitiveType::kTriangleStrip, 0, 2);
    req.vertexBuffers[0] = nullptr;
    req.clientFlags = 0;
    EXPECT_TRUE(colorNear(pixel(16, 16), c.expected));
  }
}

TEST_F(OGLGraphicPixelTest, alphaTestMaterialKeepsOnlyMostlyOpaquePixels) {
  struct Vertex {
    float x, y, z, r, g, b, a;
  };
  // Two quads side by side: alpha 0.4 (dropped by the test) and 0.6 (drawn without blending).
  const Vertex vertices[8] = {{0, 0, 0, 1, 0, 0, 0.4f},   {16, 0, 0, 1, 0, 0, 0.4f},
                              {0, 16, 0, 1, 0, 0, 0.4f},  {16, 16, 0, 1, 0, 0, 0.4f},
                              {32, 0, 0, 1, 0, 0, 0.6f},  {48, 0, 0, 1, 0, 0, 0.6f},
                              {32, 16, 0, 1, 0, 0, 0.6f}, {48, 16, 0, 1, 0, 0, 0.6f}};
  const uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
  std::unique_ptr<VertexBuffer> vb(graphic.createVertexBuffer(VD_POSITIONS | VD_COLORS, kUsageStatic));
  std::unique_ptr<IndexBuffer> ib(graphic.createIndexBuffer(PrimitiveType::kTriangleList, kUsageStatic));
  vb->load(8, vertices);
  ib->load(12, indices);
  std::unique_ptr<Material> material(graphic.createMaterial("cutout"));
  material->mode = BlendMode::kAlphaTest;
  material->unlit = 1;
  Mesh mesh{0, vb.get(), ib.get()};
  graphic.drawMesh(&mesh, material.get());
  EXPECT_TRUE(colorNear(pixel(8, 8), {0, 0, 255}));
  EXPECT_TRUE(colorNear(pixel(40, 8), {255, 0, 0}));
  // The mesh's buffers are no longer requested.
  EXPECT_EQ(RenderState::requested().vertexBuffers[0], nullptr);
  EXPECT_EQ(RenderState::requested().indexBuffer, nullptr);
}

TEST_F(OGLGraphicPixelTest, renderTargetDrawnThenUsedAsTexture) {
  auto* texture = new PixelTexture(16, 16, std::vector<uint8_t>(16 * 16 * 4, 0));
  std::unique_ptr<PixelTexture> owner(texture);
  texture->load();
  OGLTextureGraphic target(16, 16, GraphicFactory::kDepthNone);
  target.attachTexture(0, texture);
  ASSERT_TRUE(target.isCreated());

  target.beginFrame();  // clears to transparent black
  target.setColor(0, 1, 0);
  target.setBlendMode(BlendMode::kNone);
  target.fillRect(0, 0, 8, 16);  // left half green
  target.setColor(1, 1, 1);
  target.fillRect(8, 0, 8, 4);  // y grows upward: the first rows of the texture
  target.endFrame();

  // Back on the screen: viewport and target restored.
  EXPECT_EQ(OGLGraphic::getCurrentViewport()[2], 64.0f);
  EXPECT_EQ(RenderState::requested().renderTarget, nullptr);

  graphic.setBlendMode(BlendMode::kNone);
  graphic.drawQuad(texture, 0, 0, 32, 32, 0, 0, 16, 16);
  EXPECT_TRUE(colorNear(pixel(4, 16), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(28, 16), {0, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(28, 2), {255, 255, 255}));
  EXPECT_TRUE(colorNear(pixel(40, 40), {0, 0, 255}));
}

TEST_F(OGLGraphicPixelTest, nestedRenderTargetsRestoreTheOuterOne) {
  std::unique_ptr<PixelTexture> outerTex(new PixelTexture(16, 16, std::vector<uint8_t>(16 * 16 * 4, 0)));
  std::unique_ptr<PixelTexture> innerTex(new PixelTexture(8, 8, std::vector<uint8_t>(8 * 8 * 4, 0)));
  outerTex->load();
  innerTex->load();
  OGLTextureGraphic outer(16, 16, GraphicFactory::kDepthNone);
  OGLTextureGraphic inner(8, 8, GraphicFactory::kDepthNone);
  outer.attachTexture(0, outerTex.get());
  inner.attachTexture(0, innerTex.get());

  outer.beginFrame();
  const Matrix4x4 outerProjection = outer.getProjectionMatrix();
  inner.beginFrame();
  inner.endFrame();
  EXPECT_EQ(RenderState::requested().renderTarget, &outer);
  EXPECT_EQ(OGLGraphic::getCurrentViewport()[2], 16.0f);
  EXPECT_EQ(outer.getProjectionMatrix(), outerProjection);
  outer.setColor(1, 0, 0);
  outer.setBlendMode(BlendMode::kNone);
  outer.fillRect(0, 0, 16, 16);
  outer.endFrame();

  graphic.setBlendMode(BlendMode::kNone);
  graphic.drawQuad(outerTex.get(), 0, 0, 16, 16, 0, 0, 16, 16);
  EXPECT_TRUE(colorNear(pixel(8, 8), {255, 0, 0}));
}

TEST_F(OGLGraphicPixelTest, stateStackRestoresColourAndMatrix) {
  graphic.setColor(1, 0, 0);
  graphic.pushState();
  graphic.setColor(0, 1, 0);
  graphic.translate(32, 32, 0);
  graphic.setBlendMode(BlendMode::kNone);
  graphic.fillRect(0, 0, 8, 8);
  graphic.popState();
  graphic.setBlendMode(BlendMode::kNone);
  graphic.fillRect(0, 0, 8, 8);
  EXPECT_TRUE(colorNear(pixel(36, 36), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(4, 4), {255, 0, 0}));
  EXPECT_EQ(graphic.getModelViewMatrix(), kIdentityMatrix);
}

TEST_F(OGLGraphicPixelTest, quadAfterBufferDrawDoesNotLeaveStalePointers) {
  // A quad drawn from client arrays while a vertex buffer stays requested must not
  // leave the arrays pointing at the quad's temporaries for the buffer's next draw.
  struct Vertex {
    float x, y, z, r, g, b, a;
  };
  const Vertex quad[4] = {
      {40, 40, 0, 0, 1, 0, 1}, {56, 40, 0, 0, 1, 0, 1}, {40, 56, 0, 0, 1, 0, 1}, {56, 56, 0, 0, 1, 0, 1}};
  std::unique_ptr<VertexBuffer> buffer(graphic.createVertexBuffer(VD_POSITIONS | VD_COLORS, kUsageStatic));
  buffer->load(4, quad);
  RenderStateBlock& req = RenderState::requested();
  req.vertexBuffers[0] = buffer.get();
  req.clientFlags = buffer->getVertexDecl();
  graphic.setBlendMode(BlendMode::kNone);
  graphic.drawPrimitives(PrimitiveType::kTriangleStrip, 0, 2);

  graphic.setColor(1, 0, 0);
  graphic.fillRect(0, 0, 8, 8);
  clear(0, 0, 1);

  req.clientFlags = buffer->getVertexDecl();
  graphic.drawPrimitives(PrimitiveType::kTriangleStrip, 0, 2);
  req.vertexBuffers[0] = nullptr;
  req.clientFlags = 0;
  EXPECT_TRUE(colorNear(pixel(48, 48), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(4, 4), {0, 0, 255}));
}

TEST_F(OGLGraphicPixelTest, textureCreatedFromRgbaPixels) {
  std::unique_ptr<Texture> texture(graphic.createTexture(2, 1, kPixelFormatRgba));
  TextureParameters nearest;
  nearest.minFilter = TextureParameters::kFilterNearest;
  nearest.magFilter = TextureParameters::kFilterNearest;
  texture->setParameters(nearest);
  const uint8_t pixels[8] = {255, 255, 255, 255, 0, 255, 0, 255};
  texture->loadFromPixels(pixels, kPixelFormatRgba);
  ASSERT_NE(texture->getTextureId(), 0u);
  graphic.setBlendMode(BlendMode::kNone);
  graphic.drawQuad(texture.get(), 0, 0, 32, 16, 0, 0, 2, 1);
  EXPECT_TRUE(colorNear(pixel(8, 8), {255, 255, 255}));
  EXPECT_TRUE(colorNear(pixel(24, 8), {0, 255, 0}));
  // The drawing colour tints the texels.
  graphic.setColor(1, 0, 0);
  graphic.drawQuad(texture.get(), 0, 20, 32, 16, 0, 0, 2, 1);
  EXPECT_TRUE(colorNear(pixel(8, 28), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(24, 28), {0, 0, 0}));
}

// A clip rectangle, given in the model-view of its call, limits what is drawn to its pixels
// until it is cleared; quads gathered before it are drawn whole. The sprite batcher clips its
// own quads the same way, in its own transform.
TEST_F(OGLGraphicPixelTest, aClipRectangleLimitsDrawingUntilCleared) {
  TestSupport::ClipScene::draw(graphic);
  VertexBufferSpritesGraphic sprites(&graphic, 10);
  sprites.beginFrame();
  sprites.setColor(1, 1, 0);
  sprites.fillRect(0, 40, 8, 8);  // batched before the clip
  sprites.translate(40, 40, 0);
  sprites.setClipRect(0, 0, 8, 8);
  sprites.fillRect(-40, -8, 64, 32);
  sprites.clearClipRect();
  sprites.endFrame();
  // the sprites' own quad before the clip, and their clip's corners with the blue outside them
  const TestSupport::ClipScene::Probe kSpritePixels[] = {
      {4, 44, {255, 255, 0}}, {40, 40, {255, 255, 0}}, {47, 47, {255, 255, 0}},
      {39, 44, {0, 0, 255}},  {48, 44, {0, 0, 255}},   {44, 36, {0, 0, 255}},
  };
  for (const auto& p : TestSupport::ClipScene::kProbes) {
    EXPECT_TRUE(colorNear(pixel(p.x, p.y), p.color)) << p.x << "," << p.y;
  }
  for (const auto& p : kSpritePixels) EXPECT_TRUE(colorNear(pixel(p.x, p.y), p.color)) << p.x << "," << p.y;
}

// A scissor box set before the clip holds: the clip is cut to it, and clearing the clip puts it
// back. The window's empty box of a frame it does not rasterise keeps such a frame blank.
TEST_F(OGLGraphicPixelTest, aClipStaysInsideTheScissorBoxSetBeforeIt) {
  const Platform::GL::Functions& gl = Platform::GL::gl();
  graphic.setBlendMode(BlendMode::kNone);
  gl.glEnable(Platform::GL::kScissorTest);
  gl.glScissor(0, 0, 32, 64);  // the left half
  graphic.setClipRect(16, 0, 32, 64);
  graphic.setColor(1, 0, 0);
  graphic.fillRect(0, 0, 64, 64);
  graphic.clearClipRect();
  EXPECT_TRUE(colorNear(pixel(20, 20), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(8, 20), {0, 0, 255}));
  EXPECT_TRUE(colorNear(pixel(40, 20), {0, 0, 255})) << "inside the clip but outside the box before it";
  EXPECT_NE(gl.glIsEnabled(Platform::GL::kScissorTest), 0);
  Platform::GL::Int box[4] = {};
  gl.glGetIntegerv(Platform::GL::kScissorBox, box);
  EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, 0, 32, 64}));
  gl.glDisable(Platform::GL::kScissorTest);

  window->setRasterising(false);
  window->bindFramebufferAndViewport(0, 0, TestSupport::kSurfaceSize, TestSupport::kSurfaceSize);
  graphic.setClipRect(0, 0, 64, 64);
  graphic.setColor(1, 1, 1);
  graphic.fillRect(0, 0, 64, 64);
  graphic.clearClipRect();
  graphic.fillRect(0, 0, 64, 64);
  graphic.commitState();
  window->setRasterising(true);
  window->bindFramebufferAndViewport(0, 0, TestSupport::kSurfaceSize, TestSupport::kSurfaceSize);
  EXPECT_TRUE(colorNear(pixel(20, 20), {255, 0, 0})) << "nothing drawn in the frame that is not rasterised";
  EXPECT_TRUE(colorNear(pixel(8, 20), {0, 0, 255}));
}
