/*
 * Serializes the stored fields of the camera, rumble, named-input and fade events. Each override
 * starts with the base word and then visits its own fields in record order, for reading and
 * writing alike. Camera-subject actions share one helper, so both are stored and labelled the same
 * way.
 */
#include "engine/events/DisplayEvents.h"

namespace ORV {

namespace {

/// A camera-subject action: 0 none, 1 add, 2 remove.
void serializeSubjectAction(CSerializerObject& serializer, const char* name, std::int32_t& action) {
  // action is a reference to the event's member, so one helper serves both directions. The labels
  // tie numbers to text, such as 1 to "Add"; a new Action enumerator needs its own label here.
  serializer.serializeEnumBegin(name, action);
  serializer.serializeEnumLabel(EventRegisterCameraSubject::kNone, "None");
  serializer.serializeEnumLabel(EventRegisterCameraSubject::kAdd, "Add");
  serializer.serializeEnumLabel(EventRegisterCameraSubject::kRemove, "Remove");
  serializer.serializeEnumEnd();
}

}  // namespace

// The subject handle is not visited: it holds the activator, which setActivator supplies at run
// time, so a loaded event starts with handle 0.
void EventRegisterCameraSubject::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializeSubjectAction(serializer, "activatorAction", m_activatorAction);
  serializeSubjectAction(serializer, "childrenAction", m_childrenAction);
  serializer.serializeF32("weight", m_weight);
}

void EventCameraShake::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("shake", m_shake);
}

void EventCameraIgnoreShake::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("ignore", m_ignore);
}

void EventPadRumbleStart::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("rumble", m_rumble);
}

void EventSetFloatInput::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("input", m_input);
  serializer.serializeF32("value", m_value);
}

void EventSetUintInput::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeNameId("input", m_input);
  // Unsigned here, float in EventSetFloatInput: the integer 1 and 1.0f have different bits, so the
  // two records are not interchangeable.
  serializer.serializeU32("value", m_value);
}

void EventShow::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeF32("alpha", m_alpha);
  serializer.serializeF32("duration", m_durationSec);
  serializer.serializeI32("value", m_value);
  serializer.serializeColor("colour", m_colour);
  // the stream holds pause before destroy
  serializer.serializeI32("pauseWhenDone", m_pauseWhenDone);
  // With pause 1 and destroy 0 the stream holds 1, then 0; following the member order instead
  // would destroy the actor where it should pause.
  serializer.serializeI32("destroyWhenDone", m_destroyWhenDone);
}

}  // namespace ORV
