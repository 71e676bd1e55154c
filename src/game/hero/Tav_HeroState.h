#pragma once
// Tav_State: the base of the hero's states, on the engine's player controller
// state. A state never holds the hero controller: when the controller hands
// itself over (setOwner), the state takes the parts it uses from it
// (takeParts) and from then on sees only those, the other states by name
// (StateSet) and the engine's state driver.
//
// What every state sees: his tuning template; his movement modes, gravity and
// input road, which every family of states reads; his combat, impulses and
// life, which the test most states run first reads (a pending hit, a pending
// bounce, a death); his animation inputs and body, which the states' animation
// inputs write and read. The base also gives playing an animation on
// whichever animation component the actor has, the fall speed, the end of a
// transient state's animation and the leave rule by movement mode. Each
// family adds the parts it uses beside these, named in its header.
//
// StatePlayAnim (a scripted animation) is here too: it plays the animation the
// controller stored in it and holds until something outside it changes the
// state.
//
// The states and their families: Tav_HeroGroundAirStates.h (idle, jump, hover,
// fall), Tav_HeroHangStates.h (hanging, climbing and the moves between hang
// and ground), Tav_HeroWallSwingStates.h (wall slide, swing),
// Tav_HeroAttackStates.h (charge, punch, combo), Tav_HeroHitStates.h (hit
// reactions), Tav_HeroDeathStates.h (death, dead soul, revive) and
// Tav_HeroSwimState.h (swimming).
//
// Which state follows which, and who else enters one (the controller, the
// top floor's parts), is written down in docs/hero-states.md. A part below
// the top floor answers and the state that asked changes state: the air
// moves' tryWallJump says whether he jumps (wallJump forces the wall run mode
// a jump off the wall run needs and enters the jump), hang's
// startHang and startHangJump give the state to enter.

#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

class Tav_PlayerControllerComponent::Tav_State : public PlayerControllerState {
  ORV_DECLARE_CLASS(Tav_State, PlayerControllerState)

 public:
  /// Stores the owner, then takes from the hero controller the parts the state uses.
  void setOwner(PlayerControllerComponent* owner) override;
  /// Plays the state's animation: on the animated component through the base,
  /// else on the actor's light animation component.
  void onEnter() override;

 protected:
  /// Takes the parts the state uses from the hero controller as he hands himself over: the only
  /// place a state sees the whole controller. A family takes these, then its own.
  virtual void takeParts(Tav_PlayerControllerComponent& hero);

  // ---- the machine
  /// The other states, by name.
  const StateSet& states() const { return *m_states; }
  /// The change to another state: the engine's driver runs this state's exit and the other's entry.
  void changeState(PlayerControllerState& state) const { m_owner->changeState(&state); }
  PlayerControllerState* currentState() const { return m_owner->getCurrentState(); }
  /// During a change: the state being left, and the state being entered.
  PlayerControllerState* leavingState() const { return m_owner->getLeavingState(); }
  PlayerControllerState* enteringState() const { return m_owner->getEnteringState(); }
  /// His player record holds no hit points, or a death state runs.
  bool isDeadOrDisabled() const { return m_owner->isDeadOrDisabled(); }

  // ---- his physics
  /// The physics stands on an edge.
  bool isOnEdge() const;
  /// Adds a force to the physics' pending force.
  void addForce(Vector2 force) const;
  /// The physics' speed along gravity (positive: falling).
  float fallSpeed() const;
  /// The physics stands still (its speed exactly zero).
  bool isStill() const;

  // ---- what every state sees of him
  const Tav_PlayerControllerComponent_Template& tuning() const { return *m_tuning; }
  const Tav_HeroModes& modes() const { return *m_modes; }
  /// The mode, and the parts bring what goes with it (Tav_HeroModeChangesListener).
  void changeMode(std::int32_t mode) const { m_modeChanges->changeMode(mode); }
  /// changeMode, then the mode counts as its previous one too.
  void forceMode(std::int32_t mode) const { m_modeChanges->forceMode(mode); }
  Tav_HeroGravity& gravity() const { return *m_gravity; }
  Tav_HeroInputRoad& input() const { return *m_input; }
  Tav_HeroCombat& combat() const { return *m_combat; }
  Tav_HeroImpulses& impulses() const { return *m_impulses; }
  Tav_HeroLife& life() const { return *m_life; }
  Tav_HeroBody& body() const { return *m_body; }
  Tav_HeroAnimInputs& animInputs() const { return *m_animInputs; }
  /// One of the hero's animation inputs, by its index in his table.
  void setAnimInput(std::uint32_t input, float value) const;
  /// 1 when the bit is set in his flags word, else 0.
  float flagInput(std::uint16_t bit) const;

  // ---- what his air moves read of him
  /// His air moves' air control, with the magnet's pull on him in the air (its target unset: none).
  void applyAirControlWithMagnet(Tav_HeroAirMoves& air) const;
  /// He stomps what he falls onto, swept from where he stood last update (none while disabled or
  /// walking to a point). True when he crushed something and the impulse lock lets the bounce be taken
  /// now.
  bool stompEnemiesBelow(Tav_HeroAirMoves& air) const;
  /// A jump off the wall he is on (onWall) or one beside him, when his air moves find one: the jump
  /// state follows. True when he jumped.
  bool wallJump(Tav_HeroAirMoves& air, bool onWall) const;

  // ---- what the states share
  /// Plays an animation by name on whichever animation component the actor has.
  void playAnimation(NameId animation);
  /// The state's animation has ended, or there is no animated component to play one.
  bool animationDone() const;
  /// A pending hit or bounce: a hit of level 100 or more kills, a lower one
  /// enters the hit reaction, a bounce (outside the impulse lock) jumps. True
  /// when the state changed (or the jump restarted).
  bool checkHitAndBounce();
  /// Where a move that has ended hands over: hanging, on a rope, on a wall or
  /// in the air by movement mode, standing when on an edge.
  void leaveByMovementMode();

 private:
  const StateSet* m_states = nullptr;
  const Tav_PlayerControllerComponent_Template* m_tuning = nullptr;
  const Tav_HeroModes* m_modes = nullptr;
  Tav_HeroModeChangesListener* m_modeChanges = nullptr;
  Tav_HeroGravity* m_gravity = nullptr;
  Tav_HeroInputRoad* m_input = nullptr;
  Tav_HeroCombat* m_combat = nullptr;
  Tav_HeroImpulses* m_impulses = nullptr;
  Tav_HeroLife* m_life = nullptr;
  Tav_HeroAnimInputs* m_animInputs = nullptr;
  Tav_HeroBody* m_body = nullptr;
  const Tav_HeroScriptedMoves* m_scriptedMoves = nullptr;
  const ObjectHandle* m_magnetTarget = nullptr;
  const float* m_magnetStrength = nullptr;
  const Vector2* m_lastPosition = nullptr;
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
