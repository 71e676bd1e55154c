// Bezier patches, curves and chains; the texture graphic component; the quad
// batch. Against the recording adapter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "RecordingAdapter.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/actors/TextureGraphicComponent.h"
#include "engine/core/SerializeContainers.h"
#include "engine/render/BezierCurve.h"
#include "engine/render/BezierPatch.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/VertexWriter.h"
#include "support/EngineSessionParts.h"

using RenderTest::RecordingAdapter;

namespace {

// Fixture for the patch tests. Members are destroyed in reverse order, so the textures go before
// the adapter and the session goes last.
class BezierTest : public ::testing::Test {
 protected:
  BezierTest() {
    // The shared patch index buffers have to exist before a test builds a strip, because a strip's
    // mesh element points at one of them.
    adapter.createPatchBuffers();
    texture = textures.load("textures/strip.tga");
  }
  /// A straight segment from (x0, 0) to (x1, 0) with handles at one and two thirds.
  static ORV::BezierPatchParams straight(ORV::Texture* texture, float x0, float x1) {
    ORV::BezierPatchParams params;
    params.texture = texture;
    // With handles at equal thirds the cubic reduces to x0 + (x1 - x0) t, so rows at even steps of
    // t are evenly spaced. From 0 to 10 the points are 0, 3.33, 6.67 and 10.
    const float third = (x1 - x0) / 3.0f;
    for (int k = 0; k < 4; ++k) params.points[k] = ORV::Vector2(x0 + third * static_cast<float>(k), 0.0f);
    return params;
  }

  TestSupport::EngineSessionParts session;
  RecordingAdapter adapter;
  RenderTest::TextureScope textures;
  ORV::Texture* texture = nullptr;
};

// Builds a curve along x whose tangents are absolute positions, not offsets. For 0, 10, 15 the
// middle point gets an in handle at 10 - 10/3 = 6.67 and an out handle at 10 + 5/3 = 11.67. The
// first in handle and the last out handle stay on their points, having no neighbour on that side.
ORV::BezierCurve straightCurve(std::initializer_list<float> xs) {
  ORV::BezierCurve curve;
  for (float x : xs) curve.points.push_back({{x, 0, 0}, {x, 0, 0}, {x, 0, 0}});
  // handles at one third of the neighbouring spans
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    if (i > 0)
      curve.points[i].inTangent.x -= (curve.points[i].position.x - curve.points[i - 1].position.x) / 3.0f;
    if (i + 1 < curve.points.size()) {
      curve.points[i].outTangent.x += (curve.points[i + 1].position.x - curve.points[i].position.x) / 3.0f;
    }
  }
  return curve;
}

}  // namespace

// A strip more than half a view away from the current camera's view is neither tessellated nor
// queued; one off the screen within that is.
TEST_F(BezierTest, aStripFarFromTheViewIsLeftOut) {
  ORV::CameraView* view = ORV::cameraRegistry().createView(ORV::CameraRegistry::kMainViewName, true, 0);
  ORV::cameraRegistry().createCamera(*view);
  ORV::Camera& camera = *view->camera;
  camera.setPosition({0.0f, 0.0f, 150.0f});
  camera.updateFrustum(1024.0f, 768.0f);
  // Read after the position and the frustum are set, because the cases are placed relative to this
  // rectangle.
  const float right = camera.visibleRect[2], width = right - camera.visibleRect[0];
  struct Case {
    const char* name;
    float x0;
    std::uint32_t queued;
  };
  // The strips run 10 units to the right from x0, so x0 is the end nearest the view in the last
  // two cases. They start 0.3 and 0.6 of the view's width beyond the right edge, on either side of
  // the limit of 0.5.
  const Case cases[] = {{"across the view", -10.0f, 1},
                        {"within half a view off the right edge", right + 0.3f * width, 1},
                        {"more than half a view off it", right + 0.6f * width, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::BezierPatch patch;
    patch.build(straight(texture, c.x0, c.x0 + 10.0f));
    EXPECT_EQ(adapter.getMainList().getCount(), c.queued);
    // A new patch has no writer until a build gets as far as tessellating, so a null writer shows
    // that the strip was dropped before that work and not merely left unqueued.
    EXPECT_EQ(patch.getWriter() != nullptr, c.queued != 0);
    // Drawing empties the list, so the next case counts from zero.
    adapter.drawPrimitiveList();
  }
  // The registry is shared state outside the fixture's members; the view made here must not stay
  // behind to cull strips in another test.
  ORV::cameraRegistry().clear();
}

TEST_F(BezierTest, defaultStripIs645UncolouredVerticesAnd3072Indices) {
  ORV::BezierPatch patch;
  patch.build(straight(texture, 0, 10));
  ASSERT_NE(patch.getWriter(), nullptr);
  // 128 rows of 4 cells have 129 x 5 = 645 vertices and 128 x 4 x 6 = 3072 indices.
  EXPECT_EQ(patch.getWriter()->getCount(), 645u);
  EXPECT_EQ(patch.getMesh().elements.front().count, 3072u);
  EXPECT_EQ(patch.getMesh().layoutCode, ORV::DynamicMesh::kLayoutUV);
  EXPECT_EQ(patch.getMesh().vertexBuffers[patch.getMesh().current]->stride, 20u);
  EXPECT_EQ(adapter.getMainList().getCount(), 1u);

  ORV::BezierPatchParams limited = straight(texture, 0, 10);
  // 16 rows of cells give 17 x 5 = 85 vertices. A vertex row is still 5 wide, so the same index
  // buffer serves the shorter strip.
  limited.rowLimit = 16;
  const ORV::GFXIndexBuffer* shared = patch.getMesh().elements.front().indexBuffer;
  patch.build(limited);
  EXPECT_EQ(patch.getWriter()->getCount(), 85u);
  EXPECT_EQ(patch.getMesh().elements.front().indexBuffer, shared);

  // Without a texture the build ends before it makes a writer.
  ORV::BezierPatchParams untextured = straight(nullptr, 0, 10);
  ORV::BezierPatch nothing;
  nothing.build(untextured);
  EXPECT_EQ(nothing.getWriter(), nullptr);
}

TEST_F(BezierTest, colouredStripsSwitchToTheWiderLayoutAndBack) {
  ORV::BezierPatch patch;
  ORV::BezierPatchParams params = straight(texture, 0, 10);
  patch.build(params);
  // Taken while the patch has the plain layout, to compare with the count after the round trip: a
  // switch that failed to release the buffers it replaces would leave more.
  const std::size_t buffersBefore = adapter.getBuffers().vertexBuffers.size();
  // A colour other than white needs a colour in the vertices, which adds 4 bytes to the 20 of the
  // plain layout.
  params.colour0 = ORV::ColorRGBA(1, 0, 0, 1);
  patch.build(params);
  EXPECT_EQ(patch.getMesh().layoutCode, ORV::DynamicMesh::kLayoutColorUV);
  EXPECT_EQ(patch.getMesh().vertexBuffers[0]->stride, 24u);
  const ORV::GFXVertexBuffer* colored = patch.getMesh().vertexBuffers[0];
  patch.build(params);
  EXPECT_EQ(patch.getMesh().vertexBuffers[0], colored);  // no re-creation while the layout holds
  params.colour0 = ORV::ColorRGBA::white();
  patch.build(params);
  EXPECT_EQ(patch.getMesh().layoutCode, ORV::DynamicMesh::kLayoutUV);
  EXPECT_EQ(adapter.getBuffers().vertexBuffers.size(), buffersBefore);
  // Switching the layout twice must replace the mesh's element, not append another.
  EXPECT_EQ(patch.getMesh().elements.size(), 1u);
}

TEST(BezierCurveTest, arcLengthTableAndDistanceLookups) {
  ORV::BezierCurve curve = straightCurve({0, 10, 15});
  // Ten samples per segment, each the distance at the end of its step, measured from the start of
  // the whole curve. The first segment is 10 long and holds 1 to 10; the second is 5 long, so its
  // first sample is 10 + 0.5.
  curve.rebuildSegments(10);
  ASSERT_EQ(curve.segments.size(), 2u);
  const ORV::BezierSegment& first = curve.segments[0];
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(first.samples[k], k + 1.0f, 1e-4f);
  // 2.5 lies halfway between the samples 2 and 3, so the parameter is (2 + 0.5) / 10 = 0.25.
  EXPECT_NEAR(first.parameterAtDistance(2.5f), 0.25f, 1e-5f);
  EXPECT_NEAR(curve.segments[1].startDistance, 10.0f, 1e-4f);
  EXPECT_NEAR(curve.segments[1].samples[0], 10.5f, 1e-4f);
  EXPECT_NEAR(curve.totalLength, 15.0f, 1e-4f);
  // The segment ends at 10; a distance beyond it gives -1, which callers have to check before
  // using the result as a parameter.
  EXPECT_EQ(first.parameterAtDistance(11.0f), -1.0f);

  // The end of the curve has a small tolerance: 5e-6 past 15 still belongs to the last segment,
  // while 1e-3 past it is not found. Floats near 15 are about 1e-6 apart, so the small excess is
  // not rounded away.
  const struct {
    float distance;
    std::uint32_t segment;
  } cases[] = {{3.0f, 0}, {12.0f, 1}, {15.0f + 5e-6f, 1}, {15.0f + 1e-3f, ORV::BezierSegment::kNotFound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    // Set afresh for each case, so a result of 1 or kNotFound can only come from the call.
    std::uint32_t segment = 0, sample = 4;
    curve.findSegmentAt(segment, sample, c.distance);
    EXPECT_EQ(segment, c.segment);
  }

  // Cutting keeps the geometry: the middle part from 2 to 6 starts at x = 2 and ends at x = 6.
  ORV::BezierSegment middle;
  first.extractBetweenDistances(2.0f, 6.0f, middle);
  EXPECT_NEAR(middle.controls[0].x, 2.0f, 1e-3f);
  EXPECT_NEAR(middle.controls[3].x, 6.0f, 1e-3f);
  EXPECT_NEAR(middle.length, 4.0f, 1e-3f);
  // A cut piece keeps its place on the whole curve: its distances go on from the cut and do not
  // restart at 0.
  EXPECT_EQ(middle.startDistance, 2.0f);
  ORV::BezierSegment left, right;
  first.leftPartAt(4.0f, left);
  first.rightPartAt(4.0f, right);
  EXPECT_NEAR(left.length + right.length, 10.0f, 1e-3f);
  // The right part is 6 long, yet its last sample is 10, the distance on the original curve.
  EXPECT_NEAR(right.samples.back(), 10.0f, 1e-3f);
}

TEST(BezierCurveTest, pointsSerializeOnlyWithTheirFieldGroups) {
  ORV::BezierCurve curve = straightCurve({0, 4});
  ORV::BezierCurve copy;
  ASSERT_TRUE(ORV::copyObjectBySerialization(curve, copy, 0x40, 0x40));
  ASSERT_EQ(copy.points.size(), 2u);
  EXPECT_EQ(copy.points[1].inTangent, curve.points[1].inTangent);
  ORV::BezierCurve untouched;
  // Flags that do not select the points are no failure: the copy succeeds and the target stays
  // empty.
  ASSERT_TRUE(ORV::copyObjectBySerialization(curve, untouched, 0x10, 0x10));
  EXPECT_TRUE(untouched.points.empty());
}

// The tapers are measured along the whole chain, not within a patch. On this curve of length 10
// the width rises from 0.5 to 2 over the first 2 units and falls from 2 to 1 over the last 2.
TEST_F(BezierTest, chainTapersWidthAtBothEndsWhateverTheSegments) {
  ORV::BezierCurve curve = straightCurve({0, 5, 10});
  curve.rebuildSegments(100);
  ORV::BezierPatchChain chain;
  chain.texture = texture;
  chain.startTaper = chain.endTaper = 2.0f;
  chain.startWidth = 0.5f;
  chain.width = 2.0f;
  chain.endWidth = 1.0f;
  // One patch for each of the two segments between the three points.
  for (int i = 0; i < 2; ++i) chain.patches.push_back(std::make_unique<ORV::BezierPatch>());
  chain.buildAlongCurve(curve, nullptr, 0);
  // Width of a row: the distance between its first and last column (5 columns, 129 rows). The
  // alpha tapers make the strips coloured: 24-byte vertices, y at byte 4.
  const auto widthAt = [](const ORV::BezierPatch& patch, int row) {
    const std::uint8_t* bytes = patch.getWriter()->getVertices();
    const std::uint32_t stride = patch.getWriter()->getStride();
    float first, last;
    std::memcpy(&first, bytes + (row * 5) * stride + 4, 4);
    std::memcpy(&last, bytes + (row * 5 + 4) * stride + 4, 4);
    // The curve runs along x, so the strip's width lies wholly in y. The absolute value makes the
    // result independent of which side column 0 is on.
    return std::fabs(last - first);
  };
  EXPECT_EQ(chain.patches[0]->getWriter()->getStride(), 24u);
  EXPECT_NEAR(widthAt(*chain.patches[0], 0), 0.5f, 1e-3f);
  // Row 64 of 128 is the middle of a segment 5 long, just past the end of the first taper.
  EXPECT_NEAR(widthAt(*chain.patches[0], 64), 2.0f, 1e-3f);  // distance 2.5
  // 5 + 26 / 128 x 5 is about 6.02. That is within 2 units of this patch's own start, so a taper
  // restarted for each patch would show here as a smaller width.
  EXPECT_NEAR(widthAt(*chain.patches[1], 26), 2.0f, 1e-2f);  // distance ~6
  EXPECT_NEAR(widthAt(*chain.patches[1], 128), 1.0f, 1e-3f);
  EXPECT_EQ(adapter.getMainList().getCount(), 2u);
}

// ---- texture graphic component ---------------------------------------------------------------

class TextureGraphicComponentTest : public ActorTest::ActorFixture {
 protected:
  TextureGraphicComponentTest() {
    // The class has to be registered before load() makes an actor from a template that contains
    // this component.
    ORV::registerClass<ORV::TextureGraphicComponent>(m_components);
    m_textureTemplate.m_visualOffset = ORV::Vector2(1.0f, 0.0f);
    m_textureTemplate.m_angleSpeed3 = 2.0f;
  }
  // Puts the fixture's template into an actor and returns the component, which the actor owns: the
  // reference is good until m_actor is replaced or destroyed.
  ORV::TextureGraphicComponent& load() {
    m_templates.add("t.act", {&m_textureTemplate});
    m_actor = makeActor("t.act");
    return *static_cast<ORV::TextureGraphicComponent*>(m_actor->getGraphicComponent());
  }

  RecordingAdapter m_adapter;
  ORV::TextureGraphicComponent_Template m_textureTemplate;
  // Declared last, so the actor is destroyed before the template and the adapter its component
  // uses.
  std::unique_ptr<ORV::Actor> m_actor;
};

TEST_F(TextureGraphicComponentTest, colourChannelsPackWithTruncation) {
  ORV::TextureGraphicComponent& sprite = load();
  // Set after load(), so the update has to read the template itself. Red 1 gives FF in the lowest
  // byte, green 0.5 x 255 = 127.5 is cut to 7F, the negative blue is held at 0, and alpha gives FF
  // in the top byte.
  m_textureTemplate.m_color = ORV::ColorRGBA(1.0f, 0.5f, -0.2f, 1.0f);
  sprite.update(0.0f);
  EXPECT_EQ(sprite.getSprite().color, 0xFF007FFFu);
  EXPECT_EQ(sprite.getSprite().size, m_actor->getScale());
}

// A wide picture (a bough over a rope's top) is drawn at its template's size times the actor's
// scale, each axis on its own.
TEST_F(TextureGraphicComponentTest, theTemplatesSizeWidensTheQuadAtTheActorsScale) {
  m_textureTemplate.m_size = ORV::Vector2(3.6f, 1.8f);
  ORV::TextureGraphicComponent& sprite = load();
  m_actor->setScale(ORV::Vector2(2.0f, 0.5f));
  sprite.update(0.0f);
  // 3.6 x 2 = 7.2 and 1.8 x 0.5 = 0.9.
  EXPECT_EQ(sprite.getSprite().size, ORV::Vector2(7.2f, 0.9f));
}

TEST_F(TextureGraphicComponentTest, flipMirrorsTheOffsetAndTurnsHalfWayAndAnglesGrow) {
  ORV::TextureGraphicComponent& sprite = load();
  m_actor->setPos(ORV::Vector3(5.0f, 2.0f, 3.0f));
  sprite.update(0.5f);
  // The template's offset of 1 in x is added to the actor's 5; once flipped it is subtracted,
  // giving 4.
  EXPECT_EQ(sprite.getSprite().position, ORV::Vector3(6.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(sprite.getSprite().angles[0], 0.0f);
  m_actor->setFlipped(true);
  sprite.update(0.5f);
  EXPECT_EQ(sprite.getSprite().position, ORV::Vector3(4.0f, 2.0f, 3.0f));
  EXPECT_NEAR(sprite.getSprite().angles[0], std::numbers::pi_v<float>, 1e-6f);
  // the third angle: the spin so far (2 rad/s x 0.5 s) plus half a turn
  EXPECT_NEAR(sprite.getSprite().angles[2], 1.0f + std::numbers::pi_v<float>, 1e-5f);
  // An update shows the spin gathered before it and then adds its own step of 1 radian: the first
  // showed 0, the second 1, and the 102nd shows 101. The angle is not wrapped at a full turn, and
  // the wider tolerance allows for the rounding of the many additions.
  for (int i = 0; i < 100; ++i) sprite.update(0.5f);
  EXPECT_NEAR(sprite.getSprite().angles[2], 101.0f + std::numbers::pi_v<float>, 1e-3f);
}

TEST_F(TextureGraphicComponentTest, withoutAnyPathTheSpriteIsQueuedWithNoTextureAndSkipped) {
  ORV::TextureGraphicComponent& sprite = load();
  sprite.update(0.0f);
  sprite.draw();
  ASSERT_EQ(m_adapter.getMainList().getCount(), 1u);
  EXPECT_EQ(m_adapter.getMainList().getRecords()[0].kind, 17u);
  // The record is queued even though it has no texture; it is the drawing of the list that must
  // pass over it without a sprite call.
  EXPECT_EQ(m_adapter.getMainList().getRecords()[0].resource, nullptr);
  m_adapter.drawPrimitiveList();
  EXPECT_EQ(std::count(m_adapter.calls.begin(), m_adapter.calls.end(), "drawSprite"), 0);
}

// ---- quad batch ----------------------------------------------------------------------------------

TEST(QuadBatchTest, quadsTakeTheWholeTextureInsetByHalfATexel) {
  RecordingAdapter adapter;
  RenderTest::TextureScope textures;
  ORV::QuadBatch batch;
  batch.setTexture(textures.load("textures/trail.tga")->getSelf());  // 64 x 32
  batch.setCapacity(2);
  batch.addQuad(0, {0, 0}, {0, 1}, {1, 1}, {1, 0}, 0xFFFFFFFFu, 0.0f);
  ASSERT_EQ(batch.getVertices().size(), 4u);
  // written as (p0, c0), (p3, c3), (p2, c2), (p1, c1)
  const auto& v = batch.getVertices();
  // Half a texel is 0.5 / 64 = 0.0078125 across and 0.5 / 32 = 0.015625 down, and the far edges
  // are 1 minus these. The values are exact in binary, so plain equality holds.
  EXPECT_EQ(v[0].u, 0.0078125f);
  EXPECT_EQ(v[0].v, 0.015625f);
  EXPECT_EQ(v[1].u, 0.9921875f);
  EXPECT_EQ(v[1].v, 0.015625f);
  EXPECT_EQ(v[2].v, 0.984375f);
  EXPECT_EQ(v[3].u, 0.0078125f);
  EXPECT_EQ(v[3].y, 1.0f);

  batch.addQuad(0, {0, 0}, {0, 1}, {1, 1}, {1, 0}, 0xFFFFFFFFu, 0.0f);
  batch.addQuad(0, {0, 0}, {0, 1}, {1, 1}, {1, 0}, 0xFFFFFFFFu, 0.0f);  // full: ignored
  EXPECT_EQ(batch.getQuadCount(), 2u);

  // This texture is made but not loaded, and a quad added meanwhile is dropped, not kept for
  // later.
  ORV::QuadBatch waiting;
  waiting.setTexture(textures.make("textures/later.tga")->getSelf());
  waiting.setCapacity(2);
  waiting.addQuad(0, {0, 0}, {0, 1}, {1, 1}, {1, 0}, 0xFFFFFFFFu, 0.0f);
  EXPECT_EQ(waiting.getQuadCount(), 0u);
}

TEST(QuadBatchTest, flushDrawsFromAlternateBuffersAndKeepsOrClearsTheQuads) {
  RecordingAdapter adapter;
  RenderTest::TextureScope textures;
  ORV::QuadBatch batch;
  batch.setTexture(textures.load("textures/trail.tga")->getSelf());
  batch.setCapacity(4);
  for (int i = 0; i < 3; ++i) batch.addQuad(0, {0, 0}, {0, 1}, {1, 1}, {1, 0}, 0xFFFFFFFFu, 0.0f);
  // The index buffer is sized for the capacity, 4 x 6 = 24, while a flush draws 6 for each quad
  // present: 3 x 6 = 18.
  EXPECT_EQ(batch.getMesh().elements.front().indexBuffer->indexCount, 24u);

  // With false the quads stay, so the next flush sends the same three again and, with true, then
  // clears them.
  batch.flush(2, false);
  // Noted between the flushes: the second must write to the other vertex buffer, leaving alone the
  // one the first draw still refers to.
  const std::uint32_t first = batch.getMesh().current;
  EXPECT_EQ(batch.getQuadCount(), 3u);
  EXPECT_EQ(batch.getMesh().elements.front().count, 18u);
  batch.flush(2, true);
  EXPECT_NE(batch.getMesh().current, first);
  EXPECT_EQ(batch.getQuadCount(), 0u);
  EXPECT_EQ(adapter.getScreenLayer(2).meshes.size(), 2u);

  // With rendering disabled the quads are cleared even though the flush asks to keep them, and the
  // layer gains no mesh. Otherwise they would pile up to the capacity while nothing is drawn.
  adapter.renderingDisabled = true;
  batch.addQuad(0, {0, 0}, {0, 1}, {1, 1}, {1, 0}, 0xFFFFFFFFu, 0.0f);
  batch.flush(2, false);
  EXPECT_EQ(batch.getQuadCount(), 0u);
  EXPECT_EQ(adapter.getScreenLayer(2).meshes.size(), 2u);
}
