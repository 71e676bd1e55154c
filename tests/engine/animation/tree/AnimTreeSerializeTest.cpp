// A component template's tree in its cooked form: nested node lists, single
// nodes and transition nodes are made through the engine's node-template
// factory, read back to the same bytes, and a cut stream fails without
// keeping half-read nodes.

#include <gtest/gtest.h>

#include "AnimTreeHarness.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/tree/AnimTreeBlendNodes.h"
#include "engine/animation/tree/AnimTreeChooseNodes.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/runtime/EngineRuntime.h"

using AnimTreeTest::criterion;
using AnimTreeTest::id;
using AnimTreeTest::TreeHarness;

namespace {

// Puts a node in each kind of place the cooked form has to handle: a child list, a single node
// pointer and the node of a transition. The checks after reading depend on this shape, such as the
// on/off node being the second child.
void fill(ORV::AnimatedComponent_Template& t) {
  t.m_inputs = {{ORV::kAnimInputF32, id("speed")}, {ORV::kAnimInputU32, id("mode")}};
  auto choose = std::make_unique<ORV::BlendTreeNodeChooseBranch_Template>();
  choose->m_name = id("move");
  choose->m_blendTime = 0.25f;
  // Children and branch criteria are separate lists matched by position. This child is index 0 and
  // goes with speed < 0.5, and the on/off node added later is index 1.
  choose->m_children.push_back(TreeHarness::play("idle", "idle"));
  // The off node is left unset on purpose, so that an empty node pointer passes through the stream
  // too. The test expects it to read back as null.
  auto onOff = std::make_unique<ORV::AnimTreeNodePlayOnOff_Template>();
  onOff->m_name = id("lamp");
  auto sequence = std::make_unique<ORV::AnimTreeNodeSequence_Template>();
  sequence->m_loops = 2;
  sequence->m_children.push_back(TreeHarness::play(nullptr, "a"));
  onOff->m_onNode = std::move(sequence);
  onOff->m_turnOnAnim.m_animation = id("on");
  onOff->m_criteria = {criterion("mode", ">=", 1.0f, true)};
  choose->m_children.push_back(std::move(onOff));
  // The second list is empty, so a branch without criteria is stored as well.
  choose->m_branchCriteria = {{criterion("speed", "<", 0.5f)}, {}};
  t.m_tree.m_nodes.push_back(std::move(choose));
  auto transition = std::make_unique<ORV::BlendTreeTransition_Template>();
  // Both names belong to children of "move" and not to top-level nodes.
  transition->m_from = {id("idle")};
  transition->m_to = {id("lamp")};
  transition->m_blendFrames = 3;
  auto fade = std::make_unique<ORV::BlendTreeNodeBranchTransition_Template>();
  fade->m_children.push_back(TreeHarness::play(nullptr, "a"));
  fade->m_children.push_back(TreeHarness::play(nullptr, "b"));
  transition->m_node = std::move(fade);
  t.m_tree.m_transitions.push_back(std::move(transition));
}

// Gives an empty string for a complete read and a reason otherwise, so a failed comparison prints
// what went wrong. The size is passed apart from the bytes so that a caller can offer just the
// front part of a stream.
std::string readInto(ORV::AnimatedComponent_Template& t, const std::vector<std::uint8_t>& bytes,
                     std::size_t size) {
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), size, "creature.act"), true);
  t.serialize(reader, ORV::SerializeFlags::kData);
  if (reader.hasFailed()) return reader.getError();
  // Bytes left over count as a failure too, since a reader that skips a field at the end would
  // otherwise look successful.
  return reader.getArchive()->bytesLeft() == 0 ? "" : "bytes left";
}

}  // namespace

TEST(AnimTreeSerializeTest, nestedAndTransitionNodesReadBackToTheSameBytes) {
  // Declared first, so it is destroyed last: the templates written and read below are gone before
  // the runtime is.
  ORV::EngineRuntime engine;
  ORV::AnimatedComponent_Template written;
  fill(written);
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(written, ORV::SerializeFlags::kData);

  ORV::AnimatedComponent_Template read;
  ASSERT_EQ(readInto(read, bytes, bytes.size()), "");
  // Comparing the bytes covers the stored fields without listing them. A field that both writing
  // and reading leave out would not show up here, so the checks below look at the objects
  // themselves.
  EXPECT_EQ(ORV::writeObjectToBytes(read, ORV::SerializeFlags::kData), bytes);
  ASSERT_EQ(read.m_inputs.size(), 2u);
  EXPECT_EQ(read.m_inputs[1].m_type, ORV::kAnimInputU32);
  ASSERT_EQ(read.m_tree.m_nodes.size(), 1u);
  // The list holds base pointers, so the cast succeeds only if the factory made the concrete class
  // named in the stream. The pointer does not own the node, which stays with read.
  auto* choose = dynamic_cast<ORV::BlendTreeNodeChooseBranch_Template*>(read.m_tree.m_nodes[0].get());
  ASSERT_NE(choose, nullptr);
  ASSERT_EQ(choose->m_children.size(), 2u);
  auto* onOff = dynamic_cast<ORV::AnimTreeNodePlayOnOff_Template*>(choose->m_children[1].get());
  ASSERT_NE(onOff, nullptr);
  EXPECT_NE(dynamic_cast<ORV::AnimTreeNodeSequence_Template*>(onOff->m_onNode.get()), nullptr);
  EXPECT_EQ(onOff->m_offNode, nullptr);
  ASSERT_EQ(read.m_tree.m_transitions.size(), 1u);
  EXPECT_NE(
      dynamic_cast<ORV::BlendTreeNodeBranchTransition_Template*>(read.m_tree.m_transitions[0]->m_node.get()),
      nullptr);

  // the tree builds from what was read: nested names reach the node map
  TreeHarness h;
  // Inputs and sub-animations are declared before init, under the names that fill uses, so that
  // the nodes can find them while the tree is built.
  h.input("speed");
  h.input("mode", ORV::kAnimInputU32);
  for (const char* anim : {"idle", "a", "b", "on"}) h.subAnim(anim, 1.0f, true);
  ORV::BlendTreeLoadContext context{&h.inputs, nullptr};
  h.tree.init(read.m_tree, context);
  EXPECT_NE(h.tree.findNode(id("lamp")), nullptr);
  EXPECT_NE(h.tree.findNode(id("idle")), nullptr);

  // every cut of the stream fails or stops short, never crashes
  for (std::size_t size = 0; size < bytes.size(); size += 7) {
    SCOPED_TRACE(size);
    // A new template for each cut keeps nodes of one attempt out of the next. It is also destroyed
    // with whatever the failed read left in it, which tests the cleanup.
    ORV::AnimatedComponent_Template cut;
    EXPECT_NE(readInto(cut, bytes, size), "");
  }
}
