// What the OpenGL ES 1.1 renderer sends to GL, seen through a recording GL table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/GLStateSender.h"
#include "framework/graphics/Material.h"
#include "framework/graphics/OGLVertexBuffer.h"
#include "platform/Log.h"
#include "support/AssertCatcher.h"
#include "support/GLCallRecorder.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

using namespace Vesk;
namespace GL = Platform::GL;
using TestSupport::GLCallRecorder;
using TestSupport::PixelTexture;

namespace {

// Drives the renderer on a GL context and checks which calls reach GL. Most tests edit the record
// behind RenderState::requested() directly or through the graphic object, call commitState(), and
// compare the recorded calls with what changed. RenderState::applied() is the second shared
// record, telling what the renderer regards as current in GL. A GLCallRecorder has to be created,
// or cleared, after setup steps whose calls should not be counted. Both records can hold raw
// pointers to textures and buffers, so lifetimes matter as much as values.
class OGLGraphicStateTest : public TestSupport::GLFixture {
 protected:
  // 2 x 2 pixels of four bytes give the 16 bytes passed in. The texture comes back already loaded,
  // so its upload calls happen before any recorder the caller creates afterwards.
  std::unique_ptr<PixelTexture> makeTexture() {
    auto texture = std::make_unique<PixelTexture>(2, 2, std::vector<uint8_t>(16, 255));
    texture->load();
    return texture;
  }
};

}  // namespace

TEST_F(OGLGraphicStateTest, committingTheSameStateTwiceSendsNothing) {
  auto texture = makeTexture();
  std::unique_ptr<VertexBuffer> vb(graphic.createVertexBuffer(VD_POSITIONS | VD_COLORS_4U8, kUsageStatic));
  std::unique_ptr<IndexBuffer> ib(graphic.createIndexBuffer(PrimitiveType::kTriangleList, kUsageStatic));
  // One vertex is four floats wide: three for the position, while the fourth covers the four
  // colour bytes.
  const float vertices[4] = {0, 0, 0, 0};
  const uint16_t indices[3] = {0, 0, 0};
  vb->load(1, vertices);
  ib->load(3, indices);

  RenderStateBlock& req = RenderState::requested();
  req.blend.set(GL::kSrcAlpha, GL::kOne, GL::kSrcAlpha, GL::kOne);
  req.depthStencil.depthTest = 1;
  req.depthStencil.depthFunc = GL::kLess;
  req.depthStencil.stencilTest = 1;
  req.depthStencil.stencilFunc = GL::kEqual;
  req.depthStencil.depthPass = GL::kReplace;
  req.cull.frontFace = GL::kCw;
  req.cull.polygonOffsetUnits = 1.0f;
  req.textures[0] = texture.get();
  req.vertexBuffers[0] = vb.get();
  req.indexBuffer = ib.get();
  // Taking the flags from the buffer's own declaration keeps the requested client arrays in step
  // with the attributes its vertices really contain.
  req.clientFlags = vb->getVertexDecl();

  GLCallRecorder gl;
  graphic.commitState();
  // Guards the zero expected below: a commit that never sent anything would pass that check too.
  EXPECT_GT(gl.count(), 10u) << gl.names();
  gl.clear();
  graphic.commitState();
  EXPECT_EQ(gl.count(), 0u) << gl.names();

  // Forcing resends every state except unchanged blend factors.
  graphic.forceCommitState();
  EXPECT_FALSE(gl.named("glEnable").empty());
  EXPECT_FALSE(gl.named("glBindTexture").empty());
  EXPECT_FALSE(gl.named("glVertexPointer").empty());
  EXPECT_FALSE(gl.named("glStencilOp").empty());
  // Both blend calls are checked because either of them could carry the factors.
  EXPECT_TRUE(gl.named("glBlendFunc").empty());
  EXPECT_TRUE(gl.named("glBlendFuncSeparateOES").empty());
  gl.clear();
  graphic.commitState();
  EXPECT_EQ(gl.count(), 0u) << gl.names();
  // The request holds raw pointers to the texture and both buffers, which are freed when the test
  // ends. A default block drops them first.
  req = RenderStateBlock{};
}

TEST_F(OGLGraphicStateTest, blendFactorsPickTheSimpleOrSeparateCall) {
  // Without this entry point the kAlpha half below would run the fallback path instead of the
  // separate call.
  ASSERT_NE(GL::realFunctions().glBlendFuncSeparateOES, nullptr) << "Mesa offers GL_OES_blend_func_separate";
  GLCallRecorder gl;
  graphic.setBlendMode(BlendMode::kAdditive);  // src == srcAlpha, dst == dstAlpha
  graphic.commitState();
  ASSERT_EQ(gl.named("glBlendFunc").size(), 1u);
  EXPECT_EQ(gl.named("glBlendFunc")[0].args, (std::vector<double>{GL::kSrcAlpha, GL::kOne}));
  EXPECT_TRUE(gl.named("glBlendFuncSeparateOES").empty());

  gl.clear();
  // Colour source is kSrcAlpha but alpha source is kOne, so a single source and destination pair
  // cannot express this mode.
  graphic.setBlendMode(BlendMode::kAlpha);
  graphic.commitState();
  EXPECT_TRUE(gl.named("glBlendFunc").empty());
  ASSERT_EQ(gl.named("glBlendFuncSeparateOES").size(), 1u);
  EXPECT_EQ(gl.named("glBlendFuncSeparateOES")[0].args,
            (std::vector<double>{GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kOne, GL::kOneMinusSrcAlpha}));
}

TEST_F(OGLGraphicStateTest, blendingFallsBackWithoutTheSeparateExtension) {
  // A context without the OES entry points: colour factors only, equations skipped, each logged once.
  TestSupport::LogCapture lines;
  // Copying the real table keeps the other entry points working. Only the two cleared ones look
  // absent.
  GL::Functions reduced = GL::realFunctions();
  reduced.glBlendFuncSeparateOES = nullptr;
  reduced.glBlendEquationOES = nullptr;
  GL::installFunctions(&reduced);
  graphic.setBlendMode(BlendMode::kAlpha);
  RenderState::requested().blend.equation = GL::kFuncReverseSubtract;
  graphic.commitState();
  // Additive factors are equal for colour and alpha, so they need no separate call. Going back to
  // kAlpha afterwards reaches the factor fallback a second time, which is what shows that its
  // message is not repeated.
  graphic.setBlendMode(BlendMode::kAdditive);
  graphic.commitState();
  graphic.setBlendMode(BlendMode::kAlpha);
  graphic.commitState();
  // The installed table is a local variable, so it must be taken out before the function returns.
  // Doing it ahead of the ASSERT covers an early exit as well.
  GL::installFunctions(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("no separate blend factors"), std::string::npos);
  EXPECT_NE(lines[1].find("no blend equations"), std::string::npos);
  // The applied record keeps the alpha factor that was requested, although GL was given colour
  // factors only. The next commit therefore compares against the request, not against the reduced
  // call.
  EXPECT_EQ(RenderState::applied().blend.srcAlpha, GL::kOne);
  RenderState::requested().blend.equation = GL::kFuncAdd;
}

TEST_F(OGLGraphicStateTest, cullingIsEnabledOnlyWhenLeavingOff) {
  GLCallRecorder gl;
  RenderState::requested().cull.frontFace = GL::kCw;
  graphic.commitState();
  // names() joins the calls in order, so one string checks the order and also that nothing else
  // was sent. It relies on culling being off at the start.
  EXPECT_EQ(gl.names(), "glEnable glFrontFace");
  EXPECT_EQ(gl.named("glEnable")[0].args[0], GL::kCullFace);
  gl.clear();
  RenderState::requested().cull.frontFace = GL::kCcw;
  graphic.commitState();
  EXPECT_EQ(gl.names(), "glFrontFace");
  gl.clear();
  RenderState::requested().cull.frontFace = kCullOff;
  graphic.commitState();
  // Switching off needs no winding, so no glFrontFace accompanies the disable.
  EXPECT_EQ(gl.names(), "glDisable");
}

TEST_F(OGLGraphicStateTest, textureParametersAreSentWhenTheyChange) {
  auto texture = makeTexture();
  GLCallRecorder gl;
  texture->bindToUnit(0);
  graphic.commitState();
  // Loading bound it with its parameters already; binding again sends nothing new.
  EXPECT_TRUE(gl.named("glTexParameteri").empty()) << gl.names();

  // Starting from the current parameters leaves wrapS as the only difference, hence the single
  // call expected below.
  TextureParameters p = texture->getParameters();
  p.wrapS = TextureParameters::kWrapClampToEdge;
  texture->setParameters(p);
  gl.clear();
  graphic.commitState();
  // The texture is still bound, so the changed parameter goes out without another bind.
  EXPECT_TRUE(gl.named("glBindTexture").empty());
  ASSERT_EQ(gl.named("glTexParameteri").size(), 1u);
  EXPECT_EQ(gl.named("glTexParameteri")[0].args,
            (std::vector<double>{GL::kTexture2D, GL::kTextureWrapS, GL::kClampToEdge}));

  // After a release and a new load all four are sent again.
  texture->unbindFromUnit(0);
  // Committing the empty unit takes the texture out of use before it is released.
  graphic.commitState();
  texture->release();
  gl.clear();
  texture->load();
  // GL keeps these parameters in the texture object. Deleting that object loses them, so unchanged
  // values must be sent again too.
  EXPECT_EQ(gl.named("glTexParameteri").size(), 4u) << gl.names();
}

TEST_F(OGLGraphicStateTest, mirroredRepeatFallsBackToRepeatWithoutItsExtension) {
  auto texture = makeTexture();
  texture->bindToUnit(0);
  graphic.commitState();
  TextureParameters p = texture->getParameters();
  p.wrapS = TextureParameters::kWrapMirroredRepeat;
  // No commit follows, so the wrap change is still pending when the sender is called directly
  // below.
  texture->setParameters(p);
  GLCallRecorder gl;
  // The last argument, false, says that mirrored repeat is unavailable. Passing it by hand makes
  // the result independent of the context running the test.
  Vesk::GLStateSender::sendTextureParameters(GL::gl(), *texture, 0, false);
  ASSERT_EQ(gl.named("glTexParameteri").size(), 1u) << gl.names();
  EXPECT_EQ(gl.named("glTexParameteri")[0].args,
            (std::vector<double>{GL::kTexture2D, GL::kTextureWrapS, GL::kRepeat}));
  EXPECT_EQ(Vesk::GLStateSender::wrapModeOf(TextureParameters::kWrapMirroredRepeat, true),
            GL::kMirroredRepeat);
}

TEST_F(OGLGraphicStateTest, releasedTextureIsUnboundFromItsUnit) {
  auto texture = makeTexture();
  texture->bindToUnit(0);
  graphic.commitState();
  // No commit follows here either, so release() itself has to clear the applied slot.
  texture->unbindFromUnit(0);
  GLCallRecorder gl;
  texture->release();
  EXPECT_EQ(RenderState::applied().textures[0], nullptr);
  // Pins the order: the name is deleted first, then the unit is selected, its binding replaced and
  // texturing disabled.
  EXPECT_EQ(gl.names(), "glDeleteTextures glActiveTexture glBindTexture glDisable");
}

TEST_F(OGLGraphicStateTest, invisibleQuadSendsNothing) {
  auto texture = makeTexture();
  graphic.setAlpha(0.0f);
  GLCallRecorder gl;
  graphic.drawQuad(texture.get(), 0, 0, 10, 10, 0, 0, 2, 2);
  EXPECT_EQ(gl.count(), 0u);
  // The early exit must come before the request is touched, or a later commit would bind a texture
  // for a quad that was never drawn.
  EXPECT_EQ(RenderState::requested().textures[0], nullptr);
  EXPECT_EQ(RenderState::requested().clientFlags, 0u);
}

TEST_F(OGLGraphicStateTest, primitiveCountsBecomeVertexCounts) {
  GLCallRecorder gl;
  // The last argument counts primitives: 5 lines of 2 vertices each become the 10 that
  // glDrawArrays expects.
  graphic.drawPrimitives(PrimitiveType::kLineList, 0, 5);
  ASSERT_EQ(gl.named("glDrawArrays").size(), 1u);
  EXPECT_EQ(gl.named("glDrawArrays")[0].args, (std::vector<double>{GL::kLines, 0, 10}));
  // While the catcher lives, a failed assertion arrives as an AssertionFired exception. Type 4 is
  // rejected, and so is an indexed draw when this test has requested no index buffer.
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(graphic.drawPrimitives(4, 0, 1), TestSupport::AssertionFired);
  EXPECT_THROW(graphic.drawIndexedPrimitives(1), TestSupport::AssertionFired);
}

TEST_F(OGLGraphicStateTest, translucentDrawingOverridesTheMaterialBlend) {
  Material material("m");
  material.mode = BlendMode::kNone;
  graphic.setAlpha(0.5f);
  graphic.setAdditive(true);
  graphic.activateMaterial(&material);
  const BlendState& blend = RenderState::requested().blend;
  // The material asks for no blending, but an alpha of 0.5 needs it. The destination factor kOne
  // then comes from setAdditive(true), since kAlpha would give kOneMinusSrcAlpha.
  EXPECT_EQ(blend.enabled, 1);
  EXPECT_EQ(blend.dst, GL::kOne);
  graphic.deactivateMaterial(&material);

  material.mode = 7;
  // Back at full opacity the material's own mode decides, so the unknown value 7 is reached and
  // stops.
  graphic.setAlpha(1.0f);
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(graphic.activateMaterial(&material), TestSupport::AssertionFired);
}

TEST_F(OGLGraphicStateTest, frameKeepsTheModelViewAndTheScreenProjectionIsLoadedOnce) {
  graphic.translate(3, 4, 0);
  const Matrix4x4 before = graphic.getModelViewMatrix();
  graphic.beginFrame();
  graphic.translate(10, 10, 0);
  graphic.endFrame();
  EXPECT_EQ(graphic.getModelViewMatrix(), before);

  // Loading the screen projection replaces it: doing it again gives the same single projection.
  const Matrix4x4 screen = buildOrthoMatrix(0, 64, 64, 0, -1000, 1000);
  // If the second load multiplied instead of replacing, the x scale of 2 / 64 = 0.03125 would
  // shrink to about 0.001, far outside the tolerance.
  OGLGraphic::loadScreenProjection(64, 64);
  OGLGraphic::loadScreenProjection(64, 64);
  const Matrix4x4 projection = graphic.getProjectionMatrix();
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(projection.m[k], screen.m[k], 1e-6f) << k;
  // The earlier translation is gone: loading the screen projection also resets the model view.
  EXPECT_EQ(graphic.getModelViewMatrix(), kIdentityMatrix);
}

TEST_F(OGLGraphicStateTest, indexBufferReloadAndRelease) {
  const uint16_t indices[3] = {0, 1, 2};
  OGLIndexBuffer a(PrimitiveType::kTriangleList, kUsageStatic);
  OGLIndexBuffer b(PrimitiveType::kTriangleList, kUsageStatic);
  a.load(3, indices);
  b.load(3, indices);

  GLCallRecorder gl;
  a.load(3, indices);
  // Unlike a vertex buffer, an index buffer trades its GL name for a new one on each reload.
  EXPECT_EQ(gl.named("glDeleteBuffers").size(), 1u);
  EXPECT_EQ(gl.named("glGenBuffers").size(), 1u);

  // A buffer applied before its reload is bound again for the next draw.
  graphic.applyIndexBuffer(&a);
  // The reload changes the name behind the same object, so comparing object pointers alone would
  // miss that a new bind is needed.
  a.load(3, indices);
  gl.clear();
  RenderState::requested().indexBuffer = &a;
  graphic.commitState();
  ASSERT_EQ(gl.named("glBindBuffer").size(), 1u);
  EXPECT_EQ(gl.named("glBindBuffer")[0].args,
            (std::vector<double>{GL::kElementArrayBuffer, double(a.getBufferId())}));
  RenderState::requested().indexBuffer = nullptr;

  // Releasing leaves no element-array buffer bound, even while another one is.
  graphic.applyIndexBuffer(&b);
  gl.clear();
  a.release();
  const auto binds = gl.named("glBindBuffer");
  ASSERT_FALSE(binds.empty());
  // Only the last bind counts, because releasing may bind other names on the way.
  EXPECT_EQ(binds.back().args, (std::vector<double>{GL::kElementArrayBuffer, 0}));
  EXPECT_EQ(RenderState::applied().indexBuffer, nullptr);
}

TEST_F(OGLGraphicStateTest, vertexBufferKeepsItsNameAndLeavesItsSlotWhenDestroyed) {
  const float vertex[3] = {0, 0, 0};
  auto* vb = new OGLVertexBuffer(VD_POSITIONS, kUsageDynamic);
  // The name exists before any load. With the recorder created after this, an empty glGenBuffers
  // list shows that loading never makes another.
  const uint32_t name = vb->getBufferId();
  GLCallRecorder gl;
  vb->load(1, vertex);
  vb->load(1, vertex);
  EXPECT_EQ(vb->getBufferId(), name);
  EXPECT_TRUE(gl.named("glGenBuffers").empty());
  // The second load fits the storage of the first and writes into it.
  EXPECT_EQ(gl.named("glBufferData").size(), 1u);
  EXPECT_EQ(gl.named("glBufferSubData").size(), 1u);

  // Slot 2 rather than 0 shows that the destructor clears whichever slot holds the buffer, leaving
  // no dangling pointer there.
  graphic.applyVertexBuffer(2, vb);
  EXPECT_EQ(RenderState::applied().vertexBuffers[2], vb);
  delete vb;
  EXPECT_EQ(RenderState::applied().vertexBuffers[2], nullptr);

  TestSupport::AssertCatcher catcher;
  OGLVertexBuffer unloaded(VD_POSITIONS, kUsageStatic);
  // setPointers() requires a loaded buffer. Having a name from construction is not enough.
  EXPECT_THROW(unloaded.setPointers(), TestSupport::AssertionFired);
}

TEST_F(OGLGraphicStateTest, minificationUsesTheMipmapFiltersOnlyWithMipmaps) {
  const uint8_t pixels[16] = {};
  // A texture without mipmaps must not get a mipmap filter, since GL would treat it as incomplete.
  // Trilinear therefore drops to kLinear there, while plain linear with mipmaps blends inside one
  // level only.
  struct Case {
    bool mipmaps;
    uint8_t filter;
    uint32_t expected;
  } cases[] = {{false, TextureParameters::kFilterTrilinear, GL::kLinear},
               {true, TextureParameters::kFilterTrilinear, GL::kLinearMipmapLinear},
               {true, TextureParameters::kFilterLinear, GL::kLinearMipmapNearest},
               {true, TextureParameters::kFilterNearest, GL::kNearestMipmapNearest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mipmaps " << c.mipmaps << ", filter " << int(c.filter));
    std::unique_ptr<Texture> texture(graphic.createTexture(2, 2, kPixelFormatRgba, c.mipmaps));
    TextureParameters p;
    p.minFilter = c.filter;
    texture->setParameters(p);
    // Parameters were set before loading, so the recorder has to be in place for the load that
    // sends them.
    GLCallRecorder gl;
    texture->loadFromPixels(pixels, kPixelFormatRgba);
    // No GL constant is negative, so -1 fails the comparison if the filter is never sent. With
    // several sends the last one counts, as it does in GL.
    double sent = -1;
    for (const TestSupport::GLCall& call : gl.named("glTexParameteri")) {
      if (call.args[1] == GL::kTextureMinFilter) sent = call.args[2];
    }
    EXPECT_EQ(sent, c.expected);
  }
}
