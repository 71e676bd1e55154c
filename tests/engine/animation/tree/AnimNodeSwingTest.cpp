// The swing node's state table: rests, change animations reversed half-way,
// one-shots at either rest, and what a restart picks.

#include <gtest/gtest.h>

#include "AnimTreeHarness.h"
#include "engine/animation/tree/AnimNodeSwing.h"

using AnimTreeTest::criterion;
using AnimTreeTest::id;
using AnimTreeTest::kStep;
using AnimTreeTest::TreeHarness;

namespace {

/// Six children s0..s5 (rests loop, the others 1 s once); condition c from the input "c".
class SwingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.input("c");
    t.m_name = id("swing");
    t.m_blendTime = 0.1f;
    for (int i = 0; i < 6; ++i) {
      const std::string name = "s" + std::to_string(i);
      h.subAnim(name.c_str(), 1.0f, i < 2);
      auto child = TreeHarness::play(nullptr, "");
      // The child finds its sub-animation by name id, and load() resolves against the harness set,
      // so all six have to be registered before a node is loaded.
      child->m_animation = id(name.c_str());
      t.m_children.push_back(std::move(child));
    }
    // Six children but three criteria lists: the lists stand for the conditions 0, 1 and 2 and are
    // not matched one to one with the children.
    for (int c = 0; c < 3; ++c) t.m_branchCriteria.push_back({criterion("c", "==", float(c))});
  }

  /// A swing node put on branch from and played to progress (under a condition
  /// of 3, which the table never leaves a branch for).
  ORV::AnimNodeSwing& at(std::uint32_t from, float progress) {
    // The order matters. The restart under condition 0 gives a valid start, setBranch then jumps
    // to the wanted branch at once, and the condition becomes 3 before the first evaluation, or
    // the table could move the node on. The 120 steps are 2 s, enough for the 1 s animations.
    node = h.load(t);
    auto& swing = static_cast<ORV::AnimNodeSwing&>(*node);
    h.setF("c", 0.0f);
    node->restart(h.inputs);
    swing.setBranch(from, 1, h.inputs);
    h.setF("c", 3.0f);
    h.evaluate(*node, kStep);
    for (int i = 0; i < 120 && h.result.m_progress < progress; ++i) h.evaluate(*node, kStep);
    // The reference points into the fixture's node, which the next call replaces.
    return swing;
  }

  // Declared before the node so that it is destroyed after it: a loaded node works with the
  // inputs, the node map and the set held here.
  TreeHarness h;
  ORV::AnimNodeSwing_Template t;
  std::unique_ptr<ORV::BlendTreeNode> node;
};

}  // namespace

// Conditions 0, 1 and 2 restart on branches 0, 2 and 4. Condition 1 therefore begins with the
// change A->B and not with rest B, which is branch 1.
TEST_F(SwingTest, restartGoesStraightToTheBranchOfTheCondition) {
  for (auto [c, branch] : {std::pair{0, 0u}, std::pair{1, 2u}, std::pair{2, 4u}}) {
    SCOPED_TRACE(c);
    node = h.load(t);
    h.setF("c", float(c));
    node->restart(h.inputs);
    EXPECT_EQ(static_cast<ORV::AnimNodeSwing&>(*node).getCurrentBranch(), branch);
  }
  // 9 matches no condition, so the node is left without a branch and evaluating it adds no leaves.
  node = h.load(t);
  h.setF("c", 9.0f);
  node->restart(h.inputs);
  EXPECT_EQ(static_cast<ORV::AnimNodeSwing&>(*node).getCurrentBranch(),
            ORV::BlendTreeNodeChooseBranch::kNoBranch);
  EXPECT_TRUE(h.evaluate(*node, kStep).m_leaves.empty());
}

// Each row puts the node on a branch at some progress, sets the condition and takes one step. For
// the one-shot asked during the change B->A, 0.1 leads to branch 5, 0.9 to branch 4, and 0.5 lies
// between the two limits, so the node stays on 3.
TEST_F(SwingTest, tableMovesByConditionAndProgress) {
  struct Case {
    const char* name;
    std::uint32_t from;
    float progress;
    int condition;
    std::uint32_t to;
    bool faded;
  };
  const Case cases[] = {
      {"rest A asked for B: change A->B, faded", 0, 0.0f, 1, 2, true},
      {"rest B asked for A: change B->A, snapped", 1, 0.0f, 0, 3, false},
      {"rest B asked for the one-shot", 1, 0.0f, 2, 5, false},
      {"change A->B turned back early", 2, 0.3f, 0, 0, true},
      {"change A->B turned back late", 2, 0.6f, 0, 3, true},
      {"change B->A one-shot early", 3, 0.1f, 2, 5, false},
      {"change B->A one-shot late", 3, 0.9f, 2, 4, false},
      {"change B->A one-shot half-way stays", 3, 0.5f, 2, 3, false},
      {"change A->B ended", 2, 1.0f, 1, 1, false},
      {"one-shot at B ended, still asked", 5, 1.0f, 2, 1, false},
      {"one-shot at A ended, asked for B", 4, 1.0f, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::AnimNodeSwing& swing = at(c.from, c.progress);
    // Also shows that a one-shot played to its end is held in place while the condition is 3.
    ASSERT_EQ(swing.getCurrentBranch(), c.from);
    h.setF("c", float(c.condition));
    h.evaluate(*node, kStep);
    EXPECT_EQ(swing.getCurrentBranch(), c.to);
    if (c.to != c.from) {
      // One step of 1/60 s uses up only part of the 0.1 s blend, so a faded move still has blend
      // time left here and a snapped one has none.
      EXPECT_EQ(swing.getRemainingBlend() > 0.0f, c.faded);
    }
  }
}
