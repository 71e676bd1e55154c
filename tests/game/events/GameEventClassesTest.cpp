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
#include "game/GameClassRegistration.h"
#include "game/events/GameEventRegistration.h"
#include "game/events/Tav_EventSpawnReward.h"

using namespace EventTest;
using ORV::ClassId;
using ORV::Event;
using ORV::NameId;

namespace {

// The word with all bits set, which several classes below write by default for one of their
// fields.
constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

// One row drives three checks: the name gives the id to create the class by, the words give the
// exact bytes of a new event, and their number gives the length of the pattern that is read back.
// The first word belongs to the Event base, so even a class without fields of its own has one.
struct GameEventRow {
  // Must match the className in the factory entry letter for letter, since it is compared with it
  // and also hashed into the id.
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
    {"Tav_DoorTeleport", false, {0, 1}},
    {"Tav_EventAIOrder", false, {0, kInvalid, f(0.3f), f(3.0f), 0}},
    {"Tav_EventAIOrderProcessed", false, {0}},
    {"Tav_EventAIQueryNextOrder", false, {0}},
    {"Tav_EventActivateStone", false, {0}},
    {"Tav_EventAddSoftCollForce", false, {0}},
    {"Tav_EventAddVell", false, {0, 0}},
    {"Tav_EventAttackGranted", false, {0}},
    {"Tav_EventBossMorayFireMissile", false, {0, 0}},
    {"Tav_EventBossMorayNodeReached", false, {0, 0, 0, f(10.0f), 0, 0, 0, 0}},
    {"Tav_EventBossSpawnActor", false, {0, kInvalid, 0, 0, 0, 0}},
    {"Tav_EventBouncePropagate", false, {0}},
    {"Tav_EventBounceToLayer", false, {0}},
    {"Tav_EventBreakableBreak", false, {0}},
    {"Tav_EventBreakableQuery", false, {0}},
    {"Tav_EventBulletLaunch", false, {0}},
    {"Tav_EventCanBeVacuum", false, {0, 1}},
    {"Tav_EventCanDanceOnStone", false, {0}},
    {"Tav_EventCaughtInPipe", false, {0}},
    {"Tav_EventChangePage", false, {0, 0, 0}},
    {"Tav_EventChangePageQueryPoints", false, {0}},
    {"Tav_EventCheckPedestalSupport", false, {0}},
    {"Tav_EventChestUpsideDown", false, {0, 0, 0}},
    {"Tav_EventChildLaunch", false, {0}},
    {"Tav_EventChildLaunchAll", false, {0}},
    {"Tav_EventDance", false, {0}},
    {"Tav_EventDyingStoneMan", false, {0}},
    {"Tav_EventDynamicFogParamQuery", false, {0}},
    {"Tav_EventDynamicFogParamSet", false, {0}},
    {"Tav_EventEndSequence", false, {0, 1}},
    {"Tav_EventFetchWMOpenPaths", false, {0}},
    {"Tav_EventFetchZappetToothScoreInfos", false, {0}},
    {"Tav_EventFruitAttachQuery", false, {0}},
    {"Tav_EventFruitDetach", false, {0}},
    {"Tav_EventFxScreen", false, {0, 0, kInvalid}},
    {"Tav_EventGoToWorldMap", false, {0, 1, 0}},
    {"Tav_EventHUDDisplayElem", false, {0, kInvalid, 0}},
    {"Tav_EventHUDSetText", true, {0, 0, 0}},
    {"Tav_EventHandsCaught", false, {0}},
    {"Tav_EventHandsRelease", false, {0}},
    {"Tav_EventHangCoopJump", false, {0}},
    {"Tav_EventHangOnCharacter", false, {0}},
    {"Tav_EventHasBeenVacuumed", false, {0}},
    {"Tav_EventHunterBirdBind", false, {0}},
    {"Tav_EventHunterBirdUnbind", false, {0}},
    {"Tav_EventHunterBulletLaunched", false, {0}},
    {"Tav_EventInstantKill", false, {0}},
    {"Tav_EventIsInfluencedByVacuum", false, {0, 1}},
    {"Tav_EventJumpToPos", false, {0}},
    {"Tav_EventMagnetTrigger", false, {0, 0, 0, 0}},
    {"Tav_EventMainVellDestroyed", false, {0}},
    {"Tav_EventMedalCinematicEnded", false, {0}},
    {"Tav_EventMedalNonCinematicEnded", false, {0}},
    {"Tav_EventMoveToPoint", false, {0}},
    {"Tav_EventNodeReached", false, {0, 0, 0, 0, 0, 0, 0, 0, f(1.0f), f(1.0f), 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Tav_EventNotifyBubblePrizeHub", false, {0}},
    {"Tav_EventPlayAnimState", false, {0}},
    {"Tav_EventPlayLockAnim", false, {0}},
    {"Tav_EventPowerUp", false, {0, kInvalid, 0}},
    {"Tav_EventQueryAIData", false, {0}},
    {"Tav_EventQueryCameraLimiter", false, {0}},
    {"Tav_EventQueryCanActivateStone", false, {0}},
    {"Tav_EventQueryCanBeAttacked", false, {0}},
    {"Tav_EventQueryCanJumpFromCurrent", false, {0}},
    {"Tav_EventQueryCanMurkleify", false, {0}},
    {"Tav_EventQueryChildLaunch", false, {0}},
    {"Tav_EventQueryDisableAirControlInfo", false, {0}},
    {"Tav_EventQueryDoorData", false, {0}},
    {"Tav_EventQueryEmptyStone", false, {0}},
    {"Tav_EventQueryGeyserBehavior", false, {0}},
    {"Tav_EventQueryHangInfo", false, {0}},
    {"Tav_EventQueryHasBeenVacuumed", false, {0, 0}},
    {"Tav_EventQueryHitType", false, {0}},
    {"Tav_EventQueryHunterNode", false, {0, 1, 1, 3, 2, 0, f(3.0f)}},
    {"Tav_EventQueryIsAccrobatic", false, {0}},
    {"Tav_EventQueryIsInPedestal", false, {0}},
    {"Tav_EventQueryIsReceivingHit", false, {0}},
    {"Tav_EventQueryIsRescued", false, {0}},
    {"Tav_EventQueryMurklificationPosition", false, {0}},
    {"Tav_EventQueryOpen", false, {0}},
    {"Tav_EventQueryPaintTrail", false, {0}},
    {"Tav_EventQueryPedestalInfo", false, {0}},
    {"Tav_EventQueryReachedMoveToPoint", false, {0}},
    {"Tav_EventQueryStanceInfo", false, {0}},
    {"Tav_EventQueryVellCount", false, {0}},
    {"Tav_EventQueryVellStage", false, {0}},
    {"Tav_EventQueryWindTunnelInfo", false, {0}},
    {"Tav_EventRegisterBubblePrizeHub", false, {0}},
    {"Tav_EventReinitializeNPC", false, {0}},
    {"Tav_EventReleaseChild", false, {0}},
    {"Tav_EventReleasePedestal", false, {0}},
    {"Tav_EventRescueFriendly", false, {0}},
    {"Tav_EventResetMoveToPoint", false, {0}},
    {"Tav_EventRestoreDeath", false, {0}},
    {"Tav_EventReturnTeeth", false, {0}},
    {"Tav_EventReuse", false, {0}},
    {"Tav_EventRewardPickedUp", false, {0}},
    {"Tav_EventScaleDoorTrigger", false, {0}},
    {"Tav_EventScaleFunnelTrigger", false, {0}},
    {"Tav_EventScaleTunnelTrigger", false, {0}},
    {"Tav_EventScoreGuageAddVell", false, {0}},
    {"Tav_EventScoreSetup", false, {0}},
    {"Tav_EventSetBubblePrizeRewardNumber", false, {0}},
    {"Tav_EventSetDeathReward", false, {0}},
    {"Tav_EventSetInitialNode", false, {0, 1, 0}},
    {"Tav_EventSetNodeSelector", false, {0}},
    {"Tav_EventSetPickedUp", false, {0}},
    {"Tav_EventSetSpikyFlower", false, {0, 0}},
    {"Tav_EventShooterBossDataSet", false, {0, 0, 0}},
    {"Tav_EventShooterCamera_TransitionNotify", false, {0}},
    {"Tav_EventShooterEjectActor", false, {0}},
    {"Tav_EventShooterInvulnerableActor", false, {0, 1}},
    {"Tav_EventShooterLandingRequested", false, {0}},
    {"Tav_EventShooterSpawnerDataSet", false, {0, 0, f(1.0f), u(-1), u(-1), 0}},
    {"Tav_EventShooterSwallow", false, {0}},
    {"Tav_EventShooterVacuumBhvChangeState", false, {0, 0}},
    {"Tav_EventShooterVacuumReleased", false, {0}},
    {"Tav_EventShooterVacuumed", false, {0}},
    {"Tav_EventShowUI", false, {0}},
    {"Tav_EventShowZappetMedal", false, {0}},
    {"Tav_EventShowZappetToothScore", false, {0}},
    {"Tav_EventSnapDance", false, {0}},
    {"Tav_EventSpawn", false, {0}},
    {"Tav_EventSpawnRewardHeart", false, {0, 1, 1, f(100.0f), f(0.5235988f), 0, f(200.0f), 0}},
    {"Tav_EventSpawnRewardTun", false, {0, 1, 1, f(100.0f), f(0.5235988f), 0, f(200.0f), 0}},
    {"Tav_EventSpawnRewardVell", false, {0, 1, 1, f(100.0f), f(0.5235988f), 0, f(200.0f), 0, 0}},
    {"Tav_EventSpawnWave", false, {0, 0, 0, 0, 0}},
    {"Tav_EventStargateStageFinished", false, {0}},
    {"Tav_EventStoneActivationFinished", false, {0}},
    {"Tav_EventStoneManLaunch", false, {0, 0}},
    {"Tav_EventSuperPunchLaunch", false, {0}},
    {"Tav_EventSwingDetach", false, {0}},
    {"Tav_EventSwingLatch", false, {0}},
    {"Tav_EventTakeTooth", false, {0}},
    {"Tav_EventTeleportUsed", false, {0}},
    {"Tav_EventTriggerBounce", false, {0}},
    {"Tav_EventTriggerChangePage", false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {11}},
    {"Tav_EventTriggerEnterDoor", false, {0, 0}, {1}},
    {"Tav_EventTriggerStargate", false, {0, 0, 0, 0, 0}},
    {"Tav_EventTriggerStartTimeAttack", false, {0}},
    {"Tav_EventTriggerVictory", false, {0}},
    {"Tav_EventUnmurkleify", false, {0}},
    {"Tav_EventUturn", false, {0}},
    {"Tav_EventVellEjection", false, {0, 0, f(200.0f), 0, 0, 0}},
    {"Tav_EventVellReachesScore", false, {0, 0, 0, 0}},
    {"Tav_EventWMDisplayWorldRecap", false, {0}},
    {"Tav_EventWMOpenPaths", false, {0}},
    {"Tav_EventWaveGeneratorNotification", false, {0}},
    {"Tav_EventWorldMapUnlock", true, {0, 0, 0, kInvalid, 0}},
    {"Tav_MoveOnPolylineFromNautilus", false, {0}},
    {"Tav_MusicScoreCloseEvent", false, {0}},
    {"Tav_MusicScoreOpenEvent", false, {0}},
    {"VacuumStim", false, {0}},
};

/// The classes whose id the data format fixes instead of the NameId of their name.
const std::map<std::string, std::uint32_t> kStatedIds = {
    {"Tav_EventQueryCameraLimiter", 0x1556d674u}, {"Tav_EventNodeReached", 0x937550d3u},
    {"Tav_EventVellReachesScore", 0x70289424u},   {"Tav_EventRewardPickedUp", 0xda2dafd9u},
    {"Tav_EventSwingLatch", 0x7800aad4u},         {"Tav_EventSwingDetach", 0xb920e54eu},
    {"Tav_EventBounceToLayer", 0xd25b9dc7u},      {"Tav_EventQueryHitType", 0xf7287eb2u},
    {"Tav_EventHasBeenVacuumed", 0x3e1be13bu},    {"Tav_EventTriggerBounce", 0x70b237e1u},
};

// The stated ids come first, and any other name is hashed. Tav_EventNodeReached gives 0x937550d3
// from the map, while Tav_EventDance is not in it and gives the NameId of its name. A class with a
// fixed id that is left out of the map would be looked up under the wrong id and not be found.
std::uint32_t idOf(const char* name) {
  const auto stated = kStatedIds.find(name);
  return stated != kStatedIds.end() ? stated->second : NameId::fromCString(name).value();
}

// Each test gets its own fixture, and with it its own engine and freshly registered classes, so no
// test depends on what another did to the factory maps.
class GameEventClassesTest : public ::testing::Test {
 protected:
  // m_engine is a member and so is built before this body runs, which makes its factory maps ready
  // to be filled.
  GameEventClassesTest() { ORV::registerGameClasses(m_engine.factoryMaps()); }

  const ORV::ClassFactoryMap& events() { return *m_engine.factoryMaps().events; }
  // Takes ownership of the event that the factory returns. The result can be null for an id that
  // cannot be made, so callers assert on it before use.
  std::unique_ptr<Event> create(std::uint32_t id) {
    return std::unique_ptr<Event>(ORV::createEventByClassId(events(), ClassId(id)));
  }

  ORV::EngineRuntime m_engine;
};

// Compares the two sets as a whole, so it fails both for a registered class without a row and for
// a row without a class. Adding or removing a game event therefore means changing the table too.
TEST_F(GameEventClassesTest, theTableIsTheRegisteredSetOfGameEvents) {
  std::set<std::string> table;
  // The second member of insert's result is false when the name was already there, which catches a
  // row entered twice; the set alone would hide it.
  for (const GameEventRow& row : kGameEvents) EXPECT_TRUE(table.insert(row.name).second) << row.name;
  std::set<std::string> registered;
  for (const ORV::ClassFactoryEntry& entry : ORV::gameEventClasses()) registered.insert(entry.className);
  EXPECT_EQ(registered, table);
  // the base of the reward forms is never made from data
  EXPECT_EQ(registered.count("Tav_EventSpawnReward"), 0u);
  // Looks in the engine's whole event map and by id, where the check before it covers only the
  // names in the game's own list.
  EXPECT_FALSE(events().contains(ORV::Tav_EventSpawnReward::kClassId));
}

// Guards the map of stated ids from both sides: each class is found under its stated id, and under
// no other id that its name would suggest.
TEST_F(GameEventClassesTest, statedIdsHoldWhereTheyAreNotTheNameIdOfTheName) {
  for (const auto& [name, id] : kStatedIds) {
    SCOPED_TRACE(name);
    // If the two were equal, the entry in the map would be needless and the name alone would do.
    EXPECT_NE(NameId::fromCString(name.c_str()).value(), id);
    const ORV::ClassFactoryEntry* entry = events().find(ClassId(id));
    // The entry is read on the next line, so a missing one has to end the test here.
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->className, name.c_str());
    // A class must not be registered a second time under the hash of its name.
    EXPECT_FALSE(events().contains(NameId::fromCString(name.c_str())));
  }
  // The base of the reward forms has no row and no factory entry, so its id is checked on the
  // class itself.
  EXPECT_EQ(ORV::Tav_EventSpawnReward::kClassId.value(), 0x08acf93fu);
}

// Follows each class from the factory entry to an object, a second object made from that one, its
// stored form and a clone, and expects the same class and the same defaults all the way.
TEST_F(GameEventClassesTest, everyClassComesFromItsFactoryWithItsDefaults) {
  for (const GameEventRow& row : kGameEvents) {
    SCOPED_TRACE(row.name);
    const std::uint32_t id = idOf(row.name);
    const ORV::ClassFactoryEntry* entry = events().find(ClassId(id));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->className, row.name);
    std::unique_ptr<Event> event = create(id);
    ASSERT_NE(event, nullptr);
    // The entry's name and id can be right while its create function makes another class; asking
    // the object itself shows that.
    EXPECT_EQ(event->getClassId().value(), id);
    EXPECT_TRUE(event->isKindOf(ClassId(id)));
    EXPECT_TRUE(event->isKindOf(Event::kClassId));
    // An id of no class and the empty id must both be refused, so a kind check that agrees to
    // everything cannot pass.
    EXPECT_FALSE(event->isKindOf(ClassId(0x12345678u)));
    EXPECT_FALSE(event->isKindOf(ClassId()));
    // Sender and activator start at 0 and are checked on the object, since the stored words do not
    // show them.
    EXPECT_EQ(event->getSender().value(), 0u);
    EXPECT_EQ(event->getActivator().value(), 0u);
    // createNewEvent hands over a new object, so it is wrapped at once to be freed at the end of
    // the row.
    std::unique_ptr<Event> fresh(event->createNewEvent());
    EXPECT_EQ(fresh->getClassId().value(), id);

    // Comparing the whole byte stream fixes the order, the width and the number of the stored
    // fields together. Tav_EventAIOrder has five words and must write exactly 20 bytes.
    EXPECT_EQ(writeEvent(*event), wordsToBytes(row.defaultWords));
    std::unique_ptr<Event> clone(ORV::cloneEventBySerialization(*event));
    ASSERT_NE(clone, nullptr);
    // The clone is made by writing and reading, so equal bytes show that the defaults also survive
    // being read.
    EXPECT_EQ(writeEvent(*clone), wordsToBytes(row.defaultWords));
  }
}

// The default streams are mostly zeros, which cannot show two fields swapped or one read into the
// wrong place. Here every word of a row is different, so any mix-up changes the bytes written
// back.
TEST_F(GameEventClassesTest, everyStoredWordReadsIntoItsFieldAndBack) {
  for (const GameEventRow& row : kGameEvents) {
    // A pattern word read as a length or count would be over a billion, so these rows are covered
    // only by their default streams.
    if (row.variableSize) continue;
    SCOPED_TRACE(row.name);
    // distinct words that are also ordinary floats, so no float field can alter them
    std::vector<std::uint32_t> pattern;
    // Word 0 becomes 0x40001357, word 1 0x400026ae and so on. Read as floats they all lie just
    // above 2, even in the longest row of 18 words, so none is a NaN or a denormal.
    for (std::size_t i = 0; i < row.defaultWords.size(); ++i)
      pattern.push_back(0x40000000u + 0x1357u * (i + 1));
    std::unique_ptr<Event> event = create(idOf(row.name));
    ASSERT_NE(event, nullptr);
    // The sender is set before reading so that the check below can show that the stream neither
    // holds it nor resets it.
    event->setSender(ORV::ObjectHandle(0x01000010u));
    const ReadResult read = readEvent(*event, wordsToBytes(pattern));
    ASSERT_FALSE(read.failed) << read.error;
    // Nothing may be left over: a class that reads fewer words than it writes would shift
    // everything stored after it.
    EXPECT_EQ(read.bytesLeft, 0u);
    EXPECT_EQ(event->getSender().value(), 0x01000010u);

    // placeholder words carry nothing and come back as 0
    std::vector<std::uint32_t> expected = pattern;
    // The Event base's own word is read but not kept, and is written as 0 again.
    expected[0] = 0;
    // Classes derived from EventTrigger have one more such word, at index 2 of the stream. A row
    // for one of them therefore needs at least three words.
    if (event->isKindOf(ORV::EventTrigger::kClassId)) expected[2] = 0;
    // The indexes count from the start of the stream with the Event word as 0, so the {1} of
    // Tav_EventTriggerEnterDoor is the word right after it.
    for (std::size_t word : row.placeholders) expected[word] = 0;
    EXPECT_EQ(writeEvent(*event), wordsToBytes(expected));
    // The clone in the defaults test could pass with fields that are never copied, because a new
    // object already has the defaults. With the pattern loaded, a field that is lost in cloning
    // shows up.
    std::unique_ptr<Event> clone(ORV::cloneEventBySerialization(*event));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(writeEvent(*clone), wordsToBytes(expected));

    // a stream cut short fails its read
    std::vector<std::uint8_t> cut = wordsToBytes(pattern);
    // One missing byte leaves the last word with three. For a class with a single word that is the
    // Event word itself, so every row has something to fail on.
    cut.pop_back();
    // A new object takes the short stream, so the result does not depend on the full read that
    // came before.
    std::unique_ptr<Event> target = create(idOf(row.name));
    EXPECT_TRUE(readEvent(*target, cut).failed);
  }
}

// Registering a second time on the same maps must neither add entries nor change which function
// creates a class.
TEST_F(GameEventClassesTest, registeringAgainRewritesTheSameEntries) {
  // Taken after the fixture's constructor has registered everything once, so the call below is the
  // second one.
  const std::size_t size = events().size();
  ORV::registerGameClasses(m_engine.factoryMaps());
  EXPECT_EQ(events().size(), size);
  for (const ORV::ClassFactoryEntry& entry : ORV::gameEventClasses()) {
    SCOPED_TRACE(entry.className);
    const ORV::ClassFactoryEntry* registered = events().find(ClassId(entry.classId));
    ASSERT_NE(registered, nullptr);
    // The size alone would not show an entry that was overwritten with another class's create
    // function.
    EXPECT_EQ(registered->create, entry.create);
  }
}

}  // namespace
