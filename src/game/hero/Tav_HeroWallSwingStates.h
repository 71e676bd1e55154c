#pragma once
// The hero's wall slide (StateWallSlide) and swing (StateSwing) states. The
// wall slide keeps him against a wall edge: he sticks a moment, slides down
// under a lighter gravity or runs up it for a moment, and leaves it by a jump,
// by holding away from it, or at its top or bottom. On a swing (a level's
// Tav_SwingComponent that latched him) he hangs as a pendulum from its point
// until he jumps off, presses down or swings into something solid; the
// swing's rope follows his hands.

#include "game/hero/Tav_HeroState.h"

namespace ORV {

/// What the wall slide and the swing use beside what every state sees: his hang (the swing), his
/// air and ground moves and his effects.
class Tav_HeroWallSwingState : public Tav_PlayerControllerComponent::Tav_State {
 protected:
  void takeParts(Tav_PlayerControllerComponent& hero) override;

  Tav_HeroHang& hang() const { return *m_hang; }
  Tav_HeroAirMoves& air() const { return *m_air; }
  Tav_HeroGroundMoves& ground() const { return *m_ground; }
  Tav_HeroEffects& effects() const { return *m_effects; }

 private:
  Tav_HeroHang* m_hang = nullptr;
  Tav_HeroAirMoves* m_air = nullptr;
  Tav_HeroGroundMoves* m_ground = nullptr;
  Tav_HeroEffects* m_effects = nullptr;
};

// ---- the wall slide
class Tav_PlayerControllerComponent::StateWallSlide final : public Tav_HeroWallSwingState {
  ORV_DECLARE_CLASS(StateWallSlide, Tav_State)
  ORV_DECLARE_CREATABLE(StateWallSlide)

 public:
  NameId getAnimId() const override { return NameId::fromCString("WallSlide"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;

  float getStickTime() const { return m_stickTime; }
  float getRunUpTime() const { return m_runUpTime; }

 private:
  /// Holds him still on the wall for the template's stick time.
  void startStick();

  float m_entrySpeed = 0.0f;
  float m_runUpTime = 0.0f;
  float m_stickTime = 0.0f;
  float m_releaseTime = 0.0f;
  bool m_firstFrame = false;
  bool m_jumpHold = false;
  bool m_stuckAtEntry = false;
  bool m_fromHang = false;
};

// ---- StateSwing: the pendulum on a swing

class Tav_PlayerControllerComponent::StateSwing final : public Tav_HeroWallSwingState {
  ORV_DECLARE_CLASS(StateSwing, Tav_State)
  ORV_DECLARE_CREATABLE(StateSwing)

 public:
  NameId getAnimId() const override { return NameId::fromCString("Swing"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  /// Which side of the swing he hangs on, and how he faces it.
  void updateAnimInput() override { setAnimInput(58, static_cast<float>(m_animSide)); }

  /// The swing angle: from gravity's direction to the rope, counter-clockwise positive (he hangs
  /// right of the swing when it is positive).
  float getSwingAngle() const { return m_angle; }
  float getAngularSpeed() const { return m_angularSpeed; }
  /// The side the jump off the swing takes for a direction class, a swing angle and an angular
  /// speed: -1 left, +1 right.
  static float jumpOffSide(std::int32_t direction, float angle, float angularSpeed, float maxAngle,
                           float slowSpeed, float endWindow);

 private:
  /// Takes over his speed as the pendulum's angle and angular speed.
  void startSwing(const Actor& swing);
  /// Where the pendulum holds his actor.
  Vector2 swingTarget(const Actor& swing) const;

  float m_angle = 0.0f;
  float m_angularSpeed = 0.0f;
  float m_settleTime = 0.0f;
  float m_entryBlendTime = 0.0f;
  float m_jumpLockTime = 0.0f;
  std::int32_t m_animSide = 0;
  Vector2 m_previousPosition;
  bool m_firstFrame = true;
  bool m_startedWithoutDown = true;
  Vector2 m_entrySpeed;
};

}  // namespace ORV
