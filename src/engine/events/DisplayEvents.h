#pragma once
// Camera, input, animation and display events: camera subjects and shakes
// broadcast to the camera controller manager, pad rumble, named inputs of
// animated, sound and effect components, animation notifications, and the
// fade of drawable components. Fields marked "stored" are written by
// serializeFields after the Event word; the others are run-time only.

#include <cstdint>

#include "engine/core/ColorRGBA.h"
#include "engine/core/NameId.h"
#include "engine/events/Event.h"

namespace ORV {

// ---- camera ------------------------------------------------------------------------

/// Adds (1) or removes (2) camera subjects, or leaves them (0): the activator,
/// and the children linked to the sender. The activator is kept in subject.
/// Stored: activator action, children action, weight.
class EventRegisterCameraSubject : public Event {
  ORV_DECLARE_EVENT(EventRegisterCameraSubject, Event)
  ORV_EVENT_STORED_FIELDS
  enum Action : std::int32_t { kNone = 0, kAdd = 1, kRemove = 2 };

  ObjectHandle getActivator() const override { return m_subject; }
  void setActivator(ObjectHandle activator) override { m_subject = activator; }

  std::int32_t m_activatorAction = kNone;
  std::int32_t m_childrenAction = kNone;
  ObjectHandle m_subject{0u};
  float m_weight = 1.0f;
};

/// Starts the named camera shake. Stored: shake.
class EventCameraShake : public Event {
  ORV_DECLARE_EVENT(EventCameraShake, Event)
  ORV_EVENT_STORED_FIELDS
  NameId m_shake;
};

/// Sets the camera controller manager's ignore-shake flag. Stored: ignore.
class EventCameraIgnoreShake : public Event {
  ORV_DECLARE_EVENT(EventCameraIgnoreShake, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_ignore = 1;
};

class EventQueryCanZoomOnTarget : public Event {
  ORV_DECLARE_EVENT(EventQueryCanZoomOnTarget, Event)
 public:
  std::uint32_t m_can = 1;
};

// ---- pad and named inputs ------------------------------------------------------------

/// Stored: rumble.
class EventPadRumbleStart : public Event {
  ORV_DECLARE_EVENT(EventPadRumbleStart, Event)
  ORV_EVENT_STORED_FIELDS
  NameId m_rumble;
};

class EventPadRumbleStop : public Event {
  ORV_DECLARE_EVENT(EventPadRumbleStop, Event)
};

/// Sets a named float input of the receiver's components. Stored: input, value.
class EventSetFloatInput : public Event {
  ORV_DECLARE_EVENT(EventSetFloatInput, Event)
  ORV_EVENT_STORED_FIELDS
  NameId m_input;
  float m_value = 0.0f;
};

/// Sets a named integer input of the receiver's components. Stored: input, value.
class EventSetUintInput : public Event {
  ORV_DECLARE_EVENT(EventSetUintInput, Event)
  ORV_EVENT_STORED_FIELDS
  NameId m_input;
  std::uint32_t m_value = 0;
};

// ---- animation and display -------------------------------------------------------------

/// Sent by an animated component to its actor for each sub-animation it switches to.
class EventAnimChanged : public Event {
  ORV_DECLARE_EVENT(EventAnimChanged, Event)
 public:
  NameId m_anim;
};

/// Sent by simple animation renderers after their update.
class EventAnimUpdated : public Event {
  ORV_DECLARE_EVENT(EventAnimUpdated, Event)
 public:
  std::uint32_t m_word = 0;
  /// The frame's dt (seconds).
  float m_dt = 0.0f;
};

/// Fades a drawable component towards alpha over the duration (at once when
/// the duration is 0 or less); when a timed fade ends the actor is paused, or
/// else destroyed, as asked. Stored: alpha, duration, the integer, colour,
/// then pause-when-done before destroy-when-done (the reverse of their order here).
class EventShow : public Event {
  ORV_DECLARE_EVENT(EventShow, Event)
  ORV_EVENT_STORED_FIELDS
  float m_alpha = 1.0f;
  float m_durationSec = 0.0f;
  std::int32_t m_value = 0;
  ColorRGBA m_colour = ColorRGBA::white();
  std::int32_t m_destroyWhenDone = 0;
  std::int32_t m_pauseWhenDone = 0;
};

class EventResetAfterFxAlpha : public Event {
  ORV_DECLARE_EVENT(EventResetAfterFxAlpha, Event)
};

}  // namespace ORV
