#pragma once
// The hero's hanging and climbing states: StateIdleToHang (from standing down
// to a hang), StateHanging (holding a ledge corner), StateHangToIdle (climbing
// up onto the ledge), StateHangToJump (the short turn before a jump away from
// a ledge), StateHangToStanding (stepping from the hang onto ground beside it)
// and StateClimbing (holding a rope). The hero's hang part finds, holds and lets go
// (Tav_HeroHang); these states keep him on the hang
// point and decide when he lets go, climbs or jumps. Each leaves through
// StateFalling when what he holds is gone.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

/// What the hanging and climbing states use beside what every state sees: his hang, his ground and
/// air moves, the ledge at the end of his edge and his effects.
class Tav_HeroHangState : public Tav_PlayerControllerComponent::Tav_State {
 protected:
  void takeParts(Tav_PlayerControllerComponent& hero) override;

  Tav_HeroHang& hang() const { return *m_hang; }
  Tav_HeroGroundMoves& ground() const { return *m_ground; }
  Tav_HeroAirMoves& air() const { return *m_air; }
  Tav_HeroLedge& ledge() const { return *m_ledge; }
  Tav_HeroEffects& effects() const { return *m_effects; }
  /// He lets go of what he holds and falls.
  void dropToFall();

 private:
  Tav_HeroHang* m_hang = nullptr;
  Tav_HeroGroundMoves* m_ground = nullptr;
  Tav_HeroAirMoves* m_air = nullptr;
  Tav_HeroLedge* m_ledge = nullptr;
  Tav_HeroEffects* m_effects = nullptr;
};

class Tav_PlayerControllerComponent::StateIdleToHang final : public Tav_HeroHangState {
  ORV_DECLARE_CLASS(StateIdleToHang, Tav_State)
  ORV_DECLARE_CREATABLE(StateIdleToHang)

 public:
  NameId getAnimId() const override { return NameId::fromCString("IdleToHang"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  /// An edge end ahead of him.
  void updateAnimInput() override;

 private:
  float m_elapsed = 0.0f;
  float m_startAngle = 0.0f;
  bool m_settled = false;
};

class Tav_PlayerControllerComponent::StateHanging final : public Tav_HeroHangState {
  ORV_DECLARE_CLASS(StateHanging, Tav_State)
  ORV_DECLARE_CREATABLE(StateHanging)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Hang"); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  bool isSettled() const { return m_settled; }

 private:
  float m_blendTime = 0.0f;
  float m_startAngle = 0.0f;
  bool m_settled = false;
  bool m_justAttached = false;
  bool m_climbUpRequest = false;
  bool m_neutralInputSeen = false;
  bool m_coopJumpRequest = false;
};

class Tav_PlayerControllerComponent::StateHangToIdle final : public Tav_HeroHangState {
  ORV_DECLARE_CLASS(StateHangToIdle, Tav_State)
  ORV_DECLARE_CREATABLE(StateHangToIdle)

 public:
  NameId getAnimId() const override { return NameId::fromCString("HangToIdle"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;

 private:
  /// Stands him on the ledge and lets the hang go.
  void finishClimb();

  float m_elapsed = 0.0f;
  float m_startAngle = 0.0f;
  bool m_markerReached = false;
  bool m_landed = false;
};

class Tav_PlayerControllerComponent::StateHangToJump final : public Tav_HeroHangState {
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

class Tav_PlayerControllerComponent::StateHangToStanding final : public Tav_HeroHangState {
  ORV_DECLARE_CLASS(StateHangToStanding, Tav_State)
  ORV_DECLARE_CREATABLE(StateHangToStanding)

 public:
  NameId getAnimId() const override { return NameId(0xca61508du); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;

 private:
  bool m_markerReached = false;
};

class Tav_PlayerControllerComponent::StateClimbing final : public Tav_HeroHangState {
  ORV_DECLARE_CLASS(StateClimbing, Tav_State)
  ORV_DECLARE_CREATABLE(StateClimbing)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Climb"); }
  void onEnter() override;
  /// Ends a turn and the rope's sliding effect.
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  /// At the rope's end.
  void updateAnimInput() override;

 private:
  /// Lets go of the rope with a push toward his facing and away from gravity.
  void jumpOffRope();

  bool m_markerReached = false;
  /// The down input was held last frame (a new press drops him).
  bool m_downHeld = false;
};

}  // namespace ORV
