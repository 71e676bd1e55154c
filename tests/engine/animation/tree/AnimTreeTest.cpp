// The tree: requests, restarts, transitions between nodes (start rules, blend
// frames, transition nodes ending), the skip flag and the active-node bound.

#include <gtest/gtest.h>

#include "AnimTreeHarness.h"
#include "engine/animation/tree/AnimTreeBlendNodes.h"
#include "engine/animation/tree/AnimTreeChooseNodes.h"
#include "engine/animation/tree/AnimTreePlayNodes.h"

using AnimTreeTest::criterion;
using AnimTreeTest::id;
using AnimTreeTest::kStep;
using AnimTreeTest::TreeHarness;
using ORV::NameId;

namespace {

// An empty from list matches whichever node was active before, as the tests with {} show. A null
// nodeAnim makes a transition without a node, which has blend frames and nothing to play.
std::unique_ptr<ORV::BlendTreeTransition_Template> transition(std::vector<const char*> from,
                                                              std::vector<const char*> to,
                                                              const char* nodeAnim,
                                                              std::uint32_t blendFrames = 0) {
  auto t = std::make_unique<ORV::BlendTreeTransition_Template>();
  for (const char* name : from) t->m_from.push_back(id(name));
  for (const char* name : to) t->m_to.push_back(id(name));
  if (nodeAnim != nullptr) t->m_node = TreeHarness::play(nullptr, nodeAnim);
  t->m_blendFrames = blendFrames;
  return t;
}

/// Top-level "pick": branch X, Y or Z by the input "state" (0, 1, 2); plus top-level "other".
class TreeTransitionTest : public ::testing::Test {
 protected:
  // Fills the template and stops short of building the tree: a test adds its transitions first and
  // then calls buildTree. The clip lengths matter. The branch clips loop, "t" ends after 0.1 s,
  // and "t2" lasts 1 s and so still runs over the few updates a test makes.
  void SetUp() override {
    for (const char* anim : {"x", "y", "z", "o"}) h.subAnim(anim, 1.0f, true);
    h.subAnim("t", 0.1f, false);
    h.subAnim("t2", 1.0f, false);
    h.input("state");
    auto pick = std::make_unique<ORV::BlendTreeNodeChooseBranch_Template>();
    pick->m_name = id("pick");
    const char* names[] = {"X", "Y", "Z"};
    const char* anims[] = {"x", "y", "z"};
    // Child and criteria are added in the same pass, which keeps branch i and the value i of
    // "state" together. Tests that leave the input alone rely on it starting at 0, which selects
    // X.
    for (int i = 0; i < 3; ++i) {
      pick->m_children.push_back(TreeHarness::play(names[i], anims[i]));
      pick->m_branchCriteria.push_back({criterion("state", "==", float(i))});
    }
    h.treeTemplate.m_nodes.push_back(std::move(pick));
    h.treeTemplate.m_nodes.push_back(TreeHarness::play("other", "o"));
  }

  void update(float dt = kStep) { h.tree.update(h.inputs, dt); }
  // Asks for exactly one leaf, so it is false while nothing is shown and also while two animations
  // are blended. The animation is compared by the address of its entry in the set.
  bool leavesAre(const char* anim) {
    return h.tree.getResult().m_leaves.size() == 1 &&
           h.tree.getResult().m_leaves[0].m_state->getSubAnim() == h.set().findSubAnim(id(anim));
  }

  TreeHarness h;
};

}  // namespace

TEST_F(TreeTransitionTest, requestsSwitchOrRestartOnlyWhenAsked) {
  h.buildTree();
  // no current node: the result and blend frames are left as they are
  update();
  EXPECT_TRUE(h.tree.getResult().m_leaves.empty());
  // This is the value from before the update. Once a node is current, an update without a
  // transition gives -1, as the tests below expect.
  EXPECT_EQ(h.tree.m_transitionBlendFrames, 0);

  h.tree.m_requestedNode = id("other");
  update();
  ASSERT_TRUE(leavesAre("o"));
  // The update that switched showed the start of the clip, so these ten bring the cursor to 10/60
  // s, about 0.17, which is above the 0.1 asked for.
  for (int i = 0; i < 10; ++i) update();
  const float cursor = h.tree.getResult().m_leaves[0].m_state->m_cursor;
  EXPECT_GT(cursor, 0.1f);
  // the current node requested again: no restart
  h.tree.m_requestedNode = id("other");
  update();
  EXPECT_GT(h.tree.getResult().m_leaves[0].m_state->m_cursor, cursor);
  // an unknown name with the restart flag restarts the current node
  h.tree.m_requestedNode = id("nothing");
  h.tree.m_restart = 1;
  update();
  // Exactly 0 and not one step further, since the first evaluation after a restart does not
  // advance. The update also clears both the flag and the request, so neither acts a second time.
  EXPECT_EQ(h.tree.getResult().m_leaves[0].m_state->m_cursor, 0.0f);
  EXPECT_EQ(h.tree.m_restart, 0u);
  EXPECT_FALSE(h.tree.m_requestedNode.isValid());
  // nested nodes can be requested
  h.tree.m_requestedNode = id("Y");
  update();
  EXPECT_TRUE(leavesAre("y"));
}

TEST_F(TreeTransitionTest, transitionNodePlaysUntilItFinishesThenTheNodeInTheSameUpdate) {
  // Lists Y alone, so the first entry into X below starts no transition.
  h.treeTemplate.m_transitions.push_back(transition({}, {"Y"}, "t"));
  h.buildTree();
  h.tree.m_requestedNode = id("pick");
  update();
  ASSERT_TRUE(leavesAre("x"));
  EXPECT_EQ(h.tree.getCurrentTransition(), nullptr);

  // The changed input is seen, the branch picked and the transition started within the next
  // update, which already shows "t" in place of "y".
  h.setF("state", 1.0f);
  update();
  ASSERT_NE(h.tree.getCurrentTransition(), nullptr);
  EXPECT_TRUE(leavesAre("t"));
  EXPECT_EQ(h.tree.m_transitionBlendFrames, 0);
  // Starts at 1 because the update that started the transition counts as its first frame. The
  // limit of 30 ends the loop if the transition never finishes.
  int frames = 1;
  while (h.tree.getCurrentTransition() != nullptr && frames < 30) {
    update();
    ++frames;
  }
  // 0.1 s: the start frame, then six steps of 1/60 s
  EXPECT_EQ(frames, 7);
  EXPECT_TRUE(leavesAre("y"));
}

TEST_F(TreeTransitionTest, blendFramesOfStartingInterruptingAndNodelessTransitions) {
  // The first two play the same clip, so the leaves cannot tell them apart. Their order matters:
  // the second is looked up by its index below.
  h.treeTemplate.m_transitions.push_back(transition({}, {"Y"}, "t2"));
  h.treeTemplate.m_transitions.push_back(transition({}, {"Z"}, "t2"));
  h.treeTemplate.m_transitions.push_back(transition({"Z"}, {"X"}, nullptr, 6));
  h.buildTree();
  h.tree.m_requestedNode = id("pick");
  update();
  // Entering X from no node matches none of the three, and -1 marks an update without a
  // transition.
  EXPECT_EQ(h.tree.m_transitionBlendFrames, -1);
  h.setF("state", 1.0f);
  update();
  // A transition that starts undisturbed gives its own frame count, here the 0 that the helper
  // sets by default.
  EXPECT_EQ(h.tree.m_transitionBlendFrames, 0);
  // Z becomes active while the transition into Y runs: interrupted, 4 frames by default
  h.setF("state", 2.0f);
  update();
  EXPECT_EQ(h.tree.m_transitionBlendFrames, 4);
  ASSERT_NE(h.tree.getCurrentTransition(), nullptr);
  // The running transition points back at its template, and comparing addresses shows that the one
  // into Z has replaced the one into Y.
  EXPECT_EQ(h.tree.getCurrentTransition()->m_template, h.treeTemplate.m_transitions[1].get());
  // no transition is current: dropping it gives 0 the next frame it is gone
  h.tree.m_skipTransitions = 1;
  update();
  EXPECT_EQ(h.tree.getCurrentTransition(), nullptr);
  EXPECT_EQ(h.tree.m_transitionBlendFrames, -1);
  EXPECT_TRUE(leavesAre("z"));
  // a transition without node: its frames in the frame it starts, the node evaluated at once
  h.setF("state", 0.0f);
  update();
  EXPECT_EQ(h.tree.m_transitionBlendFrames, 6);
  EXPECT_EQ(h.tree.getCurrentTransition(), nullptr);
  EXPECT_TRUE(leavesAre("x"));
}

// Y is on the incoming list itself, so going from Y to Z counts as a move inside the listed group.
// Going from X to Y, as in the tests above, comes from outside the group and does start.
TEST_F(TreeTransitionTest, aTransitionAPreviousNodeListsAsIncomingDoesNotStart) {
  h.treeTemplate.m_transitions.push_back(transition({}, {"Y", "Z"}, "t2"));
  h.buildTree();
  h.tree.m_requestedNode = id("pick");
  h.setF("state", 1.0f);
  // "t2" lasts 1 s, so a transition started by the first update would still be running after the
  // second. Its absence shows that entering Y from no node starts none.
  update();
  update();
  EXPECT_TRUE(leavesAre("y"));
  EXPECT_EQ(h.tree.getCurrentTransition(), nullptr);
  h.setF("state", 2.0f);
  update();
  EXPECT_EQ(h.tree.getCurrentTransition(), nullptr);
  EXPECT_TRUE(leavesAre("z"));
}

TEST_F(TreeTransitionTest, skipFlagStartsNoTransitionForOneUpdate) {
  h.treeTemplate.m_transitions.push_back(transition({}, {"Y"}, "t2"));
  h.buildTree();
  h.tree.m_requestedNode = id("pick");
  update();
  h.setF("state", 1.0f);
  // Set together with the input change, so it covers the very update in which Y becomes active.
  // The update clears it, and a caller has to set it again for a later change.
  h.tree.m_skipTransitions = 1;
  update();
  EXPECT_EQ(h.tree.getCurrentTransition(), nullptr);
  EXPECT_EQ(h.tree.m_transitionBlendFrames, -1);
  EXPECT_TRUE(leavesAre("y"));
  EXPECT_EQ(h.tree.m_skipTransitions, 0u);
}

TEST(ActiveNodeListTest, refusesNodesPastItsCapacity) {
  ORV::ActiveNodeList list;
  ORV::BlendTreeNode nodes[ORV::ActiveNodeList::kCapacity + 1];
  // Offers one node more than fits. The last one is dropped without an error, and the return value
  // of append is the only sign of it.
  for (auto& node : nodes) list.append(&node);
  EXPECT_EQ(list.size(), ORV::ActiveNodeList::kCapacity);
  EXPECT_FALSE(list.contains(&nodes[ORV::ActiveNodeList::kCapacity]));
  // A full list gives false even for a node it already holds.
  EXPECT_FALSE(list.append(&nodes[0]));

  // a tree whose frame activates more: bounded, and every leaf is still evaluated
  TreeHarness h;
  h.subAnim("a", 1.0f, true);
  auto add = std::make_unique<ORV::BlendTreeNodeAddBranch_Template>();
  add->m_name = id("all");
  // The parent and its 30 children would make 31 active nodes, so the check below holds only with
  // a capacity of at most 31. The leaves are gathered by evaluating the children and not from the
  // bounded list, so their number stays 30.
  for (int i = 0; i < 30; ++i) add->m_children.push_back(TreeHarness::play(nullptr, "a"));
  h.treeTemplate.m_nodes.push_back(std::move(add));
  h.buildTree();
  h.tree.m_requestedNode = id("all");
  h.tree.update(h.inputs, kStep);
  EXPECT_EQ(h.tree.getActiveNodes().size(), ORV::ActiveNodeList::kCapacity);
  EXPECT_EQ(h.tree.getResult().m_leaves.size(), 30u);
}

// The expected ids are written out as numbers, not computed, so a renamed class or a changed hash
// fails here before it makes stored trees unreadable.
TEST(AnimTreeClassesTest, idsAreThoseDataFilesCarryAndNodesAreKindsOfTheirBasesOnly) {
  struct Row {
    ORV::ClassId id;
    std::uint32_t expected;
  };
  const Row rows[] = {
      {ORV::AnimTree_Template::kClassId, 0x6a25a2fbu},
      {ORV::BlendTreeTransition_Template::kClassId, 0x5f47dd70u},
      {ORV::BlendTreeNodeTemplate::kClassId, 0x61d64ac7u},
      {ORV::BlendTreeNodeBlend_Template::kClassId, 0x422981dbu},
      {ORV::BlendTreeNode::kClassId, 0xf7dc9a49u},
      {ORV::BlendTreeNodeBlend::kClassId, 0x257d918bu},
      {ORV::AnimTreeNodePlayAnim::kClassId, 0x596fba3cu},
      {ORV::AnimTreeNodePlayAnimInterpolateCursor::kClassId, 0x1f19af55u},
      {ORV::AnimTreeNodePlayAnimProceduralSmooth::kClassId, 0x6f8dc165u},
      {ORV::AnimTreeNodePlayOnOff::kClassId, 0x2f6d97a7u},
      {ORV::BlendTreeNodeChooseBranch::kClassId, 0xa91ee61eu},
      {ORV::AnimTreeNodeRandomBranch::kClassId, 0x965c746eu},
      {ORV::AnimTreeNodeBranchTransition::kClassId, 0x52e3fc24u},
      {ORV::AnimTreeNodeMarchBlend::kClassId, 0x70658f43u},
      {ORV::BlendTreeNodeAddBranch::kClassId, 0x9cbf6243u},
      {ORV::BlendTreeNodeBlendBranches::kClassId, 0x26e3aee1u},
      {ORV::BlendTreeNodeBranchTransition::kClassId, 0x9e5802a1u},
      {ORV::AnimTreeNodeSequence::kClassId, 0x0753142eu},
  };
  // The expected id is printed in hexadecimal, which makes the failing row easy to find in the
  // table.
  for (const Row& row : rows) EXPECT_EQ(row.id.value(), row.expected) << std::hex << row.expected;
  // The march node has to be recognised as its direct base and as the base node above that, so the
  // check walks the whole chain. The object root must not be part of it.
  ORV::AnimTreeNodeMarchBlend march;
  EXPECT_TRUE(march.isKindOf(ORV::BlendTreeNodeChooseBranch::kClassId));
  EXPECT_TRUE(march.isKindOf(ORV::BlendTreeNode::kClassId));
  EXPECT_FALSE(march.isKindOf(id("IRTTIObject")));
  ORV::AnimTree_Template tree;
  // Two raw ids fix both ends of the rule for templates: the first has to be found among the bases
  // of the tree template, the second must not be.
  EXPECT_TRUE(tree.isKindOf(NameId(0xd640a4acu)));
  EXPECT_FALSE(tree.isKindOf(NameId(0x91616057u)));
}
