// The ES 2.0 renderer on an offscreen ES 2.0 context: CPU matrices, draws that
// return without a program, quads gathered into shared draws, and quads,
// buffers, batched sprites and a render target drawn through small test
// programs and read back.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/gles2/ES2ShaderProgram.h"
#include "framework/graphics/gles2/OGLES2Graphic.h"
#include "framework/graphics/gles2/OGLES2TextureGraphic.h"
#include "framework/graphics/gles2/OGLES2VertexBuffer.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "platform/gles2/GLES2Functions.h"
#include "support/ClipScene.h"
#include "support/ES2TestProgram.h"

using namespace Vesk;
namespace G2 = Platform::GLES2;
namespace GL = Platform::GL;

namespace {

constexpr int kSize = 64;

G2::OffscreenContext* context() {
  static G2::OffscreenContext* c = [] {
    auto* made = new G2::OffscreenContext();
    std::string error;
    if (!made->open(kSize, kSize, error)) {
      ADD_FAILURE() << error;
      return static_cast<G2::OffscreenContext*>(nullptr);
    }
    return made;
  }();
  return c;
}

using TestProgram = TestSupport::ES2TestProgram;
using ES2Texture = TestSupport::ES2TestTexture;

int s_drawCalls = 0;
void countDrawArrays(G2::Enum mode, G2::Int first, G2::Sizei count) {
  ++s_drawCalls;
  G2::realFunctions().glDrawArrays(mode, first, count);
}
void countDrawElements(G2::Enum mode, G2::Sizei count, G2::Enum type, const void* indices) {
  ++s_drawCalls;
  G2::realFunctions().glDrawElements(mode, count, type, indices);
}

class OGLES2GraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context()) GTEST_SKIP() << "no ES 2.0 context";
    context()->makeCurrent();
    OGLES2Graphic::initRenderStateES2(kSize, kSize);
    OGLES2Graphic::setDefaultProgram(OGLES2Graphic::DrawKind::Colored, nullptr);
    OGLES2Graphic::setDefaultProgram(OGLES2Graphic::DrawKind::TexturedColored, nullptr);
    Graphic::setCurrentGraphic(&graphic);
    graphic.setViewport(0, 0, kSize, kSize);
    graphic.setClearOnBeginFrame(false);
    graphic.clearScreen(ColorRGBA{0, 0, 1, 1}, true, true, false);
  }
  void TearDown() override {
    OGLES2Graphic::setDefaultProgram(OGLES2Graphic::DrawKind::Colored, nullptr);
    OGLES2Graphic::setDefaultProgram(OGLES2Graphic::DrawKind::TexturedColored, nullptr);
    Graphic::setCurrentGraphic(nullptr);
    G2::installFunctions(nullptr);
  }
  std::array<int, 3> pixel(int x, int y) {
    graphic.commitState();
    uint8_t rgba[4] = {0, 0, 0, 0};
    G2::gl().glReadPixels(x, kSize - 1 - y, 1, 1, GL::kRgba, GL::kUnsignedByte, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  void usePrograms() {
    colored = std::make_unique<TestProgram>(false);
    textured = std::make_unique<TestProgram>(true);
    EXPECT_TRUE(colored->isLinked());
    EXPECT_TRUE(textured->isLinked());
    OGLES2Graphic::setDefaultProgram(OGLES2Graphic::DrawKind::Colored, colored.get());
    OGLES2Graphic::setDefaultProgram(OGLES2Graphic::DrawKind::TexturedColored, textured.get());
  }

  OGLES2Graphic graphic;
  std::unique_ptr<TestProgram> colored;
  std::unique_ptr<TestProgram> textured;
};

}  // namespace

TEST_F(OGLES2GraphicTest, matricesLiveOnTheCpuStack) {
  EXPECT_EQ(graphic.getProjectionMatrix(), buildOrthoMatrix(0, kSize, kSize, 0, -1000, 1000));
  graphic.translate(3, 4, 0);
  graphic.scale(2, 2, 1);
  graphic.pushState();
  graphic.translate(1, 0, 0);
  EXPECT_FLOAT_EQ(graphic.getModelViewMatrix()(0, 3), 5.0f);
  graphic.rotateZ(90);
  const Vector3 p = transformPoint(graphic.getModelViewMatrix(), {1, 0, 0});
  EXPECT_NEAR(p.x, 5.0f, 1e-5);
  EXPECT_NEAR(p.y, 6.0f, 1e-5);
  graphic.popState();
  EXPECT_FLOAT_EQ(graphic.getModelViewMatrix()(0, 3), 3.0f);
  graphic.beginFrame();
  EXPECT_EQ(OGLES2Graphic::getModelViewDepth(), 2u);
  graphic.loadMatrix(kIdentityMatrix);
  graphic.endFrame();
  EXPECT_FLOAT_EQ(graphic.getModelViewMatrix()(0, 3), 3.0f);
  for (int k = 0; k < 3; ++k) graphic.popState();
  EXPECT_EQ(OGLES2Graphic::getModelViewDepth(), 1u) << "the last matrix is never removed";
}

TEST_F(OGLES2GraphicTest, drawsWithoutAProgramReturnWithoutDrawing) {
  G2::Functions counting = G2::realFunctions();
  counting.glDrawArrays = &countDrawArrays;
  counting.glDrawElements = &countDrawElements;
  G2::installFunctions(&counting);
  s_drawCalls = 0;
  graphic.setColor(1, 0, 0);
  graphic.fillRect(0, 0, 32, 32);
  RenderState::requested().clientFlags = VD_POSITIONS;
  graphic.drawPrimitives(PrimitiveType::kTriangleList, 0, 1);
  RenderState::requested().clientFlags = 0;
  graphic.drawIndexedPrimitives(3);  // no index buffer either: no stop, no draw
  EXPECT_EQ(s_drawCalls, 0);
  EXPECT_EQ(pixel(10, 10), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(G2::gl().glGetError(), GL::kNoError);
}

TEST_F(OGLES2GraphicTest, quadsBuffersAndSpritesDrawThroughThePrograms) {
  usePrograms();
  std::vector<uint8_t> green(4 * 4 * 4);
  for (size_t k = 0; k < green.size(); k += 4) green[k + 1] = green[k + 3] = 255;
  ES2Texture texture(4, green);
  texture.load();

  graphic.setColor(1, 0, 0);
  graphic.fillRect(2, 2, 12, 12);
  graphic.setColor(1, 1, 1);
  graphic.pushState();
  graphic.translate(20, 2, 0);
  graphic.drawQuad(&texture, 0, 0, 12, 12, 0, 0, 4, 4);
  graphic.popState();

  // Two triangles of yellow from a buffer with positions and float colours.
  std::unique_ptr<VertexBuffer> buffer(graphic.createVertexBuffer(VD_POSITIONS | VD_COLORS, kUsageStatic));
  const float v[6][7] = {{40, 2, 0, 1, 1, 0, 1},  {60, 2, 0, 1, 1, 0, 1}, {40, 14, 0, 1, 1, 0, 1},
                         {40, 14, 0, 1, 1, 0, 1}, {60, 2, 0, 1, 1, 0, 1}, {60, 14, 0, 1, 1, 0, 1}};
  buffer->load(6, v);
  RenderStateBlock& req = RenderState::requested();
  req.vertexBuffers[0] = buffer.get();
  req.clientFlags = buffer->getVertexDecl();
  graphic.drawPrimitives(PrimitiveType::kTriangleList, 0, 2);
  req.vertexBuffers[0] = nullptr;
  req.clientFlags = 0;

  // The sprite batcher over this renderer: two quads of one texture in one strip.
  VertexBufferSpritesGraphic sprites(&graphic, 10);
  sprites.beginFrame();
  sprites.drawQuad(&texture, 2, 30, 10, 10, 0, 0, 4, 4);
  sprites.setColor(1, 0, 1);
  sprites.drawQuad(&texture, 20, 30, 10, 10, 0, 0, 4, 4);
  sprites.endFrame();

  const struct {
    int x, y;
    std::array<int, 3> color;
  } probes[] = {{8, 8, {255, 0, 0}},  {17, 8, {0, 0, 255}},  {26, 8, {0, 255, 0}}, {50, 8, {255, 255, 0}},
                {7, 35, {0, 255, 0}}, {16, 35, {0, 0, 255}}, {25, 35, {0, 0, 0}},  {50, 50, {0, 0, 255}}};
  for (const auto& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.color) << "at " << p.x << ", " << p.y;
  EXPECT_EQ(G2::gl().glGetError(), GL::kNoError);
}

TEST_F(OGLES2GraphicTest, renderTargetDrawsIntoItsTexture) {
  usePrograms();
  ES2Texture target(16, {});
  target.load();
  {
    OGLES2TextureGraphic into(16, 16, GraphicFactory::kDepthNone);
    into.attachTexture(0, &target);
    EXPECT_EQ(target.getParameters().wrapS, TextureParameters::kWrapClampToEdge);
    into.setClearOnBeginFrame(true);
    into.beginFrame();
    into.setColor(0, 1, 1);
    into.fillRect(0, 0, 8, 16);
    into.endFrame();
  }
  EXPECT_EQ(RenderState::requested().renderTarget, nullptr);
  graphic.setColor(1, 1, 1);
  graphic.drawQuad(&target, 0, 0, 32, 32, 0, 0, 16, 16);
  EXPECT_EQ(pixel(8, 16), (std::array<int, 3>{0, 255, 255}));
  EXPECT_EQ(pixel(24, 16), (std::array<int, 3>{0, 0, 255})) << "the cleared half is transparent";
  EXPECT_EQ(pixel(48, 16), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(G2::gl().glGetError(), GL::kNoError);
}

// Quads of one program and state share a draw, whatever their colours; a blend
// change, a matrix change (the program's uniform) or another program draws the
// gathered quads first, so everything lands in call order.
TEST_F(OGLES2GraphicTest, quadsShareADrawUntilTheStateOrAUniformChanges) {
  usePrograms();
  ES2Texture texture(4, std::vector<uint8_t>(4 * 4 * 4, 255));
  texture.load();
  G2::Functions counting = G2::realFunctions();
  counting.glDrawArrays = &countDrawArrays;
  G2::installFunctions(&counting);
  s_drawCalls = 0;

  graphic.setBlendMode(BlendMode::kNone);
  graphic.setColor(1, 0, 0);
  graphic.fillRect(0, 0, 16, 16);
  graphic.setColor(0, 1, 0);
  graphic.fillRect(16, 0, 16, 16);
  EXPECT_EQ(s_drawCalls, 0) << "gathered, not drawn yet";
  graphic.setBlendMode(BlendMode::kAdditive);
  graphic.setColor(0, 0, 1);
  graphic.fillRect(4, 4, 4, 4);  // adds onto the red quad
  EXPECT_EQ(s_drawCalls, 1);
  graphic.setBlendMode(BlendMode::kNone);
  graphic.translate(0, 16, 0);
  EXPECT_EQ(s_drawCalls, 2);
  graphic.setColor(1, 1, 0);
  graphic.fillRect(0, 0, 16, 16);  // moved by the matrix, the quads before not
  graphic.translate(0, -16, 0);
  EXPECT_EQ(s_drawCalls, 3);
  graphic.setColor(1, 1, 1);
  graphic.drawQuad(&texture, 32, 0, 16, 16, 0, 0, 4, 4);
  graphic.setColor(1, 0, 1);
  graphic.drawQuad(&texture, 48, 0, 16, 16, 0, 0, 4, 4);
  graphic.setColor(0, 0, 0);
  graphic.fillRect(40, 0, 4, 4);  // the coloured program again, over the white quad
  EXPECT_EQ(s_drawCalls, 4);

  const struct {
    int x, y;
    std::array<int, 3> color;
  } probes[] = {{6, 6, {255, 0, 255}},  {12, 12, {255, 0, 0}}, {20, 8, {0, 255, 0}},
                {8, 24, {255, 255, 0}}, {24, 24, {0, 0, 255}}, {36, 8, {255, 255, 255}},
                {42, 2, {0, 0, 0}},     {56, 8, {255, 0, 255}}};
  for (const auto& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.color) << "at " << p.x << ", " << p.y;
  EXPECT_EQ(s_drawCalls, 5);
  EXPECT_EQ(G2::gl().glGetError(), GL::kNoError);
}

// Parameters changed on a texture that stays bound reach GL at the next draw: the
// quads gathered before keep the old ones.
TEST_F(OGLES2GraphicTest, textureParametersChangedWhileBoundApplyFromTheNextQuad) {
  usePrograms();
  // Two texels wide: red on the left, green on the right.
  std::vector<uint8_t> pixels(2 * 2 * 4, 0);
  for (int row = 0; row < 2; ++row) {
    pixels[row * 8 + 0] = pixels[row * 8 + 3] = 255;
    pixels[row * 8 + 5] = pixels[row * 8 + 7] = 255;
  }
  ES2Texture texture(2, pixels);
  texture.load();
  TextureParameters repeat = texture.getParameters();
  repeat.wrapS = repeat.wrapT = TextureParameters::kWrapRepeat;
  texture.setParameters(repeat);

  graphic.setColor(1, 1, 1);
  // Twice across the texture: red, green, red, green with repeat.
  graphic.drawQuad(&texture, 0, 0, 64, 16, 0, 0, 4, 2);
  TextureParameters clamp = repeat;
  clamp.wrapS = clamp.wrapT = TextureParameters::kWrapClampToEdge;
  texture.setParameters(clamp);
  // Red, green, then green to the end with clamping.
  graphic.drawQuad(&texture, 0, 32, 64, 16, 0, 0, 4, 2);

  EXPECT_EQ(pixel(40, 8), (std::array<int, 3>{255, 0, 0})) << "the first quad repeats";
  EXPECT_EQ(pixel(40, 40), (std::array<int, 3>{0, 255, 0})) << "the second quad clamps";
  EXPECT_EQ(G2::gl().glGetError(), GL::kNoError);
}

// A clip rectangle, in the model-view of its call, limits what is drawn to its pixels until it
// is cleared; quads gathered before it are drawn whole, and a scissor box set before it holds:
// the clip is cut to it and put back after.
TEST_F(OGLES2GraphicTest, aClipRectangleLimitsDrawingInsideTheBoxBeforeIt) {
  usePrograms();
  TestSupport::ClipScene::draw(graphic);
  for (const auto& p : TestSupport::ClipScene::kProbes) {
    EXPECT_EQ(pixel(p.x, p.y), p.color) << "at " << p.x << ", " << p.y;
  }

  const G2::Functions& gl = G2::gl();
  gl.glEnable(GL::kScissorTest);
  gl.glScissor(0, 0, 32, 64);  // the left half
  graphic.setClipRect(16, 40, 32, 24);
  graphic.setColor(1, 1, 0);
  graphic.fillRect(0, 40, 64, 24);
  graphic.clearClipRect();
  G2::Int box[4] = {};
  gl.glGetIntegerv(GL::kScissorBox, box);
  const bool outerOn = gl.glIsEnabled(GL::kScissorTest) != 0;
  gl.glDisable(GL::kScissorTest);
  EXPECT_TRUE(outerOn);
  EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, 0, 32, 64}));
  EXPECT_EQ(pixel(20, 50), (std::array<int, 3>{255, 255, 0}));
  EXPECT_EQ(pixel(8, 50), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(pixel(40, 50), (std::array<int, 3>{0, 0, 255}))
      << "inside the clip but outside the box before it";
  EXPECT_EQ(G2::gl().glGetError(), GL::kNoError);
}
