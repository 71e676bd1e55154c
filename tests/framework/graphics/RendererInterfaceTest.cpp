// The renderer interface without GL: vertex layouts, primitive counts, the
// state record and its stack, blend requests and the drawing helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/Material.h"
#include "framework/graphics/RenderState.h"
#include "framework/graphics/VertexBuffer.h"
#include "platform/Log.h"
#include "support/AssertCatcher.h"
#include "support/LogCapture.h"
#include "support/RecordingGraphic.h"

using namespace Vesk;
namespace GL = Platform::GL;

namespace {

// Exercises the renderer's base classes without a GL context. Small subclasses supply just enough
// for the vertex and index buffer logic to run, and RecordingGraphic keeps the quads that the
// drawing helpers produce. Blend settings end up in the shared RenderState::requested() record, so
// the test that writes them resets it afterwards. Rejected input is checked through AssertCatcher,
// which makes a failed assertion arrive as an exception.
class LayoutBuffer final : public VertexBuffer {
 public:
  using VertexBuffer::VertexBuffer;
  const void* getData() const override { return nullptr; }
  void setPointers() override {}
};

class CountedIndices final : public IndexBuffer {
 public:
  // Sets the inherited count directly, so any index count can be tried without building an index
  // array.
  CountedIndices(int type, uint64_t count) : IndexBuffer(type, kUsageStatic) { m_indexCount = count; }
  uint32_t getBufferId() const override { return 0; }
  const uint16_t* getData() const override { return nullptr; }
};

}  // namespace

TEST(VertexBufferTest, attributesArePackedInDeclarationOrder) {
  struct Case {
    const char* name;
    uint32_t decl;
    // Offsets are in bytes. An absent attribute reports 0, the same as one at the start of the
    // vertex, so only the declaration tells them apart. Two bones, for example, give 12 bytes of
    // position, 8 of weights from offset 12 and 8 of values from offset 20, 28 in all.
    uint32_t size, positions, texCoords, normals, colors, weights, values;
  } cases[] = {
      {"positions, byte colours, uv", VD_POSITIONS | VD_COLORS_4U8 | VD_TEXCOORDS, 24, 0, 16, 0, 12, 0, 0},
      {"positions, uv, normals, float colours", VD_POSITIONS | VD_TEXCOORDS | VD_NORMALS | VD_COLORS, 48, 0,
       12, 20, 32, 0, 0},
      {"positions, two bones", VD_POSITIONS | VD_BONEWEIGHTS_2, 28, 0, 0, 0, 0, 12, 20},
      {"uv only", VD_TEXCOORDS, 8, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutBuffer b(c.decl, kUsageStatic);
    EXPECT_EQ(b.getVertexSize(), c.size);
    EXPECT_EQ(b.getPositionsOffset(), c.positions);
    EXPECT_EQ(b.getTexCoordsOffset(), c.texCoords);
    EXPECT_EQ(b.getNormalsOffset(), c.normals);
    EXPECT_EQ(b.getColorsOffset(), c.colors);
    EXPECT_EQ(b.getBoneWeightsOffset(), c.weights);
    EXPECT_EQ(b.getBoneValuesOffset(), c.values);
  }
}

TEST(VertexBufferTest, forbiddenDeclarationsStop) {
  TestSupport::AssertCatcher catcher;
  // The constructor does the checking, so a bad layout never becomes an object. An empty
  // declaration, two colour formats at once and two bone counts at once are each refused.
  EXPECT_THROW(LayoutBuffer(0, kUsageStatic), TestSupport::AssertionFired);
  EXPECT_THROW(LayoutBuffer(VD_POSITIONS | VD_COLORS | VD_COLORS_4U8, kUsageStatic),
               TestSupport::AssertionFired);
  EXPECT_THROW(LayoutBuffer(VD_POSITIONS | VD_BONEWEIGHTS_1 | VD_BONEWEIGHTS_3, kUsageStatic),
               TestSupport::AssertionFired);
}

TEST(IndexBufferTest, primitiveCountsFollowTheType) {
  struct Case {
    int type;
    uint64_t indices;
    int64_t primitives;
  } cases[] = {{PrimitiveType::kTriangleList, 7, 2},
               {PrimitiveType::kTriangleStrip, 6, 4},
               {PrimitiveType::kLineList, 5, 2},
               {PrimitiveType::kLineStrip, 1, 0},
               {PrimitiveType::kTriangleStrip, 1, 0}};
  // Lists divide and drop the remainder: 7 indices make 2 triangles. Strips subtract their
  // lead-in: 6 indices make 4 triangles. A strip too short for one primitive gives 0, not a
  // negative count.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.indices << " indices");
    EXPECT_EQ(CountedIndices(c.type, c.indices).getNbPrimitives(), c.primitives);
  }
  // The opposite direction: 5 lines need 5 * 2 = 10 elements and a strip of 4 triangles needs 4 +
  // 2 = 6. An unknown type returns -1 here, whereas getNbPrimitives() asserts.
  EXPECT_EQ(primitiveElementCount(PrimitiveType::kLineList, 5), 10);
  EXPECT_EQ(primitiveElementCount(PrimitiveType::kTriangleStrip, 4), 6);
  EXPECT_EQ(primitiveElementCount(7, 4), -1);
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(CountedIndices(4, 3).getNbPrimitives(), TestSupport::AssertionFired);
}

TEST(GraphicTest, blendModesWriteTheRequestedBlendRecord) {
  TestSupport::RecordingGraphic g;
  // A reference to the shared record, so the assignments below change what the graphic writes to.
  BlendState& blend = RenderState::requested().blend;
  struct Case {
    int mode;
    uint8_t enabled;
    uint32_t src, dst, srcAlpha, dstAlpha;
  } cases[] = {
      {BlendMode::kAlphaTest, 1, GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kOne, GL::kOneMinusSrcAlpha},
      {BlendMode::kAlpha, 1, GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kOne, GL::kOneMinusSrcAlpha},
      {BlendMode::kAdditive, 1, GL::kSrcAlpha, GL::kOne, GL::kSrcAlpha, GL::kOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Starting each case from a default record keeps values of the previous case from satisfying
    // the checks.
    blend = BlendState{};
    g.setBlendMode(c.mode);
    // Setting a mode and writing it to the record are separate steps; the checks below need both.
    g.applyBlendMode();
    EXPECT_EQ(blend.enabled, c.enabled);
    EXPECT_EQ(blend.src, c.src);
    EXPECT_EQ(blend.dst, c.dst);
    EXPECT_EQ(blend.srcAlpha, c.srcAlpha);
    EXPECT_EQ(blend.dstAlpha, c.dstAlpha);
  }
  g.setBlendMode(BlendMode::kNone);
  g.applyBlendMode();
  EXPECT_EQ(blend.enabled, 0);
  // An unknown mode leaves the record alone.
  blend.enabled = 1;
  g.setBlendMode(9);
  g.applyBlendMode();
  EXPECT_EQ(blend.enabled, 1);

  g.setAdditive(true);
  EXPECT_EQ(g.getBlendMode(), BlendMode::kAdditive);
  // Switching additive off selects kAlpha. It does not bring back the mode that was set before.
  g.setAdditive(false);
  EXPECT_EQ(g.getBlendMode(), BlendMode::kAlpha);
  // The record outlives this test, so leftover blend values would leak into the next one.
  RenderState::resetBlocks();
}

TEST(GraphicTest, stateStackRefusesPushesPastTwentyAndStaysBalanced) {
  TestSupport::RecordingGraphic g;
  TestSupport::LogCapture log;
  g.setAlpha(0.25f);
  // With room for 20 entries this makes 22 attempts, k = 0 to 21. Each alpha is set after its
  // push, so push k saves k - 1, and the first one saves 0.25.
  for (int k = 0; k < Graphic::kStateStackSize + 2; ++k) {
    g.pushState();
    g.setAlpha(static_cast<float>(k));
  }
  EXPECT_EQ(g.getStateDepth(), Graphic::kStateStackSize);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("GRAPHIC: state stack full"), std::string::npos);

  // The two refused pushes absorb the first two pops; the rest unwind in order.
  g.popState();
  g.popState();
  // The absorbed pops restore nothing, so alpha is still the 21 set after the last refused push.
  EXPECT_EQ(g.getAlpha(), 21.0f);
  g.popState();
  // This is the first pop that really restores. It undoes push 19, which had saved the alpha 18.
  EXPECT_EQ(g.getAlpha(), 18.0f);
  // One entry is already gone, so the loop starts at 1 and takes the remaining 19, ending at the
  // 0.25 from before the first push.
  for (int k = 1; k < Graphic::kStateStackSize; ++k) g.popState();
  EXPECT_EQ(g.getAlpha(), 0.25f);
  EXPECT_EQ(g.getStateDepth(), 0);

  // An unmatched pop is refused and logged.
  g.popState();
  EXPECT_EQ(g.getAlpha(), 0.25f);
  EXPECT_NE(log.lines().back().find("popState without a matching pushState"), std::string::npos);
}

TEST(GraphicTest, colourOperationsActOnTheCurrentRecord) {
  TestSupport::RecordingGraphic g;
  g.setColor(ColorRGB{0.5f, 0.25f, 1.0f});
  // Channels multiply separately: 0.5 * 2 = 1, 0.25 * 2 = 0.5 and 1 * 0.5 = 0.5.
  g.multiplyColor(2.0f, 2.0f, 0.5f);
  g.setAlpha(0.8f);
  // Alpha is kept apart from the colour: 0.8 * 0.5 = 0.4 shows up in getAlpha() only.
  g.multiplyAlpha(0.5f);
  const ColorRGBA c = g.getColor();
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_FLOAT_EQ(c.b, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);  // colorW, not alpha
  EXPECT_FLOAT_EQ(g.getAlpha(), 0.4f);
}

TEST(GraphicTest, spritesAndRectanglesBecomeQuads) {
  TestSupport::RecordingGraphic g;
  // The source rectangle is built from its corner and the sprite size: right = 64 + 32 = 96 and
  // bottom = 0 + 16 = 16. The trailing 7 is passed through as extra.
  g.drawSprite(nullptr, 10, 20, 32, 16, 64, 0, 7.0f);
  g.fillRect(1, 2, 3, 4);
  ASSERT_EQ(g.quads.size(), 2u);
  const TestSupport::QuadCall& s = g.quads[0];
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.y, 20);
  EXPECT_EQ(s.w, 32);
  EXPECT_EQ(s.h, 16);
  EXPECT_EQ(s.left, 64);
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(s.right, 96);
  EXPECT_EQ(s.bottom, 16);
  EXPECT_EQ(s.extra, 7.0f);
  const TestSupport::QuadCall& f = g.quads[1];
  EXPECT_EQ(f.texture, nullptr);
  EXPECT_EQ(f.right, 0);
  EXPECT_EQ(f.bottom, 0);
}

TEST(GraphicTest, hitTestUsesTheModelViewAndIncludesEdges) {
  TestSupport::RecordingGraphic g;
  EXPECT_TRUE(g.hitTestRect(10, 5, 0, 0, 10, 10));
  EXPECT_FALSE(g.hitTestRect(10.5f, 5, 0, 0, 10, 10));
  g.translate(100, 0, 0);
  g.scale(-1, 1, 1);  // corners come out in reverse order
  // x now maps to 100 - x, so the rectangle spans 100 down to 90 and the left corner lands on the
  // right. The test has to sort the corners before comparing, while the point itself is not
  // transformed.
  EXPECT_TRUE(g.hitTestRect(95, 5, 0, 0, 10, 10));
  // This point lies inside the untransformed rectangle, so it would hit if the model view were
  // ignored.
  EXPECT_FALSE(g.hitTestRect(5, 5, 0, 0, 10, 10));
}

TEST(GraphicTest, inverseAndRotationRemoval) {
  TestSupport::RecordingGraphic g;
  g.translate(5, 6, 0);
  g.rotateZ(30);
  g.scale(2, 3, 1);
  g.storeInverseModelView();
  // A matrix times its inverse is the identity. The tolerance allows for float rounding in the
  // rotation and the inversion.
  const Matrix4x4 product = g.getInverseModelView() * g.getModelViewMatrix();
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(product.m[k], kIdentityMatrix.m[k], 1e-5f);
  // Column 3 holds the translation, which the inverse rotation must leave out.
  EXPECT_EQ(g.getInverseRotation()(0, 3), 0.0f);

  g.removeRotation();
  const Matrix4x4 m = g.getModelViewMatrix();
  // Scale and position survive: 2 and 3 remain on the diagonal and (5, 6) in column 3, while the
  // terms from the 30 degree turn vanish.
  EXPECT_NEAR(m(0, 0), 2.0f, 1e-5f);
  EXPECT_NEAR(m(1, 1), 3.0f, 1e-5f);
  EXPECT_NEAR(m(0, 1), 0.0f, 1e-6f);
  EXPECT_EQ(m(0, 3), 5.0f);
  EXPECT_EQ(m(1, 3), 6.0f);

  g.beginFrame();
  // A new frame discards the stored inverse, so it has to be stored again before use in that
  // frame.
  EXPECT_EQ(g.getInverseModelView(), kIdentityMatrix);
}

TEST(GraphicTest, baseOperationsARendererMustProvideStop) {
  // the base class's own versions, past the recording graphic's overrides
  TestSupport::RecordingGraphic g;
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(g.Graphic::setViewport(0, 0, 1, 1), TestSupport::AssertionFired);
  EXPECT_THROW(g.Graphic::drawPrimitives(0, 0, 1), TestSupport::AssertionFired);
  EXPECT_THROW(g.Graphic::createVertexBuffer(VD_POSITIONS, kUsageStatic), TestSupport::AssertionFired);
  EXPECT_THROW(g.Graphic::createTexture(std::string("x")), TestSupport::AssertionFired);
  // Returning null instead of stopping makes this operation optional for a renderer.
  EXPECT_EQ(g.createTextureVariant(), nullptr);
}

TEST(MaterialTest, cloneCopiesEveryField) {
  Material m("stone");
  m.mode = BlendMode::kAdditive;
  m.diffuse = {0.5f, 0.25f, 1.0f, 0.75f};
  m.shininess = 3.0f;
  m.unlit = 1;
  m.opacity = 0.5f;
  m.textureSlot.textureName = "stone.png";
  m.textureSlot.parameters.wrapS = TextureParameters::kWrapClampToEdge;
  // clone() returns a new object that the caller must delete. The slot also holds addresses into
  // its own parameters, so a plain member copy would leave them pointing into m.
  std::unique_ptr<Material> copy(m.clone());
  EXPECT_EQ(copy->name, "stone");
  EXPECT_EQ(copy->mode, BlendMode::kAdditive);
  EXPECT_EQ(copy->diffuse.g, 0.25f);
  EXPECT_EQ(copy->shininess, 3.0f);
  EXPECT_EQ(copy->unlit, 1);
  EXPECT_EQ(copy->opacity, 0.5f);
  EXPECT_EQ(copy->textureSlot.textureName, "stone.png");
  EXPECT_EQ(copy->textureSlot.parameters.wrapS, TextureParameters::kWrapClampToEdge);
  // The copy's parameter pointers point at its own record.
  EXPECT_EQ(copy->textureSlot.parameterFields[0], &copy->textureSlot.parameters.wrapS);
}
