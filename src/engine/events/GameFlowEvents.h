#pragma once
// Sequence, checkpoint, player and game-flow events: actors taken over by a
// scripted sequence, waits and speed changes, checkpoints, the player record's
// activation and hit points, player index, mode and locks, and requests to the
// front end. Fields marked "stored" are written by serializeFields after the
// Event word; the others are run-time only.

#include <cstdint>

#include "engine/core/NarrowString.h"
#include "engine/events/Event.h"

namespace ORV {

// ---- sequences ----------------------------------------------------------------------

/// An actor is taken over (1) or released (0) by a sequence. Stored: activate.
class EventSequenceActorActivate : public Event {
  ORV_DECLARE_EVENT(EventSequenceActorActivate, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_activate = 1;
};

class EventSequenceActorPrepare : public Event {
  ORV_DECLARE_EVENT(EventSequenceActorPrepare, Event)
 public:
  std::uint32_t m_word0 = 1;
  float m_value = 1.0f;
  std::uint32_t m_word1 = 0;
};

class EventSequenceActorReady : public Event {
  ORV_DECLARE_EVENT(EventSequenceActorReady, Event)
 public:
  std::uint32_t m_word = 0;
};

class EventSequenceActorSaveZ : public Event {
  ORV_DECLARE_EVENT(EventSequenceActorSaveZ, Event)
};

/// Stored: activate.
class EventSequenceActivatePlayers : public Event {
  ORV_DECLARE_EVENT(EventSequenceActivatePlayers, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_activate = 1;
};

/// Stored: name (u32 byte length, then the bytes), the two words, the integer.
class EventSequenceSetPlayerPos : public Event {
  ORV_DECLARE_EVENT(EventSequenceSetPlayerPos, Event)
  ORV_EVENT_STORED_FIELDS
  NarrowString m_name;
  std::uint32_t m_word0 = 0;
  std::uint32_t m_word1 = 0xFFFFFFFFu;
  std::int32_t m_value = 0;
};

/// Stored: speed.
class EventSequenceSpeedChange : public Event {
  ORV_DECLARE_EVENT(EventSequenceSpeedChange, Event)
  ORV_EVENT_STORED_FIELDS
  float m_speed = 1.0f;
};

class EventWaitForActor : public Event {
  ORV_DECLARE_EVENT(EventWaitForActor, Event)
};

class EventEndWait : public Event {
  ORV_DECLARE_EVENT(EventEndWait, Event)
};

class EventSkipSequence : public Event {
  ORV_DECLARE_EVENT(EventSkipSequence, Event)
};

// ---- checkpoints ---------------------------------------------------------------------

/// Switches a checkpoint component on (1) or off (0).
class EventActivateCheckpoint : public Event {
  ORV_DECLARE_EVENT(EventActivateCheckpoint, Event)
 public:
  std::uint32_t m_active = 1;
};

class EventCheckpointReached : public Event {
  ORV_DECLARE_EVENT(EventCheckpointReached, Event)
};

/// Broadcast before a checkpoint is saved.
class EventPreCheckpointSave : public Event {
  ORV_DECLARE_EVENT(EventPreCheckpointSave, Event)
};

/// Broadcast when play returns to the last checkpoint.
class EventRevertToLastCheckpoint : public Event {
  ORV_DECLARE_EVENT(EventRevertToLastCheckpoint, Event)
};

// ---- player ------------------------------------------------------------------------------

/// Broadcast by the front end when a level is loaded, with the game's player
/// record (not owned; the engine does not know its type) and the words 0 and 1.
class EventPlayerActivationChanged : public Event {
  ORV_DECLARE_EVENT(EventPlayerActivationChanged, Event)
 public:
  void* m_player = nullptr;
  std::uint32_t m_word0 = 1;
  std::uint32_t m_word1 = 0;
};

/// Broadcast by the player record when its hit points change.
class EventPlayerHpChanged : public Event {
  ORV_DECLARE_EVENT(EventPlayerHpChanged, Event)
 public:
  /// The game's player record (not owned).
  void* m_player = nullptr;
  std::int32_t m_previousHitPoints = -1;
  /// 1 when the new value is 0.
  std::uint32_t m_nowDead = 0;
  /// 1 when the previous value was 0.
  std::uint32_t m_wasDead = 0;
};

class EventPlayerIndexChange : public Event {
  ORV_DECLARE_EVENT(EventPlayerIndexChange, Event)
 public:
  std::uint32_t m_index = 0xFFFFFFFFu;
};

/// Stored: mode.
class EventPlayerModeSet : public Event {
  ORV_DECLARE_EVENT(EventPlayerModeSet, Event)
  ORV_EVENT_STORED_FIELDS
  std::uint32_t m_mode = 0xFFFFFFFFu;
};

class EventSetPlayer : public Event {
  ORV_DECLARE_EVENT(EventSetPlayer, Event)
 public:
  std::uint32_t m_word = 0;
  void* m_pointer = nullptr;
};

/// Stored: the four values.
class EventLockPlayers : public Event {
  ORV_DECLARE_EVENT(EventLockPlayers, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_values[4] = {1, 0, 1, 0};
};

/// Stored: stop.
class EventStopPlayer : public Event {
  ORV_DECLARE_EVENT(EventStopPlayer, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_stop = 0;
};

class EventBossVorrukHit : public Event {
  ORV_DECLARE_EVENT(EventBossVorrukHit, Event)
};

// ---- front-end requests ------------------------------------------------------------------

/// Stored: the value.
class EventPlayMovie : public Event {
  ORV_DECLARE_EVENT(EventPlayMovie, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_value = 1;
};

/// Stored: the value.
class EventVideoCapture : public Event {
  ORV_DECLARE_EVENT(EventVideoCapture, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_value = 1;
};

class EventGoToMainMenu : public Event {
  ORV_DECLARE_EVENT(EventGoToMainMenu, Event)
};

/// Stored: the value.
class EventShowScoreboard : public Event {
  ORV_DECLARE_EVENT(EventShowScoreboard, Event)
  ORV_EVENT_STORED_FIELDS
  std::int32_t m_value = 0;
};

}  // namespace ORV
