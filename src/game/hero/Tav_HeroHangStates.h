#pragma once
// The hero's hanging and climbing states: StateHanging (on a hang edge),
// StateIdleToHang (from standing down to a hang), StateHangToIdle (climbing up
// to stand), StateHangToJump (the jump away from a hang), StateHangToStanding
// (the hang point moved onto standable ground) and StateClimbing (on a rope).
// Each holds only while its hang or rope is still there; the hang search and
// the climbing moves come with the hang mechanics.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

class Tav_PlayerControllerComponent::StateHanging final : public Tav_State {
  ORV_DECLARE_CLASS(StateHanging, Tav_State)
  ORV_DECLARE_CREATABLE(StateHanging)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Hang"); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override {}
  void onEvent(Event* event) override {}
};

class Tav_PlayerControllerComponent::StateIdleToHang final : public Tav_State {
  ORV_DECLARE_CLASS(StateIdleToHang, Tav_State)
  ORV_DECLARE_CREATABLE(StateIdleToHang)

 public:
  NameId getAnimId() const override { return NameId::fromCString("IdleToHang"); }
  bool checkStateChange(float dt) override;
};

class Tav_PlayerControllerComponent::StateHangToIdle final : public Tav_State {
  ORV_DECLARE_CLASS(StateHangToIdle, Tav_State)
  ORV_DECLARE_CREATABLE(StateHangToIdle)

 public:
  NameId getAnimId() const override { return NameId::fromCString("HangToIdle"); }
  bool checkStateChange(float dt) override;
};

class Tav_PlayerControllerComponent::StateHangToJump final : public Tav_State {
  ORV_DECLARE_CLASS(StateHangToJump, Tav_State)
  ORV_DECLARE_CREATABLE(StateHangToJump)

 public:
  /// Seconds after entry at which the jump starts.
  static constexpr float kJumpDelay = 0.1f;

  NameId getAnimId() const override { return NameId::fromCString("HangToJump"); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  /// How far the jump delay has run.
  void updateAnimInput() override { setAnimInput(38, m_time / kJumpDelay); }

 private:
  float m_time = 0.0f;
};

class Tav_PlayerControllerComponent::StateHangToStanding final : public Tav_State {
  ORV_DECLARE_CLASS(StateHangToStanding, Tav_State)
  ORV_DECLARE_CREATABLE(StateHangToStanding)

 public:
  NameId getAnimId() const override { return NameId(0xca61508du); }
  bool checkStateChange(float dt) override;
};

class Tav_PlayerControllerComponent::StateClimbing final : public Tav_State {
  ORV_DECLARE_CLASS(StateClimbing, Tav_State)
  ORV_DECLARE_CREATABLE(StateClimbing)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Climb"); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
};

}  // namespace ORV
