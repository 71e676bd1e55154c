// Choose-branch nodes: cross-fades between branches, restart rules, the
// random, branch-transition and march-blend kinds, and refused branch indices.

#include <gtest/gtest.h>

#include <set>

#include "AnimTreeHarness.h"
#include "engine/animation/tree/AnimTreeChooseNodes.h"

using AnimTreeTest::criterion;
using AnimTreeTest::id;
using AnimTreeTest::kStep;
using AnimTreeTest::TreeHarness;

namespace {

/// Children playing a0, a1, ... (looping, 1 s) chosen by "pick" == i.
template <class Template>
std::unique_ptr<Template> chooser(TreeHarness& h, int children, float blendTime, float seconds = 1.0f,
                                  bool loop = true) {
  // "pick" must exist before the template is loaded, as criteria naming no input are dropped. It
  // is added only when absent, so a harness used twice does not get two inputs of one name. Child
  // i gets its own list, "pick" == i.
  auto t = std::make_unique<Template>();
  t->m_name = id("choose");
  t->m_blendTime = blendTime;
  if (ORV::findAnimInput(h.inputs, id("pick")) < 0) h.input("pick");
  for (int i = 0; i < children; ++i) {
    const std::string name = "a" + std::to_string(i);
    h.subAnim(name.c_str(), seconds, loop);
    auto child = TreeHarness::play(nullptr, "");
    child->m_animation = id(name.c_str());
    t->m_children.push_back(std::move(child));
    t->m_branchCriteria.push_back({criterion("pick", "==", float(i))});
  }
  return t;
}

}  // namespace

// With a blend time of 0 the change of branch completes inside the evaluation that notices it: no
// leaf of the old branch remains and the new one has full weight and both marks.
TEST(AnimTreeChooseNodesTest, switchesAtOnceWithoutBlendTime) {
  TreeHarness h;
  auto t = chooser<ORV::BlendTreeNodeChooseBranch_Template>(h, 2, 0.0f);
  auto node = h.load(*t);
  auto& choose = static_cast<ORV::BlendTreeNodeChooseBranch&>(*node);
  node->restart(h.inputs);
  EXPECT_EQ(choose.getCurrentBranch(), 0u);
  h.setF("pick", 1.0f);
  h.evaluate(*node, kStep);
  ASSERT_EQ(h.result.m_leaves.size(), 1u);
  EXPECT_EQ(h.leafAnim(0), id("a1"));
  EXPECT_EQ(h.leafWeight(0), 1.0f);
  EXPECT_EQ(h.result.m_leaves[0].m_applyLayer, 1u);
  EXPECT_EQ(h.result.m_leaves[0].m_eventsEnabled, 1u);
  // no branch holds: the current one stays
  h.setF("pick", 7.0f);
  h.evaluate(*node, kStep);
  EXPECT_EQ(h.leafAnim(0), id("a1"));
}

// A switch in mid-fade starts a full new fade from the weights reached, so they never jump. After
// 0.1 of 0.2 s they are 0.5 / 0.5; turned back, another 0.1 s covers half of the way from there to
// 1 / 0.
TEST(AnimTreeChooseNodesTest, crossFadeWeighsBothBranchesAndRestartsFromTheWeightsReached) {
  TreeHarness h;
  auto t = chooser<ORV::BlendTreeNodeChooseBranch_Template>(h, 2, 0.2f);
  auto node = h.load(*t);
  auto& choose = static_cast<ORV::BlendTreeNodeChooseBranch&>(*node);
  node->restart(h.inputs);
  h.evaluate(*node, kStep);
  h.setF("pick", 1.0f);
  // the switch happens in this evaluation, then 0.1 s of the fade passes
  h.evaluate(*node, 0.1f);
  ASSERT_EQ(h.result.m_leaves.size(), 2u);
  EXPECT_FLOAT_EQ(choose.getBranchWeight(0), 0.5f);
  EXPECT_FLOAT_EQ(choose.getBranchWeight(1), 0.5f);
  // branch 0 dominant (first of equal weights), branch 1 primary (current)
  EXPECT_EQ(choose.getHeaviestBranch(), 0u);
  EXPECT_EQ(h.result.m_leaves[0].m_applyLayer, 1u);
  EXPECT_EQ(h.result.m_leaves[1].m_applyLayer, 0u);
  EXPECT_EQ(h.result.m_leaves[0].m_eventsEnabled, 0u);
  EXPECT_EQ(h.result.m_leaves[1].m_eventsEnabled, 1u);
  // back to 0 half-way: a new fade starting from 0.5 / 0.5
  h.setF("pick", 0.0f);
  h.evaluate(*node, 0.1f);
  // 0.5 + (1 - 0.5) * 0.1 / 0.2 = 0.75. The second fade ends 0.2 s after the turn, not after the
  // 0.1 s already spent.
  EXPECT_FLOAT_EQ(choose.getBranchWeight(0), 0.75f);
  EXPECT_FLOAT_EQ(choose.getBranchWeight(1), 0.25f);
  // the fade ends in this evaluation: only the current branch is evaluated
  h.evaluate(*node, 0.1f);
  ASSERT_EQ(h.result.m_leaves.size(), 1u);
  EXPECT_EQ(h.leafAnim(0), id("a0"));
}

TEST(AnimTreeChooseNodesTest,
     setBranchToTheCurrentOneRestartsOnlyWhenImmediateAndRefusesIndicesPastTheChildren) {
  TreeHarness h;
  auto t = chooser<ORV::BlendTreeNodeChooseBranch_Template>(h, 2, 0.2f);
  auto node = h.load(*t);
  auto& choose = static_cast<ORV::BlendTreeNodeChooseBranch&>(*node);
  node->restart(h.inputs);
  for (int i = 0; i < 10; ++i) h.evaluate(*node, kStep);
  // setBranch acts on the play state itself, so its effect can be read through this pointer with
  // no evaluation in between.
  const ORV::SubAnimState* state = h.result.m_leaves[0].m_state;
  const float cursor = state->m_cursor;
  // The second argument asks for an immediate change. Choosing the current branch succeeds either
  // way, but only the immediate call sets its cursor back to 0.
  EXPECT_TRUE(choose.setBranch(0, 0, h.inputs));
  EXPECT_EQ(state->m_cursor, cursor);
  EXPECT_TRUE(choose.setBranch(0, 1, h.inputs));
  EXPECT_EQ(state->m_cursor, 0.0f);
  // With two children, 2 is the first index refused. A refusal returns false and leaves the
  // current branch as it was.
  EXPECT_FALSE(choose.setBranch(2, 1, h.inputs));
  EXPECT_FALSE(choose.setBranch(0xFFFFFFFEu, 0, h.inputs));
  EXPECT_EQ(choose.getCurrentBranch(), 0u);
  // a default branch past the children is refused the same way on restart
  t->m_defaultBranch = 5;
  auto refused = h.load(*t);
  refused->restart(h.inputs);
  EXPECT_EQ(static_cast<ORV::BlendTreeNodeChooseBranch&>(*refused).getCurrentBranch(),
            ORV::BlendTreeNodeChooseBranch::kNoBranch);
  // Either outcome is accepted here: the evaluation may stay empty or find branch 0 by its
  // criterion, but it may not give more than one leaf.
  EXPECT_TRUE(h.evaluate(*refused, kStep).m_leaves.size() <= 1u);
}

// "pick" stays 0 throughout, yet all three branches come up when repicking, so the choice does not
// follow the criteria. Without repicking the node stays on its first draw and reports the end of
// that child; with it a new draw takes the place of finishing.
TEST(AnimTreeChooseNodesTest, randomBranchRepicksOnFinishOnlyWhenAskedAndNeverFinishesItself) {
  for (int repick : {0, 1}) {
    SCOPED_TRACE(repick);
    TreeHarness h;
    auto t = chooser<ORV::AnimTreeNodeRandomBranch_Template>(h, 3, 0.0f, 0.1f, false);
    t->m_repickOnFinish = repick;
    auto node = h.load(*t);
    auto& random = static_cast<ORV::BlendTreeNodeChooseBranch&>(*node);
    node->restart(h.inputs);
    const std::uint32_t first = random.getCurrentBranch();
    ASSERT_LT(first, 3u);
    std::set<std::uint32_t> seen;
    bool everFinished = false;
    for (int i = 0; i < 600; ++i) {
      h.evaluate(*node, kStep);
      // Holds in the step of a new draw too: with no blend time the old and new branches never
      // share a frame.
      ASSERT_EQ(h.result.m_leaves.size(), 1u);
      seen.insert(random.getCurrentBranch());
      everFinished = everFinished || h.result.m_finished != 0;
    }
    if (repick == 0) {
      EXPECT_EQ(seen, std::set<std::uint32_t>{first});
      EXPECT_TRUE(everFinished);
    } else {
      // 85 draws of 3: every branch comes up
      EXPECT_EQ(seen.size(), 3u);
      EXPECT_FALSE(everFinished);
    }
  }
}

// The end of a child moves the node to the next one and only the end of the last is passed on as
// its own. The criteria play no part: "pick" stays 0 while all three children are played.
TEST(AnimTreeChooseNodesTest, branchTransitionPlaysEachChildAndFinishesWithTheLast) {
  TreeHarness h;
  auto t = chooser<ORV::AnimTreeNodeBranchTransition_Template>(h, 3, 0.0f, 0.1f, false);
  auto node = h.load(*t);
  auto& chain = static_cast<ORV::BlendTreeNodeChooseBranch&>(*node);
  node->restart(h.inputs);
  std::vector<std::uint32_t> order;
  int frames = 0;
  // The cap of 100 steps keeps a node that never finishes from hanging the test; three children of
  // 0.1 s need far fewer.
  while (h.evaluate(*node, kStep).m_finished == 0 && frames < 100) {
    if (order.empty() || order.back() != chain.getCurrentBranch()) order.push_back(chain.getCurrentBranch());
    ++frames;
  }
  EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2}));
  // After finishing, the node stays on the last child and still gives its leaf.
  EXPECT_EQ(chain.getCurrentBranch(), 2u);
  EXPECT_EQ(h.leafAnim(0), id("a2"));
}

TEST(AnimTreeChooseNodesTest, marchBlendMarchesAndTurnsBackByItsAbortProgress) {
  struct Case {
    float backAt;
    std::uint32_t expectedBranch;
  };
  // state 0 -> 1 marches on child 2; back to 0 before 0.5 fades to child 0, after to child 3
  for (const Case& c : {Case{0.3f, 0}, Case{0.7f, 3}}) {
    SCOPED_TRACE(c.backAt);
    TreeHarness h;
    auto t = chooser<ORV::AnimTreeNodeMarchBlend_Template>(h, 4, 0.1f, 1.0f, false);
    // Two criteria lists remain for four children: children 0 and 1 are the states that "pick"
    // selects, and 2 and 3 are the marches 0 -> 1 and 1 -> 0.
    t->m_branchCriteria.resize(2);
    auto node = h.load(*t);
    auto& march = static_cast<ORV::AnimTreeNodeMarchBlend&>(*node);
    node->restart(h.inputs);
    h.evaluate(*node, kStep);
    EXPECT_EQ(march.getCurrentBranch(), 0u);
    h.setF("pick", 1.0f);
    h.evaluate(*node, kStep);
    EXPECT_EQ(march.getCurrentBranch(), 2u);
    EXPECT_EQ(march.getMarchBranch(), 2);
    // 60 steps of 1/60 s are the whole length of the 1 s march, so either turning point is reached
    // before the loop gives up.
    for (int i = 0; i < 60 && h.result.m_progress < c.backAt; ++i) h.evaluate(*node, kStep);
    h.setF("pick", 0.0f);
    // The turn is decided by the progress reached: at 0.3 the march is dropped for state 0, at 0.7
    // the march back on child 3 is taken. Both fade over 0.1 s, so one step later some blend time
    // is left.
    h.evaluate(*node, kStep);
    EXPECT_EQ(march.getCurrentBranch(), c.expectedBranch);
    EXPECT_GT(march.getRemainingBlend(), 0.0f);
  }
  // left alone, the march ends and the wanted state comes at once
  TreeHarness h;
  auto t = chooser<ORV::AnimTreeNodeMarchBlend_Template>(h, 4, 0.1f, 0.2f, false);
  t->m_branchCriteria.resize(2);
  auto node = h.load(*t);
  auto& march = static_cast<ORV::AnimTreeNodeMarchBlend&>(*node);
  node->restart(h.inputs);
  h.evaluate(*node, kStep);
  h.setF("pick", 1.0f);
  // The march lasts 0.2 s and 30 steps are 0.5 s, so state 1 is reached well before the cap.
  for (int i = 0; i < 30 && march.getCurrentBranch() != 1u; ++i) h.evaluate(*node, kStep);
  EXPECT_EQ(march.getCurrentBranch(), 1u);
  // -1 means that no march is running. The arrival uses no blend even though the template has a
  // blend time of 0.1 s.
  EXPECT_EQ(march.getMarchBranch(), -1);
  EXPECT_EQ(march.getRemainingBlend(), 0.0f);
}
