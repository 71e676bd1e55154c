#pragma once
// The hero's ground and air states: StateIdle (on the ground, standing or
// running), StateJump (rising after a jump), StateHelicopter (the hover) and
// StateFalling (airborne without a jump). Each decides in checkStateChange
// when to hand over and moves the hero in update through the controller's
// mechanics (run push, jump impulse, air control).

#include "game/hero/Tav_HeroState.h"

namespace ORV {

class Tav_PlayerControllerComponent::StateIdle final : public Tav_State {
  ORV_DECLARE_CLASS(StateIdle, Tav_State)
  ORV_DECLARE_CREATABLE(StateIdle)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Idle"); }
  void onEnter() override;
  void onExit() override {}
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void updateAnimInput() override;

 private:
  /// 1 on entry, 0 after the first update: a jump pressed in the landing frame waits a frame.
  bool m_jumped = false;
  /// The animation playing: "Idle" standing, "Walk" running.
  NameId m_playing;
};

class Tav_PlayerControllerComponent::StateJump final : public Tav_State {
  ORV_DECLARE_CLASS(StateJump, Tav_State)
  ORV_DECLARE_CREATABLE(StateJump)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Jump"); }
  void onEnter() override;
  void onExit() override {}
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void updateAnimInput() override;
  /// The jump starts over in place, without leaving the state.
  void restart();

  bool isRising() const { return m_rising; }
  /// How he will land: 0 with the input up, 2 with it down, else 1.
  std::int32_t getLandingKind() const { return m_landingKind; }

 private:
  /// The impulse part of entering.
  void startJump();

  bool m_justStarted = false;
  bool m_rising = false;
  std::int32_t m_landingKind = 1;
  /// Neither the jump nor the hover input held since the jump started.
  bool m_released = false;
  float m_minHoldTimer = 0.0f;
  float m_timeRising = 0.0f;
};

/// The hover: the moves that keep it up come with the hover ability; until
/// then it hands over at once, to the ground or to the fall.
class Tav_PlayerControllerComponent::StateHelicopter final : public Tav_State {
  ORV_DECLARE_CLASS(StateHelicopter, Tav_State)
  ORV_DECLARE_CREATABLE(StateHelicopter)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Helico"); }
  void onEnter() override;
  void onExit() override {}
  bool checkStateChange(float dt) override;
  void update(float dt) override;
};

class Tav_PlayerControllerComponent::StateFalling final : public Tav_State {
  ORV_DECLARE_CLASS(StateFalling, Tav_State)
  ORV_DECLARE_CREATABLE(StateFalling)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Fall"); }
  void onEnter() override;
  /// Landing (into StateIdle) starts his landing time.
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void updateAnimInput() override;
  std::int32_t getLandingKind() const { return m_landingKind; }

 private:
  /// The angle between his down and gravity now (radians, 0..pi).
  float angleToGravity() const;

  bool m_firstFrame = false;
  std::int32_t m_landingKind = 1;
  /// The angle to gravity he started the fall with.
  float m_initialAngle = 0.0f;
};

}  // namespace ORV
