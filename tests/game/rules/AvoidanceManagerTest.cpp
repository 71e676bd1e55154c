// The avoidance registry: one record per key, deleted in place with the order
// of the others kept, and an active list rebuilt at every create and remove.
#include <gtest/gtest.h>

#include <vector>

#include "game/rules/AvoidanceManager.h"

namespace {

using ORV::AvoidanceManager;
using ORV::AvoidanceRecord;

// The tests reduce record lists to their keys with two helpers, one for the active list's raw
// pointers and one for the manager's own records, so a single comparison checks content, count and
// order. Each test builds its own manager, which also makes it the one instance() returns. Flags
// are set through the reference getOrCreateRecord gives back, and the active list is then read
// before and after the calls that rebuild it.
std::vector<std::int32_t> keys(const std::vector<AvoidanceRecord*>& records) {
  std::vector<std::int32_t> out;
  for (const AvoidanceRecord* record : records) out.push_back(record->key);
  return out;
}

std::vector<std::int32_t> keys(const AvoidanceManager& manager) {
  std::vector<std::int32_t> out;
  for (const auto& record : manager.getRecords()) out.push_back(record->key);
  return out;
}

TEST(AvoidanceManagerTest, aKeyHasOneRecordCreatedWithItsStartingValues) {
  AvoidanceManager manager;
  EXPECT_EQ(AvoidanceManager::instance(), &manager);
  AvoidanceRecord& record = manager.getOrCreateRecord(7);
  EXPECT_EQ(&manager.getOrCreateRecord(7), &record);
  EXPECT_EQ(manager.getRecords().size(), 1u);
  EXPECT_EQ(record.key, 7);
  EXPECT_EQ(record.value1, 1.0f);
  EXPECT_EQ(record.value2, 0.2f);
  EXPECT_EQ(record.active, 1u);
  EXPECT_EQ(record.updated, 0u);
  EXPECT_EQ(keys(manager.getActiveRecords()), std::vector<std::int32_t>{7});
}

TEST(AvoidanceManagerTest, theActiveListFollowsTheFlagsAtTheNextCreateOrRemove) {
  AvoidanceManager manager;
  manager.getOrCreateRecord(1);
  // The list is rebuilt inside the create, while record 2 still has its starting active of 1; the
  // flag is cleared afterwards, so the list still holds 1 and 2.
  manager.getOrCreateRecord(2).active = 0;
  EXPECT_EQ(keys(manager.getActiveRecords()), (std::vector<std::int32_t>{1, 2}))
      << "not before the next change";
  manager.getOrCreateRecord(3);
  EXPECT_EQ(keys(manager.getActiveRecords()), (std::vector<std::int32_t>{1, 3}));
  // Key 2 exists already, so this call only finds it and rebuilds nothing.
  manager.getOrCreateRecord(2).active = 1;
  manager.removeRecord(99);
  EXPECT_EQ(keys(manager.getActiveRecords()), (std::vector<std::int32_t>{1, 3}))
      << "an unknown key changes nothing";
  manager.removeRecord(3);
  EXPECT_EQ(keys(manager.getActiveRecords()), (std::vector<std::int32_t>{1, 2}));
}

TEST(AvoidanceManagerTest, removingARecordInTheMiddleKeepsTheOrderOfTheOthers) {
  AvoidanceManager manager;
  for (std::int32_t key : {10, 20, 30, 40}) manager.getOrCreateRecord(key);
  manager.getOrCreateRecord(40).active = 0;
  manager.removeRecord(20);
  EXPECT_EQ(keys(manager), (std::vector<std::int32_t>{10, 30, 40}));
  EXPECT_EQ(keys(manager.getActiveRecords()), (std::vector<std::int32_t>{10, 30}));
}

}  // namespace
