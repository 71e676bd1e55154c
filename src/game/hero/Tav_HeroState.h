#pragma once
// Tav_State: the base of the hero's states, on the engine's player controller
// state. It knows its owner as the hero controller and gives the states what
// they share: the tuning template, playing an animation on whichever animation
// component the actor has, the fall speed, the end of a transient state's
// animation, the test most states run first (a pending hit, a pending bounce),
// and the leave rule by movement mode.
//
// StatePlayAnim (a scripted animation) is here too: it plays the animation the
// controller stored in it and holds until something outside it changes the
// state.
//
// The states and their families: Tav_HeroGroundAirStates.h (idle, jump, hover,
// fall), Tav_HeroHangStates.h (hanging, climbing and the moves between hang
// and ground), Tav_HeroWallSwingStates.h (wall slide, swing),
// Tav_HeroAttackStates.h (charge, punch, combo), Tav_HeroHitStates.h (hit
// reactions) and Tav_HeroDeathStates.h (death, dead soul, revive).

#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

class Tav_PlayerControllerComponent::Tav_State : public PlayerControllerState {
  ORV_DECLARE_CLASS(Tav_State, PlayerControllerState)

 public:
  /// Stores the owner, and the owner as the hero controller.
  void setOwner(PlayerControllerComponent* owner, AnimatedComponent* animated,
                StickToPolylinePhysComponent* stickToPolyline, ActorComponent* fxController) override;
  /// Plays the state's animation: on the animated component through the base,
  /// else on the actor's light animation component.
  void onEnter() override;

 protected:
  Tav_PlayerControllerComponent& hero() const { return *m_hero; }
  const Tav_PlayerControllerComponent_Template& tuning() const { return *m_hero->heroTemplate(); }
  /// One of the hero's animation inputs, by its index in his table.
  void setAnimInput(std::uint32_t input, float value) const { m_hero->animInputs().write(input, value); }
  /// 1 when the bit is set in his flags word, else 0.
  float flagInput(std::uint16_t bit) const { return (m_hero->body().getFlags() & bit) != 0 ? 1.0f : 0.0f; }
  /// Plays an animation by name on whichever animation component the actor has.
  void playAnimation(NameId animation);
  /// The physics' speed along gravity (positive: falling).
  float fallSpeed() const;
  /// The physics stands still (its speed exactly zero).
  bool isStill() const;
  /// The state's animation has ended, or there is no animated component to play one.
  bool animationDone() const;
  /// A pending hit or bounce: a hit of level 100 or more kills, a lower one
  /// enters the hit reaction, a bounce (outside the impulse lock) jumps. True
  /// when the state changed (or the jump restarted).
  bool checkHitAndBounce();
  /// Where a move that has ended hands over: hanging, on a rope, on a wall or
  /// in the air by movement mode, standing when on an edge.
  void leaveByMovementMode();

  Tav_PlayerControllerComponent* m_hero = nullptr;
};

/// A scripted animation: plays the requested animation and holds until the
/// controller or an event changes the state.
class Tav_PlayerControllerComponent::StatePlayAnim final : public Tav_State {
  ORV_DECLARE_CLASS(StatePlayAnim, Tav_State)
  ORV_DECLARE_CREATABLE(StatePlayAnim)

 public:
  NameId getAnimId() const override { return m_animation; }
  void onExit() override {}
  bool checkStateChange(float /*dt*/) override { return false; }
  void setAnimation(NameId animation) { m_animation = animation; }

 private:
  NameId m_animation;
};

}  // namespace ORV
