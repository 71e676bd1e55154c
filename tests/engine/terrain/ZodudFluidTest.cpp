// Fluid terrain (methods 4 and 7): the fluid edges a build makes, the wave
// simulation at rest and after a splash, swimmers, and the collision lines
// that follow the surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/render/RecordingAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFluid.h"
#include "engine/terrain/build/ZodudBuilder.h"

using ORV::Vector2;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class PolylineChanges final : public ORV::IEventListener {
 public:
  void onEvent(ORV::Event* event) override {
    if (dynamic_cast<ORV::EventFluidCollisionPolylineChanged*>(event) != nullptr) ++count;
  }
  int count = 0;
};

class ZodudFluidTest : public ::testing::Test {
 protected:
  ZodudFluidTest() {
    config.m_textures.resize(2);
    for (auto& entry : config.m_textures) {
      entry.m_texturePath = ORV::WideString::fromCString("water.png");
      entry.m_color = 0xFFFFFFFFu;
    }
    config.m_fillTextureIndex = 1;
    config.m_height = 2.0f;
    config.m_width = 4.0f;
    config.m_buildMethod = 4;
    config.m_fluidSegmentLength = 0.25f;
    config.m_collision.m_enabled = 1;
    config.m_collision.m_offset = 0.5f;
  }

  ORV::Zodud& piece(std::vector<Vector2> points, bool loop = false) {
    auto zodud = std::make_unique<ORV::Zodud>();
    for (Vector2 p : points) zodud->pointList().insertPoint(p);
    zodud->setLoop(loop);
    zodud->useConfig(&config);
    pieces.push_back(std::move(zodud));
    return *pieces.back();
  }

  static void frames(ORV::Zodud& zodud, int count) {
    for (int i = 0; i < count; ++i) ORV::updateFluid(zodud, kDt);
  }

  /// The largest distance of any layer 0 height from the rest level.
  float maxDeviation(const ORV::Zodud& zodud) const {
    float out = 0.0f;
    for (const ORV::FluidEdge& edge : zodud.fluid()->edges) {
      for (std::uint32_t k = 0; k <= edge.pointCount; ++k)
        out = std::max(out, std::fabs(edge.layers[0][k].height - config.m_fluidRestLevel));
    }
    return out;
  }

  RenderTest::RecordingAdapter adapter;
  ORV::EngineRuntime engine;
  ORV::ZodudConfig config;
  std::vector<std::unique_ptr<ORV::Zodud>> pieces;
};

TEST_F(ZodudFluidTest, eachDrawnEdgeBecomesAFluidEdgeWithItsPointCount) {
  struct Case {
    float length;
    float spacing;
    std::uint32_t points;
  };
  const Case cases[] = {{10, 0.25f, 40}, {10, 0.05f, 128}, {0.2f, 0.25f, 1}, {1.01f, 0.25f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    config.m_fluidSegmentLength = c.spacing;
    ORV::Zodud& zodud = piece({{0, 0}, {c.length, 0}});
    ORV::buildFrieze(zodud);
    ASSERT_TRUE(zodud.fluid());
    ASSERT_EQ(zodud.fluid()->edges.size(), 1u);
    EXPECT_EQ(zodud.fluid()->edges[0].pointCount, c.points);
  }
  // two edges meeting at a corner, and the fluid's body is drawn
  config.m_fluidSegmentLength = 0.25f;
  ORV::Zodud& bent = piece({{0, 0}, {10, 0}, {20, -2}});
  ORV::buildFrieze(bent);
  ASSERT_EQ(bent.fluid()->edges.size(), 2u);
  EXPECT_NE(bent.staticMesh(), nullptr);
  EXPECT_EQ(bent.getUpdateFlags(), 1u);
}

TEST_F(ZodudFluidTest, aFluidAtRestStaysAtRest) {
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {20, -2}});
  ORV::buildFrieze(zodud);
  frames(zodud, 120);
  EXPECT_EQ(maxDeviation(zodud), 0.0f);
  for (const ORV::FluidEdge& edge : zodud.fluid()->edges) {
    for (std::uint32_t k = 0; k <= edge.pointCount; ++k) EXPECT_EQ(edge.layers[0][k].velocity, 0.0f);
  }
}

TEST_F(ZodudFluidTest, aSplashStaysWithinItsLimitsSpreadsAndSettles) {
  config.m_collision.m_enabled = 0;
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {20, 0}});
  ORV::buildFrieze(zodud);
  frames(zodud, 1);
  // a wide splash near the join of the two edges
  ORV::fluidSplash(zodud, {9.5f, 1.0f}, false, 40.0f, 1.0f);
  const ORV::FluidEdge& first = zodud.fluid()->edges[0];
  const float pushed = maxDeviation(zodud);
  EXPECT_GT(pushed, 0.05f);
  // only the points near it moved
  EXPECT_EQ(first.layers[0][4].height, config.m_fluidRestLevel);
  float farthest = 0.0f;
  float peak = 0.0f;
  for (int i = 0; i < 600; ++i) {
    frames(zodud, 1);
    for (const ORV::FluidEdge& edge : zodud.fluid()->edges) {
      for (std::uint32_t k = 0; k <= edge.pointCount; ++k) peak = std::max(peak, edge.layers[0][k].height);
    }
    farthest = std::max(farthest, std::fabs(first.layers[0][4].height - config.m_fluidRestLevel));
  }
  // the wave reached points far from the splash, and the surface calmed down again
  EXPECT_GT(farthest, 1e-4f);
  EXPECT_LT(maxDeviation(zodud), pushed * 0.1f);
  EXPECT_LT(peak, 3.0f);

  // impulses never push the heights out of the limits
  for (int i = 0; i < 20; ++i) ORV::fluidSplash(zodud, {5.0f, 1.0f}, true, 1000.0f, 2.0f);
  for (const ORV::FluidEdge& edge : zodud.fluid()->edges) {
    for (std::uint32_t k = 0; k <= edge.pointCount; ++k) {
      EXPECT_GE(edge.layers[0][k].height, config.m_fluidLowerLimit);
      EXPECT_LE(edge.layers[0][k].height, config.m_fluidUpperLimit);
    }
  }
}

// the impulses draw from the session's own fluid stream (548 at start in the default
// session), apart from the gameplay draws
TEST_F(ZodudFluidTest, randomImpulsesFollowTheSessionsFluidStream) {
  const std::uint32_t gameplay = ORV::EngineRandom(engine.random()).nextU32();
  // 548 * 1664525 + 1013904223, its top 23 bits as a fraction
  const float first = float(1926063923u >> 9) / 8388608.0f;
  EXPECT_FLOAT_EQ(ORV::fluidRandom(), first);
  const float second = ORV::fluidRandom();
  EXPECT_EQ(engine.random().nextU32(), gameplay) << "a fluid draw moved the gameplay sequence";
  ORV::EngineRandom restarted(engine.random().streamSeed(548u));
  restarted.nextFloat();
  EXPECT_EQ(restarted.nextFloat(), second);
}

TEST_F(ZodudFluidTest, methodSevenRidesItsCollisionLinesOnTheSurfaceAndTellsItsSwimmers) {
  config.m_buildMethod = 7;
  config.m_fluidCollisionSides = 2;
  config.m_fluidLayers.resize(1);  // the collision lines follow the layer records
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}});
  ORV::buildFrieze(zodud);
  ASSERT_TRUE(zodud.collisionData());
  // only the fluid's own lines: one per side of the one edge
  ASSERT_EQ(zodud.collisionData()->polylines.size(), 2u);
  const ORV::PolyLine& top = *zodud.collisionData()->polylines[0];

  ORV::Actor swimmer;
  swimmer.setPos(ORV::Vector3(5.0f, 0.8f, 0.0f));
  PolylineChanges changes;
  swimmer.registerEventListener(ORV::EventFluidCollisionPolylineChanged::kClassId, &changes);
  ORV::EventSwiming enter;
  enter.m_word0 = swimmer.getHandle().value();
  enter.m_flag = 1;
  enter.m_position = {0.0f, -4.0f};
  enter.m_value0 = 1.0f;
  zodud.onEvent(&enter);
  ASSERT_EQ(zodud.fluid()->swimmers.size(), 1u);

  frames(zodud, 1);
  EXPECT_EQ(changes.count, 2);  // one per collision line
  // the line lies on the surface: the rest level above the middle of the band
  EXPECT_NEAR(top.getPosAt(0).y, config.m_fluidRestLevel, 0.05f);
  for (int i = 0; i < 30; ++i) frames(zodud, 1);
  // the swimmer's entry pushed the surface under it
  float lowest = 1e9f;
  for (std::uint32_t k = 0; k < top.getPosCount(); ++k) lowest = std::min(lowest, top.getPosAt(k).y);
  EXPECT_LT(lowest, config.m_fluidRestLevel - 1e-3f);

  ORV::EventSwiming leave = enter;
  leave.m_flag = 0;
  zodud.onEvent(&leave);
  EXPECT_TRUE(zodud.fluid()->swimmers.empty());
  const int before = changes.count;
  frames(zodud, 1);
  EXPECT_EQ(changes.count, before);
}

// Someone standing on a walkable fluid sinks a dip as wide as his physics circle: the stick
// event of his physics carries no width, so the fluid must take it from him.
TEST_F(ZodudFluidTest, aCharacterStandingOnAWalkableFluidSinksADipAsWideAsHisPhysicsCircle) {
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}});
  ORV::buildFrieze(zodud);
  // outside a scene the first activation only makes the bodies; the second puts them in the world
  zodud.activateCollision();
  zodud.activateCollision();
  ASSERT_TRUE(zodud.collisionData());

  ORV::StickToPolylinePhysComponent_Template physicsTemplate;
  physicsTemplate.m_radius = 2.0f;
  ORV::Actor hero;
  hero.setPos(ORV::Vector3(5.0f, 4.0f, 0.0f));
  auto* physics = new ORV::StickToPolylinePhysComponent();
  hero.addComponent(physics);
  physics->setActor(&hero);
  physics->setTemplate(&physicsTemplate);
  physics->onOwnerLoaded(ORV::LoadMode::First);
  for (int i = 0; i < 240 && zodud.fluid()->swimmers.empty(); ++i) {
    engine.physics().step(kDt);
    physics->update(kDt);
    frames(zodud, 1);
  }
  ASSERT_EQ(zodud.fluid()->swimmers.size(), 1u) << "he never landed on the fluid: " << hero.getPos().y;
  EXPECT_EQ(zodud.fluid()->swimmers[0].width, 2.0f);
  frames(zodud, 1);

  // the dip under him: 2 / 0.25 = 8 points to each side (1 would give 4)
  const ORV::FluidEdge& edge = zodud.fluid()->edges[0];
  const auto centre = std::uint32_t(std::lround((hero.getPos().x / 10.0f) * float(edge.pointCount)));
  const float rest = config.m_fluidRestLevel;
  const float deepest = rest - edge.layers[0][centre].height;
  ASSERT_GT(deepest, 1e-3f);
  for (std::uint32_t k : {centre - 5, centre + 5}) {
    SCOPED_TRACE(k);
    EXPECT_GT(rest - edge.layers[0][k].height, 0.3f * deepest);
  }
  for (std::uint32_t k : {centre - 12, centre + 12})
    EXPECT_LT(std::fabs(rest - edge.layers[0][k].height), 0.1f * deepest) << k;
}

TEST_F(ZodudFluidTest, aFluidRegionFollowsItsSurfaceAndRegistersWhileActive) {
  config.m_regionType = ORV::NameId(0x4b05aaa2u);
  config.m_collision.m_enabled = 0;
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}});
  zodud.setPos(ORV::Vector3(100.0f, 50.0f, 0.0f));
  ORV::buildFrieze(zodud);
  auto* region = static_cast<ORV::PolyLine*>(zodud.getRegionPolyline().getObject());
  ASSERT_NE(region, nullptr);
  const ORV::FluidEdge& edge = zodud.fluid()->edges[0];
  // the surface line's points and the bottom corners closing the outline, in world space
  ASSERT_EQ(edge.surface.firstPoint, 0);
  ASSERT_GT(edge.surface.lastPoint, 10);
  EXPECT_TRUE(region->isLoop());
  EXPECT_NEAR(region->getPosAt(0).x, 100.0f, 1e-3f);
  // the outline closes along the bottom back to the start: the water under both ends is in it
  region->update();
  EXPECT_TRUE(region->containsPoint({101.0f, 49.0f}));
  EXPECT_TRUE(region->containsPoint({109.0f, 49.0f}));
  EXPECT_FALSE(region->containsPoint({99.0f, 49.0f}));
  const float restY = region->getPosAt(5).y;

  frames(zodud, 1);
  // at rest the surface stands the rest level above the surface line
  EXPECT_NEAR(region->getPosAt(5).y, restY + config.m_fluidRestLevel, 1e-4f);
  ORV::fluidSplash(zodud, {105.0f, 50.5f}, false, 40.0f, 1.0f);
  frames(zodud, 1);
  const float middle = region->getPosAt(std::uint32_t(edge.surface.lastPoint / 2)).y;
  EXPECT_LT(middle, restY + config.m_fluidRestLevel - 1e-3f);

  // registered under its type at its depth while active, once
  ORV::RegionsManager* regions = ORV::RegionsManager::instance();
  ASSERT_NE(regions, nullptr);
  zodud.registerRegion();
  zodud.registerRegion();
  ASSERT_NE(regions->regionsAtDepth(0.0f), nullptr);
  EXPECT_EQ(regions->regionsAtDepth(0.0f)->size(), 1u);
  // a rebuild drops the old registration and the old polyline
  ORV::buildFrieze(zodud);
  EXPECT_FALSE(zodud.isRegionRegistered());
  EXPECT_TRUE(regions->regionsAtDepth(0.0f) == nullptr || regions->regionsAtDepth(0.0f)->size() == 0u);
  zodud.registerRegion();
  zodud.unregisterRegion();
  EXPECT_TRUE(regions->regionsAtDepth(0.0f) == nullptr || regions->regionsAtDepth(0.0f)->size() == 0u);
}

TEST_F(ZodudFluidTest, anOrdinaryRegionRunsAlongThePointsInWorldSpace) {
  config.m_buildMethod = 1;
  config.m_regionType = ORV::NameId(0x1234u);
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true);
  zodud.setPos(ORV::Vector3(5.0f, 5.0f, 0.0f));
  ORV::buildFrieze(zodud);
  auto* region = static_cast<ORV::PolyLine*>(zodud.getRegionPolyline().getObject());
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->getPosCount(), 4u);
  EXPECT_EQ(region->getOwnerZodud(), &zodud);
  EXPECT_NEAR(region->getPosAt(2).x, 15.0f, 1e-4f);
  EXPECT_NEAR(region->getPosAt(2).y, 15.0f, 1e-4f);
  EXPECT_TRUE(region->containsPoint({12.0f, 8.0f}));
  EXPECT_FALSE(region->containsPoint({8.0f, 12.0f}));
}

TEST_F(ZodudFluidTest, theSurfaceIsQueuedAsWeightedStripsAndSideStripsThatReachTheAdapter) {
  config.m_fluidRampIn = 1;
  config.m_fluidRampOut = 2;
  config.m_fluidSideA.m_enabled = 1;
  // stored depth first, then depth offset, scale and top fraction
  const float side[4] = {0.5f, 0.2f, 2.0f, 0.3f};
  std::copy(std::begin(side), std::end(side), config.m_fluidSideA.m_values);
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {20, -2}});
  zodud.setPos(ORV::Vector3(3.0f, 1.0f, -2.0f));
  ORV::buildFrieze(zodud);
  ASSERT_EQ(zodud.fluid()->edges.size(), 2u);
  const std::vector<ORV::FluidDrawItem>& items = zodud.fluid()->drawItems;
  ASSERT_EQ(items.size(), 2u * 4u + 2u) << "per edge 1 + 1 + 2 ramp strips, then one side strip per edge";
  const float weights[4] = {0.5f, 1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(items[std::size_t(j)].edge, &zodud.fluid()->edges[0]);
    EXPECT_NEAR(items[std::size_t(j)].weight, weights[j], 1e-6f);
    EXPECT_NEAR(items[std::size_t(j)].depthOffset, float(j - 1) / 4.0f, 1e-6f);
    EXPECT_EQ(items[std::size_t(j)].mode, 0);
    EXPECT_EQ(items[std::size_t(j)].flag, 1u) << "the fluid has a side";
  }
  const ORV::FluidDrawItem& sideStrip = items[8];
  EXPECT_EQ(sideStrip.mode, -1);
  EXPECT_EQ(sideStrip.edge, &zodud.fluid()->edges[0]);
  EXPECT_EQ(sideStrip.depthOffset, 0.2f);
  EXPECT_EQ(sideStrip.scale, 2.0f);
  EXPECT_EQ(sideStrip.topFraction, 0.3f);
  EXPECT_EQ(sideStrip.depth, 0.5f);

  frames(zodud, 1);
  std::vector<float> heights;
  adapter.onFluidStrip = [&](const void* data) {
    const auto& strip = *static_cast<const ORV::FluidStrip*>(data);
    // N + 1 points of an edge of about 10 units at a spacing of 0.25
    ASSERT_TRUE(strip.pointCount == 41u || strip.pointCount == 42u) << strip.pointCount;
    heights.push_back(strip.points[3].y);
    EXPECT_NEAR(strip.transform.m[3][2], -2.0f + (strip.mode == 0 ? 0.0f : 0.5f), 1e-6f);
  };
  zodud.draw();
  EXPECT_EQ(adapter.getMainList().getCount(), 1u + items.size()) << "the body, then every strip";
  adapter.clearCalls();
  adapter.drawPrimitiveList();
  ASSERT_EQ(adapter.fluidStrips.size(), items.size());
  // at rest the surface stands at the rest level: each strip shows its share of it
  const float rest = config.m_fluidRestLevel;
  std::vector<float> expected;
  for (const ORV::FluidDrawItem& item : items) expected.push_back(item.weight * rest);
  std::sort(heights.begin(), heights.end());
  std::sort(expected.begin(), expected.end());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(heights[k], expected[k], 1e-5f) << k;
  EXPECT_EQ(ORV::fluidItemDrawer().getColor(items[0]), zodud.getColor())
      << "a strip takes the piece's colour";
  EXPECT_EQ(adapter.multipliers.back(), ORV::ColorRGBA::white()) << "and the colour goes with it";
}

TEST_F(ZodudFluidTest, rampsFromDataAreHeldBetweenNoneAndTheirMost) {
  const struct {
    std::int32_t in, out;
    std::size_t perEdge;
  } cases[] = {{-1, -5, 1}, {0, 0, 1}, {1000000, 2, ORV::ZodudFluid::kMaxRamp + 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    config.m_fluidRampIn = c.in;
    config.m_fluidRampOut = c.out;
    ORV::Zodud& zodud = piece({{0, 0}, {10, 0}});
    ORV::buildFrieze(zodud);
    ASSERT_EQ(zodud.fluid()->drawItems.size(), c.perEdge);
    for (const ORV::FluidDrawItem& item : zodud.fluid()->drawItems) {
      EXPECT_GT(item.weight, 0.0f);
      EXPECT_LE(item.weight, 1.0f);
    }
  }
}

}  // namespace
