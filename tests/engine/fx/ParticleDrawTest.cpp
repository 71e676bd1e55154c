// The drawing side of particle generators: one mesh primitive per generator, its quads, texture
// coordinates and address modes, colour zones, hidden and screen-space generators, the emitter
// transform.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ParticleTestSupport.h"
#include "engine/render/GFXPrimitiveList.h"

namespace {

using ParticleTest::GeneratorScope;
using ParticleTest::makeTemplate;

// Runs generators through update and draw against an adapter that records what it is given, then
// checks the queued mesh, its vertex bytes and its material. Update comes first because it emits
// the particles; draw then fills a vertex buffer and queues the mesh on the main list or on a
// screen layer. This helper reads back the buffer named by the mesh's current index, so it has to
// run after draw. Callers assert the size of the result before they index it.
std::vector<ORV::ParticleVertex> drawnVertices(RenderTest::RecordingAdapter& adapter,
                                               const ORV::ParticleGenerator& g) {
  const ORV::GFXVertexBuffer* buffer = g.getMesh().vertexBuffers[g.getMesh().current];
  const std::vector<std::uint8_t>& bytes = adapter.vertexData[buffer];
  std::vector<ORV::ParticleVertex> out(bytes.size() / sizeof(ORV::ParticleVertex));
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(ORV::ParticleVertex));
  return out;
}

// A zero period fills the slots in one update, so ten particles are alive at once; a quad takes
// six indices, hence 10 x 6 = 60.
TEST(ParticleDrawTest, tenLiveParticlesQueueOneMeshOf60Indices) {
  GeneratorScope scope;
  auto t = makeTemplate(10, 0.0f, 5.0f);
  t->m_parameters.m_pos = ORV::Vector3(0.0f, 0.0f, 2.0f);
  auto g = scope.make(*t);
  g->m_params.m_pos = ORV::Vector3(0.0f, 0.0f, 2.0f);
  g->update(false, 0.01f);
  ASSERT_EQ(g->getActiveCount(), 10u);
  g->draw();
  ASSERT_EQ(scope.adapter.getMainList().getCount(), 1u);
  EXPECT_EQ(g->getMesh().elements[0].count, 60u);
  EXPECT_EQ(g->getMesh().elements[0].material.blendMode, 2u);
  scope.adapter.drawPrimitiveList();
  ASSERT_EQ(scope.adapter.drawnMeshes.size(), 1u);
  // The recorded pointer is the generator's own mesh and not a copy, so a generator has to outlive
  // the drawing of the list it queued into.
  EXPECT_EQ(scope.adapter.drawnMeshes[0], &g->getMesh());

  // the two buffers alternate from one drawn frame to the next
  const std::uint32_t first = g->getMesh().current;
  g->update(false, 0.01f);
  g->draw();
  EXPECT_NE(g->getMesh().current, first);
}

TEST(ParticleDrawTest, wholeTextureCoordinatesAndTheMirroredAddressMode) {
  GeneratorScope scope;
  for (std::int32_t mirror : {0, 1}) {
    SCOPED_TRACE(mirror);
    auto t = makeTemplate(1, 0.0f, 5.0f);
    t->m_parameters.m_emitCount = 1;
    t->m_parameters.m_mirrorU = mirror;
    // With no speed the particle stays at the origin through the 0.01 s step, so a quad of size 1
    // has its corners at exactly half a unit.
    t->m_parameters.m_speed = 0.0f;
    t->m_parameters.m_speedVariation = 0.0f;
    auto g = scope.make(*t);
    g->update(false, 0.01f);
    g->draw();
    const std::vector<ORV::ParticleVertex> v = drawnVertices(scope.adapter, *g);
    ASSERT_GE(v.size(), 4u);
    // Mirroring runs u to 2 under address mode 1, so the texture spans the quad twice; v and its
    // mode stay the same.
    const float uMax = mirror != 0 ? 2.0f : 1.0f;
    // centred quad: upper left (uA, vA), lower left (uA, vB), lower right (uB, vB), upper right (uB, vA)
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[2].u, uMax);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
    EXPECT_FLOAT_EQ(v[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 0.5f);
    EXPECT_FLOAT_EQ(v[2].x, 0.5f);
    EXPECT_FLOAT_EQ(v[2].y, -0.5f);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(g->getMesh().elements[0].material.addressModeU, mirror != 0 ? 1u : 2u);
    EXPECT_EQ(g->getMesh().elements[0].material.addressModeV, 2u);
  }
}

TEST(ParticleDrawTest, vertexColoursPutRedFirstInMemory) {
  GeneratorScope scope;
  auto t = makeTemplate(1, 0.0f, 5.0f);
  t->m_parameters.m_emitCount = 1;
  t->m_parameters.m_phases[0].m_colorMin = t->m_parameters.m_phases[0].m_colorMax =
      ORV::ColorRGBA(1, 0, 0, 1);
  auto g = scope.make(*t);
  g->update(false, 0.01f);
  EXPECT_EQ(g->getParticles()[0].color, 0xFFFF0000u);  // 0xAARRGGBB in the particle
  g->draw();
  const std::vector<ORV::ParticleVertex> v = drawnVertices(scope.adapter, *g);
  ASSERT_GE(v.size(), 1u);
  // Red and blue trade places on the way to the vertex: on a little-endian machine the low byte
  // 0xFF is stored first, and that is red.
  EXPECT_EQ(v[0].color, 0xFF0000FFu);  // bytes R, G, B, A
}

TEST(ParticleDrawTest, colourZonesFadeWithDistanceAndConstantZonesAloneChangeNothing) {
  GeneratorScope scope;
  auto t = makeTemplate(1, 0.0f);
  auto g = scope.make(*t);
  ORV::ParticleColorZone zone;
  // A black zone makes the resulting channel equal to the fade factor itself.
  zone.color[0] = zone.color[1] = zone.color[2] = 0.0f;
  zone.mode = 1;
  zone.innerRadius = 1.0f;
  zone.outerRadius = 3.0f;
  struct Case {
    float distance;
    std::int32_t mode;
    float expected;
  } cases[] = {{2.0f, 1, 0.5f}, {0.5f, 1, 0.0f}, {3.0f, 1, 1.0f}, {0.5f, 0, 1.0f}};
  // With radii 1 and 3, a distance of 2 gives (2 - 1) / (3 - 1) = 0.5. Inside the inner radius the
  // zone's black applies in full, and at the outer radius nothing changes. A mode 0 zone with no
  // other beside it leaves white, even at 0.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    zone.mode = c.mode;
    zone.position = ORV::Vector3(c.distance, 0.0f, 0.0f);
    g->addColorZone(zone);
    g->computeZoneColor();
    EXPECT_FLOAT_EQ(g->getZoneColor().r, c.expected);
    EXPECT_FLOAT_EQ(g->getZoneColor().b, c.expected);
    g->draw();  // empties the zones
    EXPECT_EQ(g->getColorZoneCount(), 0u);
  }
  g->m_params.m_ignoreColorZones = 1;
  g->addColorZone(zone);
  EXPECT_EQ(g->getColorZoneCount(), 0u);
}

TEST(ParticleDrawTest, aHiddenGeneratorSimulatesQueuesNothingAndStillEmptiesItsZones) {
  GeneratorScope scope;
  auto t = makeTemplate(10, 0.05f);
  t->m_parameters.m_hidden = 1;
  auto g = scope.make(*t);
  g->update(false, 0.2f);
  EXPECT_GT(g->getActiveCount(), 0u);
  g->addColorZone(ORV::ParticleColorZone());
  g->draw();
  EXPECT_EQ(scope.adapter.getMainList().getCount(), 0u);
  EXPECT_EQ(g->getColorZoneCount(), 0u);

  scope.texture.ready = false;  // a texture not ready: nothing either
  auto other = makeTemplate(10, 0.05f);
  auto h = scope.make(*other);
  h->update(false, 0.2f);
  h->draw();
  EXPECT_EQ(scope.adapter.getMainList().getCount(), 0u);
}

TEST(ParticleDrawTest, screenSpaceGeneratorsGoToScreenLayerZeroAtTheEmitter) {
  GeneratorScope scope;
  scope.adapter.setScreenSize(320, 240);
  auto t = makeTemplate(4, 0.0f);
  t->m_screenSpace = 1;
  auto g = scope.make(*t);
  g->m_params.m_pos = ORV::Vector3(40.0f, 30.0f, 0.0f);
  g->update(false, 0.01f);
  ASSERT_GT(g->getActiveCount(), 0u);
  // emitted around the origin, not the emitter
  EXPECT_LT(std::fabs(g->getParticles()[0].position.x), 1.0f);
  g->draw();
  EXPECT_EQ(scope.adapter.getMainList().getCount(), 0u);
  const ORV::ScreenLayer& layer = scope.adapter.getScreenLayer(0);
  ASSERT_EQ(layer.meshes.size(), 1u);
  EXPECT_FLOAT_EQ(layer.meshes[0].x, 40.0f);
  // Both scales match the 320 width, not the 240 height, so quads keep their proportions; the
  // negative one turns upward y into downward screen y.
  EXPECT_FLOAT_EQ(layer.meshes[0].scaleX, 320.0f);
  EXPECT_FLOAT_EQ(layer.meshes[0].scaleY, -320.0f);
}

TEST(ParticleDrawTest, theEmitterTransformTurnsAndScalesAboutTheEmitter) {
  GeneratorScope scope;
  auto t = makeTemplate(4, 0.05f);
  t->m_parameters.m_useTransform = 1;
  auto g = scope.make(*t);
  g->m_params.m_pos = ORV::Vector3(2.0f, 1.0f, 0.0f);
  g->m_emitterAngle = 1.5707964f;
  g->m_emitterScale = ORV::Vector2(2.0f, 2.0f);
  g->update(false, 0.0f);
  float p[4];
  // The offset (1, 0) doubles to (2, 0), a quarter turn makes it (0, 2), and adding the emitter's
  // (2, 1) gives (2, 3).
  ORV::transformPoint4(g->getTransform(), 3.0f, 1.0f, 0.0f, p);  // one unit right of the emitter
  EXPECT_NEAR(p[0], 2.0f, 1e-5f);
  EXPECT_NEAR(p[1], 3.0f, 1e-5f);
  ORV::transformPoint4(g->getTransform(), 2.0f, 1.0f, 0.0f, p);  // the emitter stays
  EXPECT_NEAR(p[0], 2.0f, 1e-5f);
  EXPECT_NEAR(p[1], 1.0f, 1e-5f);
}

}  // namespace
