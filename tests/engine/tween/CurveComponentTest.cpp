// Curve and Bezier curve components: the chain measured in the world, points
// and directions by distance, the guard for segments of no length, and the
// actor box grown to a Bezier curve's control polygon.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/tween/BezierCurveComponent.h"
#include "engine/tween/CurveComponent.h"
#include "support/BareEngineOptions.h"

namespace {

using ORV::Vector3;

// Checks how a chain of curve points is measured and sampled once its actor stands in a scene. The
// sampling tests build a component, hand it to addActor and then call onOwnerLoaded themselves,
// since loading has to see the final position and flip. Samples come back through output
// parameters in world space, so they are compared with values offset by the actor's position.
class CurveComponentTest : public ::testing::Test {
 protected:
  // The flip comes last, after the scene has taken the actor in. Nothing here loads the component,
  // so the caller does that next.
  ORV::Actor* addActor(ORV::ActorComponent* component, ORV::Vector2 at, bool flipped = false) {
    auto* actor = new ORV::Actor();
    actor->setInitialPos(at);
    actor->setInitialAngle(0.0f);
    actor->setPos({at.x, at.y, 0.0f});
    actor->addComponent(component);
    scene.addPickable(actor);
    scene.flushPending(false);
    actor->setFlipped(flipped);
    return actor;
  }

  /// A straight chain from (0, 0, 0) to (10, 0, 0) with handles a third of the way in.
  static ORV::CurveComponent* straightChain() {
    // With handles at exact thirds the cubic's x is 10u, so distance and u stay proportional:
    // distance 5 gives u 0.5.
    auto* curve = new ORV::CurveComponent();
    curve->points().resize(2);
    curve->points()[0].outHandle = {10.0f / 3.0f, 0.0f, 0.0f};
    curve->points()[1].position = {10.0f, 0.0f, 0.0f};
    curve->points()[1].inHandle = {20.0f / 3.0f, 0.0f, 0.0f};
    return curve;
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Scene scene;
};

}  // namespace

TEST_F(CurveComponentTest, aChainIsSampledByDistance) {
  ORV::CurveComponent* curve = straightChain();
  addActor(curve, {100.0f, 20.0f});
  curve->onOwnerLoaded(ORV::LoadMode::First);
  EXPECT_NEAR(curve->getTotalLength(), 10.0f, 1e-3f);

  struct Case {
    const char* name;
    float distance;
    float expectedX;
    float expectedU;
  };
  // The actor stands at x 100 and the chain is 10 long. Distance 12 is held at u 0.999, giving 100
  // + 9.99, while -0.05 is carried on backwards: -0.05 / 10 = -0.005 in u.
  const Case cases[] = {
      {"middle", 5.0f, 105.0f, 0.5f},
      {"the end is clamped short of it", 12.0f, 109.99f, 0.999f},
      {"a negative distance extrapolates the first interval", -0.05f, 99.95f, -0.005f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 position;
    Vector3 tangent;
    // Starting values that none of the cases expects, so the checks below prove that the call
    // wrote both.
    std::uint32_t segment = 99;
    float u = -1.0f;
    curve->sampleAtDistance(c.distance, position, tangent, segment, u);
    EXPECT_EQ(segment, 0u);
    EXPECT_NEAR(position.x, c.expectedX, 2e-3f);
    EXPECT_NEAR(position.y, 20.0f, 1e-4f);
    EXPECT_NEAR(u, c.expectedU, 2e-3f);
    EXPECT_GT(tangent.x, 0.0f);
  }
}

TEST_F(CurveComponentTest, aFlippedActorMirrorsItsChain) {
  ORV::CurveComponent* curve = straightChain();
  addActor(curve, {0.0f, 0.0f}, true);
  curve->onOwnerLoaded(ORV::LoadMode::First);
  Vector3 position;
  Vector3 tangent;
  std::uint32_t segment = 0;
  float u = 0.0f;
  curve->sampleAtDistance(5.0f, position, tangent, segment, u);
  // The mirror is taken about the actor's own x of 0, so distance 5 lands at -5.
  EXPECT_NEAR(position.x, -5.0f, 2e-3f);
  EXPECT_LT(tangent.x, 0.0f);
}

TEST_F(CurveComponentTest, degenerateChainsWriteNothingOrAFinitePoint) {
  ORV::CurveComponent* single = new ORV::CurveComponent();
  single->points().resize(1);
  addActor(single, {0.0f, 0.0f});
  single->onOwnerLoaded(ORV::LoadMode::First);
  // One point makes no segment, so the sample must leave its outputs alone; 7 and 42 are markers
  // that would show a write.
  Vector3 position{7.0f, 7.0f, 7.0f};
  Vector3 tangent;
  std::uint32_t segment = 42;
  float u = 3.0f;
  single->sampleAtDistance(1.0f, position, tangent, segment, u);
  EXPECT_EQ(segment, 42u);
  EXPECT_EQ(position.x, 7.0f);
  EXPECT_EQ(single->getTotalLength(), 0.0f);

  // two coincident points: every sample interval is of no length
  ORV::CurveComponent* point = new ORV::CurveComponent();
  point->points().resize(2);
  addActor(point, {3.0f, 4.0f});
  point->onOwnerLoaded(ORV::LoadMode::First);
  point->sampleAtDistance(0.0f, position, tangent, segment, u);
  EXPECT_EQ(segment, 0u);
  EXPECT_TRUE(std::isfinite(u));
  EXPECT_NEAR(position.x, 3.0f, 1e-5f);
  EXPECT_NEAR(position.y, 4.0f, 1e-5f);
}

TEST_F(CurveComponentTest, theChainReadsFromInstanceData) {
  ORV::CurveComponent* written = straightChain();
  ORV::MemoryArchive archive;
  {
    ORV::CSerializerObjectBinary writer(&archive, false);
    written->serializeFields(writer, ORV::SerializeFlags::kData);
  }
  // A 4-byte count, then three vectors of three floats per point: 36 bytes a point, 76 in all.
  EXPECT_EQ(archive.getSize(), 4u + 2u * 36u);
  ORV::CurveComponent read;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(archive.getData(), archive.getSize(), "curve"),
                                      true);
  read.serializeFields(reader, ORV::SerializeFlags::kData);
  ASSERT_EQ(read.points().size(), 2u);
  EXPECT_EQ(read.points()[1].inHandle.x, 20.0f / 3.0f);
  // No actor ever received this component, so the test frees it itself.
  delete written;
}

TEST_F(CurveComponentTest, aBezierCurveGrowsTheActorBoxToItsControlPolygon) {
  struct Case {
    const char* name;
    bool flipped;
    float expectedMinX;
    float expectedMaxX;
  };
  // The point and its handles sit 5 to the side at heights 0, 3 and -3. The empty box at x 100
  // stretches to 105, or to 95 when flipped, and keeps 100 as its other edge.
  const Case cases[] = {{"upright", false, 100.0f, 105.0f}, {"flipped", true, 95.0f, 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* curve = new ORV::BezierCurveComponent();
    curve->m_curve.points.push_back({{5.0f, 0.0f, 0.0f}, {5.0f, 3.0f, 0.0f}, {5.0f, -3.0f, 0.0f}});
    ORV::Actor* actor = addActor(curve, {100.0f, 0.0f}, c.flipped);
    actor->setLocalBoundingBox({{0.0f, 0.0f}, {0.0f, 0.0f}});
    curve->onOwnerLoaded(ORV::LoadMode::First);
    curve->update(1.0f / 60.0f);
    actor->refreshWorldBox();
    const ORV::BoundingBox2& box = actor->getWorldBox();
    EXPECT_NEAR(box.min.x, c.expectedMinX, 1e-4f);
    EXPECT_NEAR(box.max.x, c.expectedMaxX, 1e-4f);
    EXPECT_NEAR(box.min.y, -3.0f, 1e-4f);
    EXPECT_NEAR(box.max.y, 3.0f, 1e-4f);
  }
}
