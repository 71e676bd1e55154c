// An actor's listener table: one entry per event class, each listener once per
// branch of the class tree, and a dispatch walk that survives listeners leaving
// during it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actors/EventListenerTable.h"
#include "engine/events/Event.h"
#include "engine/events/EventTrigger.h"

namespace {

using ORV::ClassId;
using ORV::Event;
using ORV::EventListenerTable;
using ORV::EventTrigger;
using ORV::EventZoneTrigger;

/// Counts its calls and runs an action on each.
struct Listener final : ORV::IEventListener {
  void onEvent(Event*) override {
    ++calls;
    if (action) action();
  }
  int calls = 0;
  std::function<void()> action;
};

void add(EventListenerTable& table, ClassId id, ORV::IEventListener* listener) {
  if (id == Event::kClassId) table.add(id, &Event::isClassKindOf, listener);
  if (id == EventTrigger::kClassId) table.add(id, &EventTrigger::isClassKindOf, listener);
  if (id == EventZoneTrigger::kClassId) table.add(id, &EventZoneTrigger::isClassKindOf, listener);
}

TEST(EventListenerTableTest, aListenerIsHeldOncePerBranchOfTheClassTree) {
  Listener listener;
  {
    // registered for the base first: the derived class is already covered
    EventListenerTable table;
    add(table, Event::kClassId, &listener);
    add(table, EventTrigger::kClassId, &listener);
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.entries()[0].classId, Event::kClassId);
  }
  {
    // registered for the derived class first: the base entry takes it over
    EventListenerTable table;
    add(table, EventTrigger::kClassId, &listener);
    add(table, Event::kClassId, &listener);
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.entries()[0].classId, Event::kClassId);
    // removing names the entry's class or a base of it: the derived class leaves the base entry alone
    table.remove(EventTrigger::kClassId, &listener);
    EXPECT_EQ(table.entries().size(), 1u);
    table.remove(Event::kClassId, &listener);
    EXPECT_TRUE(table.empty());
  }
}

TEST(EventListenerTableTest, anEventReachesTheListenersOfItsClassAndItsBasesOnly) {
  EventListenerTable table;
  Listener base, trigger, zone;
  add(table, Event::kClassId, &base);
  add(table, EventTrigger::kClassId, &trigger);
  add(table, EventZoneTrigger::kClassId, &zone);
  EventTrigger event;
  table.dispatch(&event);
  EXPECT_EQ(base.calls, 1);
  EXPECT_EQ(trigger.calls, 1);
  EXPECT_EQ(zone.calls, 0) << "an entry of a derived class is not reached by a base event";
}

TEST(EventListenerTableTest, listenersLeavingDuringTheWalkSkipNoOtherEntry) {
  EventListenerTable table;
  Listener leaver, removed, stays;
  // the first entry holds only the leaver, which empties it and takes another listener out
  leaver.action = [&] {
    table.remove(EventZoneTrigger::kClassId, &leaver);
    table.remove(EventTrigger::kClassId, &removed);
  };
  add(table, EventZoneTrigger::kClassId, &leaver);
  add(table, EventTrigger::kClassId, &removed);
  add(table, EventTrigger::kClassId, &stays);
  EventZoneTrigger event;
  table.dispatch(&event);
  EXPECT_EQ(leaver.calls, 1);
  EXPECT_EQ(removed.calls, 0) << "a listener that left its entry during the walk is not called";
  EXPECT_EQ(stays.calls, 1) << "the entry after the emptied one is still walked";
  table.dispatch(&event);
  EXPECT_EQ(leaver.calls, 1);
  EXPECT_EQ(stays.calls, 2);
}

}  // namespace
