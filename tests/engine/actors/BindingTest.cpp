// Binding of actors to parents and bones, and attached lists.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ActorTestSupport.h"
#include "engine/actors/AttachedList.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "support/AssertCatcher.h"

using namespace ActorTest;
using ORV::Actor;
using ORV::Vector3;

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

class BindingTest : public ActorFixture {
 protected:
  /// A parent at (10, 5) turned by pi/2 and a child bound at offset (2, 0, 0).
  void bind(bool flipParent, bool copyFlip, ORV::BindType type = ORV::BindType::Parent) {
    m_templates.add("p.act", {&m_templateA, &m_templateAnim});
    m_templates.add("c.act", {&m_templateA});
    m_parent = makeActor("p.act");
    m_parent->setPos(Vector3(10.0f, 5.0f, 0.0f));
    m_parent->setAngle(kHalfPi);
    m_parent->setFlipped(flipParent);
    m_child = makeActor("c.act");
    auto data = std::make_unique<ORV::ActorBindData>();
    data->m_offset = data->m_initialOffset = Vector3(2.0f, 0.0f, 0.0f);
    data->m_copyFlip = copyFlip ? 1u : 0u;
    data->m_type = type;
    data->m_bone = ORV::NameId::fromCString("hand").value();
    m_child->setBindData(std::move(data));
    // Placing the parent and setting the bind data must come first: addChild puts the child in
    // position at once, which the offset test checks without any update.
    m_parent->getBoundChildren().addChild(*m_child);
  }
  FakeAnimLight& anim() { return *static_cast<FakeAnimLight*>(m_parent->getAnimLightComponent()); }

  std::unique_ptr<Actor> m_parent;
  std::unique_ptr<Actor> m_child;
};

// The offset (2, 0) turned by pi/2 becomes (0, 2), so the child lands at (10, 7). With the flip
// copied the offset is mirrored to (-2, 0), which turns into (0, -2) and gives (10, 3). With
// copyFlip off the parent's mirroring does not reach the child.
TEST_F(BindingTest, offsetOnTurnedParentAndMirroredParent) {
  struct Case {
    const char* name;
    bool flip;
    bool copyFlip;
    Vector3 expected;
  } cases[] = {
      {"turned", false, false, {10.0f, 7.0f, 0.0f}},
      {"turned and mirrored", true, true, {10.0f, 3.0f, 0.0f}},
      {"mirrored, flip not copied", true, false, {10.0f, 7.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bind(c.flip, c.copyFlip);
    expectNear(m_child->getPos(), c.expected);
    EXPECT_NEAR(m_child->getAngle(), kHalfPi, 1e-5f);
    EXPECT_EQ(m_child->getBindData()->m_parent, m_parent->getHandle());
    // bind() replaces both actors on the next pass, parent first, so the old pair is unlinked
    // here.
    m_child->unbindFromParent(true);
    EXPECT_TRUE(m_parent->getBoundChildren().getChildren().isEmpty());
  }
}

TEST_F(BindingTest, childFollowsParentAndParentBoxCoversIt) {
  bind(false, false);
  ORV::engineFrameCounter().advance();
  m_parent->setPos(Vector3(0.0f, 0.0f, 0.0f));
  m_parent->setAngle(0.0f);
  m_parent->update(0.016f);
  expectNear(m_child->getPos(), Vector3(2.0f, 0.0f, 0.0f));
  EXPECT_TRUE(m_parent->getLocalBox().contains(ORV::Vector2(2.0f, 0.0f)));

  // A released child no longer follows: it keeps (2, 0) while the parent moves to x 50.
  m_child->getBindData()->m_released = 1;
  ORV::engineFrameCounter().advance();
  m_parent->setPos(Vector3(50.0f, 0.0f, 0.0f));
  m_parent->update(0.016f);
  expectNear(m_child->getPos(), Vector3(2.0f, 0.0f, 0.0f));
}

// With m_ready and m_playing false the bone lookup yields -1, so the first update has to leave the
// child where it is.
TEST_F(BindingTest, boneBindWaitsForTheAnimationThenFollowsTheBone) {
  bind(false, false, ORV::BindType::BoneName);
  const Vector3 before = m_child->getPos();
  ORV::engineFrameCounter().advance();
  m_parent->update(0.016f);
  EXPECT_EQ(m_child->getPos(), before);

  anim().m_ready = anim().m_playing = true;
  // bone from (4, 4) pointing up: child 2 units along it
  anim().m_state[0] = 4.0f;
  // Elements 2 and 3 are the bone's end, (4, 6). The direction from (4, 4) is straight up, hence
  // the angle pi/2, and 2 units along it from the start give (4, 6).
  anim().m_state[1] = 4.0f;
  anim().m_state[2] = 4.0f;
  anim().m_state[3] = 6.0f;
  ORV::engineFrameCounter().advance();
  m_parent->update(0.016f);
  expectNear(m_child->getPos(), Vector3(4.0f, 6.0f, 0.0f));
  EXPECT_NEAR(m_child->getAngle(), kHalfPi, 1e-5f);
}

// m_bone holds an index or a name id depending on m_type, so resolveBoneName must change both
// together. The fake skeleton has one bone: index 3 fails and leaves the type alone, index 0 turns
// into the id of "hand".
TEST_F(BindingTest, boneIndexBecomesBoneNameOnlyInsideTheSkeleton) {
  bind(false, false, ORV::BindType::BoneIndex);
  ORV::ActorBindData& data = *m_child->getBindData();
  data.m_bone = 3;
  anim().m_ready = anim().m_playing = true;
  EXPECT_FALSE(data.resolveBoneName(*m_parent));
  EXPECT_EQ(data.m_type, ORV::BindType::BoneIndex);
  data.m_bone = 0;
  EXPECT_TRUE(data.resolveBoneName(*m_parent));
  EXPECT_EQ(data.m_type, ORV::BindType::BoneName);
  EXPECT_EQ(data.m_bone, ORV::NameId::fromCString("hand").value());
}

// Release takes precedence over m_destroyWithParent. The second pair is built anew because the
// first parent has already been asked to go.
TEST_F(BindingTest, destroyWithParentRequestsChildDestructionUnlessReleased) {
  bind(false, false);
  m_child->getBindData()->m_destroyWithParent = 1;
  m_child->getBindData()->m_released = 1;
  m_parent->requestDestroy();
  EXPECT_FALSE(m_child->isDestroyRequested());

  auto parent2 = makeActor("p.act");
  auto child2 = makeActor("c.act");
  auto data = std::make_unique<ORV::ActorBindData>();
  data->m_destroyWithParent = 1;
  child2->setBindData(std::move(data));
  parent2->getBoundChildren().addChild(*child2);
  parent2->requestDestroy();
  EXPECT_TRUE(child2->isDestroyRequested());
}

TEST_F(BindingTest, bindingTwiceStopsTheProgram) {
  bind(false, false);
  // The catcher must be alive before the call: it turns the engine's assertion into an exception
  // that the test can expect.
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(m_parent->getBoundChildren().addChild(*m_child), TestSupport::AssertionFired);
}

// Round trip of the mirrored case: the child sits (0, -2) from the parent, turning back gives (-2,
// 0) and undoing the mirror gives (2, 0), the offset bind() set.
TEST_F(BindingTest, offsetsFromWorldInvertTheChildTransform) {
  bind(true, true);
  ORV::ActorBoundChildren& children = m_parent->getBoundChildren();
  const ORV::ActorBindData& data = *m_child->getBindData();
  Vector3 offset;
  float angleOffset = 0.0f;
  ASSERT_TRUE(
      children.computeOffsetsFromWorld(m_child->getAngle(), data, m_child->getPos(), offset, angleOffset));
  expectNear(offset, Vector3(2.0f, 0.0f, 0.0f));
  EXPECT_NEAR(angleOffset, 0.0f, 1e-5f);
}

TEST_F(BindingTest, parentReloadedFromAnArchiveKeepsItsChildren) {
  bind(false, false);
  ORV::MemoryArchive archive;
  {
    // The writer has its own scope so that it is destroyed before the archive is read back.
    ORV::CSerializerObjectBinary writer(&archive, false);
    m_parent->serialize(writer, 0x80);
  }
  m_parent->reloadFromArchive(archive);
  EXPECT_FALSE(m_parent->isDataError());
  // Three links must survive the reload of the same parent object: its child list, the parent
  // handle in the bind data, and the attached list, which binding fills as well.
  ASSERT_EQ(m_parent->getBoundChildren().getChildren().size(), 1u);
  EXPECT_EQ(m_child->getBindData()->m_parent, m_parent->getHandle());
  EXPECT_EQ(m_child->getAttachedList().getParent(), m_parent->getHandle());
}

TEST_F(BindingTest, destroyedChildLeavesItsParent) {
  bind(false, false);
  m_child.reset();
  EXPECT_TRUE(m_parent->getBoundChildren().getChildren().isEmpty());
  // No expectation follows: the update only has to run without touching the destroyed child.
  ORV::engineFrameCounter().advance();
  m_parent->update(0.016f);
}

class AttachedListTest : public ActorFixture {};

TEST_F(AttachedListTest, attachDetachDeferredAndOrdering) {
  auto parent = makeActor("x.act");
  auto a = makeActor("x.act");
  auto b = makeActor("x.act");
  auto grandchild = makeActor("x.act");
  ORV::AttachedList& list = parent->getAttachedList();
  list.attach(a->getHandle());
  // Group 0 is set before attaching, and b then sorts ahead of a although it was attached second.
  b->setUpdateGroup(0);
  list.attach(b->getHandle());
  EXPECT_EQ(list.getChildren(), (std::vector<ORV::ObjectHandle>{b->getHandle(), a->getHandle()}));
  EXPECT_EQ(a->getAttachedList().getParent(), parent->getHandle());

  a->getAttachedList().attach(grandchild->getHandle());
  // contains goes deeper than the direct children: the grandchild hangs on a, not on this list.
  EXPECT_TRUE(list.contains(grandchild->getHandle()));

  // detached while pending: still linked until the removals are applied
  a->getAttachedList().detachFromParent();
  EXPECT_EQ(list.getChildren().size(), 2u);
  // attaching again only cancels the pending removal
  list.attach(a->getHandle());
  EXPECT_TRUE(list.getPendingRemovals().isEmpty());
  a->getAttachedList().detachFromParent();
  // Only the flush drops a from the list and clears its parent; a handle value of 0 means no
  // parent.
  list.flushRemovals();
  EXPECT_EQ(list.getChildren(), (std::vector<ORV::ObjectHandle>{b->getHandle()}));
  EXPECT_EQ(a->getAttachedList().getParent().value(), 0u);

  // attaching our own parent to us first detaches us: no cycle
  b->getAttachedList().attach(parent->getHandle());
  list.flushRemovals();
  EXPECT_EQ(parent->getAttachedList().getParent(), b->getHandle());
  EXPECT_FALSE(list.contains(b->getHandle()));
}
