// The event manager: registration rules, broadcast order over entries and
// listeners, and listeners that register, unregister or broadcast while a
// broadcast runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"
#include "support/AssertCatcher.h"

using namespace EventTest;
using ORV::ClassId;
using ORV::EventManager;
using ORV::EventTrigger;
using ORV::EventZoneTrigger;

namespace {

using Log = std::vector<std::string>;

// Gives each test its own manager. Only one EventManager may exist at a time, so tests that build
// their own use TEST instead of this fixture.
class EventManagerTest : public ::testing::Test {
 protected:
  // Creates a listener without registering it. Each one is allocated separately, so the returned
  // reference stays valid when the vector grows.
  RecordingListener& make(const std::string& name) {
    m_listeners.push_back(std::make_unique<RecordingListener>(name, &m_log));
    return *m_listeners.back();
  }
  /// Registers named listeners for the trigger class, in order.
  std::vector<RecordingListener*> makeTriggerListeners(std::initializer_list<const char*> names) {
    std::vector<RecordingListener*> result;
    for (const char* name : names) {
      RecordingListener& listener = make(name);
      m_manager.registerListener(EventTrigger::kClassId, &listener);
      result.push_back(&listener);
    }
    return result;
  }
  // Clears the log first, so the result holds the calls of this broadcast alone, in call order.
  Log broadcastTrigger() {
    m_log.clear();
    EventTrigger trigger;
    m_manager.broadcast(&trigger);
    return m_log;
  }

  EventManager m_manager;
  Log m_log;
  // Declared after the log so that it is destroyed first: the listeners hold a pointer to m_log.
  std::vector<std::unique_ptr<RecordingListener>> m_listeners;
};

}  // namespace

// The second constructor has to fail its assertion without replacing the registered instance. As
// that object is never fully constructed, its destructor does not run either. The inner block ends
// the first manager's life so that the reset to null can be seen.
TEST(EventManagerInstanceTest, isTheOneGlobalInstanceWhileItLives) {
  {
    EventManager manager;
    EXPECT_EQ(EventManager::instance(), &manager);
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW({ EventManager second; }, TestSupport::AssertionFired);
    EXPECT_EQ(EventManager::instance(), &manager);
  }
  EXPECT_EQ(EventManager::instance(), nullptr);
}

// An entry belongs to a class id and holds its listeners. Removing the last listener leaves the
// entry in place, so the listener count falls to 0 while the entry count stays 1.
TEST_F(EventManagerTest, listenerIsHeldOncePerEntryAndEntriesOutliveTheirListeners) {
  RecordingListener& a = make("a");
  m_manager.registerListener(EventTrigger::kClassId, &a);
  m_manager.registerListener(EventTrigger::kClassId, &a);
  EXPECT_EQ(m_manager.getListenerCount(EventTrigger::kClassId), 1u);
  EXPECT_EQ(broadcastTrigger(), (Log{"a"}));

  m_manager.unregisterListener(EventTrigger::kClassId, &a);
  EXPECT_EQ(m_manager.getListenerCount(EventTrigger::kClassId), 0u);
  EXPECT_EQ(m_manager.getEntryCount(), 1u);
  EXPECT_TRUE(broadcastTrigger().empty());

  // unknown listener or class: nothing happens
  m_manager.unregisterListener(EventTrigger::kClassId, &a);
  // Unregistering from a class that has no entry must not create one, which the entry count below
  // confirms.
  m_manager.unregisterListener(ClassId(0x12345678u), &a);
  EXPECT_EQ(m_manager.getEntryCount(), 1u);

  // registering again reuses the empty entry
  m_manager.registerListener(EventTrigger::kClassId, &a);
  EXPECT_EQ(m_manager.getEntryCount(), 1u);
  EXPECT_EQ(broadcastTrigger(), (Log{"a"}));
}

// The trigger entry is created before the zone entry, and a zone trigger is a kind of both. So the
// trigger entry runs first with base and both, then the zone entry with zone and both. The
// listener named both is called twice because it is held by two entries.
TEST_F(EventManagerTest, broadcastVisitsMatchingEntriesInCreationOrder) {
  RecordingListener& base = make("base");
  RecordingListener& zone = make("zone");
  RecordingListener& both = make("both");
  RecordingListener& pause = make("pause");
  RecordingListener& never = make("never");
  m_manager.registerListener(ClassId(0x01f5608cu), &never);
  m_manager.registerListener(EventTrigger::kClassId, &base);
  m_manager.registerListener(EventZoneTrigger::kClassId, &zone);
  m_manager.registerListener(EventTrigger::kClassId, &both);
  m_manager.registerListener(EventZoneTrigger::kClassId, &both);
  m_manager.registerListener(ORV::EventPause::kClassId, &pause);

  EventZoneTrigger zoneTrigger;
  m_manager.broadcast(&zoneTrigger);
  EXPECT_EQ(m_log, (Log{"base", "both", "zone", "both"}));

  // The match goes one way: a plain trigger is not a zone trigger, so the zone entry stays silent.
  EXPECT_EQ(broadcastTrigger(), (Log{"base", "both"}));

  m_log.clear();
  ORV::EventReset reset;
  m_manager.broadcast(&reset);
  // A null event is accepted and reaches no listener.
  m_manager.broadcast(nullptr);
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(never.getCalls(), 0);
}

TEST_F(EventManagerTest, broadcastWithoutEntriesDoesNothing) { EXPECT_TRUE(broadcastTrigger().empty()); }

// In each case one of four listeners removes some of them while the broadcast runs. When c removes
// a, closing the gap at once would shift d into the current place and skip it, so d in the first
// log is the point of that case. When a removes all four, b, c and d are not called even in the
// running broadcast.
TEST(EventManagerRemovalTest, listenersRemovedDuringABroadcastAreNeitherSkippedNorRepeated) {
  struct RemovalCase {
    const char* name;
    /// Index of the listener that acts, and the indices it removes.
    int actor;
    std::vector<int> removed;
    Log firstBroadcast;
    Log secondBroadcast;
  };
  const RemovalCase cases[] = {
      {"itself", 1, {1}, {"a", "b", "c", "d"}, {"a", "c", "d"}},
      {"a later one", 1, {2}, {"a", "b", "d"}, {"a", "b", "d"}},
      {"an earlier one", 2, {0}, {"a", "b", "c", "d"}, {"b", "c", "d"}},
      {"every one", 0, {0, 1, 2, 3}, {"a"}, {}},
      {"the last one", 3, {3}, {"a", "b", "c", "d"}, {"a", "b", "c"}},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Created inside the loop so that one case's manager is gone before the next is constructed.
    EventManager manager;
    Log log;
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    for (const char* name : {"a", "b", "c", "d"}) {
      listeners.push_back(std::make_unique<RecordingListener>(name, &log));
      manager.registerListener(EventTrigger::kClassId, listeners.back().get());
    }
    // Limits the removal to the first broadcast, since an actor that stays registered, such as c
    // in the third case, is called again in the second one.
    bool done = false;
    listeners[c.actor]->setAction([&](ORV::Event*) {
      if (done) return;
      done = true;
      for (int index : c.removed) manager.unregisterListener(EventTrigger::kClassId, listeners[index].get());
    });
    EventTrigger trigger;
    manager.broadcast(&trigger);
    EXPECT_EQ(log, c.firstBroadcast);
    EXPECT_EQ(manager.getListenerCount(EventTrigger::kClassId), 4u - c.removed.size());

    log.clear();
    manager.broadcast(&trigger);
    EXPECT_EQ(log, c.secondBroadcast);
  }
}

// Listeners added to the entry being visited wait for the next broadcast, while those added to an
// existing entry not yet reached are called in this one. An entry created meanwhile is left out
// until the next broadcast. It then comes last, even though Event is the base class, because
// creation order decides.
TEST_F(EventManagerTest, listenersAddedDuringABroadcastWaitForTheirEntry) {
  std::vector<RecordingListener*> listeners = makeTriggerListeners({"a", "b"});
  RecordingListener& sameEntry = make("same");
  RecordingListener& laterEntry = make("later");
  RecordingListener& newEntry = make("new");
  RecordingListener& zone = make("zone");
  m_manager.registerListener(EventZoneTrigger::kClassId, &zone);
  bool done = false;
  listeners[0]->setAction([&](ORV::Event*) {
    if (done) return;
    done = true;
    m_manager.registerListener(EventTrigger::kClassId, &sameEntry);
    m_manager.registerListener(EventZoneTrigger::kClassId, &laterEntry);
    // an entry the event is a kind of, created during the broadcast
    m_manager.registerListener(ORV::Event::kClassId, &newEntry);
  });

  m_log.clear();
  EventZoneTrigger event;
  m_manager.broadcast(&event);
  EXPECT_EQ(m_log, (Log{"a", "b", "zone", "later"}));

  m_log.clear();
  m_manager.broadcast(&event);
  EXPECT_EQ(m_log, (Log{"a", "b", "same", "zone", "later", "new"}));
}

// While b is being called it broadcasts a pause, whose listener removes a, already called, and c,
// still to come. The outer broadcast has to drop c without losing its place, giving a, b, pauser.
// Afterwards only b is left.
TEST_F(EventManagerTest, removalInsideANestedBroadcastLeavesTheOuterOneWhole) {
  std::vector<RecordingListener*> listeners = makeTriggerListeners({"a", "b", "c"});
  RecordingListener& pauser = make("pauser");
  m_manager.registerListener(ORV::EventPause::kClassId, &pauser);
  pauser.setAction([&](ORV::Event*) {
    m_manager.unregisterListener(EventTrigger::kClassId, listeners[0]);
    m_manager.unregisterListener(EventTrigger::kClassId, listeners[2]);
  });
  bool done = false;
  listeners[1]->setAction([&](ORV::Event*) {
    if (done) return;
    done = true;
    ORV::EventPause pause;
    m_manager.broadcast(&pause);
    // still inside the outer broadcast: the cleared slots are not compacted yet
    EXPECT_TRUE(m_manager.isBroadcasting());
  });

  EXPECT_EQ(broadcastTrigger(), (Log{"a", "b", "pauser"}));
  EXPECT_FALSE(m_manager.isBroadcasting());
  EXPECT_EQ(m_manager.getListenerCount(EventTrigger::kClassId), 1u);
  EXPECT_EQ(broadcastTrigger(), (Log{"b"}));
}

// Registering again puts the listener at the end instead of back in its old place. It is not
// called twice in the running broadcast, and the next one runs b before a.
TEST_F(EventManagerTest, removedListenerCanRegisterAgainDuringTheSameBroadcast) {
  std::vector<RecordingListener*> listeners = makeTriggerListeners({"a", "b"});
  bool done = false;
  listeners[0]->setAction([&](ORV::Event*) {
    if (done) return;
    done = true;
    m_manager.unregisterListener(EventTrigger::kClassId, listeners[0]);
    m_manager.registerListener(EventTrigger::kClassId, listeners[0]);
  });
  EXPECT_EQ(broadcastTrigger(), (Log{"a", "b"}));
  EXPECT_EQ(m_manager.getListenerCount(EventTrigger::kClassId), 2u);
  EXPECT_EQ(broadcastTrigger(), (Log{"b", "a"}));
}
