#pragma once
// Page changes: the hero leaves one part of a level through a passage and
// arrives in another.
//
// Tav_EventChangePage (a trigger) drives the hero: entering takes him out of
// play (faded out with m_fade), arriving brings him back (faded in, walking to
// m_target, or pushed by m_push when it is not (0, 0)); with neither and
// m_keep 0 the change is cancelled. It stores the trigger's fields only.
//
// Tav_EventTriggerChangePage describes the passage (taken by the hero without
// effect). Stored: from, via, to, mode, a word in place of the page actor
// (written 0, discarded on reading), speed, flag0, flag1.
//
// Tav_EventChangePageQueryPoints is read from data; nothing handles it.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/events/EventTrigger.h"

namespace ORV {

class Tav_EventChangePage final : public EventTrigger {
  ORV_DECLARE_EVENT(Tav_EventChangePage, EventTrigger)
 public:
  /// Non-zero: the hero leaves play.
  std::int32_t m_enter = 0;
  /// Non-zero: the hero comes back.
  std::int32_t m_arrive = 0;
  /// Where he walks to on arriving (when m_push is (0, 0)).
  Vector2 m_target{0.0f, 0.0f};
  std::uint32_t m_word0 = 0;
  /// Added to his physics force on arriving, when not (0, 0).
  Vector2 m_push{0.0f, 0.0f};
  /// Remembered as the page actor.
  ObjectHandle m_pageActor{0u};
  /// The actor whose position decides whether he is put back to idle on entering (else the page actor).
  ObjectHandle m_pointActor{0u};
  std::uint32_t m_word1 = 0;
  /// Non-zero: he fades out on entering and in on arriving.
  std::int32_t m_fade = 1;
  /// Non-zero: neither entering nor arriving changes nothing.
  std::int32_t m_keep = 0;
};

class Tav_EventTriggerChangePage final : public Event {
  ORV_DECLARE_EVENT(Tav_EventTriggerChangePage, Event)
  ORV_EVENT_STORED_FIELDS

  Vector3 m_from{0.0f, 0.0f, 0.0f};
  Vector3 m_via{0.0f, 0.0f, 0.0f};
  Vector3 m_to{0.0f, 0.0f, 0.0f};
  std::int32_t m_mode = 0;
  ObjectHandle m_pageActor{0u};
  float m_value = 0.0f;
  float m_speed = 0.0f;
  std::int32_t m_flag0 = 0;
  std::int32_t m_flag1 = 0;
};

class Tav_EventChangePageQueryPoints final : public Event {
  ORV_DECLARE_EVENT(Tav_EventChangePageQueryPoints, Event)
 public:
  std::uint32_t m_words[7] = {0, 0, 0, 0, 0, 0, 0};
};

}  // namespace ORV
