#pragma once
// Tav_PlayerControllerComponent: the hero's controller. It sits on the hero
// actor beside the character physics (StickToPolylinePhysComponent), the
// animated, FX and sound components, and owns the hero's 22 states
// (Tav_HeroStates.h) and his power-up displays (the heart shield; the
// super-punch gauge is held but never set up).
//
// It never reads input: the front end sends the action codes (Action) through
// onInputAction and onInputActionValue into his input road (Tav_HeroInputRoad),
// whose block lives for one engine frame, so a held direction is sent again
// every frame. A jump press stays pending for the template's jump buffer time,
// an attack press (only while the punch power-up is on) for its attack buffer
// time.
//
// Events reach it through one table from event class to reaction
// (Tav_PlayerControllerComponentEvents.cpp), then go on to the current state;
// what needs the state machine is stored and applied by the next update. The
// hero moves only through the physics: forces, impulses and speeds.
//
// It owns parts by role, each with its own fields, made together in one order
// (Tav_PlayerControllerComponent.cpp) and reading nothing of him while being
// made; this header names them only and includes the listeners he answers, each
// from a header of its own (Tav_HeroLifeListener.h), so a change to a
// part's header rebuilds only the files that use that part: effects, scripted
// moves (walks, pages, pedestals, scale funnels), combat, ground moves (facing,
// U-turns, run, sprint, slide), air moves (jump, hover, stomp, walls, bouncy
// edges), the carrier under him, swimming, impulses, the animation inputs and
// their clocks, the ledge at the end of his edge, the soft-collision presence,
// the input road (the frame's actions, the buffers, the stick's record),
// gravity (the world's at his place and the gravity modes), the regions he is
// in and the force fields there, the currents that carry him, the movement
// modes, his body (the flags word, his shapes and size), hang (ledges, ropes,
// swings), life (deaths, checkpoints, players, sequences) and the screen bounds
// (the camera limiter's push and kill rules).
// He runs their per-frame steps and routes their events to them; a part holds
// the parts below it and reaches the others through the listeners he answers,
// each answer one call to the part that owns what it touches (Tav_HeroRig.h),
// never through him; a change of movement mode is asked of him
// (Tav_HeroModeChangesListener), and he records it in the modes and tells the
// parts that own what it changes (Tav_HeroModes.h), so the modes call no part;
// a change a part asks for while he tells them of one waits its turn
// (Tav_HeroModeChangeRun).
// A state never holds him: it takes the parts
// its family uses when he hands himself over, and sees the other states by
// name (StateSet; Tav_HeroState.h). His template is
// Tav_PlayerControllerComponent_Template.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysShape.h"
#include "game/events/Tav_HeroImpulseKind.h"
#include "game/hero/Tav_BasicPlayerControllerComponent.h"
#include "game/hero/Tav_HeartShield.h"
#include "game/hero/Tav_HeroCombatListener.h"
#include "game/hero/Tav_HeroLifeListener.h"
#include "game/hero/Tav_HeroModeChange.h"
#include "game/hero/Tav_HeroModeChangeRun.h"
#include "game/hero/Tav_HeroModeChangesListener.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroScreenBoundsListener.h"
#include "game/hero/Tav_HeroScriptedMovesListener.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "game/hero/Tav_SuperPunchGauge.h"

namespace ORV {

class BounceStim;
class EventDetach;
class EventQueryCanStickOrCollide;
class EventQuerySnapData;
class Tav_EventQueryHangInfo;
class Tav_HeroAirMoves;
class Tav_HeroAnimInputs;
class Tav_HeroBody;
class Tav_HeroCarrier;
class Tav_HeroCombat;
class Tav_HeroCurrents;
class Tav_HeroEffects;
class Tav_HeroGravity;
class Tav_HeroGroundMoves;
class Tav_HeroHang;
class Tav_HeroImpulses;
class Tav_HeroInputRoad;
class Tav_HeroLedge;
class Tav_HeroLife;
class Tav_HeroModes;
class Tav_HeroPresence;
class Tav_HeroRegions;
class Tav_HeroScreenBounds;
class Tav_HeroScriptedMoves;
struct Tav_HeroStep;
class Tav_HeroSwimming;

class Tav_PlayerControllerComponent : public Tav_BasicPlayerControllerComponent,
                                      public Tav_HeroNumbers,
                                      private Tav_HeroMachine,
                                      private Tav_HeroCombatListener,
                                      private Tav_HeroLifeListener,
                                      private Tav_HeroModeChangesListener,
                                      private Tav_HeroScriptedMovesListener,
                                      private Tav_HeroScreenBoundsListener {
  ORV_DECLARE_CLASS(Tav_PlayerControllerComponent, Tav_BasicPlayerControllerComponent)
  ORV_DECLARE_CREATABLE(Tav_PlayerControllerComponent)

 public:
  // the action codes, direction classes, movement modes, flag bits and pose holds: Tav_HeroNumbers
  /// The marker of his landing animation that ends a fall's landing.
  static constexpr std::uint32_t kLandingOverMarker = 0x393134abu;

  class Tav_State;
  class StateIdle;
  class StateHitBase;
  class StateHitPrepare;
  class StateHitRelease;
  class StateJump;
  class StateHelicopter;
  class StateFalling;
  class StateHanging;
  class StateIdleToHang;
  class StateHangToIdle;
  class StateHangToJump;
  class StateHitReceive;
  class StateHitReceiveCrash;
  class StateClimbing;
  class StatePunchComboMitraille;
  class StateWallSlide;
  class StateDeadSoul;
  class StateRevive;
  class StateHangToStanding;
  class StatePlayAnim;
  class StateSwing;
  class StateDeath;
  // swimming (Tav_HeroSwimState.h)
  class StateSwim;

  /// The 22 states, made with him and deleted with him, by name: what a state sees of the others.
  class StateSet final {
   public:
    StateSet();
    ~StateSet();
    StateSet(const StateSet&) = delete;
    StateSet& operator=(const StateSet&) = delete;

    StateIdle& idle() const { return *m_idle; }
    StateHitPrepare& hitPrepare() const { return *m_hitPrepare; }
    StateHitRelease& hitRelease() const { return *m_hitRelease; }
    StateJump& jump() const { return *m_jump; }
    StateHelicopter& helicopter() const { return *m_helicopter; }
    StateFalling& falling() const { return *m_falling; }
    StateHanging& hanging() const { return *m_hanging; }
    StateIdleToHang& idleToHang() const { return *m_idleToHang; }
    StateHangToIdle& hangToIdle() const { return *m_hangToIdle; }
    StateHangToJump& hangToJump() const { return *m_hangToJump; }
    StateHitReceive& hitReceive() const { return *m_hitReceive; }
    StateHitReceiveCrash& hitReceiveCrash() const { return *m_hitReceiveCrash; }
    StateClimbing& climbing() const { return *m_climbing; }
    StatePunchComboMitraille& punchComboMitraille() const { return *m_punchComboMitraille; }
    StateWallSlide& wallSlide() const { return *m_wallSlide; }
    StateDeadSoul& deadSoul() const { return *m_deadSoul; }
    StateRevive& revive() const { return *m_revive; }
    StateHangToStanding& hangToStanding() const { return *m_hangToStanding; }
    StatePlayAnim& playAnim() const { return *m_playAnim; }
    StateSwing& swing() const { return *m_swing; }
    StateDeath& death() const { return *m_death; }
    StateSwim& swim() const { return *m_swim; }
    /// All of them, in the hero's state order.
    const std::array<PlayerControllerState*, 22>& inOrder() const { return m_inOrder; }
    /// The state of that name (a part's answer), not None.
    PlayerControllerState& of(Tav_HeroStateId state) const { return *m_inOrder[std::size_t(state)]; }

   private:
    StateIdle* m_idle;
    StateHitPrepare* m_hitPrepare;
    StateHitRelease* m_hitRelease;
    StateJump* m_jump;
    StateHelicopter* m_helicopter;
    StateFalling* m_falling;
    StateHanging* m_hanging;
    StateIdleToHang* m_idleToHang;
    StateHangToIdle* m_hangToIdle;
    StateHangToJump* m_hangToJump;
    StateHitReceive* m_hitReceive;
    StateHitReceiveCrash* m_hitReceiveCrash;
    StateClimbing* m_climbing;
    StatePunchComboMitraille* m_punchComboMitraille;
    StateWallSlide* m_wallSlide;
    StateDeadSoul* m_deadSoul;
    StateRevive* m_revive;
    StateHangToStanding* m_hangToStanding;
    StatePlayAnim* m_playAnim;
    StateSwing* m_swing;
    StateDeath* m_death;
    StateSwim* m_swim;
    std::array<PlayerControllerState*, 22> m_inOrder;
  };

  Tav_PlayerControllerComponent();
  ~Tav_PlayerControllerComponent() override;
  Tav_PlayerControllerComponent(const Tav_PlayerControllerComponent&) = delete;
  Tav_PlayerControllerComponent& operator=(const Tav_PlayerControllerComponent&) = delete;

  void onOwnerLoaded(LoadMode mode) override;
  void onActorClearComponents() override;
  /// The base's, then every power-up display's.
  void onActivated() override;
  void onDeactivated() override;
  /// The heart shield takes the new player index.
  void onPlayerIndexChange(Event* event) override;
  void onPostResourcesReady() override;
  /// The speed, the speed along his facing, the speed against gravity and the
  /// attack level for the sound component's inputs, then the current state's.
  void updateSoundInput() override;
  /// The same four for the FX bank's inputs, then the current state's.
  void updateFxInputCriteria() override;
  void onTeleport() override;
  void update(float dt) override;
  bool processEvent(Event* event) override;
  /// The base's change, then the idle time starts again.
  void changeState(PlayerControllerState* state) override;
  /// The player record holds no hit points, or the hero is in a death state (his rig's answer).
  bool isDeadOrDisabled() const override;
  /// Writes the animation inputs (once they are resolved), then the current state's.
  void updateAnimInput() override;

  /// An action without a value.
  virtual void onInputAction(std::int32_t code);
  /// An action with a value (the amount of a direction).
  virtual void onInputActionValue(std::int32_t code, float value);

  // ---- what the front end and the camera read ----
  /// His flags word (the front end tests the slide and power-run bits).
  std::uint16_t getStateFlags() const;
  std::int32_t getMovementMode() const;
  bool isShrunk() const;
  /// He leans on something movable this frame.
  bool isPushing() const;
  /// The last animation a Tav_EventPlayAnimState asked for.
  NameId getRequestedAnimation() const { return m_requestedAnimation; }
  /// Whether a power-up flag (or slot) of that id is on; one the manager does not know counts as on.
  bool isPowerUpActive(NameId id) const;
  /// The edge angle (radians) of the physics' contact (0 off the ground).
  float edgeAngle() const;
  /// The camera limiter's push and kill rules, run every frame.
  const Tav_HeroScreenBounds& getScreenBounds() const { return m_screenBounds; }
  ObjectHandle getMagnetTarget() const { return m_magnetTarget; }
  float getMagnetStrength() const { return m_magnetStrength; }

  Tav_HeartShield& heartShield() { return m_heartShield; }
  /// The displays he updates, in order (the heart shield once loaded).
  const std::vector<Tav_PowerUpDisplay*>& getPowerUpDisplays() const { return m_displays; }

  // ---- the road's bookkeeping ----
  /// The next update snaps him to the ground (a checkpoint reload asks for it).
  void requestSnapToGround() { m_snapToGroundRequested = true; }
  bool isSnapToGroundRequested() const { return m_snapToGroundRequested; }

  // ---- the parts he owns ----
  /// His effects and the rows of his loops.
  Tav_HeroEffects& effects() { return m_effects; }
  /// His attacks, the hits he receives and their timers.
  Tav_HeroCombat& combat() { return m_combat; }
  const Tav_HeroCombat& combat() const { return m_combat; }
  /// His facing and U-turns, run, skid, sprint, slide, power run and compact shape.
  Tav_HeroGroundMoves& ground() { return m_ground; }
  const Tav_HeroGroundMoves& ground() const { return m_ground; }
  /// His jumps, air control, hover, stomp, wall run and wall slide, and the bouncy edges he touches.
  Tav_HeroAirMoves& air() { return m_air; }
  const Tav_HeroAirMoves& air() const { return m_air; }
  /// Water: the region he swims in, the stick steering him through it and the float to its surface.
  Tav_HeroSwimming& swimming() { return m_swimming; }
  const Tav_HeroSwimming& swimming() const { return m_swimming; }
  /// The bounces and wind tunnels that throw him, and the lock after them.
  Tav_HeroImpulses& impulses() { return m_impulses; }
  const Tav_HeroImpulses& impulses() const { return m_impulses; }
  /// An impulse of that kind (None: ignored) along direction, at his speed, set in his impulses,
  /// which read whether his attack is a down punch; a hit level above 0 makes it a hit the hit
  /// states take.
  void throwImpulse(std::uint32_t hitLevel, Tav_HeroImpulseKind kind, NameId material, Vector2 direction,
                    Vector2 speed);
  /// The inputs his animation tree, sound and FX bank read, and the clocks they show.
  Tav_HeroAnimInputs& animInputs() { return m_animInputs; }
  const Tav_HeroAnimInputs& animInputs() const { return m_animInputs; }
  /// The end of the edge he stands on: the step back from it, the hang from it, the low ceiling.
  Tav_HeroLedge& ledge() { return m_ledge; }
  const Tav_HeroLedge& ledge() const { return m_ledge; }
  /// The soft-collision presence other characters read.
  Tav_HeroPresence& presence() { return m_presence; }
  const Tav_HeroPresence& presence() const { return m_presence; }
  /// His hold on ledges, ropes and swings.
  Tav_HeroHang& hang() { return m_hang; }
  const Tav_HeroHang& hang() const { return m_hang; }
  /// His deaths, the checkpoint return, the players' comings and goings and the level's sequences.
  Tav_HeroLife& life() { return m_life; }
  const Tav_HeroLife& life() const { return m_life; }
  /// The level's walks, pages, pedestals and scale funnels.
  Tav_HeroScriptedMoves& scripted() { return m_scripted; }
  const Tav_HeroScriptedMoves& scripted() const { return m_scripted; }
  /// The world's gravity at his place, his upright angle and side axis, and the gravity modes.
  Tav_HeroGravity& gravity() { return m_gravity; }
  const Tav_HeroGravity& gravity() const { return m_gravity; }
  /// The regions he is in and the force fields that push him there.
  Tav_HeroRegions& regions() { return m_regions; }
  const Tav_HeroRegions& regions() const { return m_regions; }
  /// The currents that carry him.
  const Tav_HeroCurrents& currents() const { return m_currents; }
  /// His movement mode and the one before.
  const Tav_HeroModes& modes() const { return m_modes; }
  /// Who brings a change of his movement mode about (he himself).
  Tav_HeroModeChangesListener& modeChanges() { return *this; }
  /// Hears each part told its share of a change of mode (the part's name, the change) just before it
  /// is told: tests follow a run of changes by it. None by default.
  using ModeChangeWitness = std::function<void(const char* part, const Tav_HeroModeChange& change)>;
  void setModeChangeWitness(ModeChangeWitness witness) { m_modeChangeWitness = std::move(witness); }
  /// His flags word, his phantom and query shapes and his size.
  Tav_HeroBody& body() { return m_body; }
  const Tav_HeroBody& body() const { return m_body; }
  /// The action codes of this frame, the jump and attack buffers and the stick's record.
  Tav_HeroInputRoad& input() { return m_inputRoad; }
  const Tav_HeroInputRoad& input() const { return m_inputRoad; }
  /// Where his actor stood after the last update.
  Vector2 getPreviousPosition() const { return m_previousPosition; }
  void setPreviousPosition(Vector2 position) { m_previousPosition = position; }

  // ---- mechanics the states share ----
  /// His template, found once when his actor loads (the defaults before, or without one).
  const Tav_PlayerControllerComponent_Template* heroTemplate() const { return &m_rig.tuning(); }
  bool isOnEdge() const;

  /// Adds a force to the physics' pending force.
  void addForce(Vector2 force);

  /// His animation's markers: the landing's end (his air moves'), and the U-turn's flip and end
  /// (his ground moves').
  void onAnimGameplayEvent(NameId event);

  // ---- deferred requests
  /// The pending punch, play-animation request and instant kill are dropped.
  void dropDeferredRequests();
  /// The next update kills him at once (a hit of level 100 or more, an instant-kill event).
  void requestInstantKill() { m_instantKill = true; }

  // ---- teleports, pages and scale
  /// A teleport reaching him: the walk ends, a door turns his speed, a facing is taken.
  void onTeleportEvent(Event* event) override;
  /// Inside a page only the page's actor matches.
  bool matchesPlayerIndex(std::int32_t index) const override;
  /// His scale comes back from his body's kept ratio after a checkpoint reload.
  void onCheckpointLoaded() override;

  /// The states by name.
  const StateSet& states() const { return m_stateSet; }
  StateIdle& stateIdle() const { return m_stateSet.idle(); }
  StateHitPrepare& stateHitPrepare() const { return m_stateSet.hitPrepare(); }
  StateHitRelease& stateHitRelease() const { return m_stateSet.hitRelease(); }
  StateJump& stateJump() const { return m_stateSet.jump(); }
  StateHelicopter& stateHelicopter() const { return m_stateSet.helicopter(); }
  StateFalling& stateFalling() const { return m_stateSet.falling(); }
  StateHanging& stateHanging() const { return m_stateSet.hanging(); }
  StateIdleToHang& stateIdleToHang() const { return m_stateSet.idleToHang(); }
  StateHangToIdle& stateHangToIdle() const { return m_stateSet.hangToIdle(); }
  StateHangToJump& stateHangToJump() const { return m_stateSet.hangToJump(); }
  StateHitReceive& stateHitReceive() const { return m_stateSet.hitReceive(); }
  StateHitReceiveCrash& stateHitReceiveCrash() const { return m_stateSet.hitReceiveCrash(); }
  StateClimbing& stateClimbing() const { return m_stateSet.climbing(); }
  StatePunchComboMitraille& statePunchComboMitraille() const { return m_stateSet.punchComboMitraille(); }
  StateWallSlide& stateWallSlide() const { return m_stateSet.wallSlide(); }
  StateDeadSoul& stateDeadSoul() const { return m_stateSet.deadSoul(); }
  StateRevive& stateRevive() const { return m_stateSet.revive(); }
  StateHangToStanding& stateHangToStanding() const { return m_stateSet.hangToStanding(); }
  StatePlayAnim& statePlayAnim() const { return m_stateSet.playAnim(); }
  StateSwing& stateSwing() const { return m_stateSet.swing(); }
  StateDeath& stateDeath() const { return m_stateSet.death(); }
  StateSwim& stateSwim() const { return m_stateSet.swim(); }

  /// The moving edge or actor he stands on, hangs from or climbs.
  const Tav_HeroCarrier& carrier() const { return m_carrier; }

 private:
  // the frame (Tav_PlayerControllerComponent.cpp)
  void groundBookkeeping();
  void updateStateMachine(const Tav_HeroStep& step);
  void updateTimers(const Tav_HeroStep& step);
  /// The landing feedback on the material of the edge he now stands on.
  void playLandingFeedback();
  /// The first pending request of the frame: a received punch, else a play-animation request.
  void applyDeferredRequests();

  // the animation inputs (Tav_PlayerControllerComponentAnim.cpp)
  /// Writes his 35 animation inputs; false (nothing written) before they are resolved.
  bool writeAnimInputs();

  // events (Tav_PlayerControllerComponentEvents.cpp)
  /// One row of the event table: the class, where he hears it, and his own reaction.
  struct EventRoute;
  /// The event table, in registration order: his actor's classes, then the event manager's.
  static const EventRoute kEventRoutes[];
  /// The reaction of the first row whose class the event is of (none for the classes without one).
  void reactToEvent(Event& event);
  /// Only a player's character that is not stuck, of a faction his own sticks to, may stick to him.
  void answerCanStickOrCollide(EventQueryCanStickOrCollide& query) const;
  void onBounceStim(BounceStim& stim);
  void onDetach(const EventDetach& event);
  void answerHangInfo(Tav_EventQueryHangInfo& query) const;
  /// Where one snapping to him holds: his snap bone as posed, else his actor.
  void answerSnapData(EventQuerySnapData& query) const;
  void onStartTimeAttack(bool start);
  void registerListeners();
  void registerGlobalListeners();
  void unregisterGlobalListeners();

  // ---- the machine his parts see (Tav_HeroRig.h)
  Tav_HeroStateId currentState() const override;
  void enterState(Tav_HeroStateId state) override;
  void restartHitReaction() override;
  void resetDeath() override;
  void handDeathToSequence() override;

  // ---- a bounce his air moves hold (Tav_HeroAirMoves)
  /// A bouncy edge's bounce, waiting in the air moves, thrown as an impulse (bringPolylineBounce).
  void bringPolylineBounce();

  /// He is held out of play (disabled, in a level sequence, or walked to a point): no punch
  /// reaches him (Tav_HeroCombat::receivePendingPunch).
  bool isHeldOutOfPlay() const;

  // ---- what his fighting hands to the parts beside it (Tav_HeroCombat)
  void onDeadlyHit() override;
  void onPushingHit(ObjectHandle sender, Vector2 direction, Vector2 speed, Vector2 target,
                    std::uint32_t hitLevel, float factor) override;

  // ---- what his life reads of the parts beside it and hands to them (Tav_HeroLife)
  bool isWalkedToPoint() const override;
  void onWalkEnded() override;
  void onPageLeft() override;
  void onImpulseDropped() override;
  void onDeferredRequestsDropped() override;
  void onSnapToGroundAsked() override;
  void onShieldActorRunning(bool running) override;

  // ---- what the level's scripted moves hand up (Tav_HeroScriptedMoves)
  void onPlacedByPage(Vector2 position) override;

  // ---- a change of his movement mode, asked by a part or a state (Tav_HeroModeChangesListener)
  void changeMode(std::int32_t mode) override;
  void forceMode(std::int32_t mode) override;
  /// Brings the change to mode about, and then every change asked while one is brought about, in
  /// order (Tav_HeroModeChangeRun); asked during a run, the change only waits in it, and a change to
  /// the mode he will be in by then is not kept. A forced change ends the run with the mode counting
  /// as its previous one and the hover's loop stopped.
  void runModeChanges(std::int32_t mode, bool forced);
  /// Tells the parts that own what a change of mode changes their share, in turn.
  void bringModeChange(const Tav_HeroModeChange& change);
  /// The witness, when there is one, hears that part is told of change.
  void witnessModeChange(const char* part, const Tav_HeroModeChange& change);

  // ---- the death the camera limiter's rules deal (Tav_HeroScreenBounds)
  void onKilledOffScreen() override;

  // ---- what every part stands on
  Tav_HeroRig m_rig{*this, *this};

  // ---- the parts he owns, made together in this order (each reads nothing of him while being made);
  // kept apart so that his header names them only
  struct Parts;
  std::unique_ptr<Parts> m_parts;
  Tav_HeroEffects& m_effects;
  Tav_HeroScriptedMoves& m_scripted;
  Tav_HeroCombat& m_combat;
  Tav_HeroHang& m_hang;
  Tav_HeroLife& m_life;
  Tav_HeroGroundMoves& m_ground;
  Tav_HeroAirMoves& m_air;
  Tav_HeroCarrier& m_carrier;
  Tav_HeroSwimming& m_swimming;
  Tav_HeroImpulses& m_impulses;
  Tav_HeroAnimInputs& m_animInputs;
  Tav_HeroLedge& m_ledge;
  Tav_HeroPresence& m_presence;
  Tav_HeroInputRoad& m_inputRoad;
  Tav_HeroGravity& m_gravity;
  Tav_HeroRegions& m_regions;
  Tav_HeroCurrents& m_currents;
  Tav_HeroModes& m_modes;
  Tav_HeroBody& m_body;
  Tav_HeroScreenBounds& m_screenBounds;

  // ---- the changes of movement mode waiting in the run going, and who hears each part told of one
  Tav_HeroModeChangeRun m_modeRun;
  ModeChangeWitness m_modeChangeWitness;

  // ---- the states
  StateSet m_stateSet;

  // ---- the magnet that pulls him in the air, and the snap to the ground a checkpoint reload asks for
  ObjectHandle m_magnetTarget{0u};
  float m_magnetStrength = 0.0f;
  bool m_snapToGroundRequested = false;

  // ---- deferred events
  ObjectHandle m_playAnimSender{0u};
  NameId m_requestedAnimation;
  bool m_pendingPlayAnim = false;
  bool m_instantKill = false;
  bool m_globalListeners = false;

  // ---- power-up displays (the shield is destroyed first, then the list)
  std::vector<Tav_PowerUpDisplay*> m_displays;
  Tav_SuperPunchGauge m_superPunchGauge;
  Tav_HeartShield m_heartShield;

  // ---- where he stood
  Vector2 m_previousPosition;
};

}  // namespace ORV
