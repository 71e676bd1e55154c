#pragma once
// Tav_PlayerControllerComponent: the hero's controller, on the engine's player
// controller base. It sits on the hero actor beside the character physics
// (StickToPolylinePhysComponent) and never reads input: the front end sends
// action codes through onInputAction and onInputActionValue (0 up, 1 down,
// 2 left, 3 right with an amount, 4 jump, 5 jump held, 6 press, 7 hover held,
// 8 sprint held, 9 attack, 10 attack held). The codes fill an input block that
// lives for one engine frame: update consumes it and clears it at its end, so
// a held direction is sent again every frame.
//
// The hero moves only through the physics: on the ground his states add a run
// push along the edge to the physics' pending force, a jump adds an impulse
// against gravity, and in the air a small side push steers him. The states
// (Tav_HeroStates.h) decide when he stands, runs, jumps, falls, lands and dies,
// or play a scripted animation.
//
// Its template is Tav_PlayerControllerComponent_Template.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PlayerControllerComponent.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

class Tav_PlayerControllerComponent : public PlayerControllerComponent {
  ORV_DECLARE_CLASS(Tav_PlayerControllerComponent, PlayerControllerComponent)
  ORV_DECLARE_CREATABLE(Tav_PlayerControllerComponent)

 public:
  enum Action : std::int32_t {
    kUp = 0,
    kDown = 1,
    kLeft = 2,
    kRight = 3,
    kJump = 4,
    kHold = 5,
    kPress = 6,
    kHeld = 7,
    kAutoRun = 8,
    kAttack = 9,
    kAttackHeld = 10,
  };
  /// Direction classes of the stick.
  enum Direction : std::int32_t { kDirNone = 0, kDirUp = 1, kDirDown = 2, kDirLeft = 3, kDirRight = 4 };
  /// State-flag bits the front end tests: the hero slides, or power-runs.
  static constexpr std::uint16_t kFlagSlide = 1u << 1;
  static constexpr std::uint16_t kFlagPowerRun = 1u << 8;
  /// The hero sprints (sprint held, in auto-run levels every frame).
  static constexpr std::uint16_t kFlagSprint = 1u << 2;
  /// Region type of the death regions.
  static constexpr std::uint32_t kDeathRegion = 0x7fb201e3u;
  /// The feedback effect played on the material he lands on ("LandFx").
  static constexpr NameId kLandFx = NameId::fromCString("LandFx");

  /// The input block of one frame.
  struct InputBlock {
    float stickX = 0.0f;
    float stickY = 0.0f;
    std::uint32_t attackPressed = 0;
    std::uint32_t attackHeld = 0;
    std::uint32_t jumpPressed = 0;
    std::uint32_t jumpHeld = 0;
    std::uint32_t hoverPressed = 0;
    std::uint32_t hoverHeld = 0;
    std::uint32_t sprintHeld = 0;
  };

  class Tav_State;
  class StateIdle;
  class StateJump;
  class StateFalling;
  class StateDeath;
  class StatePlayAnim;

  Tav_PlayerControllerComponent();
  ~Tav_PlayerControllerComponent() override;

  void onOwnerLoaded(LoadMode mode) override;
  void onActorClearComponents() override;
  void update(float dt) override;
  bool processEvent(Event* event) override;
  bool isDeadOrDisabled() const override;

  /// An action without a value.
  virtual void onInputAction(std::int32_t code);
  /// An action with a value (the amount of a direction).
  virtual void onInputActionValue(std::int32_t code, float value);

  /// Disables the hero (he counts as dead or disabled while set).
  void setDeadOrDisabled(bool on) { m_disabled = on; }
  /// The hero dies (cause 0 does nothing): the player record loses its hit
  /// points and the death state runs.
  void requestDeath(std::int32_t cause);
  std::int32_t getDeathCause() const { return m_deathCause; }

  std::uint16_t getStateFlags() const { return m_stateFlags; }
  void setStateFlags(std::uint16_t flags) { m_stateFlags = flags; }
  const InputBlock& getInput() const { return m_input; }
  /// The last animation a Tav_EventPlayAnimState asked for: the next update
  /// plays it in StatePlayAnim, which holds until something changes the state.
  NameId getRequestedAnimation() const { return m_requestedAnimation; }

  // ---- what the states use ----
  const Tav_PlayerControllerComponent_Template* heroTemplate() const;
  bool isOnEdge() const;
  std::int32_t getInputDirection() const { return m_inputDirection; }
  Vector2 getMoveInput() const { return m_moveInput; }
  Vector2 getGravity() const { return m_gravity; }
  Vector2 getGravityDir() const { return m_gravityDir; }
  /// The side axis: gravity's direction turned a quarter to the left.
  Vector2 getSideAxis() const { return {-m_gravityDir.y, m_gravityDir.x}; }
  float getRunSpeedFactor() const { return m_runSpeedFactor; }
  float getGroundSpeedFactor() const { return m_groundSpeedFactor; }
  Vector2 getRunPush() const { return m_runPush; }
  bool isJumpBuffered() const { return m_jumpBufferTime > 0.0f; }
  float getJumpBufferTime() const { return m_jumpBufferTime; }
  float getFallGraceTime() const { return m_fallGraceTime; }
  void setFallGraceTime(float seconds) { m_fallGraceTime = seconds; }
  bool isNearlyStopped() const { return m_nearlyStopped; }
  bool wasOnGroundLastFrame() const { return m_onGroundLastFrame; }
  bool isSprinting() const { return (m_stateFlags & kFlagSprint) != 0; }
  float getSprintClock() const { return m_sprintClock; }
  /// Sprint held and the hero alive.
  bool canSprint() const;
  void setSprinting(bool on);
  /// Sprinting stays off for the template's block time (after landing without input).
  void blockSprint();

  /// Adds a force to the physics' pending force.
  void addForce(Vector2 force);
  /// Turns the hero to face a side direction class (3 left, 4 right).
  void faceDirection(std::int32_t direction);
  /// The run push along the current edge (every frame of the ground state).
  void updateGroundMovement(float dt);
  /// Jump impulse and the speed kept along the side axis (on entering the jump).
  void performJump();
  /// The side push of a hero in the air.
  void applyAirControl();
  /// Lightens gravity while the hero rises slowly.
  void dampJumpRise();

  StateIdle& stateIdle() { return *m_stateIdle; }
  StateJump& stateJump() { return *m_stateJump; }
  StateFalling& stateFalling() { return *m_stateFalling; }
  StateDeath& stateDeath() { return *m_stateDeath; }
  StatePlayAnim& statePlayAnim() { return *m_statePlayAnim; }

 private:
  void updateInputFilters();
  void updateRunSpeedFactor(float dt);
  void updateSprint();
  void computeGroundSpeedFactor();
  void updateStateMachine(float dt);
  void updateTimers(float dt);
  void checkDeathRegion();
  /// The landing feedback on the material of the edge he now stands on (through
  /// the actor's FX controller, when it has one).
  void playLandingFeedback();
  /// A play-animation request kept from an event runs in the next update.
  void applyDeferredRequests();

  // the states, in the hero's state order
  StateIdle* m_stateIdle;
  StateJump* m_stateJump;
  StateFalling* m_stateFalling;
  StateDeath* m_stateDeath;
  StatePlayAnim* m_statePlayAnim;

  InputBlock m_input;
  std::uint16_t m_stateFlags = 0;
  bool m_disabled = false;
  std::int32_t m_deathCause = 0;
  NameId m_requestedAnimation;
  bool m_pendingPlayAnim = false;

  std::int32_t m_inputDirection = kDirNone;
  Vector2 m_inputReference;
  Vector2 m_moveInput;
  Vector2 m_gravity;
  Vector2 m_gravityDir;
  float m_runRampTime = 0.0f;
  float m_runSpeedFactor = 1.0f;
  float m_groundSpeedFactor = 1.0f;
  Vector2 m_runPush;
  float m_jumpBufferTime = 0.0f;
  float m_sprintClock = 0.0f;
  float m_sprintBlockTime = 0.0f;
  float m_fallGraceTime = 0.0f;
  bool m_onGroundLastFrame = false;
  bool m_nearlyStopped = false;
  Vector2 m_previousPosition;
};

}  // namespace ORV
