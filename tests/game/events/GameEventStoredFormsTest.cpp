// Stored forms and clones that need more than the class table: what a clone
// keeps and what it starts again, the texts of the HUD event, the reward forms
// embedded in a template, and listeners of a base class hearing its forms.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/ClassFactoryMap.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTestSupport.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/GameClassRegistration.h"
#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_AIOrderEvents.h"
#include "game/events/Tav_DoorEvents.h"
#include "game/events/Tav_EventMagnetTrigger.h"
#include "game/events/Tav_EventNodeReached.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_HUDEvents.h"
#include "game/events/Tav_HangEvents.h"
#include "game/events/Tav_PageEvents.h"
#include "game/events/Tav_ShooterEvents.h"
#include "game/events/Tav_WaveEvents.h"
#include "game/events/Tav_WorldMapEvents.h"
#include "game/events/VacuumStim.h"

using namespace EventTest;
using ORV::ClassId;
using ORV::Event;
using ORV::NameId;
using ORV::ObjectHandle;

// All 32 bits set; it fills the word right after the oversized count in the damaged unlock lists
// below.
constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

namespace {

// Clones through the stored form and hands back the clone as the source's own type. The result is
// null when no clone was made or when the clone is of another class, so each test asserts on it
// before reading a field.
template <class T>
std::unique_ptr<T> cloneOf(T& source) {
  std::unique_ptr<Event> clone(ORV::cloneEventBySerialization(source));
  auto* typed = dynamic_cast<T*>(clone.get());
  // Ownership moves only once the cast has worked: the Event pointer lets go here and the typed
  // one takes over on the next line. Without the release both would delete the same object; after
  // a failed cast the first pointer still deletes the clone.
  if (typed != nullptr) clone.release();
  return std::unique_ptr<T>(typed);
}

// googletest builds a new fixture for each test, so every test gets its own engine, with the
// game's classes in its factory maps before the body runs.
class GameEventStoredFormsTest : public ::testing::Test {
 protected:
  GameEventStoredFormsTest() { ORV::registerGameClasses(m_engine.factoryMaps()); }
  // Refers into m_engine, so the map is good for as long as the fixture lives.
  const ORV::ClassFactoryMap& events() { return *m_engine.factoryMaps().events; }

  ORV::EngineRuntime m_engine;
};

/// An owner of an embedded event, as templates hold the reward they send.
struct RewardHolder {
  // Owned by the holder and deleted with it. It stays null when a read makes no event, which the
  // delete accepts.
  Event* event = nullptr;
  ~RewardHolder() { delete event; }
  void serialize(ORV::CSerializerObject& serializer, const ORV::ClassFactoryMap& factory) {
    ORV::serializePolymorphicEvent(serializer, "reward", event, &factory, ORV::SerializeFlags::kData);
  }
};

// Each source field that has no place in the data is given a value unlike its default, so a
// default in the clone shows that the field was started again and not copied.
TEST_F(GameEventStoredFormsTest, aVellRewardCloneKeepsItsDataAndStartsUnplaced) {
  ORV::Tav_EventSpawnRewardVell source;
  source.m_count = 5;
  source.m_giveToReceiver = 0;
  source.m_speed = 300.0f;
  source.m_speedVariation = 20.0f;
  source.m_angleVariationRad = 0.25f;
  source.m_ejectionTimeSec = 0.2f;
  source.m_gravityAngleRad = -1.5f;
  source.m_vellKind = 2;
  source.m_direction = ORV::Vector2(0.0f, -1.0f);
  source.m_receiver = ObjectHandle(0x01000040u);
  source.m_position = ORV::Vector3(4.0f, 5.0f, 6.0f);
  source.m_spawnedActors.push(ObjectHandle(0x01000050u));
  source.setSender(ObjectHandle(0x01000060u));
  // Nine words: the leading 0, count 5, the give flag 0, speed variation 20, angle variation 0.25,
  // ejection time 0.2, speed 300, gravity angle -1.5 and kind 2. The speed comes after the
  // variations and the time, not before them. The sender set above leaves no trace in the data.
  EXPECT_EQ(writeEvent(source), wordsToBytes({0, 5, 0, f(20.0f), f(0.25f), f(0.2f), f(300.0f), f(-1.5f), 2}));

  std::unique_ptr<ORV::Tav_EventSpawnRewardVell> clone = cloneOf(source);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->m_count, 5u);
  EXPECT_EQ(clone->m_giveToReceiver, 0);
  EXPECT_EQ(clone->m_speed, 300.0f);
  EXPECT_EQ(clone->m_speedVariation, 20.0f);
  EXPECT_EQ(clone->m_angleVariationRad, 0.25f);
  EXPECT_EQ(clone->m_ejectionTimeSec, 0.2f);
  EXPECT_EQ(clone->m_gravityAngleRad, -1.5f);
  EXPECT_EQ(clone->m_vellKind, 2);
  // The default direction is (1, 0), not zero, so this tells a freshly constructed field from one
  // that was merely cleared; the source held (0, -1).
  EXPECT_EQ(clone->m_direction, ORV::Vector2(1.0f, 0.0f));
  EXPECT_EQ(clone->m_receiver.value(), 0u);
  EXPECT_EQ(clone->m_scene, nullptr);
  EXPECT_EQ(clone->m_position.x, 0.0f);
  EXPECT_EQ(clone->m_spawnedActors.size(), 0u);
  EXPECT_EQ(clone->getSender().value(), 0u);
}

// The stored words are the leading 0, level 2, direction (0.5, -1), faction 3, hit type 4 for
// Push, punch value 1.5, the radial flag 1 and factor 0.5. The hit position, the hitter, the punch
// id, the ignore flag and the first attacker have no word, so the clone has them at zero.
TEST_F(GameEventStoredFormsTest, aPunchStoresItsHitButNotItsRunTimeFields) {
  ORV::RehitStim source;
  source.m_level = 2;
  source.m_direction = ORV::Vector2(0.5f, -1.0f);
  source.m_faction = 3;
  source.m_hitPosition = ORV::Vector3(1.0f, 2.0f, 3.0f);
  source.m_hitter = ObjectHandle(0x01000070u);
  source.m_hitType = std::int32_t(ORV::PunchHitType::Push);
  source.m_punchValue = 1.5f;
  source.m_radialDirection = 1;
  source.m_punchId = 12;
  source.m_factor = 0.5f;
  source.m_ignoreWhileReacting = 1;
  source.m_firstAttacker = ObjectHandle(0x01000080u);
  EXPECT_EQ(writeEvent(source), wordsToBytes({0, 2, f(0.5f), f(-1.0f), 3, 4, f(1.5f), 1, f(0.5f)}));

  std::unique_ptr<ORV::RehitStim> clone = cloneOf(source);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->m_level, 2u);
  EXPECT_EQ(clone->m_direction, source.m_direction);
  EXPECT_EQ(clone->m_faction, 3);
  EXPECT_EQ(clone->m_hitType, 4);
  EXPECT_EQ(clone->m_punchValue, 1.5f);
  EXPECT_EQ(clone->m_radialDirection, 1);
  EXPECT_EQ(clone->m_factor, 0.5f);
  EXPECT_EQ(clone->m_punchId, 0u);
  EXPECT_EQ(clone->m_ignoreWhileReacting, 0u);
  EXPECT_EQ(clone->m_hitPosition.x, 0.0f);
  EXPECT_EQ(clone->m_hitter.value(), 0u);
  EXPECT_EQ(clone->m_firstAttacker.value(), 0u);
}

// Both fields are 32 bits wide, so swapping them would keep the size and still read without
// failing. The differing values catch it: the flag is the integer 1, the factor the bits of 2.0f.
// In the expected words UpBounce is 1 and the direction (0, 1) takes the two words after it.
TEST_F(GameEventStoredFormsTest, aBounceStoresItsRadialFlagBeforeItsFactor) {
  ORV::BounceStim source;
  source.m_bounceType = ORV::impulseKindNumber(ORV::Tav_HeroImpulseKind::UpBounce);
  source.m_direction = ORV::Vector2(0.0f, 1.0f);
  source.m_factor = 2.0f;
  source.m_radialDirection = 1;
  source.m_refused = 1;
  EXPECT_EQ(writeEvent(source), wordsToBytes({0, 1, 0, f(1.0f), 1, f(2.0f)}));
  std::unique_ptr<ORV::BounceStim> clone = cloneOf(source);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->m_factor, 2.0f);
  EXPECT_EQ(clone->m_radialDirection, 1);
  EXPECT_EQ(clone->m_refused, 0u);
}

// setActivator writes m_picker and getActivator reads it back, so the two names share one field.
// The data is the single leading word: picker, count and position flag are all lost in a clone.
TEST_F(GameEventStoredFormsTest, aPickUpAnswersItsPickerAsActivatorAndDoesNotStoreIt) {
  ORV::Tav_EventRewardPickedUp pickUp;
  pickUp.setActivator(ObjectHandle(0x01000090u));
  EXPECT_EQ(pickUp.m_picker.value(), 0x01000090u);
  EXPECT_EQ(pickUp.getActivator().value(), 0x01000090u);
  pickUp.m_count = 5;
  pickUp.m_fromPosition = 1;
  EXPECT_EQ(writeEvent(pickUp), wordsToBytes({0}));
  std::unique_ptr<ORV::Tav_EventRewardPickedUp> clone = cloneOf(pickUp);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->getActivator().value(), 0u);
  EXPECT_EQ(clone->m_count, 0u);
  EXPECT_EQ(clone->m_fromPosition, 0);
}

TEST_F(GameEventStoredFormsTest, hudTextsReadBackWholeAndALengthPastTheDataFails) {
  ORV::Tav_EventHUDSetText text;
  text.m_word0 = 7;
  text.m_text = "score";
  text.m_text2 = "";
  const Bytes bytes = writeEvent(text);
  // Each text is a four-byte length followed by its characters without a terminator: 4 for the
  // leading word, 4 + 5 for "score" and 4 for the empty text, 17 bytes in all. m_word0 has no
  // bytes, which is why it reads back as 0 and not 7.
  EXPECT_EQ(bytes.size(), 4u + 4u + 5u + 4u);
  ORV::Tav_EventHUDSetText back;
  const ReadResult read = readEvent(back, bytes);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.bytesLeft, 0u);
  EXPECT_STREQ(back.m_text.cStr(), "score");
  EXPECT_EQ(back.m_text2.length(), 0u);
  EXPECT_EQ(back.m_word0, 0u);

  ORV::Tav_EventHUDSetText damaged;
  // The length 0x7FFFFFF0 is still positive as a signed 32-bit number, so a check for negative
  // lengths would let it through. Only comparing it with the eight bytes left after it makes the
  // read fail.
  EXPECT_TRUE(readEvent(damaged, wordsToBytes({0, 0x7FFFFFF0u, 0, 0})).failed);
}

// Every field is set away from its default first. The defaults are not all zero: the edge index
// starts at -1 and the stance at 1, so a clone that was only zeroed would fail here.
TEST_F(GameEventStoredFormsTest, aCloneOfAQueryWithoutStoredFieldsHoldsOnlyItsDefaults) {
  ORV::Tav_EventQueryHangInfo source;
  source.m_target = ObjectHandle(0x010000a0u);
  source.m_edgeIndex = 3;
  source.m_edgePosition = 0.75f;
  source.m_stance = 4;
  source.m_onRope = 1;
  source.m_hangingOnEdge = 1;
  std::unique_ptr<ORV::Tav_EventQueryHangInfo> clone = cloneOf(source);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->m_target.value(), 0u);
  EXPECT_EQ(clone->m_edgeIndex, -1);
  EXPECT_EQ(clone->m_edgePosition, 0.0f);
  EXPECT_EQ(clone->m_stance, 1u);
  EXPECT_EQ(clone->m_onRope, 0);
  EXPECT_EQ(clone->m_hangingOnEdge, 0);

  // an AI order's query answers with a whole order at its own defaults
  const ORV::Tav_EventAIQueryNextOrder query;
  EXPECT_EQ(query.m_valid, 0u);
  EXPECT_FALSE(query.m_order.m_id.isValid());
  EXPECT_EQ(query.m_order.m_delaySec, 0.3f);
  EXPECT_EQ(query.m_order.m_durationSec, 3.0f);
}

// A handle takes up a word in the data but carries nothing: it is written as 0 whatever it holds,
// and reading steps over the word without assigning it.
TEST_F(GameEventStoredFormsTest, handlesInDataArePlaceholdersThatReadingLeavesAlone) {
  ORV::Tav_EventTriggerEnterDoor door;
  door.m_door = ObjectHandle(0x010000b0u);
  EXPECT_EQ(writeEvent(door), wordsToBytes({0, 0}));
  // The word holds a different handle from the one in the door. The read must succeed, and the
  // door must still hold 0x010000b0 afterwards. A clone starts with handle 0 and, for the same
  // reason, keeps it.
  EXPECT_FALSE(readEvent(door, wordsToBytes({0, 0x010000c0u})).failed);
  EXPECT_EQ(door.m_door.value(), 0x010000b0u);
  std::unique_ptr<ORV::Tav_EventTriggerEnterDoor> doorClone = cloneOf(door);
  ASSERT_NE(doorClone, nullptr);
  EXPECT_EQ(doorClone->m_door.value(), 0u);

  ORV::Tav_EventTriggerChangePage passage;
  passage.m_from = ORV::Vector3(1.0f, 2.0f, 3.0f);
  passage.m_to = ORV::Vector3(7.0f, 8.0f, 9.0f);
  passage.m_mode = 2;
  passage.m_pageActor = ObjectHandle(0x010000d0u);
  passage.m_value = 4.0f;
  passage.m_speed = 5.0f;
  passage.m_flag1 = 1;
  // Fifteen words, with neither the page actor's handle nor the 4.0 of m_value among them, so the
  // clone has both at zero. The three zeros between the points (1, 2, 3) and (7, 8, 9) belong to a
  // part this test leaves at its default.
  EXPECT_EQ(writeEvent(passage), wordsToBytes({0, f(1.0f), f(2.0f), f(3.0f), 0, 0, 0, f(7.0f), f(8.0f),
                                               f(9.0f), 2, 0, f(5.0f), 0, 1}));
  std::unique_ptr<ORV::Tav_EventTriggerChangePage> passageClone = cloneOf(passage);
  ASSERT_NE(passageClone, nullptr);
  EXPECT_EQ(passageClone->m_speed, 5.0f);
  EXPECT_EQ(passageClone->m_flag1, 1);
  EXPECT_EQ(passageClone->m_pageActor.value(), 0u);
  EXPECT_EQ(passageClone->m_value, 0.0f);

  // a page change and a door teleport store only their bases' fields
  ORV::Tav_EventChangePage page;
  page.setActivated(true);
  page.m_enter = 1;
  page.m_fade = 0;
  // The 1 here is the activated flag and the 0 after it the activator's placeholder, not m_enter
  // and m_fade, although those were set to the same two values.
  EXPECT_EQ(writeEvent(page), wordsToBytes({0, 1, 0}));
  ORV::Tav_DoorTeleport teleport;
  teleport.m_apply = 0;
  teleport.m_entryAngleRad = 1.0f;
  EXPECT_EQ(writeEvent(teleport), wordsToBytes({0, 0}));
}

TEST_F(GameEventStoredFormsTest, triggersOfTheGameStoreTheirOwnFieldsAfterTheTriggers) {
  ORV::Tav_EventMagnetTrigger magnet;
  magnet.setActivated(true);
  magnet.setActivator(ObjectHandle(0x010000e0u));
  magnet.m_strength = 2.5f;
  // The trigger's part comes first: the leading 0, activated 1 and the activator as 0 although one
  // was set. The magnet's strength follows.
  EXPECT_EQ(writeEvent(magnet), wordsToBytes({0, 1, 0, f(2.5f)}));

  ORV::Tav_EventNodeReached node;
  node.setActivated(true);
  node.m_cameraOn = 1;
  node.m_depth = 12.0f;
  node.m_offset = ORV::Vector2(1.0f, -1.0f);
  node.m_depthDurationSec = 0.0f;
  node.m_curve0[1] = 3.0f;
  node.m_curve1[3] = -2.0f;
  const Bytes bytes = writeEvent(node);
  // The last eight words are the two curves of four values each: 3.0 is the second of curve0 and
  // -2.0 the last of curve1. Setting one value in each, at different places, shows up a shifted or
  // swapped curve.
  EXPECT_EQ(bytes, wordsToBytes({0, 1, 0, 1, 0, f(12.0f), f(1.0f), f(-1.0f), 0, f(1.0f), 0, f(3.0f), 0, 0, 0,
                                 0, 0, f(-2.0f)}));
  std::unique_ptr<ORV::Tav_EventNodeReached> clone = cloneOf(node);
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->isActivated());
  EXPECT_EQ(clone->getActivator().value(), 0u);
  EXPECT_EQ(clone->m_depthDurationSec, 0.0f);
  EXPECT_EQ(clone->m_curve0[1], 3.0f);
  EXPECT_EQ(clone->m_curve1[3], -2.0f);
}

TEST_F(GameEventStoredFormsTest, dataSetsReadTheirValuesInOrderAndClonesKeepThem) {
  ORV::Tav_EventSpawnWave wave;
  // u(-3) puts the signed value in as its 32-bit pattern, and m_value3 must come back as -3, not
  // as a large unsigned number.
  const ReadResult read = readEvent(wave, wordsToBytes({0, 7, f(1.5f), f(-2.5f), u(-3)}));
  ASSERT_FALSE(read.failed);
  EXPECT_EQ(read.bytesLeft, 0u);
  EXPECT_EQ(wave.m_value0, 7u);
  EXPECT_EQ(wave.m_value1, 1.5f);
  EXPECT_EQ(wave.m_value2, -2.5f);
  EXPECT_EQ(wave.m_value3, -3);
  std::unique_ptr<ORV::Tav_EventSpawnWave> waveClone = cloneOf(wave);
  ASSERT_NE(waveClone, nullptr);
  // Comparing the written bytes covers all stored fields at once, and in their order.
  EXPECT_EQ(writeEvent(*waveClone), writeEvent(wave));

  ORV::Tav_EventShooterSpawnerDataSet spawner;
  EXPECT_FALSE(readEvent(spawner, wordsToBytes({0, f(0.5f), f(2.0f), 3, 4, f(1.25f)})).failed);
  // Set after the read because it has no word in the data; the clone shows its default, -1,
  // instead of 9.
  spawner.m_value = 9;
  std::unique_ptr<ORV::Tav_EventShooterSpawnerDataSet> spawnerClone = cloneOf(spawner);
  ASSERT_NE(spawnerClone, nullptr);
  EXPECT_EQ(spawnerClone->m_first, 0.5f);
  EXPECT_EQ(spawnerClone->m_second, 2.0f);
  EXPECT_EQ(spawnerClone->m_third, 3);
  EXPECT_EQ(spawnerClone->m_fourth, 4);
  EXPECT_EQ(spawnerClone->m_fifth, 1.25f);
  EXPECT_EQ(spawnerClone->m_value, -1);
}

// The list is a count followed by one 32-bit name value per entry, and the event's other values
// come after it. A wrong count would therefore also shift everything behind the list.
TEST_F(GameEventStoredFormsTest, worldMapUnlocksReadTheirListBoundedByTheDataLeft) {
  ORV::Tav_EventWorldMapUnlock unlock;
  unlock.m_unlocks = {NameId::fromCString("W1"), NameId::fromCString("W2"), NameId::fromCString("W3")};
  unlock.m_value0 = 2;
  unlock.m_id = NameId::fromCString("Gate");
  const Bytes bytes = writeEvent(unlock);
  EXPECT_EQ(bytes,
            wordsToBytes({0, 3, NameId::fromCString("W1").value(), NameId::fromCString("W2").value(),
                          NameId::fromCString("W3").value(), 2, NameId::fromCString("Gate").value(), 0}));
  std::unique_ptr<ORV::Tav_EventWorldMapUnlock> clone = cloneOf(unlock);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->m_unlocks, unlock.m_unlocks);
  EXPECT_EQ(clone->m_id, unlock.m_id);

  // The words are the whole stream, so the list's count is the second of them.
  struct Case {
    const char* name;
    std::vector<std::uint32_t> words;
  };
  // The first count claims over four billion names with three words left. The second asks for five
  // with four left. In the third the count of 1 is fine and 7 becomes the entry, but the data ends
  // after the 2, before the id and the last word.
  const Case damaged[] = {
      {"a count no data can hold", {0, 0xFFFFFFF0u, 0, kInvalid, 0}},
      {"a count one past the data", {0, 5, 1, 2, 3, 4}},
      {"the values after the list cut", {0, 1, 7, 2}},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.name);
    ORV::Tav_EventWorldMapUnlock target;
    EXPECT_TRUE(readEvent(target, wordsToBytes(c.words)).failed);
    // A failed read may keep the one entry of the third case, but a count larger than the data
    // must not leave a grown list behind.
    EXPECT_LE(target.m_unlocks.size(), 1u);
  }
}

// An embedded event starts with its class id, from which the factory makes the object. The reward
// base has an id but no object can be made from it, so the holder stays empty and the stream is
// marked failed; the two concrete forms read normally.
TEST_F(GameEventStoredFormsTest, aTemplateNamingTheRewardBaseHoldsNoRewardAndFailsItsRead) {
  struct Case {
    const char* name;
    std::uint32_t id;
    bool made;
  };
  const Case cases[] = {
      {"the base", ORV::Tav_EventSpawnReward::kClassId.value(), false},
      {"the Vell form", ORV::Tav_EventSpawnRewardVell::kClassId.value(), true},
      {"the heart form", ORV::Tav_EventSpawnRewardHeart::kClassId.value(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // After the class id comes the same layout as in the Vell test above: the leading 0, count 3,
    // give flag 1, variations 100 and 0.5, time 0, speed 200, gravity angle 0 and kind 0.
    const Bytes bytes = wordsToBytes({c.id, 0, 3, 1, f(100.0f), f(0.5f), 0, f(200.0f), 0, 0});
    RewardHolder holder;
    auto* archive = new ORV::MemoryArchive(bytes.data(), bytes.size(), "enemy.tpl");
    ORV::CSerializerObjectBinary serializer(archive, true);
    holder.serialize(serializer, events());
    EXPECT_EQ(holder.event != nullptr, c.made);
    EXPECT_EQ(serializer.hasFailed(), !c.made);
    // The cast gives null for the base case, which has no event, so the count is checked only for
    // the forms that were made.
    if (auto* reward = dynamic_cast<ORV::Tav_EventSpawnReward*>(holder.event)) {
      EXPECT_EQ(reward->m_count, 3u);
    }
  }
}

TEST_F(GameEventStoredFormsTest, kindsFollowTheBasesUpToEvent) {
  // kinds lists the event's own class first, then its bases up to Event. Every id in it must be
  // answered with true.
  struct KindCase {
    const char* name;
    std::unique_ptr<Event> event;
    std::vector<ClassId> kinds;
  };
  const ClassId spawnReward = ORV::Tav_EventSpawnReward::kClassId;
  KindCase cases[] = {
      {"Vell reward",
       std::make_unique<ORV::Tav_EventSpawnRewardVell>(),
       {ORV::Tav_EventSpawnRewardVell::kClassId, spawnReward, Event::kClassId}},
      {"heart reward",
       std::make_unique<ORV::Tav_EventSpawnRewardHeart>(),
       {ORV::Tav_EventSpawnRewardHeart::kClassId, spawnReward, Event::kClassId}},
      {"rehit",
       std::make_unique<ORV::RehitStim>(),
       {ClassId(0x3c1f6670u), ClassId(0x0bf3e60fu), ClassId(0x7e76ff34u), ClassId(0x12e41bb6u),
        Event::kClassId}},
      {"vacuum",
       std::make_unique<ORV::VacuumStim>(),
       {ClassId(0x236122fcu), ORV::WindStim::kClassId, ORV::EventStim::kClassId, Event::kClassId}},
  };
  // Ids checked against every case. The loop looks each one up in the case's own list and expects
  // true or false accordingly, so an id may stand both here and in a case. The last one is in no
  // list.
  const ClassId others[] = {ORV::Tav_EventSpawnRewardTun::kClassId, ORV::BounceStim::kClassId,
                            ORV::HitStim::kClassId, ClassId(0x12345678u)};
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (ClassId id : c.kinds) EXPECT_TRUE(c.event->isKindOf(id)) << std::hex << id.value();
    for (ClassId id : others) {
      const bool listed = std::find(c.kinds.begin(), c.kinds.end(), id) != c.kinds.end();
      EXPECT_EQ(c.event->isKindOf(id), listed) << std::hex << id.value();
    }
  }
}

// Nobody registers for the heart form or the rehit itself. Each must reach the listener through
// its base class id, and the bounce, which is neither a reward nor a punch, must add nothing to
// the log.
TEST_F(GameEventStoredFormsTest, aListenerOfABaseHearsItsForms) {
  std::vector<std::string> log;
  RecordingListener rewards("rewards", &log);
  RecordingListener punches("punches", &log);
  ORV::EventManager& manager = m_engine.events();
  manager.registerListener(ORV::Tav_EventSpawnReward::kClassId, &rewards);
  manager.registerListener(ORV::PunchStim::kClassId, &punches);

  ORV::Tav_EventSpawnRewardHeart heart;
  manager.broadcast(&heart);
  ORV::RehitStim rehit;
  manager.broadcast(&rehit);
  ORV::BounceStim bounce;
  manager.broadcast(&bounce);
  EXPECT_EQ(log, (std::vector<std::string>{"rewards", "punches"}));

  // The listeners are locals while the manager belongs to the fixture's engine and outlives them,
  // so they are taken out before they are destroyed.
  manager.unregisterListener(ORV::Tav_EventSpawnReward::kClassId, &rewards);
  manager.unregisterListener(ORV::PunchStim::kClassId, &punches);
}

}  // namespace
