// Link and patch curves: the strip's texture range, scrolling and reversal,
// its subdivisions from the segment length, its colours and tangents, and the
// curves kept per linked child (tagged children and unlinked ones lose theirs,
// at most 32 are kept), and a curve grown out to a child only part of its way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/tween/LinkCurveComponent.h"
#include "support/BareEngineOptions.h"

namespace {

using ORV::Vector2;

class LinkCurveComponentTest : public ::testing::Test {
 protected:
  ORV::Actor* addActor(const char* name, ORV::Vector3 pos) {
    auto* actor = new ORV::Actor();
    actor->setName(name);
    actor->setInitialAngle(0.0f);
    actor->setPos(pos);
    actor->setAngle(0.0f);
    scene.addPickable(actor);
    scene.flushPending(false);
    return actor;
  }

  ORV::LinkCurveComponent& addOwner(std::vector<ORV::LinkChildEntry> children) {
    ORV::Actor* owner = addActor("owner", {0.0f, 0.0f, 2.0f});
    link = new ORV::LinkComponent();
    link->children() = std::move(children);
    owner->addComponent(link);
    auto* curve = new ORV::LinkCurveComponent();
    owner->addComponent(curve);
    data.onTemplateLoaded();
    curve->setTemplate(&data);
    curve->onOwnerLoaded(ORV::LoadMode::First);
    return *curve;
  }

  static ORV::LinkChildEntry child(const std::string& path, bool noCurve = false) {
    ORV::LinkChildEntry entry;
    entry.path.parse(path.c_str());
    if (noCurve) entry.tags.push_back({ORV::LinkCurveComponent::kNoCurveTag, ORV::NarrowString("1")});
    return entry;
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Scene scene;
  ORV::LinkCurveComponent_Template data;
  ORV::LinkComponent* link = nullptr;
};

}  // namespace

TEST_F(LinkCurveComponentTest, theTextureRepeatsScrollsAndReverses) {
  data.m_tileLength = 2.0f;
  data.m_scrollSpeed = 1.0f;
  data.m_segmentLength = 0.0f;
  ORV::LinkCurveComponent& curve = addOwner({});
  data.m_depthOffset = 0.5f;
  struct Case {
    const char* name;
    float seconds;
    bool reverse;
    float expectedFrom;
    float expectedTo;
  };
  const Case cases[] = {
      {"2.5 repeats", 0.0f, false, 0.0f, 2.5f},
      {"scrolled back a repeat per second", 1.0f, false, -1.0f, 1.5f},
      {"reversed", 1.0f, true, -3.5f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.m_reverseTexture = c.reverse ? 1 : 0;
    while (curve.getTime() < c.seconds - 1e-4f) curve.update(0.25f);
    ORV::BezierPatchParams params;
    ASSERT_TRUE(curve.buildParams({0.0f, 0.0f}, {0.0f, 1.0f}, {5.0f, 0.0f}, {0.0f, 1.0f}, 1.0f, params));
    EXPECT_NEAR(params.uvRect[0], c.expectedFrom, 1e-5f);
    EXPECT_NEAR(params.uvRect[2], c.expectedTo, 1e-5f);
    EXPECT_EQ(params.rowLimit, ORV::BezierPatchParams().rowLimit);
    EXPECT_NEAR(params.z, curve.getActor()->getPos().z + 0.5f, 1e-6f);
    // the handles leave along the tangents by half the distance
    EXPECT_NEAR(params.points[1].y, 2.5f, 1e-5f);
    EXPECT_NEAR(params.points[2].x, 5.0f, 1e-5f);
  }
  ORV::BezierPatchParams none;
  EXPECT_FALSE(curve.buildParams({1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, 1.0f, none));
}

TEST_F(LinkCurveComponentTest, subdivisionsFollowTheSegmentLengthAndAlphaTheEnds) {
  data.m_segmentLength = 0.1f;
  ORV::LinkCurveComponent& curve = addOwner({});
  ORV::BezierPatchParams params;
  // straight handles: the curve is as long as the chord
  ASSERT_TRUE(curve.buildParams({0.0f, 0.0f}, {1.0f, 0.0f}, {3.0f, 0.0f}, {-1.0f, 0.0f}, 0.5f, params));
  EXPECT_EQ(params.rowLimit, 30u);
  EXPECT_NEAR(params.colour0.a, curve.getSecondaryColor().a * 0.5f, 1e-6f);
}

TEST_F(LinkCurveComponentTest, curvesFollowTheLinkedChildren) {
  std::vector<ORV::LinkChildEntry> children = {child("a"), child("tagged", true), child("nobody")};
  for (int i = 0; i < 40; ++i) children.push_back(child("c" + std::to_string(i)));
  ORV::Actor* a = addActor("a", {3.0f, 0.0f, 0.0f});
  ORV::Actor* tagged = addActor("tagged", {0.0f, 3.0f, 0.0f});
  for (int i = 0; i < 40; ++i) addActor(("c" + std::to_string(i)).c_str(), {float(i), -3.0f, 0.0f});
  ORV::LinkCurveComponent& curve = addOwner(children);

  ORV::Actor* collected[ORV::LinkCurveComponent::kMaxChildren];
  EXPECT_EQ(curve.refreshCurves(collected), 32u);
  EXPECT_EQ(curve.getCurveCount(), 32u);
  EXPECT_EQ(curve.getChildAlpha(*a), 1.0f);
  EXPECT_EQ(curve.getChildAlpha(*tagged), -1.0f);
  curve.setChildAlpha(*a, 0.0f);
  EXPECT_EQ(curve.getChildAlpha(*a), 0.0f);

  // unlinking a child drops its curve at the next pass
  link->children().erase(link->children().begin());
  curve.refreshCurves(collected);
  EXPECT_EQ(curve.getChildAlpha(*a), -1.0f);
  link->children().clear();
  EXPECT_EQ(curve.refreshCurves(collected), 0u);
  EXPECT_EQ(curve.getCurveCount(), 0u);
}

// A tree's leaves in a row read as a bridge only when one strip runs through them: chained, the
// strips go from leaf to leaf, nearest the owner first, whatever order they were linked in;
// unchained, each leaves the owner.
TEST_F(LinkCurveComponentTest, chainedStripsRunFromChildToChildNearestFirst) {
  addActor("far", {6.0f, 1.0f, 0.0f});
  addActor("near", {2.0f, 1.0f, 0.0f});
  addActor("middle", {4.0f, 1.0f, 0.0f});
  ORV::LinkCurveComponent& curve = addOwner({child("far"), child("near"), child("middle")});
  ORV::Actor* children[ORV::LinkCurveComponent::kMaxChildren];
  Vector2 from[ORV::LinkCurveComponent::kMaxChildren];
  Vector2 tangent[ORV::LinkCurveComponent::kMaxChildren];
  ASSERT_EQ(curve.strips(children, from, tangent), 3u);
  for (std::uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(from[i].x, 0.0f) << "unchained, every strip leaves the owner";

  data.m_chained = 1;
  ASSERT_EQ(curve.strips(children, from, tangent), 3u);
  const char* order[] = {"near", "middle", "far"};
  const float starts[] = {0.0f, 2.0f, 4.0f};
  for (std::uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(children[i]->getName(), ORV::NarrowString(order[i]));
    EXPECT_NEAR(from[i].x, starts[i], 1e-5f);
  }
  EXPECT_NEAR(tangent[2].x, 1.0f, 1e-5f) << "the last strip leaves the middle leaf along the row";
}

TEST_F(LinkCurveComponentTest, aGrownCurveReachesATaggedChildAndIsCutWhereItsProgressSays) {
  ORV::Actor* leaf = addActor("leaf", {4.0f, 0.0f, 0.0f});
  ORV::LinkCurveComponent& curve = addOwner({child("leaf", true)});
  ORV::Actor* collected[ORV::LinkCurveComponent::kMaxChildren];
  EXPECT_EQ(curve.refreshCurves(collected), 0u) << "tagged: no curve of its own";
  curve.setChildProgress(*leaf, 1.5f);
  EXPECT_EQ(curve.getChildProgress(*leaf), 1.0f);
  curve.setChildProgress(*leaf, 0.5f);
  EXPECT_EQ(curve.refreshCurves(collected), 1u) << "grown out to it: it has a curve";

  // a straight strip 4 long, 2.5 texture repeats over 40 rows, cut halfway
  data.m_tileLength = 1.6f;
  data.m_segmentLength = 0.1f;
  data.onTemplateLoaded();
  ORV::BezierPatchParams params;
  ASSERT_TRUE(curve.buildParams({0.0f, 0.0f}, {1.0f, 0.0f}, {4.0f, 0.0f}, {-1.0f, 0.0f}, 1.0f, params));
  ORV::LinkCurveComponent::cutParams(params, 0.5f);
  EXPECT_NEAR(params.points[3].x, 2.0f, 1e-5f) << "the cubic's point at the cut";
  EXPECT_NEAR(params.points[1].x, 1.0f, 1e-5f);
  EXPECT_NEAR(params.points[2].x, 1.5f, 1e-5f);
  EXPECT_NEAR(params.uvRect[0], 0.0f, 1e-5f);
  EXPECT_NEAR(params.uvRect[2], 1.25f, 1e-5f) << "the texture keeps its place along the strip";
  EXPECT_EQ(params.rowLimit, 20u);
  ORV::LinkCurveComponent::cutParams(params, 0.01f);
  EXPECT_EQ(params.rowLimit, 1u) << "a stub still draws a row";

  // pulled all the way in it draws nothing; unlinked it forgets its progress
  curve.setChildProgress(*leaf, 0.0f);
  EXPECT_EQ(curve.refreshCurves(collected), 1u);
  link->children().clear();
  EXPECT_EQ(curve.refreshCurves(collected), 0u);
  link->children() = {child("leaf", true)};
  EXPECT_EQ(curve.refreshCurves(collected), 0u);
  EXPECT_EQ(curve.getChildProgress(*leaf), 1.0f);
}
