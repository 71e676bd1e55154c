// Virtual links: discovery on a channel, relay of the chosen event classes to
// the children that answered, channel overrides, and the answer bookkeeping.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ai/VirtualLinkComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/ComponentTestSupport.h"

namespace {

const ORV::NameId kChannelA = ORV::NameId::fromCString("gate");
const ORV::NameId kChannelB = ORV::NameId::fromCString("lift");

bool holds(const std::vector<std::uint32_t>& list, const ORV::Actor* actor) {
  return std::count(list.begin(), list.end(), actor->getHandle().value()) == 1;
}

class VirtualLinkTest : public ComponentTest::ComponentFixture {
 protected:
  VirtualLinkTest() {
    m_parent.m_channel = kChannelA;
    m_parent.m_isParent = 1;
    m_parent.m_isChild = 1;  // also a child: it must ignore its own discovery
    m_parent.m_relayedEvents.emplace_back(new ORV::EventTrigger());
    m_childA.m_channel = kChannelA;
    m_childB.m_channel = kChannelB;
    declare("parent.act", {&m_parent, &m_logTemplate});
    declare("childA.act", {&m_childA, &m_logTemplate});
    declare("childB.act", {&m_childB, &m_logTemplate});
  }
  static ORV::VirtualLinkComponent& link(ORV::Actor& actor) {
    return component<ORV::VirtualLinkComponent>(actor);
  }

  ORV::VirtualLinkComponent_Template m_parent;
  ORV::VirtualLinkComponent_Template m_childA;
  ORV::VirtualLinkComponent_Template m_childB;
};

TEST_F(VirtualLinkTest, activationDiscoversChildrenOfItsChannelAndRelaysExactClassesOnly) {
  ORV::Actor* a = spawn("childA.act");
  ORV::Actor* b = spawn("childB.act");
  ORV::Actor* moved = spawn("childB.act", {}, "moved");
  link(*moved).setChannelOverride(kChannelA);
  ORV::Actor* parent = spawn("parent.act");

  link(*parent).onActivated();
  EXPECT_EQ(link(*parent).getChildren(),
            (std::vector<std::uint32_t>{a->getHandle().value(), moved->getHandle().value()}));
  EXPECT_TRUE(link(*parent).getKnownParents().empty());
  EXPECT_TRUE(holds(link(*a).getKnownParents(), parent));
  EXPECT_TRUE(link(*b).getKnownParents().empty());

  ORV::EventTrigger trigger;
  parent->onEvent(&trigger);
  ORV::VeskEndEventTrigger derived;  // derives from the relayed class: not relayed
  parent->onEvent(&derived);

  EXPECT_EQ(log(*a).count(ORV::EventTrigger::kClassId), 1);
  EXPECT_EQ(log(*moved).count(ORV::EventTrigger::kClassId), 1);
  EXPECT_EQ(log(*b).count(ORV::EventTrigger::kClassId), 0);
  EXPECT_EQ(log(*a).count(ORV::VeskEndEventTrigger::kClassId), 0);
  EXPECT_EQ(link(*a).getLastBroadcaster(), parent->getHandle().value());
  EXPECT_EQ(link(*b).getLastBroadcaster(), 0u);

  // an invalid override falls back to the template's channel
  link(*moved).setChannelOverride(ORV::NameId());
  EXPECT_EQ(link(*moved).getChannel(), kChannelB);
}

TEST_F(VirtualLinkTest, firstRelayDiscoversOnceAndAnswersAreKeptOnce) {
  ORV::Actor* a = spawn("childA.act");
  ORV::Actor* first = spawn("parent.act", {}, "first");
  ORV::Actor* second = spawn("parent.act", {}, "second");

  ORV::EventTrigger trigger;
  first->onEvent(&trigger);  // never activated: discovers, then relays in the same call
  EXPECT_EQ(link(*first).isDiscoveryDone(), 1u);
  // the second parent, a child too, answered the first one's discovery and
  // relayed the event on to its own children, but not back to the first
  EXPECT_TRUE(holds(link(*first).getChildren(), second));
  EXPECT_TRUE(holds(link(*second).getChildren(), first));
  EXPECT_EQ(log(*first).count(ORV::EventTrigger::kClassId), 1);
  EXPECT_EQ(log(*second).count(ORV::EventTrigger::kClassId), 1);
  EXPECT_EQ(log(*a).count(ORV::EventTrigger::kClassId), 2);

  // a stray answer does not duplicate a child; discovery does not run again
  ORV::EventVirtualLinkChildQuery again;
  again.m_child = a->getHandle().value();
  first->onEvent(&again);
  link(*first).onActivated();
  EXPECT_EQ(link(*first).getChildren().size(), 2u);

  link(*second).onActivated();
  link(*second).onActivated();
  EXPECT_TRUE(holds(link(*a).getKnownParents(), first));
  EXPECT_TRUE(holds(link(*a).getKnownParents(), second));
  EXPECT_EQ(link(*a).getKnownParents().size(), 2u);
}

}  // namespace
