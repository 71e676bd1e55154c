// Counting rules of the index-keyed repositories: use/unuse/load/release by
// index, pointer and name, deferral, and the guards that stop misuse.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/resources/Resource.h"
#include "framework/resources/repositories/AbstractResourceRepository.h"
#include "support/AssertCatcher.h"

namespace {

using TestSupport::AssertCatcher;
using TestSupport::AssertionFired;

/// What happened to the resources of a test, in order ("load 3", "release 3", "delete 3").
struct EventLog {
  // Items of one test share this list, so it also shows the order between different entries.
  // Creations are counted in created and add no event.
  std::vector<std::string> events;
  int created = 0;
  bool has(const std::string& e) const {
    for (const auto& x : events)
      if (x == e) return true;
    return false;
  }
};

// Events carry the index and not the name, so renaming an item does not change what it logs. The
// log is held by reference and must outlive the item.
class Item final : public Vesk::Resource {
 public:
  Item(EventLog& log, int index, std::string name) : m_log(log), m_index(index), m_name(std::move(name)) {}
  ~Item() override { m_log.events.push_back("delete " + std::to_string(m_index)); }
  void load() override { m_log.events.push_back("load " + std::to_string(m_index)); }
  void release() override { m_log.events.push_back("release " + std::to_string(m_index)); }
  std::string getResourceName() const override { return m_name; }
  void rename(std::string name) { m_name = std::move(name); }

 private:
  EventLog& m_log;
  int m_index;
  std::string m_name;
};

/// Entries named by a table; index 7 cannot be created.
class ItemRepository final : public Vesk::AbstractResourceRepository {
 public:
  // Eight entries, so the valid indices are 0 to 7. The name "c" appears twice on purpose, at 2
  // and 5, for the lookup test.
  explicit ItemRepository(EventLog& log)
      : AbstractResourceRepository(8), m_log(log), m_names{"a", "b", "c", "d", "e", "c", "g", "h"} {}

  Vesk::Resource* createResource(int index, const Vesk::ResourceArgs& args) override {
    // Returns before anything is counted, so a failed creation leaves created and lastArgs as they
    // were.
    if (index == 7) return nullptr;
    ++m_log.created;
    lastArgs = args;
    return new Item(m_log, index, m_names[static_cast<size_t>(index)]);
  }
  std::string getResourceName(int index) override {
    // Counting the calls lets a test tell an answer from the cache from a walk through the table.
    ++nameLookups;
    return m_names[static_cast<size_t>(index)];
  }
  // Changes the table alone; an item already created keeps its own copy of the name.
  void setName(int index, std::string name) { m_names[static_cast<size_t>(index)] = std::move(name); }

  Vesk::ResourceArgs lastArgs;
  int nameLookups = 0;

 private:
  EventLog& m_log;
  std::vector<std::string> m_names;
};

class RepositoryTest : public ::testing::Test {
 protected:
  // Declared before repo, which takes a reference to it and is destroyed first.
  EventLog log;
  ItemRepository repo{log};
  uint16_t alloc(int i) const { return repo.getEntry(i).allocCmpt; }
  uint16_t loads(int i) const { return repo.getEntry(i).loadCmpt; }
};

TEST_F(RepositoryTest, lastUnuseDeletesAndNextUseCreatesAgain) {
  Vesk::Resource* first = repo.useRes(3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getMemoryMgr(), &repo);
  EXPECT_EQ(first->getMemoryMgrIdx(), 3);
  EXPECT_EQ(repo.useRes(3), first);
  EXPECT_EQ(log.created, 1);

  // The count goes 2, 1, 0 over the two unuses, and the entry keeps its pointer until it reaches
  // 0.
  repo.unuseRes(3);
  EXPECT_EQ(alloc(3), 1);
  EXPECT_EQ(repo.getEntry(3).resource, first);
  EXPECT_FALSE(log.has("delete 3"));

  repo.unuseRes(3);
  EXPECT_EQ(repo.getEntry(3).resource, nullptr);
  EXPECT_TRUE(log.has("delete 3"));

  ASSERT_NE(repo.useRes(3), nullptr);
  EXPECT_EQ(log.created, 2);
  repo.unuseRes(3);
}

TEST_F(RepositoryTest, creationArgumentsReachTheSubclassUnchanged) {
  Vesk::ResourceArgs args;
  for (int i = 0; i < 6; ++i) args.values[i] = 10 + i;
  repo.useRes(2, args);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(repo.lastArgs.values[i], 10 + i);
  repo.unuseRes(2);
}

TEST_F(RepositoryTest, loadsAreCountedApartFromUses) {
  repo.useRes(1);
  repo.loadRes(1);
  repo.loadRes(1);
  EXPECT_EQ(loads(1), 2);
  repo.releaseRes(1);
  EXPECT_FALSE(log.has("release 1"));
  repo.releaseRes(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"load 1", "release 1"}));
  // Giving back the last load leaves the use count alone: the object stays, without its data,
  // until it is unused.
  EXPECT_EQ(alloc(1), 1);
  repo.unuseRes(1);
  EXPECT_TRUE(log.has("delete 1"));
}

TEST_F(RepositoryTest, byPointerAndByNameReachTheSameEntry) {
  Vesk::Resource* d = repo.useRes(std::string("d"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getMemoryMgrIdx(), 3);
  repo.useRes(d);
  EXPECT_EQ(alloc(3), 2);
  repo.loadRes(d);
  repo.loadRes(std::string("d"));
  EXPECT_EQ(loads(3), 2);
  repo.releaseRes(std::string("d"));
  repo.releaseRes(d);
  EXPECT_EQ(loads(3), 0);
  repo.unuseRes(std::string("d"));
  // By now one use is left. The unuse is queued, so the entry still holds the object until execute
  // runs.
  repo.unuseLater(d);
  EXPECT_EQ(repo.getEntry(3).resource, d);
  EXPECT_EQ(repo.execute(16), -1);
  EXPECT_EQ(repo.getEntry(3).resource, nullptr);
  EXPECT_TRUE(log.has("delete 3"));
}

TEST_F(RepositoryTest, deferredUnuseKeepsTheResourceUntilTheDeferralEnds) {
  repo.useRes(4);
  repo.loadRes(4);
  repo.beginDeferral();
  // Both calls are only noted as pending: the load count stays at 1 and no event is logged.
  repo.releaseRes(4);
  repo.unuseRes(4);
  EXPECT_EQ(repo.getEntry(4).pendingRelease, 1);
  EXPECT_EQ(repo.getEntry(4).pendingUnuse, 1);
  EXPECT_EQ(loads(4), 1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"load 4"}));
  // uses and loads stay immediate while deferring
  repo.useRes(5);
  repo.loadRes(5);
  repo.unuseAndRelease(5);

  repo.endDeferral();
  EXPECT_FALSE(repo.isDeferring());
  // Within an entry the release comes before the delete, since an entry may not be unused for the
  // last time while it is loaded.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"load 4", "load 5", "release 4", "delete 4", "release 5", "delete 5"}));
  EXPECT_EQ(repo.getEntry(4).resource, nullptr);
  EXPECT_EQ(repo.getEntry(4).pendingUnuse, 0);
  EXPECT_EQ(repo.getEntry(4).pendingRelease, 0);
}

TEST_F(RepositoryTest, nameLookupTakesTheFirstMatchAndCachesOnlyHits) {
  EXPECT_EQ(repo.getIndexByName("c"), 2);  // entries 2 and 5 are both "c"
  // Taken after the first lookup, so an unchanged number proves that the second one did not ask
  // for names again.
  const int lookups = repo.nameLookups;
  repo.setName(2, "renamed");
  EXPECT_EQ(repo.getIndexByName("c"), 2);  // answered from the cache
  EXPECT_EQ(repo.nameLookups, lookups);

  EXPECT_EQ(repo.getIndexByName("zz"), -1);
  // Had the miss been cached, the lookup below would still answer -1.
  repo.setName(6, "zz");
  EXPECT_EQ(repo.getIndexByName("zz"), 6);  // a miss was not cached
}

TEST_F(RepositoryTest, useAndLoadCountsBothAndLoadsOnce) {
  Vesk::Resource* r = repo.useAndLoad(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(repo.useAndLoad(0), r);
  EXPECT_EQ(alloc(0), 2);
  EXPECT_EQ(loads(0), 2);
  EXPECT_EQ(log.events, (std::vector<std::string>{"load 0"}));
  // Counts go from 2 and 2 to 1 and 1, so nothing is released yet; the next call, by index, takes
  // both to 0.
  repo.unuseAndRelease(r);
  EXPECT_EQ(log.events.size(), 1u);
  repo.unuseAndRelease(0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"load 0", "release 0", "delete 0"}));
  EXPECT_EQ(repo.getEntry(0).resource, nullptr);
}

// Another user that only holds an allocation (a menu's view of a picture the HUD
// also shows) must not keep the data loaded once the last load is given back.
TEST_F(RepositoryTest, theLastLoadGivenBackReleasesWhileAnotherUseRemains) {
  repo.useRes(0);
  repo.useAndLoad(0);
  // The entry has two uses but one load, so the load count reaches 0 first and release() runs
  // while the object lives on.
  repo.unuseAndRelease(0);
  EXPECT_EQ(alloc(0), 1);
  EXPECT_EQ(loads(0), 0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"load 0", "release 0"}));
  repo.unuseRes(0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"load 0", "release 0", "delete 0"}));
}

TEST_F(RepositoryTest, aReleaseOfAnUnusedEntryIsRefusedAndTheNextUseStillWorks) {
  // Both counts must stay at 0. They are read as uint16_t, so a count taken below 0 would show as
  // 65535 and the entry would look used.
  repo.unuseAndRelease(0);
  EXPECT_EQ(alloc(0), 0);
  EXPECT_EQ(loads(0), 0);
  Vesk::Resource* r = repo.useAndLoad(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(alloc(0), 1);
  repo.unuseAndRelease(0);
  // One call more than was used, this time on an entry that had been in use; it must be ignored as
  // well.
  repo.unuseAndRelease(0);
  EXPECT_EQ(alloc(0), 0);
  EXPECT_NE(repo.useAndLoad(0), nullptr);
  repo.unuseAndRelease(0);
}

TEST_F(RepositoryTest, softFailuresReturnNullOrDoNothing) {
  // The combined calls tolerate a bad index, -1 and 8 being just outside 0 to 7, whereas useRes
  // asserts on the same values.
  EXPECT_EQ(repo.useAndLoad(-1), nullptr);
  EXPECT_EQ(repo.useAndLoad(8), nullptr);
  repo.unuseAndRelease(-1);
  repo.unuseAndRelease(8);
  repo.unuseAndRelease(static_cast<Vesk::Resource*>(nullptr));
  // an entry whose resource cannot be made stays empty and uncounted
  EXPECT_EQ(repo.useAndLoad(7), nullptr);
  EXPECT_EQ(repo.useRes(7), nullptr);
  EXPECT_EQ(alloc(7), 0);
  EXPECT_EQ(loads(7), 0);
  EXPECT_TRUE(log.events.empty());
}

// The allocation count alone must not decide: an entry that is used but was
// never loaded has no data to drop or bring back.
TEST_F(RepositoryTest, releaseAllAndReloadAllTouchOnlyLoadedEntries) {
  repo.useRes(0);      // used, never loaded
  repo.useAndLoad(1);  // used and loaded
  repo.useRes(2);      // loaded then released
  repo.loadRes(2);
  repo.releaseRes(2);
  // Drops the events of the setup, so the lists below hold just what releaseAll and reloadAll did.
  log.events.clear();

  repo.releaseAll();
  EXPECT_EQ(log.events, (std::vector<std::string>{"release 1"}));
  repo.reloadAll();
  EXPECT_EQ(log.events, (std::vector<std::string>{"release 1", "load 1"}));
  EXPECT_EQ(alloc(0), 1);
  EXPECT_EQ(alloc(1), 1);
  EXPECT_EQ(loads(0), 0);
  EXPECT_EQ(loads(1), 1);

  repo.unuseRes(0);
  repo.unuseAndRelease(1);
  repo.unuseRes(2);
}

// The cases share one setup and run in order: entry 1 is used but not loaded, entry 2 is used and
// loaded, and entries 3, 4 and 6 are empty. A case can leave its mark on later ones, so adding or
// moving one may change what the others and the cleanup find.
TEST_F(RepositoryTest, misuseStopsOnTheNamedAssertion) {
  EventLog otherLog;
  ItemRepository other(otherLog);
  Vesk::Resource* foreign = other.useRes(0);
  repo.useRes(1);
  repo.useRes(2);
  repo.loadRes(2);
  Vesk::Resource* two = repo.getEntry(2).resource;

  struct Case {
    const char* name;
    std::function<void()> misuse;
    // The text of the failed condition must match exactly, which proves that the intended guard
    // fired and not another. A negative index and an unknown name, looked up as -1, fail the same
    // check as an index past the end.
    const char* expression;
  };
  const Case cases[] = {
      {"use past the table", [&] { repo.useRes(8); }, "num < entries.size()"},
      {"use of a negative index", [&] { repo.useRes(-1); }, "num < entries.size()"},
      {"unuse of an empty entry", [&] { repo.unuseRes(3); }, "entry.resource != NULL"},
      {"unuse while loaded", [&] { repo.unuseRes(2); }, "entry.loadCmpt == 0"},
      {"release below zero", [&] { repo.releaseRes(1); }, "entry.loadCmpt > 0"},
      {"load of an unused entry", [&] { repo.loadRes(4); }, "entry.resource != NULL"},
      {"resource of another repository", [&] { repo.useRes(foreign); }, "elmt->getMemoryMgr() == this"},
      {"release of another repository's resource", [&] { repo.releaseRes(foreign); },
       "elmt->getMemoryMgr() == this"},
      {"name missing from the table", [&] { repo.useRes(std::string("nope")); }, "num < entries.size()"},
      {"resource answering another name",
       [&] {
         // The table still calls entry 2 "c", so the lookup finds it, but its resource now answers
         // "other" and the cross-check fails.
         static_cast<Item*>(two)->rename("other");
         repo.loadRes(std::string("c"));
       },
       "entry.resource->getResourceName() == name"},
      {"delete of an empty entry", [&] { repo.deleteResource(6); }, "entries[num].resource != NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new catcher for every case, so that an assertion throws and the loop can go on.
    AssertCatcher catcher;
    try {
      c.misuse();
      ADD_FAILURE() << "no assertion fired";
    } catch (const AssertionFired& fired) {
      EXPECT_STREQ(fired.what(), c.expression);
    }
  }
  // the fired unuse had already dropped entry 2 to no user: its release forgets it
  static_cast<Item*>(two)->rename("c");
  repo.releaseRes(2);
  EXPECT_EQ(repo.getEntry(2).resource, nullptr);
  // The entry forgot the object without deleting it, so the test has to.
  delete two;
  repo.unuseRes(1);
  other.unuseRes(0);
}

TEST(RepositoryBaseTest, baseHasNoNames) {
  class Bare final : public Vesk::AbstractResourceRepository {
   public:
    // Overrides creation but not getResourceName, so the call below reaches the base version,
    // which asserts.
    Bare() : AbstractResourceRepository(2) {}
    Vesk::Resource* createResource(int, const Vesk::ResourceArgs&) override { return nullptr; }
  } bare;
  AssertCatcher catcher;
  EXPECT_THROW(bare.getResourceName(0), AssertionFired);
}

}  // namespace
