// Blend nodes: one-dimensional blend by thresholds, the fixed-time branch
// transition, sequences with loops, and added branches.

#include <gtest/gtest.h>

#include "AnimTreeHarness.h"
#include "engine/animation/tree/AnimTreeBlendNodes.h"

using AnimTreeTest::id;
using AnimTreeTest::kStep;
using AnimTreeTest::TreeHarness;

namespace {

/// Adds children playing c0, c1, ... (each seconds long).
template <class Template>
void addChildren(TreeHarness& h, Template& t, int count, float seconds, bool loop) {
  // Call this before load(): each child is tied to its sub-animation by name id, and load()
  // resolves those names against the harness set.
  for (int i = 0; i < count; ++i) {
    const std::string name = "c" + std::to_string(i);
    h.subAnim(name.c_str(), seconds, loop);
    auto child = TreeHarness::play(nullptr, "");
    child->m_animation = id(name.c_str());
    t.m_children.push_back(std::move(child));
  }
}

}  // namespace

// Between two thresholds the weight is split by distance: 1.5 lies half-way from 1 to 2, so
// children 1 and 2 get 0.5 each. Outside the thresholds the end child takes everything, as with -1
// and 5.
TEST(AnimTreeBlendNodesTest, blendBranchesShareTheWeightBetweenNeighbourThresholds) {
  TreeHarness h;
  h.input("speed");
  ORV::BlendTreeNodeBlendBranches_Template t;
  t.m_name = id("blend");
  t.m_thresholds = {0.0f, 1.0f, 2.0f};
  t.m_inputName = id("speed");
  addChildren(h, t, 3, 1.0f, true);
  auto node = h.load(t);
  auto& blend = static_cast<ORV::BlendTreeNodeBlendBranches&>(*node);
  struct Case {
    float input;
    float w0, w1, w2;
  };
  const Case cases[] = {
      {-1.0f, 1, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {1.5f, 0, 0.5f, 0.5f}, {5.0f, 0, 0, 1}, {2.0f, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    h.setF("speed", c.input);
    h.evaluate(*node, kStep);
    EXPECT_FLOAT_EQ(blend.getWeight(0), c.w0);
    EXPECT_FLOAT_EQ(blend.getWeight(1), c.w1);
    EXPECT_FLOAT_EQ(blend.getWeight(2), c.w2);
    float sum = 0.0f;
    // Summed over the leaves and not over getWeight, so a weighted child that gave no leaf, or
    // gave two, would show up.
    for (const auto& leaf : h.result.m_leaves) sum += leaf.m_weight;
    EXPECT_FLOAT_EQ(sum, 1.0f);
  }
  // at 1.5: child 1 first, primary and dominant on equal weights; child 2 with neither
  h.setF("speed", 1.5f);
  h.evaluate(*node, kStep);
  ASSERT_EQ(h.result.m_leaves.size(), 2u);
  // Leaf numbers are not child numbers: child 0 has weight 0 and adds no leaf, so leaf 0 is child
  // 1.
  EXPECT_EQ(h.leafAnim(0), id("c1"));
  // m_applyLayer marks the dominant leaf. On equal weights the lower child wins, unlike in the
  // branch transition node, where the incoming child does.
  EXPECT_EQ(h.result.m_leaves[0].m_applyLayer, 1u);
  EXPECT_EQ(h.result.m_leaves[1].m_applyLayer, 0u);
  EXPECT_EQ(h.result.m_leaves[1].m_eventsEnabled, 0u);
}

// At 0.5 children 0 and 1 play; at 1.5 children 1 and 2 do. Child 1 has weight throughout and must
// run on without a jump, while child 2 comes back from weight 0 and starts over.
TEST(AnimTreeBlendNodesTest, blendBranchesRestartOnlyChildrenThatRegainWeight) {
  TreeHarness h;
  h.input("speed");
  ORV::BlendTreeNodeBlendBranches_Template t;
  t.m_name = id("blend");
  t.m_thresholds = {0.0f, 1.0f, 2.0f};
  t.m_inputName = id("speed");
  addChildren(h, t, 3, 1.0f, true);
  auto node = h.load(t);
  h.setF("speed", 0.5f);
  node->restart(h.inputs);
  // The first evaluation shows time 0, so after these ten and the one below child 1 stands at
  // 10/60 s, about 0.167, just above the 0.15 checked.
  for (int i = 0; i < 10; ++i) h.evaluate(*node, kStep);
  h.setF("speed", 1.5f);
  h.evaluate(*node, kStep);
  ASSERT_EQ(h.result.m_leaves.size(), 2u);
  // child 1 kept its time, child 2 started over (its first frame shows the start)
  EXPECT_GT(h.result.m_leaves[0].m_state->m_cursor, 0.15f);
  EXPECT_EQ(h.result.m_leaves[1].m_state->m_cursor, 0.0f);
  // a missing input or a u32 input keeps every weight at 0: no leaves
  TreeHarness other;
  other.input("speed", ORV::kAnimInputU32);
  t.m_inputName = id("speed");
  // The same template is loaded against another harness; the type of "speed" comes from that
  // harness's inputs, not from the template.
  auto unread = other.load(t);
  EXPECT_TRUE(other.evaluate(*unread, kStep).m_leaves.empty());
}

// The incoming weight is elapsed time / 0.4. The first evaluation after a restart shows time 0, so
// steps of 0.1 s give 0, 0.25, 0.5, 0.75 and 1.
TEST(AnimTreeBlendNodesTest, branchTransitionFadesOverItsTimeFrameByFrame) {
  TreeHarness h;
  ORV::BlendTreeNodeBranchTransition_Template t;
  t.m_name = id("fade");
  t.m_blendTime = 0.4f;
  addChildren(h, t, 2, 1.0f, true);
  auto node = h.load(t);
  node->restart(h.inputs);
  struct Frame {
    float w0, w1;
    std::uint32_t dominant0, dominant1;
  };
  const Frame frames[] = {
      {1, 0, 1, 0}, {0.75f, 0.25f, 1, 0}, {0.5f, 0.5f, 0, 1}, {0.25f, 0.75f, 0, 1}, {0, 1, 0, 1}};
  // At 0.5 / 0.5 dominance already passes to the incoming child, so m_applyLayer changes over on
  // the third frame.
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    SCOPED_TRACE(f);
    h.evaluate(*node, 0.1f);
    const Frame& e = frames[f];
    // Counts the leaves expected so far. A child of weight 0 adds none, so c1 is leaf 1 during the
    // fade but leaf 0 on the last frame, and the final count must be 1, 2, 2, 2, 1.
    std::size_t leaf = 0;
    if (e.w0 != 0.0f) {
      EXPECT_EQ(h.leafAnim(leaf), id("c0"));
      EXPECT_NEAR(h.leafWeight(leaf), e.w0, 1e-5f);
      EXPECT_EQ(h.result.m_leaves[leaf].m_applyLayer, e.dominant0);
      ++leaf;
    }
    if (e.w1 != 0.0f) {
      EXPECT_EQ(h.leafAnim(leaf), id("c1"));
      EXPECT_NEAR(h.leafWeight(leaf), e.w1, 1e-5f);
      EXPECT_EQ(h.result.m_leaves[leaf].m_applyLayer, e.dominant1);
      // the incoming child is primary from the first blended frame
      EXPECT_EQ(h.result.m_leaves[leaf].m_eventsEnabled, 1u);
      ++leaf;
    }
    EXPECT_EQ(h.result.m_leaves.size(), leaf);
  }
}

// m_loops counts the rounds after the first: 0 plays 0 1, 1 plays 0 1 0 1, and -1 goes on without
// end. The 200 steps are over 3 s against about 0.2 s a round, so a finite sequence has ample time
// to finish.
TEST(AnimTreeBlendNodesTest, sequencePlaysItsRoundsAndThenFinishes) {
  for (int loops : {0, 1, -1}) {
    SCOPED_TRACE(loops);
    TreeHarness h;
    ORV::AnimTreeNodeSequence_Template t;
    t.m_name = id("seq");
    t.m_loops = loops;
    addChildren(h, t, 2, 0.1f, false);
    auto node = h.load(t);
    auto& sequence = static_cast<ORV::AnimTreeNodeSequence&>(*node);
    node->restart(h.inputs);
    std::vector<std::uint32_t> played;
    bool finished = false;
    for (int i = 0; i < 200 && !finished; ++i) {
      // The index is noted before evaluating, since that call may move on to the next child.
      // Repeats in a row are merged, which still keeps rounds apart because with two children the
      // index changes at the start of a new round too.
      if (played.empty() || played.back() != sequence.getCurrentIndex())
        played.push_back(sequence.getCurrentIndex());
      finished = h.evaluate(*node, kStep).m_finished != 0;
    }
    if (loops == -1) {
      EXPECT_FALSE(finished);
    } else {
      EXPECT_TRUE(finished);
      std::vector<std::uint32_t> expected;
      for (int round = 0; round <= loops; ++round) expected.insert(expected.end(), {0u, 1u});
      EXPECT_EQ(played, expected);
    }
  }
  // random rounds: minLoops + rand % (range + 1)
  TreeHarness h;
  ORV::AnimTreeNodeSequence_Template t;
  t.m_name = id("seq");
  t.m_randomLoops = 1;
  t.m_minLoops = 2;
  t.m_randomLoopRange = 3;
  addChildren(h, t, 1, 0.1f, false);
  auto node = h.load(t);
  for (int i = 0; i < 50; ++i) {
    // The target is drawn on restart, so it can be read without playing anything. With 2 and 3 it
    // lies in 2..5, both ends included.
    node->restart(h.inputs);
    const std::int32_t target = static_cast<ORV::AnimTreeNodeSequence&>(*node).getLoopTarget();
    EXPECT_GE(target, 2);
    EXPECT_LE(target, 5);
  }
}

// Added branches are not normalised: two children at weight 1 give a total of 2, and the third
// adds its own weight on top.
TEST(AnimTreeBlendNodesTest, addBranchKeepsEveryWeightedChildAndSkipsWeightZero) {
  TreeHarness h;
  h.input("gain");
  ORV::BlendTreeNodeAddBranch_Template t;
  t.m_name = id("add");
  addChildren(h, t, 3, 1.0f, true);
  // The first two entries keep their defaults, which give weight 1. The third is driven by "gain",
  // which starts at 0, so that child has no leaf at first.
  t.m_branchWeights.resize(3);
  t.m_branchWeights[2].m_input.m_input = id("gain");
  auto node = h.load(t);
  node->restart(h.inputs);
  h.evaluate(*node, kStep);
  ASSERT_EQ(h.result.m_leaves.size(), 2u);
  EXPECT_EQ(h.leafWeight(0), 1.0f);
  EXPECT_EQ(h.leafWeight(1), 1.0f);
  // The second leaf is dominant and primary as well; unlike in the blending nodes, these marks are
  // not kept for a single child.
  EXPECT_EQ(h.result.m_leaves[1].m_applyLayer, 1u);
  EXPECT_EQ(h.result.m_leaves[1].m_eventsEnabled, 1u);
  h.setF("gain", 0.25f);
  h.evaluate(*node, kStep);
  ASSERT_EQ(h.result.m_leaves.size(), 3u);
  EXPECT_FLOAT_EQ(h.leafWeight(2), 0.25f);
  // the child coming in starts from its beginning
  EXPECT_EQ(h.result.m_leaves[2].m_state->m_cursor, 0.0f);
}
