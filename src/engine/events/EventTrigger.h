#pragma once
// EventTrigger and its family: the trigger fired by detector zones, the nine
// level-direction and end-of-level triggers that the game's rules turn into
// front-end commands, the zone trigger and the player-mode change.
//
// Stored form of every trigger: the Event word, activated (i32), then one
// placeholder word (written 0, discarded on reading): the activator, the local
// position and the secondary handle are run-time only.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class EventTrigger : public Event {
  ORV_DECLARE_EVENT(EventTrigger, Event)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  ObjectHandle getActivator() const override { return m_activator; }
  void setActivator(ObjectHandle activator) override { m_activator = activator; }
  void setSecondaryHandle(std::uint32_t handle) override { m_secondaryHandle = handle; }

  /// A receiver of an activated trigger is updated every frame from then on.
  bool isActivated() const { return m_activated != 0; }
  std::int32_t getActivated() const { return m_activated; }
  void setActivated(bool activated) { m_activated = activated ? 1 : 0; }
  /// The activator's position in the detecting actor's frame, less the detector shape's offset.
  const Vector2& getLocalPosition() const { return m_localPosition; }
  void setLocalPosition(const Vector2& position) { m_localPosition = position; }
  std::uint32_t getSecondaryHandle() const { return m_secondaryHandle; }

 private:
  std::int32_t m_activated = 0;
  ObjectHandle m_activator{0u};
  Vector2 m_localPosition{0.0f, 0.0f};
  std::uint32_t m_secondaryHandle = 0;
};

/// Ends the level.
class VeskEndEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskEndEventTrigger, EventTrigger)
};
/// Level direction: forward start (front-end code 2).
class VeskForwardStartDirEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskForwardStartDirEventTrigger, EventTrigger)
};
/// Level direction: forward stop (no front-end code).
class VeskForwardStopDirEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskForwardStopDirEventTrigger, EventTrigger)
};
/// Level direction: backward start (front-end code 4).
class VeskBackwardStartDirEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskBackwardStartDirEventTrigger, EventTrigger)
};
/// Level direction: backward stop (no front-end code).
class VeskBackwardStopDirEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskBackwardStopDirEventTrigger, EventTrigger)
};
/// Level direction: up start (front-end code 8).
class VeskUpStartDirEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskUpStartDirEventTrigger, EventTrigger)
};
/// Level direction: up stop (front-end code 18).
class VeskUpStopDirEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskUpStopDirEventTrigger, EventTrigger)
};
/// Level direction: down start (front-end code 16).
class VeskDownStartDirEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskDownStartDirEventTrigger, EventTrigger)
};
/// Level direction: down stop (front-end code 20).
class VeskDownStopDirEventTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(VeskDownStopDirEventTrigger, EventTrigger)
};

/// A trigger carrying a zone name and a value. Stored: zone, value.
class EventZoneTrigger : public EventTrigger {
  ORV_DECLARE_EVENT(EventZoneTrigger, EventTrigger)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  NameId getZone() const { return m_zone; }
  void setZone(NameId zone) { m_zone = zone; }
  float getValue() const { return m_value; }
  void setValue(float value) { m_value = value; }

 private:
  NameId m_zone;
  float m_value = 1.0f;
};

/// Broadcast when the player's mode changes. Stored: mode.
class EventPlayerModeChanged : public EventTrigger {
  ORV_DECLARE_EVENT(EventPlayerModeChanged, EventTrigger)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  std::uint32_t getMode() const { return m_mode; }
  void setMode(std::uint32_t mode) { m_mode = mode; }

 private:
  std::uint32_t m_mode = 0xFFFFFFFFu;
};

}  // namespace ORV
