// The Bezier tree: it starts grown or retracted; "close" and "open" and
// triggers move it through its growth states (a trigger while it moves is
// ignored); each branch's speed is drawn around the base speed; its collision
// polyline has n + 1 points on one side, 2n + 2 round a pointed tip, 2n + 3
// round a blunt one and 2n + 1 along the centre line, and is switched off
// while too short; the sound hears the growth in units per second.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "EnemyFixture.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/platforms/ProceduralPolyline.h"
#include "game/ai/Tav_BezierTreeAIComponent.h"

namespace {

using Tree = ORV::Tav_BezierTreeAIComponent;
constexpr float kUp = std::numbers::pi_v<float> / 2.0f;

class BezierTreeTest : public EnemyTest::EnemyFixture {
 protected:
  BezierTreeTest() {
    m_tree.m_middleWidth = 0.5f;
    m_tree.m_tipFullWidth = 0;
    m_tree.m_controller.m_growSpeed = 4.0f;
    declare("tree.act", {&m_tree});
  }

  /// A tree at the origin with branches straight up through nodes 2 and 4 units high (4 units long).
  Tree& spawnTree(std::size_t branches = 1, std::int32_t startGrown = 1, float tipWidth = 1.0f) {
    m_actor = spawn("tree.act", {0.0f, 0.0f, 0.0f}, "tree");
    Tree& tree = component<Tree>(*m_actor);
    tree.m_startGrown = startGrown;
    for (std::size_t b = 0; b < branches; ++b) {
      ORV::BezierTreeBranch branch;
      for (float y : {2.0f, 4.0f}) {
        ORV::BezierTreeNode node;
        node.m_position = ORV::Vector3(static_cast<float>(b) * 3.0f, y, 0.0f);
        node.m_angle = kUp;
        node.m_tangentLength = 0.5f;
        branch.m_nodes.push_back(node);
      }
      branch.m_nodes.back().m_width = tipWidth;
      tree.m_branches.push_back(std::move(branch));
    }
    tree.onPostResourcesReady();
    return tree;
  }
  Tree& tree() { return component<Tree>(*m_actor); }
  void send(ORV::NameId id) {
    ORV::EventGeneric event;
    event.m_id = id;
    m_actor->onEvent(&event);
  }
  void trigger() {
    ORV::EventTrigger event;
    event.setActivated(true);
    m_actor->onEvent(&event);
  }
  /// Frames until the state is reached (at most limit); the frames it took.
  int runUntil(std::int32_t state, int limit = 600) {
    int count = 0;
    while (tree().getState() != state && count < limit) {
      frame();
      ++count;
    }
    return count;
  }
  const ORV::ProceduralPolyline* polyline(std::size_t branch = 0) {
    return tree().getBranches()[branch].m_polyline.get();
  }

  ORV::Tav_BezierTreeAIComponent_Template m_tree;
  ORV::Actor* m_actor = nullptr;
};

TEST_F(BezierTreeTest, startedGrownItRetractsOnCloseAndGrowsAgainOnOpen) {
  m_tree.m_controller.m_closeWait = 0.5f;
  spawnTree();
  EXPECT_EQ(tree().getState(), Tree::kGrownIdle);
  EXPECT_FLOAT_EQ(tree().getBranches()[0].m_growth, 1.0f);
  frame();
  EXPECT_TRUE(polyline()->isActive());

  send(ORV::NameId::fromCString("close"));
  EXPECT_EQ(tree().getState(), Tree::kRetracting) << "no start animation: straight on";
  const int frames = runUntil(Tree::kRetractedWaiting);
  EXPECT_NEAR(frames, 60, 2) << "4 units at 4 units a second";
  EXPECT_LE(tree().getBranches()[0].m_growth, 0.01f);
  EXPECT_NEAR(runUntil(Tree::kRetractedIdle), 31, 1) << "the wait after retracting";
  EXPECT_FALSE(polyline()->isActive()) << "nothing left to stand on";

  send(ORV::NameId::fromCString("close"));
  EXPECT_EQ(tree().getState(), Tree::kRetractedIdle) << "already closed";
  send(ORV::NameId::fromCString("open"));
  EXPECT_EQ(tree().getState(), Tree::kGrowing);
  runUntil(Tree::kGrownIdle);
  EXPECT_GE(tree().getBranches()[0].m_growth, 0.99f);
  // the generic resets act at once
  send(Tree::kResetRetracted);
  EXPECT_EQ(tree().getState(), Tree::kRetractedIdle);
  EXPECT_FLOAT_EQ(tree().getBranches()[0].m_growth, 0.0f);
  send(Tree::kResetGrown);
  EXPECT_EQ(tree().getState(), Tree::kGrownIdle);
}

TEST_F(BezierTreeTest, aTriggerTogglesItButNotWhileItMoves) {
  spawnTree(1, 0);
  EXPECT_EQ(tree().getState(), Tree::kRetractedIdle);
  trigger();
  EXPECT_EQ(tree().getState(), Tree::kGrowing);
  frames(10);
  trigger();
  EXPECT_EQ(tree().getState(), Tree::kGrowing) << "ignored while growing";
  runUntil(Tree::kGrownIdle);
  trigger();
  EXPECT_EQ(tree().getState(), Tree::kRetracting);
  frames(10);
  trigger();
  EXPECT_EQ(tree().getState(), Tree::kRetracting);
  ORV::EventTrigger off;
  off.setActivated(false);
  m_actor->onEvent(&off);
  EXPECT_EQ(tree().getState(), Tree::kRetracting) << "a trigger that is not activated does nothing";
}

TEST_F(BezierTreeTest, eachBranchDrawsItsSpeedAroundTheBaseSpeedOverItsLength) {
  m_tree.m_controller.m_speedRandomness = 0.5f;
  spawnTree(20);
  float lowest = 10.0f;
  float highest = 0.0f;
  for (const ORV::BezierTreeBranch& branch : tree().getBranches()) {
    // the share of the base speed (4 units a second) the branch drew
    const float speed = branch.m_speed / branch.m_invDesignedLength / 4.0f;
    lowest = std::min(lowest, speed);
    highest = std::max(highest, speed);
    EXPECT_GE(speed, 0.5f - 1e-4f);
    EXPECT_LT(speed, 1.5f + 1e-4f);
  }
  EXPECT_LT(highest - lowest, 1.0f + 1e-4f);
  EXPECT_GT(highest - lowest, 0.1f) << "the speeds differ";
}

TEST_F(BezierTreeTest, itsCollisionPointsFollowTheModeAndTheTip) {
  struct Case {
    const char* name;
    ORV::BezierTreePolylineMode mode;
    float middleWidth;
    float tipWidth;
    std::uint32_t points;
  };
  // a 4-unit branch at a spacing of 1: n = 4
  const Case cases[] = {
      {"outline, pointed tip", ORV::BezierTreePolylineMode::Outline, 0.5f, 0.1f, 10},
      {"outline, blunt tip", ORV::BezierTreePolylineMode::Outline, 0.5f, 1.0f, 11},
      {"outline on the centre line", ORV::BezierTreePolylineMode::Outline, 0.0f, 1.0f, 9},
      {"left side", ORV::BezierTreePolylineMode::Left, 0.5f, 1.0f, 5},
      {"right side", ORV::BezierTreePolylineMode::Right, 0.5f, 0.1f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_tree.m_polylineMode = static_cast<std::int32_t>(c.mode);
    m_tree.m_middleWidth = c.middleWidth;
    spawnTree(1, 1, c.tipWidth);
    EXPECT_EQ(tree().getBranches()[0].m_samples, 4u);
    EXPECT_EQ(tree().getBranches()[0].m_pointedTip, c.tipWidth < 0.2f ? 1u : 0u);
    frame();
    const ORV::PolyLine* line = polyline()->getPolyline();
    ASSERT_EQ(line->getPosCount(), c.points);
    if (c.mode == ORV::BezierTreePolylineMode::Outline) {
      EXPECT_NEAR(line->getPosAt(0).x, line->getPosAt(c.points - 1).x, 1e-4f) << "a closed loop";
      EXPECT_NEAR(line->getPosAt(0).y, line->getPosAt(c.points - 1).y, 1e-4f);
    }
    if (c.mode == ORV::BezierTreePolylineMode::Outline && c.tipWidth < 0.2f) {
      EXPECT_NEAR(line->getPosAt(4).x, 0.0f, 1e-3f) << "the pointed tip on the centre line";
      EXPECT_NEAR(line->getPosAt(4).y, 4.0f, 1e-3f);
    }
    if (c.mode == ORV::BezierTreePolylineMode::Left) {
      EXPECT_NEAR(line->getPosAt(2).x, -0.25f, 1e-3f) << "half the middle width to the left, mid-branch";
      EXPECT_NEAR(line->getPosAt(2).y, 2.0f, 1e-3f);
    }
  }
}

TEST_F(BezierTreeTest, aBranchTooShortForItsSamplesHasNoCollision) {
  spawnTree(1, 0);
  trigger();
  frame();
  // grown 4 x 1/60 units: below 0.1 n = 0.4
  EXPECT_FALSE(polyline()->isActive());
  frames(6);
  EXPECT_TRUE(polyline()->isActive());
}

TEST_F(BezierTreeTest, theSoundHearsTheGrowthInUnitsPerSecond) {
  spawnTree(1, 0);
  frame();
  EXPECT_FLOAT_EQ(tree().getSoundInputValue(), 0.0f) << "still";
  trigger();
  frames(5);
  EXPECT_NEAR(tree().getSoundInputValue(), 4.0f, 1e-2f) << "the grow speed";
  runUntil(Tree::kGrownIdle);
  frame();
  EXPECT_FLOAT_EQ(tree().getSoundInputValue(), 0.0f);
}

}  // namespace
