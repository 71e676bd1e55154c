#pragma once
// Tav_AICrumblerWindBehavior: wind walks the Crumbler. On activation its move
// action walks it the way it faces; it keeps walking while wind stims arrive
// (and for windHoldTime after the last one) and while it stays on the
// ground, then the behaviour ends. A U-turn walks it on the other way.
//
// The move action (an AIMoveAction template) is required: a template without
// one ends the behaviour as soon as it starts, with a log line naming it.
//
// Template stream: that of the ground movement behaviour, nothing of its own.

#include <cstdint>

#include "game/ai/enemies/Tav_AIGroundBaseBehavior.h"

namespace ORV {

class Tav_AICrumblerWindBehavior_Template final : public Tav_AIGroundBaseMovementBehavior_Template {
  ORV_DECLARE_CLASS(Tav_AICrumblerWindBehavior_Template, Tav_AIGroundBaseMovementBehavior_Template)
  ORV_DECLARE_CREATABLE(Tav_AICrumblerWindBehavior_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;
};

class Tav_AICrumblerWindBehavior final : public Tav_AIGroundBaseMovementBehavior {
  ORV_DECLARE_CLASS(Tav_AICrumblerWindBehavior, Tav_AIGroundBaseMovementBehavior)
  ORV_DECLARE_CREATABLE(Tav_AICrumblerWindBehavior)

 public:
  void finishSetup() override;
  void onEvent(Event* event) override;
  void activate() override;
  void update(float dt) override;
  void onActionDone() override;

  float getWindTimer() const { return m_windTimer; }

 private:
  /// The move action walks the way the actor faces.
  void walkAhead();
  void end();

  float m_windHoldTime = 0.2f;
  float m_windTimer = 0.0f;
  std::uint32_t m_windThisFrame = 1;
  std::uint32_t m_missingMoveLogged = 0;
};

}  // namespace ORV
