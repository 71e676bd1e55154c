// Trajectories: a follower travels a chain of linked nodes at a smoothed
// speed; stretch tags set the speed, skip links and flip at the middle;
// corners round, jump arcs rise, turning stretches turn, and nodes at the
// same place give a finite pose.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Trajectory.h"
#include "support/BareEngineOptions.h"

namespace {

using ORV::Vector3;
using Tags = std::vector<std::pair<ORV::NameId, const char*>>;

// Drives a follower through small node graphs at a fixed step, and builds single stretches on
// their own to check their geometry. Nodes are joined by paths held in link entries, so a node may
// name one that is added later, but the graph has to stand before addFollower, which sends the
// trigger that starts the travel. Stretch tests do without the follower: they fill a window with
// four handles (previous, start, end, next), build a segment from it and sample that by distance.
constexpr float kStep = 1.0f / 60.0f;

ORV::LinkChildEntry linkTo(const char* path, Tags tags = {}) {
  ORV::LinkChildEntry entry;
  entry.path.parse(path);
  for (const auto& [key, value] : tags) entry.tags.push_back({key, ORV::NarrowString(value)});
  return entry;
}

class TrajectoryTest : public ::testing::Test {
 protected:
  ORV::Actor* addActor(const char* name, Vector3 pos, std::vector<ORV::LinkChildEntry> links) {
    auto* actor = new ORV::Actor();
    actor->setName(name);
    actor->setInitialPos(pos.xy());
    actor->setInitialAngle(0.0f);
    actor->setPos(pos);
    actor->setAngle(0.0f);
    auto* link = new ORV::LinkComponent();
    link->children() = std::move(links);
    actor->addComponent(link);
    scene.addPickable(actor);
    scene.flushPending(false);
    return actor;
  }

  // The corner scale is stored as the actor's own scale; the rounded corner test relies on 2
  // reaching 2 units along both stretches.
  ORV::Actor* addNode(const char* name, Vector3 pos, std::vector<ORV::LinkChildEntry> links,
                      float cornerScale = 1.0f) {
    ORV::Actor* node = addActor(name, pos, std::move(links));
    node->setScale({cornerScale, cornerScale});
    auto* component = new ORV::TrajectoryNodeComponent();
    node->addComponent(component);
    component->onOwnerLoaded(ORV::LoadMode::First);
    return node;
  }

  // Speed and smoothing are set before loading. The start at (-50, -50) lies far from the nodes,
  // so a follower that never sets off is easy to tell apart.
  ORV::TrajectoryFollowerComponent& addFollower(float speed, float smoothing) {
    data.m_speed = speed;
    data.m_speedSmoothing = smoothing;
    follower = addActor("follower", {-50.0f, -50.0f, 0.0f}, {linkTo("n0")});
    auto* component = new ORV::TrajectoryFollowerComponent();
    follower->addComponent(component);
    component->setTemplate(&data);
    component->onOwnerLoaded(ORV::LoadMode::First);
    ORV::EventTrigger trigger;
    trigger.setActivated(true);
    follower->onEvent(&trigger);
    return *component;
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Scene scene;
  ORV::TrajectoryFollowerComponent_Template data;
  ORV::Actor* follower = nullptr;
};

}  // namespace

TEST_F(TrajectoryTest, aFollowerPassesTheNextNodeWhenItsDistanceExceedsTheStretch) {
  addNode("n0", {0.0f, 0.0f, 0.0f}, {linkTo("n1")});
  ORV::Actor* n1 = addNode("n1", {10.0f, 0.0f, 0.0f}, {});
  ORV::TrajectoryFollowerComponent& component = addFollower(1.0f, 1.0f);
  ASSERT_TRUE(component.isFollowing());
  int passedAt = -1;
  for (int frame = 1; frame <= 620 && passedAt < 0; ++frame) {
    component.update(kStep);
    // Slot 1 of the window holds the node the current stretch starts from, so n1 appears there
    // once the follower has passed it.
    if (component.getWindow().nodes[1] == n1->getHandle()) passedAt = frame;
  }
  // 10 units at 1 unit per second: the 601st frame carries the distance past 10
  EXPECT_GE(passedAt, 600);
  EXPECT_LE(passedAt, 602);
  component.update(kStep);
  EXPECT_NEAR(follower->getPos().x, 10.0f, 1e-4f);
  EXPECT_NEAR(follower->getPos().y, 0.0f, 1e-4f);
}

TEST_F(TrajectoryTest, speedIsSmoothedPerFrameAndTakenFromTheStretchTag) {
  addNode("n0", {0.0f, 0.0f, 0.0f}, {linkTo("n1")});
  addNode("n1", {100.0f, 0.0f, 0.0f}, {linkTo("n2", {{ORV::TrajectoryTags::kSpeed, "4"}})});
  addNode("n2", {200.0f, 0.0f, 0.0f}, {});
  ORV::TrajectoryFollowerComponent& component = addFollower(1.0f, 0.5f);
  // Smoothing 0.5 closes half the gap to the target speed of 1 in each frame: 0, 0.5, 0.75, 0.875.
  for (float expected : {0.5f, 0.75f, 0.875f}) {
    component.update(kStep);
    EXPECT_NEAR(component.getCurrentSpeed(), expected, 1e-6f);
  }
  // facing the way of travel: angle 0
  EXPECT_NEAR(follower->getAngle(), 0.0f, 1e-5f);
  component.setSpeed(true, 200.0f * 60.0f);
  component.update(kStep);  // passes n1 and drops the rest of the distance
  EXPECT_NEAR(follower->getPos().x, 100.0f, 1e-3f);
}

TEST_F(TrajectoryTest, skippedLinksAreNotFollowedAndFlipAtMiddleTogglesOnce) {
  // The decoy is listed first and lies in the same direction, so x cannot tell the two links
  // apart. The flip can, as its tag sits only on the link to n1.
  addNode("n0", {0.0f, 0.0f, 0.0f},
          {linkTo("decoy", {{ORV::TrajectoryTags::kSkip, "true"}}),
           linkTo("n1", {{ORV::TrajectoryTags::kFlipAtMiddle, "true"}})});
  addNode("decoy", {0.0f, 50.0f, 0.0f}, {});
  addNode("n1", {0.0f, 10.0f, 0.0f}, {});
  ORV::TrajectoryFollowerComponent& component = addFollower(6.0f, 1.0f);
  int flips = 0;
  bool flipped = follower->isFlipped();
  // 6 units per second is 0.1 per frame: the middle comes near frame 50 and the end near frame
  // 100, and the frames after the middle would show a second flip.
  for (int frame = 1; frame <= 110; ++frame) {
    component.update(kStep);
    if (follower->isFlipped() != flipped) ++flips;
    flipped = follower->isFlipped();
    EXPECT_NEAR(follower->getPos().x, 0.0f, 1e-4f);
    // upwards along the stretch; the flip turns the angle only from the next stretch on
    if (frame == 80) {
      EXPECT_NEAR(follower->getAngle(), ORV::kPi * 0.5f, 1e-4f);
    }
  }
  EXPECT_EQ(flips, 1);
  EXPECT_TRUE(follower->isFlipped());
}

TEST_F(TrajectoryTest, aRoundedCornerRunsThroughItsCurveBetweenTheTwoStretches) {
  addNode("n0", {0.0f, 0.0f, 0.0f}, {linkTo("n1")});
  addNode("n1", {10.0f, 0.0f, 0.0f}, {linkTo("n2")}, 2.0f);
  addNode("n2", {10.0f, 10.0f, 0.0f}, {});
  ORV::TrajectoryNodeWindow window;
  // The stretch runs from n1 to n2; n0 only gives the corner its incoming direction. Without a
  // next node there is nothing to round the end towards.
  window.set(scene.findPickableByName("n0")->getHandle(), scene.findPickableByName("n1")->getHandle(),
             scene.findPickableByName("n2")->getHandle(), ORV::ObjectHandle(ORV::ObjectHandle::kNone));
  ORV::TrajectorySegment segment;
  segment.build(window);
  ASSERT_TRUE(segment.roundStart);
  EXPECT_FALSE(segment.roundEnd);
  // the corner curve from P0 - 2e to P0 + 2d is split at its middle: this stretch takes its second half
  const Vector3 middle = segment.positionAt(0.0f);
  // A quadratic over (8, 0), (10, 0) and (10, 2) has its middle at x = 0.25 * 8 + 0.5 * 10 + 0.25
  // * 10 = 9.5 and y = 0.25 * 2 = 0.5.
  EXPECT_NEAR(middle.x, 9.5f, 1e-4f);
  EXPECT_NEAR(middle.y, 0.5f, 1e-4f);
  const Vector3 leaving = segment.positionAt(segment.startLength);
  EXPECT_NEAR(leaving.x, 10.0f, 1e-4f);
  EXPECT_NEAR(leaving.y, 2.0f, 1e-4f);
  // The corner takes 2 of the 10 units to n2, which leaves 8 of straight line after the curve.
  EXPECT_NEAR(segment.totalLength, segment.startLength + 8.0f, 1e-4f);
  EXPECT_NEAR(segment.positionAt(segment.totalLength).y, 10.0f, 1e-4f);
}

TEST_F(TrajectoryTest, moveTypesShapeTheStretch) {
  addNode("n0", {0.0f, 0.0f, 0.0f}, {linkTo("n1")});
  addNode("n1", {10.0f, 0.0f, 0.0f}, {linkTo("n2")});
  addNode("n2", {10.0f, 0.0f, 0.0f}, {});
  ORV::TrajectoryNodeWindow window;
  window.set(ORV::ObjectHandle(ORV::ObjectHandle::kNone), scene.findPickableByName("n0")->getHandle(),
             scene.findPickableByName("n1")->getHandle(), ORV::ObjectHandle(ORV::ObjectHandle::kNone));
  ORV::TrajectorySegment segment;

  window.links[1].moveType = ORV::TrajectoryMove::kJumpHigh;
  segment.build(window);
  // The length stays that of the straight line, so a jump is sampled by ground covered, not by the
  // way along its arc; its direction stays level too.
  EXPECT_NEAR(segment.totalLength, 10.0f, 1e-5f);
  EXPECT_GT(segment.positionAt(5.0f).y, 3.0f);
  EXPECT_EQ(segment.directionAt(5.0f).x, 1.0f);

  // a turning stretch turns from the way in (facing back without a previous node) to the way on
  window.links[1].moveType = ORV::TrajectoryMove::kTurnReversed;
  segment.build(window);
  const Vector3 half = segment.directionAt(5.0f);
  // The way in counts as angle pi and the way on as 0, so half the length gives pi / 2.
  EXPECT_NEAR(std::atan2(half.y, half.x), ORV::kPi * 0.5f, 1e-4f);

  // two nodes at the same place: a stretch of no length stands at its end
  window.set(ORV::ObjectHandle(ORV::ObjectHandle::kNone), scene.findPickableByName("n1")->getHandle(),
             scene.findPickableByName("n2")->getHandle(), ORV::ObjectHandle(ORV::ObjectHandle::kNone));
  // Distance over length would be 0 / 0 here, so a plain, a jumping and a turning stretch are each
  // tried for a finite result.
  for (ORV::NameId type :
       {ORV::TrajectoryMove::kDefault, ORV::TrajectoryMove::kJumpFlat, ORV::TrajectoryMove::kTurnForward}) {
    window.links[1].moveType = type;
    segment.build(window);
    const Vector3 p = segment.positionAt(0.0f);
    const Vector3 d = segment.directionAt(0.0f);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(d.x) && std::isfinite(d.y));
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
  }
}

TEST_F(TrajectoryTest, noLinkedNodeMeansNoFollow) {
  // The follower's link names n0, which was never added, so the trigger finds no stretch to start
  // and the update leaves the actor where it was.
  ORV::TrajectoryFollowerComponent& component = addFollower(1.0f, 1.0f);
  EXPECT_FALSE(component.isFollowing());
  component.update(kStep);
  EXPECT_NEAR(follower->getPos().x, -50.0f, 1e-6f);
}
