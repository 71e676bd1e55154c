// Stored forms that need more than the class table: the placeholder words,
// the reversed order of EventShow, texts and lists, the embedded form of an
// owned event, cloning, run-time defaults, damaged data, and the marker track form.

#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "EventTestSupport.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/core/NarrowString.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventStim.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/events/SoundEvents.h"

using namespace EventTest;
using ORV::Event;
using ORV::NameId;
using ORV::ObjectHandle;

namespace {

// Writes events to big-endian words, compares them with the expected layout, and reads words back
// into events to see which fields survive. Plain events go through writeEvent and readEvent, and
// cloning takes the same stored form. Events owned by another object go through EventHolder and
// readHolder, which look classes up in the one factory map kept here. Animation markers use a
// MemoryArchive directly. Reads return a ReadResult, so damaged data shows up as a failed flag
// with an error text.
ORV::ClassFactoryMap& eventFactory() {
  static ORV::ClassFactoryMap map;
  // The map is static and shared by the tests that embed events, so the classes are registered on
  // the first call and later calls find it filled.
  if (map.isEmpty()) ORV::registerEngineEventClasses(map);
  return map;
}

/// An owner of an embedded event, as templates hold the event they send.
struct EventHolder {
  Event* event = nullptr;
  // The holder owns its event, so whatever is assigned must come from new. A holder must not be
  // copied, or both copies would delete the same event.
  ~EventHolder() { delete event; }
  void serialize(ORV::CSerializerObject& serializer, std::uint32_t flags) {
    // Writes the class id ahead of the event's own fields. On reading, the pointer itself may
    // change: it can be filled, kept, replaced or set to null, so callers must fetch it again
    // afterwards.
    ORV::serializePolymorphicEvent(serializer, "event", event, &eventFactory(), flags);
    serializer.serializeU32("after", after);
  }
  // A recognisable word stored behind the event. Its place in the expected bytes shows where the
  // embedded form ends.
  std::uint32_t after = 0xA5A5A5A5u;
};

// Counterpart of readEvent for a holder. The archive name "holder.tpl" matters, because the
// unknown-class test looks for it in the error text.
ReadResult readHolder(EventHolder& holder, const Bytes& bytes) {
  auto* archive = new ORV::MemoryArchive(bytes.data(), bytes.size(), "holder.tpl");
  ORV::CSerializerObjectBinary serializer(archive, true);
  holder.serialize(serializer, ORV::SerializeFlags::kData);
  return {serializer.hasFailed(), serializer.getError(), archive->bytesLeft()};
}

}  // namespace

TEST(EventSerializationTest, baseWordIsWrittenZeroAndReadingKeepsTheSender) {
  Event event;
  event.setSender(ObjectHandle(0x02000040u));
  // The sender is set, yet the stored word is 0, so the handle does not leak into the data.
  EXPECT_EQ(writeEvent(event), wordsToBytes({0}));

  // A non-zero base word is consumed and ignored: the read succeeds and the sender set above
  // stays.
  const ReadResult read = readEvent(event, wordsToBytes({0xDEADBEEFu}));
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(event.getSender().value(), 0x02000040u);
}

TEST(EventSerializationTest, triggerKeepsActivatedAndLeavesItsRunTimeFieldsAlone) {
  ORV::EventTrigger trigger;
  trigger.setActivated(true);
  trigger.setActivator(ObjectHandle(0x01000020u));
  trigger.setLocalPosition({3.0f, -2.0f});
  trigger.setSecondaryHandle(77);
  trigger.setSender(ObjectHandle(0x01000030u));
  // Three words: the base word, the activated flag as 1, and the activator's placeholder. The
  // activator, position, secondary handle and sender set above leave no trace.
  EXPECT_EQ(writeEvent(trigger), wordsToBytes({0, 1, 0}));

  std::unique_ptr<Event> clone(ORV::cloneEventBySerialization(trigger));
  auto* copy = dynamic_cast<ORV::EventTrigger*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isActivated());
  EXPECT_EQ(copy->getActivator().value(), 0u);
  EXPECT_EQ(copy->getSender().value(), 0u);
  EXPECT_EQ(copy->getLocalPosition().x, 0.0f);
  EXPECT_EQ(copy->getSecondaryHandle(), 0u);

  // reading the activator's placeholder word does not touch the activator
  ORV::EventTrigger target;
  // The handle set here differs from the 0x01000099 in the data, so the check can tell a kept
  // activator from one that was read.
  target.setActivator(ObjectHandle(0x01000050u));
  EXPECT_FALSE(readEvent(target, wordsToBytes({0, 0, 0x01000099u})).failed);
  EXPECT_EQ(target.getActivator().value(), 0x01000050u);
  EXPECT_FALSE(target.isActivated());
}

TEST(EventSerializationTest, activatorIsKeptOnlyByTriggersAndCameraSubjects) {
  ORV::EventZoneTrigger zone;
  ORV::EventRegisterCameraSubject subject;
  ORV::EventPause pause;
  // The handle is set through the base pointer, so the result depends on how each class handles
  // the call. The pause event accepts it and still reports 0.
  for (Event* event : std::initializer_list<Event*>{&zone, &subject, &pause}) {
    event->setActivator(ObjectHandle(0x03000070u));
  }
  EXPECT_EQ(zone.getActivator().value(), 0x03000070u);
  EXPECT_EQ(subject.getActivator().value(), 0x03000070u);
  // For a camera subject the activator ends up in the stored subject field, so setting one sets
  // the other.
  EXPECT_EQ(subject.m_subject.value(), 0x03000070u);
  EXPECT_EQ(pause.getActivator().value(), 0u);
}

TEST(EventSerializationTest, showStoresPauseBeforeDestroyAndReadsThemBackInPlace) {
  ORV::EventShow show;
  show.m_alpha = 0.5f;
  show.m_durationSec = 2.0f;
  // The two flags get different values on purpose: with equal ones, a swapped order would pass
  // unnoticed.
  show.m_destroyWhenDone = 1;
  show.m_pauseWhenDone = 0;
  const Bytes bytes = writeEvent(show);
  ASSERT_EQ(bytes.size(), 40u);
  // Ten words make the 40 bytes. The last two are pause (0) and then destroy (1), the reverse of
  // what a reader would expect from the member names' usual order.
  EXPECT_EQ(bytes, wordsToBytes({0, f(0.5f), f(2.0f), 0, f(1.0f), f(1.0f), f(1.0f), f(1.0f), 0, 1}));

  ORV::EventShow back;
  EXPECT_FALSE(readEvent(back, bytes).failed);
  EXPECT_EQ(back.m_destroyWhenDone, 1);
  EXPECT_EQ(back.m_pauseWhenDone, 0);
  EXPECT_EQ(back.m_alpha, 0.5f);
}

TEST(EventSerializationTest, setPlayerPosStoresItsNameWithItsLength) {
  ORV::EventSequenceSetPlayerPos empty;
  // An empty name still costs its length word: five words, 20 bytes.
  EXPECT_EQ(writeEvent(empty).size(), 20u);

  ORV::EventSequenceSetPlayerPos named;
  named.m_name = "spawn_b";
  named.m_word0 = 3;
  named.m_value = -4;
  const Bytes bytes = writeEvent(named);
  // The seven characters of "spawn_b" add exactly 7 bytes to the 20, so there is no terminator and
  // no padding to a word boundary.
  EXPECT_EQ(bytes.size(), 27u);

  ORV::EventSequenceSetPlayerPos back;
  const ReadResult read = readEvent(back, bytes);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.bytesLeft, 0u);
  EXPECT_STREQ(back.m_name.cStr(), "spawn_b");
  EXPECT_EQ(back.m_word0, 3u);
  EXPECT_EQ(back.m_word1, 0xFFFFFFFFu);
  EXPECT_EQ(back.m_value, -4);

  // a length past the data fails the read instead of reading outside it
  ORV::EventSequenceSetPlayerPos damaged;
  // The second word is the length. It claims 0x7FFFFFF0 characters where 8 bytes remain.
  EXPECT_TRUE(readEvent(damaged, wordsToBytes({0, 0x7FFFFFF0u, 0, 0})).failed);
}

TEST(EventSerializationTest, busMixStoresItsBusCountOnlyAndResizesToIt) {
  ORV::EventBusMix mix;
  mix.m_mix.m_name = NameId::fromCString("Menu");
  mix.m_mix.m_buses.resize(3);
  const Bytes bytes = writeEvent(mix);
  // Eight words, the last being the bus count 3. Nothing follows it, so the settings of the buses
  // themselves are lost in storage.
  EXPECT_EQ(bytes,
            wordsToBytes({0, 1, NameId::fromCString("Menu").value(), 1, f(-1.0f), f(1.0f), f(1.0f), 3}));

  ORV::EventBusMix back;
  // Starting with five buses makes the read shrink the list to 3; the empty mix further down makes
  // it grow from 0 to 3.
  back.m_mix.m_buses.resize(5);
  back.m_mix.m_buses[0].m_bus = NameId::fromCString("Old");
  EXPECT_FALSE(readEvent(back, bytes).failed);
  ASSERT_EQ(back.m_mix.m_buses.size(), 3u);
  EXPECT_EQ(back.m_mix.m_name, NameId::fromCString("Menu"));

  ORV::EventBusMix grown;
  EXPECT_FALSE(readEvent(grown, bytes).failed);
  ASSERT_EQ(grown.m_mix.m_buses.size(), 3u);
  // Buses added by the resize have no stored data behind them, so they must carry their
  // constructor defaults.
  const ORV::BusSettings& fresh = grown.m_mix.m_buses[2];
  EXPECT_FALSE(fresh.m_bus.isValid());
  EXPECT_EQ(fresh.m_word0, 4u);
  EXPECT_EQ(fresh.m_value3, -1);
  EXPECT_EQ(fresh.m_value4, 1);

  // a count no data can back is refused
  ORV::EventBusMix absurd;
  // The count word is 0xFFFFFFF0 with no bytes after it. It must be refused before the list is
  // resized, which is why the list is still empty.
  EXPECT_TRUE(readEvent(absurd, wordsToBytes({0, 1, 0, 1, 0, 0, 0, 0xFFFFFFF0u})).failed);
  EXPECT_TRUE(absurd.m_mix.m_buses.empty());
}

TEST(EventSerializationTest, reverbPresetsSkipThirty) {
  // The range runs one past both ends, so -1 and 33 are checked as refused along with the gap at
  // 30.
  for (int preset = -1; preset <= 33; ++preset) {
    const bool permitted = (preset >= 0 && preset <= 29) || preset == 31 || preset == 32;
    EXPECT_EQ(ORV::EventSetBusReverb::isPermittedPreset(preset), permitted) << preset;
  }
  EXPECT_TRUE(ORV::EventSetBusReverb::isPermittedPreset(ORV::EventSetBusReverb().m_preset));
  EXPECT_TRUE(ORV::EventSetBusFilter::isPermittedFilterType(ORV::EventSetBusFilter().m_filterType));
  EXPECT_FALSE(ORV::EventSetBusFilter::isPermittedFilterType(5));
}

TEST(EventSerializationTest, runTimeFieldsStartAtTheirNoAnswerValues) {
  EXPECT_EQ(ORV::EventQueryFaction().m_faction, 0xFFFFFFFFu);
  EXPECT_EQ(ORV::EventQueryCanReceiveHit().m_can, 1u);
  EXPECT_EQ(ORV::EventQueryPhysicsData().m_edge, -1);
  EXPECT_EQ(ORV::EventHanging().m_side, 1u);
  // Compared as bits because 0xFFFFFFFF is a NaN pattern, and a NaN is unequal even to itself.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ORV::EventForceStickOnEdge().m_point.y), 0xFFFFFFFFu);
  EXPECT_EQ(ORV::EventForceStickOnEdge().m_point.x, 0.0f);
  const ORV::EventCrushed crushed;
  EXPECT_EQ(crushed.m_words[0], 1u);
  EXPECT_EQ(crushed.m_words[6], 1u);
  EXPECT_EQ(ORV::EventPlayerHpChanged().m_previousHitPoints, -1);
  EXPECT_EQ(ORV::EventActivateCheckpoint().m_active, 1u);
  EXPECT_EQ(ORV::EventTeleport().m_apply, 1);
  EXPECT_EQ(ORV::EventPause().m_pause, 1);

  ORV::HitStim hit;
  EXPECT_EQ(hit.m_faction, -1);
  EXPECT_EQ(hit.m_contacts.m_count, 0u);
  EXPECT_FALSE(hit.getFeedbackId().isValid());
  // Walks the whole contact array although the count is 0, so unused slots must hold the defaults
  // too.
  for (const ORV::PhysContact& contact : hit.m_contacts.m_contacts) {
    EXPECT_EQ(contact.m_edgeIndex, -1);
    EXPECT_EQ(contact.m_t, -1.0f);
    EXPECT_EQ(contact.m_ownerId, 0u);
  }
  EXPECT_EQ(ORV::EventStimNotify().m_contact.m_edgeIndex, -1);

  hit.m_level = 3;
  hit.m_contacts.m_count = 4;
  hit.m_stopDelivery = 1;
  hit.reset();
  EXPECT_EQ(hit.m_level, 0u);
  EXPECT_EQ(hit.m_contacts.m_count, 0u);
  EXPECT_EQ(hit.m_stopDelivery, 0u);
}

TEST(EventSerializationTest, cloneCopiesOnlyStoredFields) {
  ORV::EventAddForce force;
  force.m_force = {2.0f, -1.0f};
  force.m_scaled = 1;
  force.setSender(ObjectHandle(0x01000010u));
  std::unique_ptr<Event> clone(ORV::cloneEventBySerialization(force));
  auto* copy = dynamic_cast<ORV::EventAddForce*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_force.x, 2.0f);
  EXPECT_EQ(copy->m_force.y, -1.0f);
  // The source has 1 here. The field is not stored, so the clone gets the default 0.
  EXPECT_EQ(copy->m_scaled, 0u);
  EXPECT_EQ(copy->getSender().value(), 0u);

  ORV::EventSequenceSetPlayerPos pos;
  pos.m_name = "door";
  std::unique_ptr<Event> posClone(ORV::cloneEventBySerialization(pos));
  EXPECT_STREQ(static_cast<ORV::EventSequenceSetPlayerPos&>(*posClone).m_name.cStr(), "door");
}

TEST(EventSerializationTest, embeddedEventIsCreatedReusedReplacedOrDropped) {
  EventHolder written;
  auto* zone = new ORV::EventZoneTrigger();
  zone->setZone(NameId::fromCString("exit"));
  zone->setValue(4.0f);
  written.event = zone;
  const Bytes zoneBytes = ORV::writeObjectToBytes(written, ORV::SerializeFlags::kSnapshot);
  // Class id, three zero words, the zone name, the value 4.0, then the holder's own word.
  EXPECT_EQ(zoneBytes,
            wordsToBytes({0x0a53e648u, 0, 0, 0, NameId::fromCString("exit").value(), f(4.0f), 0xA5A5A5A5u}));

  // created from nothing
  EventHolder reader;
  EXPECT_FALSE(readHolder(reader, zoneBytes).failed);
  auto* created = dynamic_cast<ORV::EventZoneTrigger*>(reader.event);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->getValue(), 4.0f);
  EXPECT_EQ(reader.after, 0xA5A5A5A5u);

  // the same class is read into the event held
  created->setValue(9.0f);
  EXPECT_FALSE(readHolder(reader, zoneBytes).failed);
  EXPECT_EQ(reader.event, created);
  EXPECT_EQ(created->getValue(), 4.0f);

  // another class replaces it
  EventHolder pauseHolder;
  pauseHolder.event = new ORV::EventPause();
  // The default is 1, so a newly created pause event whose fields were not read would fail the
  // check for 0 below.
  static_cast<ORV::EventPause*>(pauseHolder.event)->m_pause = 0;
  EXPECT_FALSE(
      readHolder(reader, ORV::writeObjectToBytes(pauseHolder, ORV::SerializeFlags::kSnapshot)).failed);
  auto* pause = dynamic_cast<ORV::EventPause*>(reader.event);
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->m_pause, 0);

  // no event: the invalid id, and the event held is deleted
  EventHolder none;
  const Bytes noneBytes = ORV::writeObjectToBytes(none, ORV::SerializeFlags::kSnapshot);
  // Without an event the id stands alone: no event fields follow, and the holder's word comes
  // directly after it.
  EXPECT_EQ(noneBytes, wordsToBytes({0xFFFFFFFFu, 0xA5A5A5A5u}));
  EXPECT_FALSE(readHolder(reader, noneBytes).failed);
  EXPECT_EQ(reader.event, nullptr);
}

TEST(EventSerializationTest, embeddedEventOfAnUnknownClassFailsTheLoad) {
  EventHolder reader;
  reader.event = new ORV::EventPause();
  // No event class has this id, so the size of its data is unknown and the reader cannot skip to
  // the holder's word. The load fails, and the pause event held before is gone as well.
  const ReadResult read = readHolder(reader, wordsToBytes({0x12345678u, 0, 1, 0xA5A5A5A5u}));
  EXPECT_TRUE(read.failed);
  EXPECT_NE(read.error.find("holder.tpl"), std::string::npos) << read.error;
  EXPECT_NE(read.error.find("0x12345678"), std::string::npos) << read.error;
  EXPECT_EQ(reader.event, nullptr);
}

TEST(EventSerializationTest, truncatedEventFailsWithoutReadingPastTheData) {
  ORV::EventShow show;
  // Three of the ten words EventShow needs: the data ends after the duration.
  const ReadResult read = readEvent(show, wordsToBytes({0, f(0.25f), f(1.0f)}));
  EXPECT_TRUE(read.failed);
  EXPECT_NE(read.error.find("event-test"), std::string::npos);
}

TEST(EventSerializationTest, markerTrackFormCarriesTheKindsOwnWord) {
  struct TrackCase {
    std::int32_t kind;
    // Expected size in words. Name, two offset floats and bone account for four; kinds 1, 4 and 5
    // store one more.
    std::uint32_t words;
  };
  for (const TrackCase c :
       {TrackCase{1, 5}, TrackCase{2, 4}, TrackCase{3, 4}, TrackCase{4, 5}, TrackCase{5, 5}}) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<ORV::AnimMarkerEvent> marker(ORV::AnimMarkerEvent::createForKind(c.kind));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getKind(), c.kind);
    marker->m_name = NameId::fromCString("step");
    marker->m_offset = {1.0f, 2.0f};
    marker->m_bone = 7;
    ORV::MemoryArchive archive;
    marker->serializeTrackData(archive);
    EXPECT_EQ(std::uint32_t(archive.getSize()), c.words * 4);

    // The same serializeTrackData call both writes and reads, with the archive deciding the
    // direction, so it must be rewound before the second marker uses it.
    archive.rewindForReading();
    std::unique_ptr<ORV::AnimMarkerEvent> back(ORV::AnimMarkerEvent::createForKind(c.kind));
    back->serializeTrackData(archive);
    EXPECT_FALSE(archive.hasFailed());
    EXPECT_EQ(back->m_name, marker->m_name);
    EXPECT_EQ(back->m_bone, 7);
    EXPECT_EQ(back->m_offset.y, 2.0f);
  }
  // A kind past the known ones gives null, so callers with kinds from data must check the result.
  EXPECT_EQ(ORV::AnimMarkerEvent::createForKind(6), nullptr);
  EXPECT_EQ(ORV::AnimFXEvent().m_action, 1u);
  EXPECT_EQ(ORV::AnimPartitionEvent().m_value, -1.0f);
}
