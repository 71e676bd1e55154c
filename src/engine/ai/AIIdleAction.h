#pragma once
// AIIdleAction: plays its idle animation for a random duration drawn in
// [minimum, maximum) at each activation; without a usable range (maximum 0 or
// a negative minimum) it lasts until its behaviour switches away. It can
// start counting on a beat of the music metronome.
//
// Template stream after the action fields: minDuration f32 (0), maxDuration
// f32 (0), waitForBeat i32 (0), beatRate f32 (1), beatOffset f32 (0).

#include <cstdint>

#include "engine/ai/AIAction.h"

namespace ORV {

class AIIdleAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS_WITH_ID(AIIdleAction_Template, 0x5926ca92u, AIAction_Template)
  ORV_DECLARE_CREATABLE(AIIdleAction_Template)

 public:
  AIIdleAction_Template();
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  float m_minDuration = 0.0f;
  float m_maxDuration = 0.0f;
  std::int32_t m_waitForBeat = 0;
  float m_beatRate = 1.0f;
  float m_beatOffset = 0.0f;
};

class AIIdleAction : public AIAction {
  ORV_DECLARE_CLASS_WITH_ID(AIIdleAction, 0x36b22073u, AIAction)
  ORV_DECLARE_CREATABLE(AIIdleAction)

 public:
  void activate() override;
  void update(float dt) override;

  float getDuration() const { return m_duration; }
  float getElapsed() const { return m_elapsed; }

 private:
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
  std::uint32_t m_waitingForBeat = 1;
};

}  // namespace ORV
