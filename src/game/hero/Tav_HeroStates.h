#pragma once
// The hero's states, driven by the player controller base's state driver:
// StateIdle (on the ground, standing or running), StateJump (rising after a
// jump), StateFalling (airborne without a jump), StatePlayAnim (a scripted
// animation) and StateDeath. Each state
// decides in checkStateChange when to hand over and moves the hero in update
// through the controller's mechanics (run push, jump impulse, air control).

#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

/// Base of the hero's states: its owner as the hero controller.
class Tav_PlayerControllerComponent::Tav_State : public PlayerControllerState {
  ORV_DECLARE_CLASS(Tav_State, PlayerControllerState)

 public:
  /// Plays the state's animation: on the animated component through the base,
  /// else on the actor's light animation component.
  void onEnter() override;

 protected:
  Tav_PlayerControllerComponent& hero() const {
    return *static_cast<Tav_PlayerControllerComponent*>(m_owner);
  }
  const Tav_PlayerControllerComponent_Template& tuning() const { return *hero().heroTemplate(); }
  /// Plays an animation by name on whichever animation component the actor has.
  void playAnimation(NameId animation);
  /// The physics' speed along gravity (positive: falling).
  float fallSpeed() const;
};

class Tav_PlayerControllerComponent::StateIdle final : public Tav_State {
  ORV_DECLARE_CLASS(StateIdle, Tav_State)

 public:
  IRTTIObject* createNew() const override { return nullptr; }
  NameId getAnimId() const override { return NameId::fromCString("Idle"); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;

 private:
  /// 1 on entry, 0 after the first update: a jump pressed in the landing frame waits a frame.
  bool m_jumped = false;
  /// The animation playing: "Idle" standing, "Walk" running.
  NameId m_playing;
};

class Tav_PlayerControllerComponent::StateJump final : public Tav_State {
  ORV_DECLARE_CLASS(StateJump, Tav_State)

 public:
  IRTTIObject* createNew() const override { return nullptr; }
  NameId getAnimId() const override { return NameId::fromCString("Jump"); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  /// The impulse part of entering, also used to jump again in place.
  void startJump();

  bool isRising() const { return m_rising; }

 private:
  bool m_justStarted = false;
  bool m_rising = false;
  /// Neither the jump nor the hover input held since the jump started.
  bool m_released = false;
  float m_minHoldTimer = 0.0f;
  float m_timeRising = 0.0f;
};

class Tav_PlayerControllerComponent::StateFalling final : public Tav_State {
  ORV_DECLARE_CLASS(StateFalling, Tav_State)

 public:
  IRTTIObject* createNew() const override { return nullptr; }
  NameId getAnimId() const override { return NameId::fromCString("Fall"); }
  void onEnter() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;

 private:
  bool m_firstFrame = false;
};

class Tav_PlayerControllerComponent::StateDeath final : public Tav_State {
  ORV_DECLARE_CLASS(StateDeath, Tav_State)

 public:
  IRTTIObject* createNew() const override { return nullptr; }
  NameId getAnimId() const override { return NameId::fromCString("Death"); }
  /// The hero stops where he is: his physics is disabled until the level restarts.
  void onEnter() override;
  void onExit() override;
};

/// A scripted animation: plays the requested animation and holds until the
/// controller or an event changes the state.
class Tav_PlayerControllerComponent::StatePlayAnim final : public Tav_State {
  ORV_DECLARE_CLASS(StatePlayAnim, Tav_State)

 public:
  IRTTIObject* createNew() const override { return nullptr; }
  NameId getAnimId() const override { return m_animation; }
  void setAnimation(NameId animation) { m_animation = animation; }

 private:
  NameId m_animation;
};

}  // namespace ORV
