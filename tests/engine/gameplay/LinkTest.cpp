// Links: the link component's children recorded in the link manager both
// ways, events sent at once or after each child's "delay", tags, cooked data,
// and links dropped with their scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayTestSupport.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/gameplay/LinkManager.h"

using GameplayTest::RecordingComponent;

namespace {

// Builds parents whose link components name their children by path, then checks the links recorded
// in the engine's link manager and the events that reach the children. Links are stored by handle
// value, from parent to child and back, once registerLinks has resolved the paths. Events go out
// either straight from the component or through the delayed queue, which serves children without a
// positive delay at once and keeps a copy for the others. The queue is advanced by hand in steps
// of a sixtieth of a second, and the recorders on the actors count what arrives.
const ORV::NameId kDelay = ORV::NameId::fromCString("delay");
const ORV::NameId kColor = ORV::NameId::fromCString("color");
constexpr float kStep = 1.0f / 60.0f;

// Tag values are kept as text; they are converted when a getter reads them.
ORV::LinkChildEntry child(const char* path, std::vector<std::pair<ORV::NameId, const char*>> tags = {}) {
  ORV::LinkChildEntry entry;
  entry.path.parse(path);
  for (const auto& [key, value] : tags) entry.tags.push_back({key, ORV::NarrowString(value)});
  return entry;
}

class LinkTest : public GameplayTest::GameplayFixture {
 protected:
  /// An actor named name with a link component holding children.
  ORV::LinkComponent& addParent(const char* name, std::vector<ORV::LinkChildEntry> children,
                                ORV::Scene* in = nullptr) {
    ORV::Actor* actor = in == nullptr ? addActor(name) : addActorTo(*in, name);
    auto* link = new ORV::LinkComponent();
    // The link component is added behind the recorder, which has to remain component 0 because
    // recorder() fetches it by that position.
    actor->addComponent(link);
    link->children() = std::move(children);
    return *link;
  }
  // These actors get no component, so recorder() must not be called on them.
  ORV::Actor* addActorTo(ORV::Scene& other, const char* name) {
    auto* actor = new ORV::Actor();
    actor->setName(name);
    other.addPickable(actor);
    other.flushPending(false);
    return actor;
  }
  std::uint32_t handleOf(ORV::Actor* actor) { return actor->getHandle().value(); }
  ORV::LinkManager& links() { return engine.links(); }
};

}  // namespace

TEST_F(LinkTest, linksAreRecordedBothWaysAndDuplicatesOfDataAreKept) {
  ORV::Actor* a = addActor("a");
  ORV::Actor* b = addActor("b");
  ORV::LinkComponent& link =
      addParent("parent", {child("a"), child("b"), child("a"), child("nobody"), child("levels/other.isc|a")});
  const std::uint32_t parent = handleOf(link.getActor());
  link.registerLinks();
  link.registerLinks();  // loading twice does not repeat the links
  ASSERT_NE(links().childrenOf(parent), nullptr);
  // Of the five entries, a, b and the second a are recorded. The unknown name and the path into
  // another scene file add nothing.
  EXPECT_EQ(links().childrenOf(parent)->size(), 3u);
  ASSERT_NE(links().parentsOf(handleOf(a)), nullptr);
  EXPECT_EQ(links().parentsOf(handleOf(a))->size(), 2u);
  EXPECT_EQ(links().parentsOf(handleOf(b))->size(), 1u);

  links().removeAllChildLinks(parent);
  // A handle without links gives null and not an empty list, so callers have to test the pointer
  // before reading it.
  EXPECT_EQ(links().childrenOf(parent), nullptr);
  EXPECT_EQ(links().parentsOf(handleOf(a)), nullptr);
  EXPECT_EQ(links().parentsOf(handleOf(b)), nullptr);
}

TEST_F(LinkTest, clearingTellsTheOwnerWhichChildrenItLost) {
  ORV::Actor* a = addActor("a");
  ORV::LinkComponent& link = addParent("parent", {child("a"), child("nobody")});
  link.registerLinks();
  std::vector<std::uint32_t> lost;
  std::vector<std::uint32_t> linked;
  // The owner receives one event for a child that had resolved, with the linked field at 0; the
  // name that matched nobody causes none.
  recorder(*link.getActor()).m_onEvent = [&](ORV::Event& event) {
    if (event.isKindOf(ORV::EventOnLink::kClassId)) {
      lost.push_back(static_cast<ORV::EventOnLink&>(event).m_child.value());
      linked.push_back(static_cast<ORV::EventOnLink&>(event).m_linked);
    }
  };
  link.clearLinks();
  // Clearing empties the component's own entries as well as the manager's records, so registering
  // again would restore nothing.
  EXPECT_TRUE(link.children().empty());
  EXPECT_EQ(links().parentsOf(handleOf(a)), nullptr);
  EXPECT_EQ(lost, std::vector<std::uint32_t>{handleOf(a)});
  EXPECT_EQ(linked, std::vector<std::uint32_t>{0u});
}

TEST_F(LinkTest, eventsGoAtOnceToChildrenThatResolveFromTheOwner) {
  ORV::Actor* tagged = addActor("tagged");
  ORV::Actor* plain = addActor("plain");
  ORV::Actor* elsewhere = addActor("elsewhere");
  // The links are never registered here, so delivery must find the children by resolving the paths
  // from the owner. The actor named elsewhere does exist in the scene, which shows that the form
  // of its path is what keeps the event away.
  ORV::LinkComponent& link = addParent(
      "parent", {child("tagged", {{kDelay, "0"}}), child("plain"), child("levels/x.isc|elsewhere")});
  ORV::EventGeneric event;
  // With true, children that carry tags are passed over, even when the tag is a delay; with false,
  // tagged and untagged children are both served.
  link.sendEventToChildren(&event, true);
  EXPECT_EQ(recorder(*tagged).count(ORV::EventGeneric::kClassId), 0);
  EXPECT_EQ(recorder(*plain).count(ORV::EventGeneric::kClassId), 1);
  link.sendEventToChildren(&event, false);
  EXPECT_EQ(recorder(*tagged).count(ORV::EventGeneric::kClassId), 1);
  EXPECT_EQ(recorder(*plain).count(ORV::EventGeneric::kClassId), 2);
  // an absolute path is never resolved for delivery; the owner gets nothing
  EXPECT_EQ(recorder(*elsewhere).count(ORV::EventGeneric::kClassId), 0);
  EXPECT_EQ(recorder(*link.getActor()).count(ORV::EventGeneric::kClassId), 0);
}

TEST_F(LinkTest, tagsReadAsFloatBooleanOrName) {
  const ORV::LinkChildEntry entry = child("x", {{kDelay, "0.5"},
                                                {kColor, "TRUE"},
                                                {ORV::NameId::fromCString("a"), "False"},
                                                {ORV::NameId::fromCString("b"), "yes"},
                                                {ORV::NameId::fromCString("c"), "abc"},
                                                {ORV::NameId::fromCString("d"), ""}});
  float number = -1.0f;
  EXPECT_TRUE(entry.getFloatTag(kDelay, number));
  EXPECT_EQ(number, 0.5f);
  // Text that is no number still counts as a present tag: the getter returns true and writes 0, so
  // the result alone does not prove that the value was valid.
  EXPECT_TRUE(entry.getFloatTag(ORV::NameId::fromCString("c"), number));
  EXPECT_EQ(number, 0.0f);
  bool flag = false;
  EXPECT_TRUE(entry.getBoolTag(kColor, flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(entry.getBoolTag(ORV::NameId::fromCString("a"), flag));
  EXPECT_FALSE(flag);
  // Set to true so that the failing read below can be seen to leave the output alone. Booleans
  // ignore case but accept no other word, so "yes" is refused.
  flag = true;
  EXPECT_FALSE(entry.getBoolTag(ORV::NameId::fromCString("b"), flag));
  EXPECT_TRUE(flag);
  ORV::NameId name;
  // The return value tells that the tag is present; the name it yields may still be invalid.
  EXPECT_TRUE(entry.getNameIdTag(ORV::NameId::fromCString("d"), name));
  EXPECT_FALSE(name.isValid());
  EXPECT_FALSE(entry.getNameIdTag(ORV::NameId::fromCString("missing"), name));
}

TEST_F(LinkTest, theChildrenReadBackFromTheirCookedForm) {
  ORV::LinkComponent source;
  source.children() = {child("..|room|door", {{kDelay, "1.5"}}), child("lamp")};
  // These bytes serve only as the size to compare with at the end; the copy below does its own
  // writing and reading.
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(source, ORV::SerializeFlags::kData);
  ORV::LinkComponent copy;
  std::string error;
  ASSERT_TRUE(ORV::copyObjectBySerialization(source, copy, ORV::SerializeFlags::kData,
                                             ORV::SerializeFlags::kData, &error))
      << error;
  ASSERT_EQ(copy.children().size(), 2u);
  EXPECT_EQ(copy.children()[0].path.toText(), "..|room|door");
  ASSERT_EQ(copy.children()[0].tags.size(), 1u);
  EXPECT_EQ(copy.children()[0].tags[0].key, kDelay);
  EXPECT_EQ(std::string(copy.children()[0].tags[0].value.cStr()), "1.5");
  // nothing in the checkpoint passes
  EXPECT_TRUE(ORV::writeObjectToBytes(source, ORV::SerializeFlags::kCheckpointSave).size() < bytes.size());
}

TEST_F(LinkTest, destroyingAScenesActorsDropsTheirLinksAndKeepsOthers) {
  ORV::Scene other;
  ORV::Actor* local = addActor("local");
  ORV::Actor* far = addActorTo(other, "far");
  ORV::LinkComponent& mine = addParent("mine", {child("local")});
  ORV::LinkComponent& theirs = addParent("theirs", {}, &other);
  mine.registerLinks();
  // Added straight by handle, since this parent has no child entries that could be registered.
  links().addLink(handleOf(theirs.getActor()), handleOf(far));
  // a link across the scenes
  links().addLink(handleOf(theirs.getActor()), handleOf(local));

  // A link is dropped as soon as one of its ends lies in the scene. That takes mine to local, and
  // also theirs to local, whose parent lives in the other scene; theirs to far is the one that
  // remains.
  links().dropLinksOfScene(scene);
  EXPECT_EQ(links().childrenOf(handleOf(mine.getActor())), nullptr);
  EXPECT_EQ(links().parentsOf(handleOf(local)), nullptr);
  ASSERT_NE(links().childrenOf(handleOf(theirs.getActor())), nullptr);
  EXPECT_EQ(links().childrenOf(handleOf(theirs.getActor()))->size(), 1u);
  EXPECT_EQ((*links().childrenOf(handleOf(theirs.getActor())))[0], handleOf(far));
  // The second scene is a local and ends before the fixture's engine does, so the remaining link
  // is taken out while its actors still exist.
  links().removeAllChildLinks(handleOf(theirs.getActor()));
}

// ---- delayed link events ------------------------------------------------------

TEST_F(LinkTest, aDelayedChildIsServedInTheFirstUpdateWhoseStepsExceedItsDelay) {
  ORV::Actor* now = addActor("now");
  ORV::Actor* later = addActor("later");
  ORV::Actor* negative = addActor("negative");
  ORV::LinkComponent& link =
      addParent("parent", {child("now", {{kDelay, "0"}}), child("later", {{kDelay, "0.5"}}),
                           child("negative", {{kDelay, "-1"}})});
  ORV::DelayedLinkEventQueue& queue = engine.delayedLinkEvents();
  ORV::EventGeneric event;
  event.setSender(link.getActor()->getHandle());
  event.m_id = ORV::NameId::fromCString("go");
  // Delays of 0 and -1 are served inside this call, before any update; the child with 0.5 has to
  // wait.
  ORV::sendEventToLinkedChildren(&queue, link, &event, false);
  EXPECT_EQ(recorder(*now).count(ORV::EventGeneric::kClassId), 1);
  EXPECT_EQ(recorder(*negative).count(ORV::EventGeneric::kClassId), 1);
  EXPECT_EQ(recorder(*later).count(ORV::EventGeneric::kClassId), 0);

  // the frame the running float sum of steps first exceeds 0.5
  int dueFrame = 0;
  // Thirty steps add up to 0.5 only on paper. Rounding decides whether the float sum is then above
  // it, so the loop repeats the same additions instead of fixing a frame number.
  for (float sum = 0.0f; !(sum > 0.5f);) {
    sum += kStep;
    ++dueFrame;
  }
  for (int frame = 1; frame < dueFrame; ++frame) queue.update(kStep);
  EXPECT_EQ(recorder(*later).count(ORV::EventGeneric::kClassId), 0);
  queue.update(kStep);
  ASSERT_EQ(recorder(*later).count(ORV::EventGeneric::kClassId), 1);
  // the queue's copy is gone once delivered: compare addresses only
  const void* copy = recorder(*later).m_received.back().event;
  // The sender set on the original is not carried over: the delayed copy arrives with a null
  // handle.
  EXPECT_EQ(recorder(*later).m_received.back().sender, ORV::ObjectHandle(0u));
  EXPECT_NE(copy, &event);
  EXPECT_EQ(queue.getActiveCount(), 0u);
}

TEST_F(LinkTest, childrenDueTogetherShareOneCopyInLinkOrderAndGoneChildrenAreSkipped) {
  ORV::Actor* first = addActor("first");
  ORV::Actor* second = addActor("second");
  ORV::Actor* gone = addActor("gone");
  ORV::LinkComponent& link = addParent(
      "parent",
      {child("second", {{kDelay, "1"}}), child("gone", {{kDelay, "1"}}), child("first", {{kDelay, "1"}})});
  std::vector<const ORV::Actor*> order;
  for (ORV::Actor* actor : {first, second}) {
    recorder(*actor).m_onEvent = [&order, actor](ORV::Event&) { order.push_back(actor); };
  }
  ORV::DelayedLinkEventQueue& queue = engine.delayedLinkEvents();
  ORV::EventGeneric event;
  ORV::sendEventToLinkedChildren(&queue, link, &event, false);
  // Removed after the event was queued, so the queue must cope with a child that no longer exists
  // when its delay ends.
  scene.removePickable(gone, true);
  scene.flushPending(false);
  // Sixty steps come to about 1 second, which need not exceed the delay; the extra step puts the
  // sum clearly above it.
  for (int frame = 0; frame < 61; ++frame) queue.update(kStep);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], second);
  EXPECT_EQ(order[1], first);
  // Equal addresses show that both children were handed the same copy.
  EXPECT_EQ(recorder(*first).m_received.back().event, recorder(*second).m_received.back().event);
  EXPECT_EQ(queue.getActiveCount(), 0u);
}

TEST_F(LinkTest, untaggedOnlyServesChildrenWithADelayTagOrNoTags) {
  ORV::Actor* other = addActor("other");
  ORV::Actor* both = addActor("both");
  ORV::Actor* bare = addActor("bare");
  ORV::LinkComponent& link = addParent(
      "parent",
      {child("other", {{kColor, "red"}}), child("both", {{kColor, "red"}, {kDelay, "0"}}), child("bare")});
  ORV::EventGeneric event;
  // A delay tag lets a child through even beside other tags, unlike the component's own send,
  // which skips tagged children. The delay is 0, so no update is needed before counting.
  ORV::sendEventToLinkedChildren(&engine.delayedLinkEvents(), link, &event, true);
  EXPECT_EQ(recorder(*other).count(ORV::EventGeneric::kClassId), 0);
  EXPECT_EQ(recorder(*both).count(ORV::EventGeneric::kClassId), 1);
  EXPECT_EQ(recorder(*bare).count(ORV::EventGeneric::kClassId), 1);
}

TEST_F(LinkTest, copiesStillWaitingAreDeletedUndelivered) {
  ORV::Actor* later = addActor("later");
  ORV::LinkComponent& link = addParent("parent", {child("later", {{kDelay, "5"}})});
  ORV::DelayedLinkEventQueue& queue = engine.delayedLinkEvents();
  ORV::EventGeneric event;
  ORV::sendEventToLinkedChildren(&queue, link, &event, false);
  ORV::sendEventToLinkedChildren(&queue, link, &event, false);
  queue.update(kStep);
  ORV::sendEventToLinkedChildren(&queue, link, &event, false);
  // Sends first wait in a pending list and an update moves them to the active one. The first two
  // were moved, the third came after the update and is still pending, and a delay of 5 keeps them
  // from being delivered.
  EXPECT_EQ(queue.getActiveCount(), 2u);
  EXPECT_EQ(queue.getPendingCount(), 1u);
  // Clearing has to cover both lists, and it drops the copies without sending them.
  queue.clear();
  EXPECT_EQ(queue.getActiveCount() + queue.getPendingCount(), 0u);
  EXPECT_EQ(recorder(*later).count(ORV::EventGeneric::kClassId), 0);
}
