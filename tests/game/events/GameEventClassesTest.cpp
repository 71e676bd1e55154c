// Every game event and stim class: registered under its id (the NameId of its
// name, or the id the data format fixes for it), created with its defaults and
// stored exactly as the table gives it (the default stream of each class, word
// by word, after which every stored word reads back into its own field and is
// written out again, and a clone writes the same).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ClassFactoryMap.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventTestSupport.h"
#include "engine/events/EventTrigger.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/rules/GameClassRegistration.h"

using namespace EventTest;
using ORV::ClassId;
using ORV::Event;
using ORV::NameId;

namespace {

constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

struct GameEventRow {
  const char* name;
  /// The stream holds a length or a count, so arbitrary words cannot stand in for it.
  bool variableSize;
  /// The default stream, as big-endian words.
  std::vector<std::uint32_t> defaultWords;
  /// Words after the Event word that are written 0 and discarded on reading.
  std::vector<std::size_t> placeholders = {};
};

// Sorted by name.
const std::vector<GameEventRow> kGameEvents = {
    {"BounceStim", false, {0, 2, 0, 0, 0, f(1.0f)}},
    {"EventHurtNotification", false, {0}},
    {"EventPickRewardNotification", false, {0}},
    {"PunchStim", false, {0, 0, 0, 0, u(-1), 0, 0, 0, f(1.0f)}},
    {"RehitStim", false, {0, 0, 0, 0, u(-1), 0, 0, 0, f(1.0f)}},
    {"ScareStim", false, {0}},
    {"Tav_EventAddVell", false, {0, 0}},
    {"Tav_EventFruitAttachQuery", false, {0}},
    {"Tav_EventFruitDetach", false, {0}},
    {"Tav_EventHUDDisplayElem", false, {0, kInvalid, 0}},
    {"Tav_EventHUDSetText", true, {0, 0, 0}},
    {"Tav_EventHunterBirdBind", false, {0}},
    {"Tav_EventHunterBirdUnbind", false, {0}},
    {"Tav_EventMainVellDestroyed", false, {0}},
    {"Tav_EventNotifyBubblePrizeHub", false, {0}},
    {"Tav_EventPlayAnimState", false, {0}},
    {"Tav_EventQueryIsRescued", false, {0}},
    {"Tav_EventQueryVellCount", false, {0}},
    {"Tav_EventQueryVellStage", false, {0}},
    {"Tav_EventRegisterBubblePrizeHub", false, {0}},
    {"Tav_EventRescueFriendly", false, {0}},
    {"Tav_EventReuse", false, {0}},
    {"Tav_EventRewardPickedUp", false, {0}},
    {"Tav_EventScoreGuageAddVell", false, {0}},
    {"Tav_EventScoreSetup", false, {0}},
    {"Tav_EventSetBubblePrizeRewardNumber", false, {0}},
    {"Tav_EventSetDeathReward", false, {0}},
    {"Tav_EventSetPickedUp", false, {0}},
    {"Tav_EventShowUI", false, {0}},
    {"Tav_EventSpawnRewardHeart", false, {0, 1, 1, f(100.0f), f(0.5235988f), 0, f(200.0f), 0}},
    {"Tav_EventSpawnRewardTun", false, {0, 1, 1, f(100.0f), f(0.5235988f), 0, f(200.0f), 0}},
    {"Tav_EventSpawnRewardVell", false, {0, 1, 1, f(100.0f), f(0.5235988f), 0, f(200.0f), 0, 0}},
    {"Tav_EventVellEjection", false, {0, 0, f(200.0f), 0, 0, 0}},
    {"Tav_EventVellReachesScore", false, {0, 0, 0, 0}},
    {"VacuumStim", false, {0}},
};

/// The classes whose id the data format fixes instead of the NameId of their name.
const std::map<std::string, std::uint32_t> kStatedIds = {
    {"Tav_EventVellReachesScore", 0x70289424u},
    {"Tav_EventRewardPickedUp", 0xda2dafd9u},
};

std::uint32_t idOf(const char* name) {
  const auto stated = kStatedIds.find(name);
  return stated != kStatedIds.end() ? stated->second : NameId::fromCString(name).value();
}

class GameEventClassesTest : public ::testing::Test {
 protected:
  GameEventClassesTest() { ORV::registerGameClasses(m_engine.factoryMaps()); }

  const ORV::ClassFactoryMap& events() { return *m_engine.factoryMaps().events; }
  std::unique_ptr<Event> create(std::uint32_t id) {
    return std::unique_ptr<Event>(ORV::createEventByClassId(events(), ClassId(id)));
  }

  ORV::EngineRuntime m_engine;
};

TEST_F(GameEventClassesTest, theTableIsTheRegisteredSetOfGameEvents) {
  std::set<std::string> table;
  for (const GameEventRow& row : kGameEvents) EXPECT_TRUE(table.insert(row.name).second) << row.name;
  std::set<std::string> registered;
  for (const ORV::ClassFactoryEntry& entry : ORV::gameEventClasses()) registered.insert(entry.className);
  EXPECT_EQ(registered, table);
  // the base of the reward forms is never made from data
  EXPECT_EQ(registered.count("Tav_EventSpawnReward"), 0u);
  EXPECT_FALSE(events().contains(ORV::Tav_EventSpawnReward::kClassId));
}

TEST_F(GameEventClassesTest, statedIdsHoldWhereTheyAreNotTheNameIdOfTheName) {
  for (const auto& [name, id] : kStatedIds) {
    SCOPED_TRACE(name);
    EXPECT_NE(NameId::fromCString(name.c_str()).value(), id);
    const ORV::ClassFactoryEntry* entry = events().find(ClassId(id));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->className, name.c_str());
    EXPECT_FALSE(events().contains(NameId::fromCString(name.c_str())));
  }
  EXPECT_EQ(ORV::Tav_EventSpawnReward::kClassId.value(), 0x08acf93fu);
}

TEST_F(GameEventClassesTest, everyClassComesFromItsFactoryWithItsDefaults) {
  for (const GameEventRow& row : kGameEvents) {
    SCOPED_TRACE(row.name);
    const std::uint32_t id = idOf(row.name);
    const ORV::ClassFactoryEntry* entry = events().find(ClassId(id));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->className, row.name);
    std::unique_ptr<Event> event = create(id);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getClassId().value(), id);
    EXPECT_TRUE(event->isKindOf(ClassId(id)));
    EXPECT_TRUE(event->isKindOf(Event::kClassId));
    EXPECT_FALSE(event->isKindOf(ClassId(0x12345678u)));
    EXPECT_FALSE(event->isKindOf(ClassId()));
    EXPECT_EQ(event->getSender().value(), 0u);
    EXPECT_EQ(event->getActivator().value(), 0u);
    std::unique_ptr<Event> fresh(event->createNewEvent());
    EXPECT_EQ(fresh->getClassId().value(), id);

    EXPECT_EQ(writeEvent(*event), wordsToBytes(row.defaultWords));
    std::unique_ptr<Event> clone(ORV::cloneEventBySerialization(*event));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(writeEvent(*clone), wordsToBytes(row.defaultWords));
  }
}

TEST_F(GameEventClassesTest, everyStoredWordReadsIntoItsFieldAndBack) {
  for (const GameEventRow& row : kGameEvents) {
    if (row.variableSize) continue;
    SCOPED_TRACE(row.name);
    // distinct words that are also ordinary floats, so no float field can alter them
    std::vector<std::uint32_t> pattern;
    for (std::size_t i = 0; i < row.defaultWords.size(); ++i)
      pattern.push_back(0x40000000u + 0x1357u * (i + 1));
    std::unique_ptr<Event> event = create(idOf(row.name));
    ASSERT_NE(event, nullptr);
    event->setSender(ORV::ObjectHandle(0x01000010u));
    const ReadResult read = readEvent(*event, wordsToBytes(pattern));
    ASSERT_FALSE(read.failed) << read.error;
    EXPECT_EQ(read.bytesLeft, 0u);
    EXPECT_EQ(event->getSender().value(), 0x01000010u);

    // placeholder words carry nothing and come back as 0
    std::vector<std::uint32_t> expected = pattern;
    expected[0] = 0;
    if (event->isKindOf(ORV::EventTrigger::kClassId)) expected[2] = 0;
    for (std::size_t word : row.placeholders) expected[word] = 0;
    EXPECT_EQ(writeEvent(*event), wordsToBytes(expected));
    std::unique_ptr<Event> clone(ORV::cloneEventBySerialization(*event));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(writeEvent(*clone), wordsToBytes(expected));

    // a stream cut short fails its read
    std::vector<std::uint8_t> cut = wordsToBytes(pattern);
    cut.pop_back();
    std::unique_ptr<Event> target = create(idOf(row.name));
    EXPECT_TRUE(readEvent(*target, cut).failed);
  }
}

TEST_F(GameEventClassesTest, registeringAgainRewritesTheSameEntries) {
  const std::size_t size = events().size();
  ORV::registerGameClasses(m_engine.factoryMaps());
  EXPECT_EQ(events().size(), size);
  for (const ORV::ClassFactoryEntry& entry : ORV::gameEventClasses()) {
    SCOPED_TRACE(entry.className);
    const ORV::ClassFactoryEntry* registered = events().find(ClassId(entry.classId));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->create, entry.create);
  }
}

}  // namespace
