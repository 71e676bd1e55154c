// The animated component on an actor: requests reaching the tree, restarts,
// inputs written by events, leaves replacing the playing list with their
// weights and markers, changed-animation events, and the position blend.

#include <gtest/gtest.h>

#include <vector>

#include "AnimPlaybackWorld.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/tree/AnimTreeChooseNodes.h"
#include "engine/animation/tree/AnimTreePlayNodes.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/DisplayEvents.h"

using AnimPlaybackTest::degrees;
using AnimPlaybackTest::PlaybackWorld;
using AnimTestData::id;

namespace {

// The fixture builds a world of tracks and a component template whose tree has four top-level
// nodes, and load() then makes the actor from it. Template changes therefore come before load().
// Requests and input events only record what is wanted, and the next update(kStep) lets the tree
// act on it and refreshes the playing list that the tests inspect. A listener registered on the
// actor collects the events sent out during those updates.
constexpr float kStep = 1.0f / 60.0f;
/// The bone a position blend moves.
constexpr ORV::NameId kMarkedBone{0x0117AC92u};

// Sorts what it receives into two lists by event type. It is registered for one class id at a
// time, so that id decides which list fills. The tests keep it on the stack and have to unregister
// it before it goes out of scope, because the actor lives longer.
struct ChangedListener : ORV::IEventListener {
  std::vector<ORV::NameId> changed;
  std::vector<ORV::NameId> markers;
  void onEvent(ORV::Event* event) override {
    if (auto* c = dynamic_cast<ORV::EventAnimChanged*>(event)) changed.push_back(c->m_anim);
    if (auto* m = dynamic_cast<ORV::AnimMarkerEvent*>(event)) markers.push_back(m->m_name);
  }
};

// Requests use the node's name, while the second argument names the animation in the set. The two
// can differ: node "byInputWalk" plays "walk".
std::unique_ptr<ORV::AnimTreeNodePlayAnim_Template> play(const char* name, const char* anim) {
  auto t = std::make_unique<ORV::AnimTreeNodePlayAnim_Template>();
  t->m_name = id(name);
  t->m_animation = id(anim);
  return t;
}

/// Tracks idle, walk (12 markers on frame 3) and jump; the arm also answers to the marked bone.
/// Tree: top-level "idle", "walk", "jump" nodes and "byInput" choosing idle or walk by "mode" (u32).
class AnimatedComponentTest : public ActorTest::ActorFixture {
 protected:
  AnimatedComponentTest() {
    ORV::registerClass<ORV::AnimatedComponent>(m_components);
    PlaybackWorld::setArmAngle(m_world.addTrack("a/idle.anm"), 0.0f);
    ORV::AnimTrack& walk = m_world.addTrack("a/walk.anm");
    PlaybackWorld::setArmAngle(walk, degrees(90.0f));
    ORV::AnimTrackEventFrame step;
    step.m_frame = 3.0f;
    // Two markers more than a leaf passes on in one frame, all on the same frame, so the limit can
    // be seen.
    for (int i = 0; i < 12; ++i) {
      step.m_events.push_back(
          AnimTestData::marker<ORV::AnimGameplayEvent>(("step" + std::to_string(i)).c_str(), 1));
    }
    walk.m_eventFrames.push_back(std::move(step));
    PlaybackWorld::setArmAngle(m_world.addTrack("a/jump.anm"), degrees(45.0f));
    // Adds a second key for bone index 1 and leaves the bone's own name as it is.
    m_world.skeleton().m_boneTable.set(kMarkedBone, 1);

    m_template.m_setPath = PlaybackWorld::path("a/");
    m_template.m_set.m_subAnims = {PlaybackWorld::subAnim("idle", "idle.anm", true),
                                   PlaybackWorld::subAnim("walk", "walk.anm", true),
                                   PlaybackWorld::subAnim("jump", "jump.anm", false)};
    // Runs once the path and the animations are filled in, as it takes the base path derived from
    // them.
    m_template.m_set.onLoaded(m_template.getBasePath());
    m_template.m_subtractPhysRadius = 0;
    // The position in this list is the input's index, so "mode" is 0.
    m_template.m_inputs = {{ORV::kAnimInputU32, id("mode")}, {ORV::kAnimInputF32, id("speed")}};
    ORV::AnimTree_Template& tree = m_template.m_tree;
    // This node has to stay first, because the first top-level node plays when nothing has been
    // requested.
    tree.m_nodes.push_back(play("idle", "idle"));
    tree.m_nodes.push_back(play("walk", "walk"));
    tree.m_nodes.push_back(play("jump", "jump"));
    auto byInput = std::make_unique<ORV::BlendTreeNodeChooseBranch_Template>();
    byInput->m_name = id("byInput");
    byInput->m_children.push_back(play("byInputIdle", "idle"));
    byInput->m_children.push_back(play("byInputWalk", "walk"));
    ORV::AnimInputCriterion_Template isWalking;
    isWalking.m_input = id("mode");
    isWalking.m_operator = id("==");
    isWalking.m_value = 1.0f;
    ORV::AnimInputCriterion_Template isIdle = isWalking;
    isIdle.m_operator = id("!=");
    // Criteria pair with children by position: idle needs mode != 1 and walk needs mode == 1, so
    // exactly one branch fits any value.
    byInput->m_branchCriteria = {{isIdle}, {isWalking}};
    // 0.1 seconds is six steps of kStep, so a test has to run more updates than that to see the
    // fade finished.
    byInput->m_blendTime = 0.1f;
    tree.m_nodes.push_back(std::move(byInput));
  }

  // The actor is built from a pointer to m_template, and the fixture's m_actor keeps it alive, so
  // the returned reference is good until the test ends.
  ORV::AnimatedComponent& load() {
    m_templates.add("c.act", {&m_template});
    m_actor = makeActor("c.act");
    auto* component = dynamic_cast<ORV::AnimatedComponent*>(m_actor->getAnimLightComponent());
    component->onResourcesReady();
    return *component;
  }

  // at() throws when the list is shorter than expected, where plain indexing would read past its
  // end.
  ORV::NameId playingName(const ORV::AnimatedComponent& anim, std::size_t i) const {
    return anim.getPlaying().at(i).m_state.getSubAnim()->m_subAnim->m_name;
  }

  PlaybackWorld m_world;
  ORV::AnimatedComponent_Template m_template;
  // Declared last and so destroyed first, while the template and the world it was built on still
  // exist.
  std::unique_ptr<ORV::Actor> m_actor;
};

}  // namespace

// The tree-driven component draws as the light one: different depths with nothing behind give
// one front draw of every patch.
TEST_F(AnimatedComponentTest, twoDepthTemplateWithNothingBehindDrawsItsPatchesInFront) {
  m_template.m_backDepthOffset = -0.1f;
  m_template.m_frontDepthOffset = 0.1f;
  ORV::AnimatedComponent& anim = load();
  anim.update(kStep);
  anim.draw();
  ASSERT_EQ(m_world.m_adapter.getMainList().getCount(), 1u);
  // Forgets earlier calls, so the mesh count below comes from this one replay of the list.
  m_world.m_adapter.clearCalls();
  m_world.m_adapter.drawPrimitiveList();
  EXPECT_EQ(m_world.m_adapter.drawnMeshes.size(), 1u);
}

TEST_F(AnimatedComponentTest, requestsReachTheTreeLastOneWinsAndOnlyARestartRestartsTheCurrentNode) {
  ORV::AnimatedComponent& anim = load();
  ASSERT_TRUE(anim.isReady());
  // the default: the first top-level node
  anim.update(kStep);
  ASSERT_EQ(anim.getPlaying().size(), 1u);
  EXPECT_EQ(playingName(anim, 0), id("idle"));

  // Both requests arrive before an update, so the second replaces the first and "jump" never
  // starts.
  anim.setAnim(id("jump"), 0);
  anim.setAnim(id("walk"), 0);
  anim.update(kStep);
  EXPECT_EQ(playingName(anim, 0), id("walk"));
  EXPECT_EQ(anim.getLastRequestedAnim(), id("walk"));
  for (int i = 0; i < 10; ++i) anim.update(kStep);
  const float cursor = anim.getPlaying()[0].m_state.m_cursor;
  // Asking for the node that already plays does not rewind it: the cursor has gone on after the
  // update.
  anim.setAnim(id("walk"), 0);
  anim.update(kStep);
  EXPECT_GT(anim.getPlaying()[0].m_state.m_cursor, cursor);
  anim.restartCurrentNode();
  anim.update(kStep);
  // The update that performs the restart leaves the cursor at exactly 0 and does not advance it by
  // a step.
  EXPECT_EQ(anim.getPlaying()[0].m_state.m_cursor, 0.0f);

  // a non-looping node: finished once at its end and nothing is requested
  anim.setAnim(id("jump"), 0);
  EXPECT_FALSE(anim.isAnimFinished());
  // 70 steps are about 1.17 seconds, enough to carry "jump" past its end.
  for (int i = 0; i < 70; ++i) anim.update(kStep);
  EXPECT_TRUE(anim.isAnimFinished());
  anim.setAnim(id("idle"), 0);
  // A pending request is enough to end the finished state, before any update has run.
  EXPECT_FALSE(anim.isAnimFinished());
  // an unknown request is dropped by the tree; the last request keeps its name
  anim.update(kStep);
  anim.setAnim(id("nothing"), 0);
  anim.update(kStep);
  EXPECT_EQ(playingName(anim, 0), id("idle"));
  EXPECT_EQ(anim.getLastRequestedAnim(), id("nothing"));
}

TEST_F(AnimatedComponentTest, inputEventsDriveTheTreeAndStoreTheirBytesWhateverTheType) {
  ORV::AnimatedComponent& anim = load();
  ChangedListener listener;
  m_actor->registerEventListener(ORV::EventAnimChanged::kClassId, &listener);
  anim.setAnim(id("byInput"), 0);
  anim.update(kStep);
  // Nothing has written "mode" yet, and its starting value picks the != 1 branch.
  EXPECT_EQ(playingName(anim, 0), id("idle"));

  ORV::EventSetUintInput walk;
  walk.m_input = id("mode");
  walk.m_value = 1;
  m_actor->onEvent(&walk);
  anim.update(kStep);
  // fading: both leaves play, weights summing to one
  ASSERT_EQ(anim.getPlaying().size(), 2u);
  EXPECT_NEAR(anim.getPlaying()[0].m_weight + anim.getPlaying()[1].m_weight, 1.0f, 1e-5f);
  // Idle is still fading out and so still part of the result, which means no change is reported
  // yet.
  EXPECT_TRUE(listener.changed.empty());
  // With the update above this makes 11 steps, about 0.18 seconds, well past the 0.1 second fade.
  for (int i = 0; i < 10; ++i) anim.update(kStep);
  ASSERT_EQ(anim.getPlaying().size(), 1u);
  EXPECT_EQ(playingName(anim, 0), id("walk"));
  // idle left the result: one changed event carrying its name
  EXPECT_EQ(listener.changed, std::vector<ORV::NameId>{id("idle")});

  // a float event on a u32 input stores the float's bits; an undeclared name is ignored
  ORV::EventSetFloatInput asFloat;
  asFloat.m_input = id("mode");
  asFloat.m_value = 1.0f;
  m_actor->onEvent(&asFloat);
  const std::int32_t mode = anim.findInputIndex(id("mode"));
  ASSERT_EQ(mode, 0);
  // These are the bits of 1.0f read as an integer, 1065353216 and not 1, so no conversion takes
  // place between the types.
  EXPECT_EQ(anim.getInputs()[0].m_value.u, 0x3F800000u);
  asFloat.m_input = id("undeclared");
  m_actor->onEvent(&asFloat);
  // The event did not add an input under the unknown name.
  EXPECT_EQ(anim.findInputIndex(id("undeclared")), -1);
  m_actor->unregisterEventListener(ORV::EventAnimChanged::kClassId, &listener);
}

TEST_F(AnimatedComponentTest, aLeafHandsOnAtMostTenMarkersPerFrame) {
  ORV::AnimatedComponent& anim = load();
  ChangedListener listener;
  m_actor->registerEventListener(ORV::AnimGameplayEvent::kClassId, &listener);
  anim.setAnim(id("walk"), 0);
  // Six steps are enough to pass frame 3, where the twelve markers lie.
  for (int frame = 0; frame < 6; ++frame) anim.update(kStep);
  // Unregistered before the assertions, since a failing ASSERT returns at once and would leave the
  // actor holding a pointer to a dead listener.
  m_actor->unregisterEventListener(ORV::AnimGameplayEvent::kClassId, &listener);
  // The first ten arrive in list order. "step10" and "step11" are dropped and do not turn up in
  // the later updates either.
  ASSERT_EQ(listener.markers.size(), 10u);
  EXPECT_EQ(listener.markers.front(), id("step0"));
  EXPECT_EQ(listener.markers.back(), id("step9"));
}

TEST_F(AnimatedComponentTest, positionBlendBringsTheMarkedBoneToItsTargetAndHoldsIt) {
  ORV::AnimatedComponent& anim = load();
  anim.update(kStep);
  ORV::Vector3 start;
  ASSERT_TRUE(anim.getRootBonePosition(start, false));
  const ORV::Vector3 target(start.x + 3.0f, start.y - 1.0f, start.z);
  anim.startPositionBlend(target, 0.5f);
  // a second start while running only moves the target, keeping the timing
  anim.update(kStep);
  const ORV::Vector3 moved(target.x + 1.0f, target.y, target.z);
  // The 5 seconds have no effect: taken up, they would need 300 steps, yet the bone arrives after
  // the first start's 0.5 seconds, which is 30.
  anim.startPositionBlend(moved, 5.0f);
  // These 29 updates and the one before the second start make the 30 steps of the blend.
  for (int frame = 1; frame < 30; ++frame) {
    anim.update(kStep);
    ORV::Vector3 now;
    ASSERT_TRUE(anim.getRootBonePosition(now, false));
    // The last frames are left unchecked, as the bone may come within the tolerance just before
    // the end.
    if (frame < 28) {
      EXPECT_GT(std::abs(now.x - moved.x), 1e-3f) << frame;
    }
  }
  // Checks before it updates, so the first round looks at the pose right at the end of the blend
  // and the others at the hold.
  for (int frame = 0; frame < 5; ++frame) {
    ORV::Vector3 now;
    ASSERT_TRUE(anim.getRootBonePosition(now, false));
    EXPECT_NEAR(now.x, moved.x, 1e-3f);
    EXPECT_NEAR(now.y, moved.y, 1e-3f);
    anim.update(kStep);
  }
  // Reaching the target does not end the blend. It counts as running while it holds the bone,
  // until a reset event stops it.
  EXPECT_TRUE(anim.isPositionBlendRunning());
  ORV::EventReset reset;
  m_actor->onEvent(&reset);
  EXPECT_FALSE(anim.isPositionBlendRunning());
}
