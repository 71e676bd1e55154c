#pragma once
// Tav_HeroRig: what every part of the hero stands on, at the bottom of his
// floors. It gives the engine's side of him: his actor, his character physics
// (the narrow CharacterPhysics calls), his animated and FX components, his
// tuning template, his player index and power-ups, the phantom and presence
// the engine's player controller keeps; and his state machine by the states'
// names (Tav_HeroStateId), which the controller runs (Tav_HeroMachine).
//
// The hero's parts stand on floors, lowest first; a part includes and calls
// only the parts on its own floor and the floors below it
// (tests/game/hero/HeroFloorsTest.cpp reads the include lines and the class
// names each file uses):
//
//   base     the rig, the step, the numbers; the input road, the movement
//            modes and the run of their changes, gravity and the body
//   around   the effects, the regions and currents he is in, the carrier under
//            him, his soft-collision presence, his animation inputs
//   ground   the ground moves
//   air      the air moves, swimming
//   hold     hang, the ledge
//   top      combat, impulses, life, the scripted moves, the screen bounds
//
// A part holds the parts below it; what it reads of a part on its own floor
// or above its caller hands it, or its listener answers. Above them all stand
// his states (Tav_HeroState.h), then the controller
// (Tav_PlayerControllerComponent), which owns the parts, runs their steps and
// answers every listener but the modes', whose listeners are the parts that
// own what a change of mode changes and which he tells himself as he brings a
// change about; each answer of his is one call to the part that owns what it
// touches (tests/game/hero/HeroFloorsTest.cpp holds it). Each listener has a header of its own on its part's
// floor (Tav_HeroLifeListener.h beside Tav_HeroLife.h), which the part names as its Listener; the
// controller's header includes the listeners only, so a change to a part's header rebuilds only the files
// that use the part:
//
//   Tav_HeroModeChangesListener    a change of movement mode asked by a part
//                                  or a state, which he records in the
//                                  modes and brings about
//   Tav_HeroCombatListener         a deadly hit, the push of a pushing hit
//   Tav_HeroLifeListener           the walk, the page, the impulse, the
//                                  pending requests, the snap to the ground
//                                  and the heart's actor
//   Tav_HeroScriptedMovesListener  where a page puts him
//   Tav_HeroScreenBoundsListener   the death the screen bounds deal
//   Tav_HeroMachine                the state machine

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class ActorComponent;
class AnimatedComponent;
class CharacterPhysics;
class FXControllerComponent;
class PhysPhantom;
class PhysShape;
class PlayerControllerComponent;
class Tav_PlayerControllerComponent_Template;

/// The hero's 22 states by name, in the controller's state order.
enum class Tav_HeroStateId : std::int32_t {
  None = -1,
  Idle = 0,
  HitPrepare,
  HitRelease,
  Jump,
  Helicopter,
  Falling,
  Hanging,
  IdleToHang,
  HangToIdle,
  HangToJump,
  HitReceive,
  HitReceiveCrash,
  Climbing,
  PunchComboMitraille,
  WallSlide,
  DeadSoul,
  Revive,
  HangToStanding,
  PlayAnim,
  Swing,
  Death,
  Swim,
};

/// The hero's state machine as his parts see it: which state runs, the change to another, and the
/// few words a part has for a state it does not enter. The controller answers.
class Tav_HeroMachine {
 public:
  /// The state that runs (None before the first, or for a state that is not one of his).
  virtual Tav_HeroStateId currentState() const = 0;
  /// The change to that state: the running state's exit, then its entry.
  virtual void enterState(Tav_HeroStateId state) = 0;
  /// The hit reaction that runs takes a new hit from its start.
  virtual void restartHitReaction() = 0;
  /// The death state forgets the death it ran (a checkpoint return).
  virtual void resetDeath() = 0;
  /// A level sequence takes over a dead hero: the soul or the death that runs hands over to it.
  virtual void handDeathToSequence() = 0;

 protected:
  ~Tav_HeroMachine() = default;
};

class Tav_HeroRig final {
 public:
  Tav_HeroRig(PlayerControllerComponent& controller, Tav_HeroMachine& machine);
  Tav_HeroRig(const Tav_HeroRig&) = delete;
  Tav_HeroRig& operator=(const Tav_HeroRig&) = delete;

  // ---- the engine's side of him
  /// His actor (null before the controller is set on one).
  Actor* actor() const;
  /// His character physics (null without one).
  CharacterPhysics* physics() const;
  /// His animated component (null without one).
  AnimatedComponent* animated() const;
  /// The FX controller on his actor (null without one).
  FXControllerComponent* fx() const;
  /// His tuning: his own template once his actor has loaded, the defaults before (or without one).
  const Tav_PlayerControllerComponent_Template& tuning() const { return *m_tuning; }
  void setTuning(const Tav_PlayerControllerComponent_Template* tuning);
  std::int32_t playerIndex() const;
  std::uint32_t faction() const;
  /// Whether a power-up flag (or slot) of that id is on for him; one the manager does not know counts
  /// as on.
  bool isPowerUpActive(NameId id) const;
  /// His player record holds no hit points, or a death state runs (read from the game's record and
  /// his state machine, so a death asked for earlier in the frame counts at once).
  bool isDeadOrDisabled() const;

  // ---- his physics, as the parts ask it most
  /// He stands on an edge.
  bool onEdge() const;
  /// Adds to the physics' pending force (nothing without a physics).
  void addForce(Vector2 force) const;
  /// The angle (radians) of the edge he stands on (0 off the ground).
  float edgeAngle() const;

  // ---- the engine's player controller
  /// His phantom shape (the template's, copied; the controller owns it).
  void setPhantomShape(const PhysShape* shape) const;
  void setPhantomEnabled(bool enabled) const;
  PhysPhantom* phantom() const;
  /// The controller as the component that moves his actor (a move he makes names it as its initiator).
  const ActorComponent* component() const;
  void registerPresence() const;
  void unregisterPresence() const;

  // ---- his states
  Tav_HeroStateId state() const { return m_machine.currentState(); }
  bool inState(Tav_HeroStateId state) const { return m_machine.currentState() == state; }
  void enter(Tav_HeroStateId state) const { m_machine.enterState(state); }
  Tav_HeroMachine& machine() const { return m_machine; }

 private:
  PlayerControllerComponent& m_controller;
  Tav_HeroMachine& m_machine;
  const Tav_PlayerControllerComponent_Template* m_tuning;
};

}  // namespace ORV
