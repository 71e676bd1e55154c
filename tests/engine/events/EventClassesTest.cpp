// Every engine event class: registered under its stated id, created with its
// defaults, and stored exactly as the table gives it (the default stream of
// each class, word by word, after which every stored word reads back into its
// own field and is written out again).

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "EventTestSupport.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"

using namespace EventTest;
using ORV::ClassId;
using ORV::Event;
using ORV::NameId;

namespace {

// In the rows this is the default word of several stored fields. The creation test also passes it
// as an id, where it has to match no registered class.
constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

// One expected class. The tests below walk the same table, so an event class added to the factory
// needs a row here or the size checks fail. The first word is 0 in every row, because it is the
// placeholder that the Event base writes before the fields of the derived classes.
struct EventRow {
  // Labels failures through SCOPED_TRACE and is also test input: its NameId hash has to equal the
  // id beside it, so a misspelt name fails even when the id is right.
  const char* name;
  std::uint32_t id;
  /// The stream holds a length or a count, so arbitrary words cannot stand in for it.
  bool variableSize;
  /// The default stream, as big-endian words.
  std::vector<std::uint32_t> defaultWords;
};

// In registration order.
const std::vector<EventRow> kEventClasses = {
    {"Event", 0x2e0a36e9, false, {0}},
    {"EventTeleport", 0x4017e956, false, {0, 1}},
    {"EventTeleportToActor", 0x213f08b6, false, {0}},
    {"EventTrigger", 0x500d33ce, false, {0, 0, 0}},
    {"EventReset", 0x980ec475, false, {0}},
    {"EventActivateCheckpoint", 0x413ab0c1, false, {0}},
    {"EventSequenceActorPrepare", 0xbd746187, false, {0}},
    {"EventSequenceActorSaveZ", 0x9960f9f8, false, {0}},
    {"EventSequenceSetPlayerPos", 0xcb3e87e9, true, {0, 0, 0, 0xFFFFFFFFu, 0}},
    {"EventSequenceSpeedChange", 0xb50d406c, false, {0, f(1.0f)}},
    {"EventSequenceActivatePlayers", 0xc1b4aade, false, {0, 1}},
    {"EventSequenceActorActivate", 0x42bb4ef3, false, {0, 1}},
    {"EventSequenceActorReady", 0x5f6faf29, false, {0}},
    {"EventWaitForActor", 0x339ee4aa, false, {0}},
    {"EventEndWait", 0xfd6f8a8b, false, {0}},
    {"EventVideoCapture", 0x7292d0df, false, {0, 1}},
    {"EventPause", 0x31779023, false, {0, 1}},
    {"EventAddForce", 0x67329674, false, {0, 0, 0}},
    {"EventSetSpeed", 0xae569ad3, false, {0, 0, 0}},
    {"EventUnstick", 0x03385b1a, false, {0}},
    {"EventChildActorDestroyed", 0x6c6aeb99, false, {0}},
    {"EventAnimChanged", 0x091ebdd8, false, {0}},
    {"EventSetBusVolume", 0x6241355a, false, {0, kInvalid, f(1.0f), 0}},
    {"EventSetBusReverb", 0x05e22917, false, {0, kInvalid, 0, 0, 0, 32}},
    {"EventSetBusFilter", 0x136f9ca4, false, {0, kInvalid, 0, f(1.0f), 0, 4, 0, f(1.0f)}},
    {"EventDie", 0x771044c1, false, {0}},
    {"EventRegisterCameraSubject", 0x645157d0, false, {0, 0, 0, f(1.0f)}},
    {"EventCameraShake", 0x1b58cf43, false, {0, kInvalid}},
    {"EventCameraIgnoreShake", 0x6d2ca7cb, false, {0, 1}},
    {"EventPadRumbleStart", 0xab107d88, false, {0, kInvalid}},
    {"EventPadRumbleStop", 0x86461dd9, false, {0}},
    {"EventMetronomeSetBPM", 0x444b5170, false, {0, 120}},
    {"EventSetFloatInput", 0x302a1685, false, {0, kInvalid, 0}},
    {"EventSetUintInput", 0x603d2117, false, {0, kInvalid, 0}},
    {"EventGeneric", 0xf23941df, false, {0, kInvalid}},
    {"EventOnLink", 0x5ce1179c, false, {0}},
    {"EventUndelaySpawn", 0x844b883d, false, {0}},
    {"EventFluidCollisionPolylineChanged", 0xe6c4f183, false, {0}},
    {"EventPlayMusic", 0x8964ecd0, false, {0, 0xFFFFFFFFu, kInvalid, f(0.2f), f(1.0f), 0xFFFFFFFFu, 1}},
    {"EventStopMusic", 0x88670d2a, false, {0, 0xFFFFFFFFu, 0}},
    {"EventResetAfterFxAlpha", 0x72a2aa9d, false, {0}},
    {"EventShowScoreboard", 0xf87620f8, false, {0, 0}},
    {"EventGoToMainMenu", 0x40cbbaa6, false, {0}},
    {"EventBusMix", 0xaea6bbf0, true, {0, 1, kInvalid, 1, f(-1.0f), f(1.0f), f(1.0f), 0}},
    {"EventPlayMovie", 0x2f8da1ff, false, {0, 1}},
    {"VeskEndEventTrigger", 0xeabed7b0, false, {0, 0, 0}},
    {"VeskForwardStartDirEventTrigger", 0xed4113c0, false, {0, 0, 0}},
    {"VeskForwardStopDirEventTrigger", 0x3961c2a6, false, {0, 0, 0}},
    {"VeskBackwardStartDirEventTrigger", 0xde927336, false, {0, 0, 0}},
    {"VeskBackwardStopDirEventTrigger", 0x845d1aa3, false, {0, 0, 0}},
    {"VeskUpStartDirEventTrigger", 0x4b285fa5, false, {0, 0, 0}},
    {"VeskUpStopDirEventTrigger", 0x83e38564, false, {0, 0, 0}},
    {"VeskDownStartDirEventTrigger", 0x0dce251d, false, {0, 0, 0}},
    {"VeskDownStopDirEventTrigger", 0x89fe331e, false, {0, 0, 0}},
    {"EventHanging", 0xa8779a69, false, {0}},
    {"EventHangUpdate", 0xb5c26542, false, {0}},
    {"EventStickOnPolyline", 0x1c166a64, false, {0, 0}},
    {"EventStickOnPolylineChangeEdge", 0xfbb34e6f, false, {0}},
    {"EventStickOnPolylineUpdate", 0xa10f7d85, false, {0}},
    {"EventBlockedByPolyline", 0xafd90a60, false, {0}},
    {"EventPolylineBlockingContact", 0x76c6d843, false, {0}},
    {"EventWallJump", 0x93a301e2, false, {0}},
    {"EventRopeSwingImpulse", 0x3027024e, false, {0}},
    {"EventCollide", 0xba1e05a3, false, {0}},
    {"EventQueryPhysShape", 0x7bfea4ed, false, {0}},
    {"EventInteractionQuery", 0x0c7e4060, false, {0}},
    {"EventCrushed", 0xe465e37f, false, {0}},
    {"EventQueryPhysicsData", 0x96bb69aa, false, {0}},
    {"EventDetach", 0x35024520, false, {0}},
    {"EventTrail", 0xacc5be2f, false, {0}},
    {"EventActivate", 0x9d550a44, false, {0, 0}},
    {"EventShow", 0x06a5d850, false, {0, f(1.0f), 0, 0, f(1.0f), f(1.0f), f(1.0f), f(1.0f), 0, 0}},
    {"EventQuerySnapData", 0x2c92a620, false, {0}},
    {"EventQueryFaction", 0xdb439242, false, {0}},
    {"EventQueryIsDead", 0x93f357ab, false, {0}},
    {"EventQueryIsDisabled", 0x5801bf69, false, {0}},
    {"EventQueryIsCaught", 0x3e51be44, false, {0}},
    {"EventHitSuccessful", 0x30cf29c5, false, {0}},
    {"EventForceOnActor", 0x0ff3c749, false, {0}},
    {"EventForceTransfer", 0x3e3741b3, false, {0}},
    {"EventAnimUpdated", 0x85e40d29, false, {0}},
    {"EventPhysicsUpdated", 0x9ce64dce, false, {0}},
    {"EventPlayerActivationChanged", 0x5efda920, false, {0}},
    {"EventPlayerIndexChange", 0xb0b60a18, false, {0}},
    {"EventPlayerModeChanged", 0x4fab9e6b, false, {0, 0, 0, 0xFFFFFFFFu}},
    {"EventPlayerModeSet", 0x2b16a294, false, {0, 0xFFFFFFFFu}},
    {"EventPlayerHpChanged", 0x5cb25e38, false, {0}},
    {"EventCheckpointReached", 0x8be11143, false, {0}},
    {"EventRevertToLastCheckpoint", 0xd9cd7a62, false, {0}},
    {"EventPushForce", 0x182fb611, false, {0, 0, 0}},
    {"EventSetPlayer", 0xf1cfb580, false, {0}},
    {"EventZoneTrigger", 0x0a53e648, false, {0, 0, 0, kInvalid, f(1.0f)}},
    {"EventQueryCanStickOrCollide", 0xf4b679ac, false, {0}},
    {"EventSetDirection", 0x0b2df3ea, false, {0, 0, 0}},
    {"EventSetTarget", 0xf26f313b, false, {0}},
    {"EventSetTargetPos", 0x90858df4, false, {0}},
    {"EventDead", 0x25d51138, false, {0}},
    {"EventStopPlayer", 0xc8d691f9, false, {0, 0}},
    {"EventBouncedOnPolyline", 0x54bb48c6, false, {0}},
    {"EventQueryBlocksHits", 0x07f8710c, false, {0}},
    {"EventQueryCanReceiveHit", 0x461d587c, false, {0}},
    {"EventScaleChanged", 0xd862cfc6, false, {0}},
    {"EventBossVorrukHit", 0x3a390974, false, {0}},
    {"EventChangeBehaviourQuery", 0x42cd8be8, false, {0, kInvalid}},
    {"EventChangeExternBhvValidationQuery", 0x455eee66, false, {0}},
    {"EventSetupBezier", 0x2a8eab91, false, {0}},
    {"EventVirtualLinkChildQuery", 0x3812d747, false, {0}},
    {"EventVirtualLinkBroadcast", 0xe9dba557, false, {0}},
    {"EventSkipSequence", 0xfd335546, false, {0}},
    {"EventDisableCollision", 0xe02f4f4a, false, {0, 1}},
    {"EventLockPlayers", 0x156ea254, false, {0, 1, 0, 1, 0}},
    {"EventQueryCanZoomOnTarget", 0xfc9a6171, false, {0}},
    {"EventForceStickOnEdge", 0xeb4015eb, false, {0}},
    {"EventQueryWaterInfluence", 0x522b8e1c, false, {0}},
    {"EventTrajectorySpawn", 0xe54bbd95, false, {0, 0}},
    {"EventTriggerBehaviour", 0x84a15f7a, false, {0}},
    {"EventOrangeContact", 0xf0d170ee, false, {0}},
    {"EventPoolActorRegistration", 0xb5039023, false, {0}},
    {"EventPoolActorRecycle", 0x6edba6d9, false, {0}},
    {"EventTimedSpawnerDataSet", 0x19fe4d74, false, {0, 0, f(1.0f), u(-1), u(-1), 0}},
    {"EventQueryIsSprinting", 0x8aa9e5cf, false, {0}},
    {"EventSetOriginalSender", 0x45fe34d4, false, {0}},
    {"EventPreCheckpointSave", 0xc5f587e9, false, {0}},
    {"EventStim", 0x12e41bb6, false, {0}},
    {"EventStimNotify", 0x4fbfdbf5, false, {0}},
    {"HitStim", 0x7e76ff34, false, {0, 0, 0, 0, u(-1)}},
    {"WindStim", 0x78c995cf, false, {0}},
    {"SolidStim", 0xbb7014db, false, {0}},
    {"AnimFXEvent", 0xdfbc62a3, false, {0, kInvalid, 0, 0}},
    {"AnimAnimationEvent", 0x4688603b, false, {0, kInvalid, 0, 0}},
    {"AnimGameplayEvent", 0xa2242335, false, {0, kInvalid, 0, 0}},
    {"AnimPolylineEvent", 0xf366a28d, false, {0, kInvalid, 0, 0}},
    {"EventGetPolylineConstrainedPosition", 0xbe179132, false, {0}},
    {"EventDisplayText", 0xb8f76bd8, false, {0, 0xFFFFFFFFu}},
};

// The map is filled on the first call and shared by the tests in this file. Later calls find it
// non-empty and skip the registration. As a function-local static it is built on first use, so it
// does not depend on the order in which other static objects are initialized.
ORV::ClassFactoryMap& eventFactory() {
  static ORV::ClassFactoryMap map;
  if (map.isEmpty()) ORV::registerEngineEventClasses(map);
  return map;
}

// Wraps the raw pointer from the factory so that each test owns its event. An id with no
// registered class gives a null pointer, so callers check the result before using it.
std::unique_ptr<Event> create(std::uint32_t id) {
  return std::unique_ptr<Event>(ORV::createEventByClassId(eventFactory(), ClassId(id)));
}

}  // namespace

// Shows that the table and the factory hold the same classes. Each row's id is found in the
// factory, no id occurs twice in the table, and both have the same size, so the factory can hold
// no class that lacks a row.
TEST(EventClassesTest, everyClassIsRegisteredUnderTheIdOfItsName) {
  std::set<std::uint32_t> ids;
  for (const EventRow& row : kEventClasses) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NameId::fromCString(row.name).value(), row.id);
    // The second member of the insert result is false when the id is already in the set. A
    // duplicate row would otherwise let the size comparison below pass while another class went
    // unlisted.
    EXPECT_TRUE(ids.insert(row.id).second);
    const ORV::ClassFactoryEntry* entry = eventFactory().find(ClassId(row.id));
    // ASSERT rather than EXPECT, because the next lines dereference the entry. It ends the whole
    // test, so rows after a missing class are not looked at.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->classId, row.id);
    EXPECT_TRUE(entry->isKindOf(ClassId(row.id)));
    EXPECT_TRUE(entry->isKindOf(Event::kClassId));
  }
  // Compared with the table and with the engine's own constant, so adding or removing a class
  // means changing the registration, the constant and the table together.
  EXPECT_EQ(eventFactory().size(), kEventClasses.size());
  EXPECT_EQ(eventFactory().size(), ORV::kEngineEventClassCount);

  // built by code only, or markers the track reader makes by kind number
  for (ClassId id : {ORV::EventSwiming::kClassId, ORV::EventSwimingPlouf::kClassId,
                     ORV::AnimMarkerEvent::kClassId, ORV::AnimPartitionEvent::kClassId}) {
    // These classes have class ids like the others, but looking them up in the factory has to
    // fail. Registering one would also break the two size checks above.
    EXPECT_FALSE(eventFactory().contains(id));
  }
}

// The second registration runs over a map that is already full and has to replace entries under
// their keys, not add to them. Creating an object from each entry afterwards shows that the key
// still leads to the class with that id.
TEST(EventClassesTest, registeringAgainRewritesTheSameEntries) {
  ORV::ClassFactoryMap map;
  ORV::registerEngineEventClasses(map);
  ORV::registerEngineEventClasses(map);
  EXPECT_EQ(map.size(), ORV::kEngineEventClassCount);
  for (const auto& [id, entry] : map) {
    // The object returned by create() belongs to the caller, and the unique_ptr deletes it through
    // the IRTTIObject base at the end of each pass.
    std::unique_ptr<ORV::IRTTIObject> object(entry.create());
    EXPECT_EQ(object->getClassId().value(), id);
  }
}

// Checks the created object itself, where the registration test looks at the factory entry. Sender
// and activator have to start at handle value 0.
TEST(EventClassesTest, createdEventsAreDefaultInstancesOfTheirClass) {
  for (const EventRow& row : kEventClasses) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<Event> event = create(row.id);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getClassId().value(), row.id);
    EXPECT_TRUE(event->isKindOf(ClassId(row.id)));
    EXPECT_TRUE(event->isKindOf(Event::kClassId));
    // Two negative probes: an id that no row uses, and a default-constructed ClassId. Neither may
    // count as a kind of any event.
    EXPECT_FALSE(event->isKindOf(ClassId(0x12345678u)));
    EXPECT_FALSE(event->isKindOf(ClassId()));
    EXPECT_EQ(event->getSender().value(), 0u);
    EXPECT_EQ(event->getActivator().value(), 0u);

    // The call goes through an Event pointer, yet the result has to be of the row's own class. A
    // class that inherited this method from its parent without its own version would report the
    // parent's id here.
    std::unique_ptr<Event> fresh(event->createNewEvent());
    EXPECT_EQ(fresh->getClassId().value(), row.id);
  }
  // Unknown ids have to give null, not a plain Event standing in for the missing class.
  EXPECT_EQ(create(0x12345678u), nullptr);
  EXPECT_EQ(create(kInvalid), nullptr);
}

// Compares whole byte strings, so a field that is missing, extra, out of order or has another
// default fails. EventTeleport with words {0, 1}, for example, has to write exactly 00 00 00 00 00
// 00 00 01.
TEST(EventClassesTest, defaultStreamHoldsTheStoredFieldsInOrder) {
  for (const EventRow& row : kEventClasses) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<Event> event = create(row.id);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(writeEvent(*event), wordsToBytes(row.defaultWords));
  }
}

// Gives each stored position its own word, reads the stream into an event and writes it out again.
// A field that is skipped, or read in one order and written in another, shows up as a word in the
// wrong place. The default stream cannot show this where neighbouring fields share the same
// default.
TEST(EventClassesTest, everyStoredWordReadsIntoItsFieldAndBack) {
  for (const EventRow& row : kEventClasses) {
    // Leaves out EventSequenceSetPlayerPos and EventBusMix. The second pattern word, 0x400026AE,
    // would mean more than a billion elements if it were read as a count.
    if (row.variableSize) continue;
    SCOPED_TRACE(row.name);
    // distinct words that are also ordinary floats, so no float field can alter them
    std::vector<std::uint32_t> pattern;
    // Word 0 becomes 0x40001357, word 1 0x400026AE and word 2 0x40003A05. As floats they lie just
    // above 2.0. Fields whose default is 0 or 1 get such words too, so one that was narrowed to a
    // bool on reading would come back as 1 and fail.
    for (std::size_t i = 0; i < row.defaultWords.size(); ++i)
      pattern.push_back(0x40000000u + 0x1357u * (i + 1));
    std::unique_ptr<Event> event = create(row.id);
    // The sender is not part of the stream. It is set before reading so that the check below can
    // show that loading leaves it alone, and the rewritten first word is still expected to be 0.
    event->setSender(ORV::ObjectHandle(0x01000010u));
    const ReadResult read = readEvent(*event, wordsToBytes(pattern));
    ASSERT_FALSE(read.failed) << read.error;
    // Reading has to use up the stream exactly. Leftover bytes would mean that the class reads
    // fewer words than its row lists.
    EXPECT_EQ(read.bytesLeft, 0u);
    EXPECT_EQ(event->getSender().value(), 0x01000010u);

    // placeholder words carry nothing and come back as 0
    std::vector<std::uint32_t> expected = pattern;
    // Word 0 comes from Event and word 2 from EventTrigger, whose own stream has three words, so
    // index 2 exists for classes derived from it. An EventZoneTrigger comes back as 0, 0x400026AE,
    // 0, 0x40004D5C, 0x400060B3.
    expected[0] = 0;
    if (event->isKindOf(ORV::EventTrigger::kClassId)) expected[2] = 0;
    EXPECT_EQ(writeEvent(*event), wordsToBytes(expected));
  }
}

// Asks the same question in two places, the live object and its factory entry, and both have to
// agree with the listed kinds for each known id. Siblings and descendants are probed as well, so a
// kind test that says yes too often fails too.
TEST(EventClassesTest, kindTestsAnswerTheClassItsAncestorsAndNothingElse) {
  struct KindCase {
    const char* name;
    std::uint32_t id;
    // The complete set of ids that may answer yes: the class itself and its ancestors up to Event.
    // An id left out of this list is expected to answer no.
    std::vector<std::uint32_t> kinds;
  };
  // The cases cover the root alone, a direct child of Event, and classes with one class in
  // between. In these lists 0x2e0a36e9 is Event and 0x500d33ce is EventTrigger.
  const KindCase cases[] = {
      {"Event", 0x2e0a36e9, {0x2e0a36e9}},
      {"EventZoneTrigger", 0x0a53e648, {0x0a53e648, 0x500d33ce, 0x2e0a36e9}},
      {"EventPlayerModeChanged", 0x4fab9e6b, {0x4fab9e6b, 0x500d33ce, 0x2e0a36e9}},
      {"VeskUpStopDirEventTrigger",
       NameId::fromCString("VeskUpStopDirEventTrigger").value(),
       {NameId::fromCString("VeskUpStopDirEventTrigger").value(), 0x500d33ce, 0x2e0a36e9}},
      {"HitStim", 0x7e76ff34, {0x7e76ff34, NameId::fromCString("EventStim").value(), 0x2e0a36e9}},
      {"AnimFXEvent", 0xdfbc62a3, {0xdfbc62a3, NameId::fromCString("AnimMarkerEvent").value(), 0x2e0a36e9}},
      {"EventTeleport", 0x4017e956, {0x4017e956, 0x2e0a36e9}},
  };
  std::set<std::uint32_t> allIds;
  for (const EventRow& row : kEventClasses) allIds.insert(row.id);
  // AnimMarkerEvent is not in the factory, so no row supplies its id, yet it is an ancestor of
  // AnimFXEvent. Without this line that step of the chain would go unprobed.
  allIds.insert(NameId::fromCString("AnimMarkerEvent").value());
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Event> event = create(c.id);
    ASSERT_NE(event, nullptr);
    const ORV::ClassFactoryEntry* entry = eventFactory().find(ClassId(c.id));
    const std::set<std::uint32_t> kinds(c.kinds.begin(), c.kinds.end());
    for (std::uint32_t id : allIds) {
      const bool expected = kinds.count(id) != 0;
      EXPECT_EQ(event->isKindOf(ClassId(id)), expected) << std::hex << id;
      EXPECT_EQ(entry->isKindOf(ClassId(id)), expected) << std::hex << id;
    }
  }
}
