/*
 * Creates events from stored class ids and copies them. registerEngineEventClasses fills a factory
 * map, which serializePolymorphicEvent uses to turn the id in front of a stored event into an
 * object of the right class before that object reads its own fields. Cloning needs no map, because
 * the source creates an instance of its own class and serialization carries the stored fields
 * across. Registration therefore has to come before polymorphic reading, but not before cloning.
 */
#include "engine/events/EventFactory.h"

#include <cstdio>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/Event.h"
#include "engine/events/EventStim.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/events/SoundEvents.h"
#include "framework/Assert.h"
#include "platform/Log.h"

namespace ORV {

// Adds the classes to the map the caller passes. A class that polymorphic data names must be in
// the map used for reading; otherwise no object can be created for its id and the read ends
// without an event.
void registerEngineEventClasses(ClassFactoryMap& events) {
  registerClass<Event>(events);
  registerClass<EventTeleport>(events);
  registerClass<EventTeleportToActor>(events);
  registerClass<EventTrigger>(events);
  registerClass<EventReset>(events);
  registerClass<EventActivateCheckpoint>(events);
  registerClass<EventSequenceActorPrepare>(events);
  registerClass<EventSequenceActorSaveZ>(events);
  registerClass<EventSequenceSetPlayerPos>(events);
  registerClass<EventSequenceSpeedChange>(events);
  registerClass<EventSequenceActivatePlayers>(events);
  registerClass<EventSequenceActorActivate>(events);
  registerClass<EventSequenceActorReady>(events);
  registerClass<EventWaitForActor>(events);
  registerClass<EventEndWait>(events);
  registerClass<EventVideoCapture>(events);
  registerClass<EventPause>(events);
  registerClass<EventAddForce>(events);
  registerClass<EventSetSpeed>(events);
  registerClass<EventUnstick>(events);
  registerClass<EventChildActorDestroyed>(events);
  registerClass<EventAnimChanged>(events);
  registerClass<EventSetBusVolume>(events);
  registerClass<EventSetBusReverb>(events);
  registerClass<EventSetBusFilter>(events);
  registerClass<EventDie>(events);
  registerClass<EventRegisterCameraSubject>(events);
  registerClass<EventCameraShake>(events);
  registerClass<EventCameraIgnoreShake>(events);
  registerClass<EventPadRumbleStart>(events);
  registerClass<EventPadRumbleStop>(events);
  registerClass<EventMetronomeSetBPM>(events);
  registerClass<EventSetFloatInput>(events);
  registerClass<EventSetUintInput>(events);
  registerClass<EventGeneric>(events);
  registerClass<EventOnLink>(events);
  registerClass<EventUndelaySpawn>(events);
  registerClass<EventFluidCollisionPolylineChanged>(events);
  registerClass<EventPlayMusic>(events);
  registerClass<EventStopMusic>(events);
  registerClass<EventResetAfterFxAlpha>(events);
  registerClass<EventShowScoreboard>(events);
  registerClass<EventGoToMainMenu>(events);
  registerClass<EventBusMix>(events);
  registerClass<EventPlayMovie>(events);
  registerClass<VeskEndEventTrigger>(events);
  registerClass<VeskForwardStartDirEventTrigger>(events);
  registerClass<VeskForwardStopDirEventTrigger>(events);
  registerClass<VeskBackwardStartDirEventTrigger>(events);
  registerClass<VeskBackwardStopDirEventTrigger>(events);
  registerClass<VeskUpStartDirEventTrigger>(events);
  registerClass<VeskUpStopDirEventTrigger>(events);
  registerClass<VeskDownStartDirEventTrigger>(events);
  registerClass<VeskDownStopDirEventTrigger>(events);
  registerClass<EventHanging>(events);
  registerClass<EventHangUpdate>(events);
  registerClass<EventStickOnPolyline>(events);
  registerClass<EventStickOnPolylineChangeEdge>(events);
  registerClass<EventStickOnPolylineUpdate>(events);
  registerClass<EventBlockedByPolyline>(events);
  registerClass<EventPolylineBlockingContact>(events);
  registerClass<EventWallJump>(events);
  registerClass<EventRopeSwingImpulse>(events);
  registerClass<EventCollide>(events);
  registerClass<EventQueryPhysShape>(events);
  registerClass<EventInteractionQuery>(events);
  registerClass<EventCrushed>(events);
  registerClass<EventQueryPhysicsData>(events);
  registerClass<EventDetach>(events);
  registerClass<EventTrail>(events);
  registerClass<EventActivate>(events);
  registerClass<EventShow>(events);
  registerClass<EventQuerySnapData>(events);
  registerClass<EventQueryFaction>(events);
  registerClass<EventQueryIsDead>(events);
  registerClass<EventQueryIsDisabled>(events);
  registerClass<EventQueryIsCaught>(events);
  registerClass<EventHitSuccessful>(events);
  registerClass<EventForceOnActor>(events);
  registerClass<EventForceTransfer>(events);
  registerClass<EventAnimUpdated>(events);
  registerClass<EventPhysicsUpdated>(events);
  registerClass<EventPlayerActivationChanged>(events);
  registerClass<EventPlayerIndexChange>(events);
  registerClass<EventPlayerModeChanged>(events);
  registerClass<EventPlayerModeSet>(events);
  registerClass<EventPlayerHpChanged>(events);
  registerClass<EventCheckpointReached>(events);
  registerClass<EventRevertToLastCheckpoint>(events);
  registerClass<EventPushForce>(events);
  registerClass<EventSetPlayer>(events);
  registerClass<EventZoneTrigger>(events);
  registerClass<EventQueryCanStickOrCollide>(events);
  registerClass<EventSetDirection>(events);
  registerClass<EventSetTarget>(events);
  registerClass<EventSetTargetPos>(events);
  registerClass<EventDead>(events);
  registerClass<EventStopPlayer>(events);
  registerClass<EventBouncedOnPolyline>(events);
  registerClass<EventQueryBlocksHits>(events);
  registerClass<EventQueryCanReceiveHit>(events);
  registerClass<EventScaleChanged>(events);
  registerClass<EventBossVorrukHit>(events);
  registerClass<EventChangeBehaviourQuery>(events);
  registerClass<EventChangeExternBhvValidationQuery>(events);
  registerClass<EventSetupBezier>(events);
  registerClass<EventVirtualLinkChildQuery>(events);
  registerClass<EventVirtualLinkBroadcast>(events);
  registerClass<EventSkipSequence>(events);
  registerClass<EventDisableCollision>(events);
  registerClass<EventLockPlayers>(events);
  registerClass<EventQueryCanZoomOnTarget>(events);
  registerClass<EventForceStickOnEdge>(events);
  registerClass<EventQueryWaterInfluence>(events);
  registerClass<EventTrajectorySpawn>(events);
  registerClass<EventTriggerBehaviour>(events);
  registerClass<EventOrangeContact>(events);
  registerClass<EventPoolActorRegistration>(events);
  registerClass<EventPoolActorRecycle>(events);
  registerClass<EventTimedSpawnerDataSet>(events);
  registerClass<EventQueryIsSprinting>(events);
  registerClass<EventSetOriginalSender>(events);
  registerClass<EventPreCheckpointSave>(events);
  registerClass<EventStim>(events);
  registerClass<EventStimNotify>(events);
  registerClass<HitStim>(events);
  registerClass<WindStim>(events);
  registerClass<SolidStim>(events);
  // Registered here, these markers can also be created by class id; the track form goes by kind
  // number in AnimMarkerEvent::createForKind and does not use this map.
  registerClass<AnimFXEvent>(events);
  registerClass<AnimAnimationEvent>(events);
  registerClass<AnimGameplayEvent>(events);
  registerClass<AnimPolylineEvent>(events);
  registerClass<EventGetPolylineConstrainedPosition>(events);
  registerClass<EventDisplayText>(events);
}

// The caller owns the result. serializePolymorphicEvent takes a null result to mean that the id
// has no usable class in the map.
Event* createEventByClassId(const ClassFactoryMap& factory, ClassId id) {
  return createObjectOfKindAs<Event>(factory, id);
}

// Writes or reads a class id followed by the event's own group, all inside one group called name.
// event is an owning pointer: reading may delete the object and put another, or null, in its
// place, so no other copy of the pointer may be relied on afterwards. A null factory means the
// serializer's default one.
void serializePolymorphicEvent(CSerializerObject& serializer, const char* name, Event*& event,
                               const ClassFactoryMap* factory, std::uint32_t flags) {
  // When the group is not opened, the held event stays as it was, neither deleted nor reset.
  if (!serializer.openGroup(name)) return;
  if (!serializer.isReading()) {
    // A null event passes the check, since only an id is written for it and no polymorphic body
    // follows.
    VESK_ASSERT_TEXT(event == nullptr || (serializer.getFlags() & CSerializerObject::kFlagPolymorphic),
                     "polymorphic event written without serializer flag bit 0");
    // The id precedes the body because the reader must know the class before it can create the
    // object that reads the rest.
    NameId id = event ? event->getClassId() : NameId();
    serializer.serializeNameId("NAME", id);
    if (event) event->serialize(serializer, flags);
    serializer.closeGroup();
    return;
  }
  NameId id;
  serializer.serializeNameId("NAME", id);
  // No usable id means no event: the one held before is deleted, so the caller sees null and not
  // stale content. The group was opened, so this early return has to close it too.
  if (!id.isValid() || serializer.hasFailed()) {
    delete event;
    event = nullptr;
    serializer.closeGroup();
    return;
  }
  // An object of the right class is reused and read in place, which keeps its address and any
  // run-time fields that serializeFields does not visit. For example, a held EventPause meeting
  // the id of EventPause is only refilled, while one meeting the id of EventShow is deleted and
  // replaced.
  if (event == nullptr || event->getClassId() != id) {
    delete event;
    // Cleared before the lookup, so that with no factory at all the pointer is null and not
    // dangling.
    event = nullptr;
    const ClassFactoryMap* map = factory ? factory : serializer.getDefaultFactory();
    if (map) event = createEventByClassId(*map, id);
  }
  if (event) {
    // Reached for a reused object as well as a new one; the virtual serializeFields picks the
    // layout of the actual class.
    event->serialize(serializer, flags);
  } else if (auto* binary = dynamic_cast<CSerializerObjectBinary*>(&serializer)) {
    // Without an object nothing here knows how long the body is, so a binary archive is failed
    // before later fields are read from the wrong place. Other serializers just end up with a null
    // event.
    char found[64];
    // The text takes 22 characters (12 for "event class ", 2 for "0x", 8 digits) and a terminator,
    // well within the 64 bytes.
    std::snprintf(found, sizeof found, "event class 0x%08x", id.value());
    binary->getArchive()->fail("a registered event class", found);
  }
  serializer.closeGroup();
}

// Same behaviour for a smart-pointer owner.
void serializePolymorphicEvent(CSerializerObject& serializer, const char* name, std::unique_ptr<Event>& event,
                               const ClassFactoryMap* factory, std::uint32_t flags) {
  // Ownership is given up first because the raw overload may delete the object; if the unique_ptr
  // still held it, reset would delete it a second time.
  Event* held = event.release();
  serializePolymorphicEvent(serializer, name, held, factory, flags);
  // Takes back whatever came out: the same object, a new one or null.
  event.reset(held);
}

// Returns a new event owned by the caller, or null on failure. Only stored fields are carried
// over: cloning an EventTeleport with apply 0 and position (5, 0, 0) gives apply 0 and position
// (0, 0, 0). The sender is 0 in the clone, so whoever sends it must set it again.
Event* cloneEventBySerialization(Event& source) {
  // Created through the source's virtual createNew, so the clone has the source's actual class
  // even though it is seen here as an Event.
  std::unique_ptr<Event> clone(source.createNewEvent());
  std::string error;
  if (!copyObjectBySerialization(source, *clone, SerializeFlags::kSnapshot, SerializeFlags::kData, &error)) {
    Platform::logLine("EVENTS", "copy of event class 0x%08x failed: %s",
                      static_cast<unsigned>(source.getClassId().value()), error.c_str());
    // The unique_ptr frees the partly filled clone on this path.
    return nullptr;
  }
  return clone.release();
}

}  // namespace ORV
