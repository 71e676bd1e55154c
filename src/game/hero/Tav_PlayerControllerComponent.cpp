/*
 * Drives the hero frame by frame: it owns his states and his parts (moves, combat, life, gravity,
 * input and others) and carries news between them, since the parts report back through listener
 * interfaces that the controller implements. Each update first settles what the frame begins with
 * (bounce, ground contact, regions, gravity), then lets death, a swing or a deferred request pick
 * a state, then runs the state machine, and after it the timers and the records for the next
 * frame. Requests from outside are kept as flags until update reaches them. Movement mode changes
 * go through one queued run, so a part may ask for another mode while being told of one.
 */
#include "game/hero/Tav_PlayerControllerComponent.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/actors/Actor.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/EventManager.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "game/events/Tav_DoorEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroAnimInputs.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCarrier.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroCurrents.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLedge.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroPresence.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroScreenBounds.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_HeroSwimming.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

namespace {

Vector2 position2D(const Actor& actor) { return {actor.getPos().x, actor.getPos().y}; }

}  // namespace

// ---- life --------------------------------------------------------------------------

Tav_PlayerControllerComponent::StateSet::StateSet()
    : m_idle(new StateIdle()),
      m_hitPrepare(new StateHitPrepare()),
      m_hitRelease(new StateHitRelease()),
      m_jump(new StateJump()),
      m_helicopter(new StateHelicopter()),
      m_falling(new StateFalling()),
      m_hanging(new StateHanging()),
      m_idleToHang(new StateIdleToHang()),
      m_hangToIdle(new StateHangToIdle()),
      m_hangToJump(new StateHangToJump()),
      m_hitReceive(new StateHitReceive()),
      m_hitReceiveCrash(new StateHitReceiveCrash()),
      m_climbing(new StateClimbing()),
      m_punchComboMitraille(new StatePunchComboMitraille()),
      m_wallSlide(new StateWallSlide()),
      m_deadSoul(new StateDeadSoul()),
      m_revive(new StateRevive()),
      m_hangToStanding(new StateHangToStanding()),
      m_playAnim(new StatePlayAnim()),
      m_swing(new StateSwing()),
      m_death(new StateDeath()),
      m_swim(new StateSwim()),
      m_inOrder{m_idle,       m_hitPrepare,
                m_hitRelease, m_jump,
                m_helicopter, m_falling,
                m_hanging,    m_idleToHang,
                m_hangToIdle, m_hangToJump,
                m_hitReceive, m_hitReceiveCrash,
                m_climbing,   m_punchComboMitraille,
                m_wallSlide,  m_deadSoul,
                m_revive,     m_hangToStanding,
                m_playAnim,   m_swing,
                m_death,      m_swim} {}

// The list owns the states, while m_idle and the other named members point at the same objects. A
// state missing from m_inOrder would therefore not be deleted here, nor handed to m_states or
// found by currentState.
Tav_PlayerControllerComponent::StateSet::~StateSet() {
  for (auto state = m_inOrder.rbegin(); state != m_inOrder.rend(); ++state) delete *state;
}

// His parts, made in this order: a part may hold one made after it, and reads nothing of it while
// being made.
struct Tav_PlayerControllerComponent::Parts {
  // The one controller is bound to all five listener references, each part seeing just the
  // interface it needs. What a part reports thus comes back to the controller, which passes it to
  // the part concerned.
  Parts(Tav_PlayerControllerComponent& owner, Tav_HeroRig& heroRig)
      : hero(owner),
        rig(heroRig),
        scriptedListener(owner),
        lifeListener(owner),
        combatListener(owner),
        screenBoundsListener(owner),
        modeChangesListener(owner) {}

  Tav_PlayerControllerComponent& hero;
  Tav_HeroRig& rig;
  Tav_HeroScriptedMoves::Listener& scriptedListener;
  Tav_HeroLife::Listener& lifeListener;
  Tav_HeroCombat::Listener& combatListener;
  Tav_HeroScreenBounds::Listener& screenBoundsListener;
  Tav_HeroModeChangesListener& modeChangesListener;
  // Members are built in the order they are declared and destroyed in reverse, so body and modes
  // are already gone when effects is destroyed. A part's constructor and destructor may therefore
  // not reach into a part declared below it; they may only hold the reference.
  Tav_HeroEffects effects{rig, body, modes};
  Tav_HeroScriptedMoves scripted{rig, inputRoad, gravity, modes,           body, effects, presence,
                                 air, swimming,  hang,    scriptedListener};
  Tav_HeroCombat combat{rig,  inputRoad, gravity, modes, modeChangesListener,
                        body, ground,    air,     hang,  combatListener};
  Tav_HeroHang hang{rig, inputRoad, gravity, modes, modeChangesListener, body, effects, ground, air};
  Tav_HeroLife life{rig,     inputRoad,  gravity, modes, body, effects,
                    regions, animInputs, ground,  air,   hang, lifeListener};
  Tav_HeroGroundMoves ground{rig, inputRoad, gravity, modes, body, effects};
  Tav_HeroAirMoves air{rig, inputRoad, gravity, modes, body, effects, regions, carrier, ground};
  Tav_HeroCarrier carrier{rig, gravity};
  Tav_HeroSwimming swimming{rig, inputRoad, gravity, modes, modeChangesListener, regions, ground};
  Tav_HeroImpulses impulses{rig, inputRoad, gravity, modes, modeChangesListener, effects, ground, air};
  Tav_HeroAnimInputs animInputs{rig, body, gravity, regions};
  Tav_HeroLedge ledge{rig, inputRoad, gravity, body, ground, air, hang};
  Tav_HeroPresence presence{rig};
  Tav_HeroInputRoad inputRoad{rig, gravity, modes};
  Tav_HeroGravity gravity{rig, modes};
  Tav_HeroRegions regions{rig};
  Tav_HeroCurrents currents{rig, regions};
  // a change of mode is recorded here and brought about by the controller (changeMode)
  Tav_HeroModes modes{};
  Tav_HeroBody body{rig, modes, inputRoad};
  Tav_HeroScreenBounds screenBounds{rig, modes, modeChangesListener, screenBoundsListener};
};

// The part references are bound through m_parts, so m_parts has to be initialised ahead of them.
// They refer into the Parts object itself and stay valid as long as m_parts keeps it.
Tav_PlayerControllerComponent::Tav_PlayerControllerComponent()
    : m_parts(std::make_unique<Parts>(*this, m_rig)),
      m_effects(m_parts->effects),
      m_scripted(m_parts->scripted),
      m_combat(m_parts->combat),
      m_hang(m_parts->hang),
      m_life(m_parts->life),
      m_ground(m_parts->ground),
      m_air(m_parts->air),
      m_carrier(m_parts->carrier),
      m_swimming(m_parts->swimming),
      m_impulses(m_parts->impulses),
      m_animInputs(m_parts->animInputs),
      m_ledge(m_parts->ledge),
      m_presence(m_parts->presence),
      m_inputRoad(m_parts->inputRoad),
      m_gravity(m_parts->gravity),
      m_regions(m_parts->regions),
      m_currents(m_parts->currents),
      m_modes(m_parts->modes),
      m_body(m_parts->body),
      m_screenBounds(m_parts->screenBounds) {}

// The parts still exist while this body runs, since members are destroyed after it. The listeners
// go first, so no global event reaches him while his shape and death actor are being released.
Tav_PlayerControllerComponent::~Tav_PlayerControllerComponent() {
  unregisterGlobalListeners();
  m_body.releaseQueryShape();
  m_life.releaseDeathActor();
}

// Runs on first load and on each reload, so what it sets up must stand being done again. The
// tuning is set before the base call, and everything that needs an actor comes after the null
// check. He then starts in the idle state with old requests, hits and the death cause cleared.
void Tav_PlayerControllerComponent::onOwnerLoaded(LoadMode mode) {
  const auto* own = dynamic_cast<const Tav_PlayerControllerComponent_Template*>(m_template);
  m_rig.setTuning(own);
  // a reload finds the list emptied by the engine or still holding these states
  if (m_states.empty()) m_states.assign(m_stateSet.inOrder().begin(), m_stateSet.inOrder().end());
  // A reload may find the heart already listed. Adding it a second time would activate and update
  // it twice per frame.
  if (std::find(m_displays.begin(), m_displays.end(), &m_heartShield) == m_displays.end())
    m_displays.push_back(&m_heartShield);
  registerGlobalListeners();
  Tav_BasicPlayerControllerComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_body.refreshQueryShape();
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  m_ground.setRunSpeedFactor(data->m_runSpeedFactorMin);
  m_life.clearDeathCause();
  m_inputRoad.clearBlock();
  m_pendingPlayAnim = false;
  m_instantKill = false;
  m_combat.forgetHits();
  changeState(&stateIdle());
  registerListeners();
  // the death actor's template joins his resources
  m_life.registerDeathActor();
  m_body.applyActorScale();
  if (physics() != nullptr) {
    // the physics' wall running flag is its wall-stick setting
    physics()->setWallRun(data->m_wallStickSetting != 0);
    // The limits live in the physics component, not in the hero's own moves, so they are given
    // again at each load from the template just read.
    physics()->setSpeedLimits(data->m_edgeSpeedLimit, data->m_airSideSpeedLimit,
                              data->m_airGravitySpeedLimit);
  }
  m_presence.setSoftCollisionRadiusFactor(data->m_softCollisionRadiusFactor);
  // the heart's template joins the hero's resources
  m_heartShield.init(m_actor, m_playerIndex, &data->m_heartShield);
  m_heartShield.onOwnerLoaded();
  // Starts the record at where he stands, so the first updateMoveToPoint does not measure from a
  // position left over from before the load.
  m_previousPosition = position2D(*m_actor);
}

// The current state is left by hand rather than through changeState, because no state follows it.
// The entering and leaving pointers are nulled first, so onExit sees no transition under way, and
// currentState answers None afterwards. The destructor unregisters the listeners and releases the
// query shape again, so both calls have to bear being repeated.
void Tav_PlayerControllerComponent::onActorClearComponents() {
  Tav_BasicPlayerControllerComponent::onActorClearComponents();
  unregisterGlobalListeners();
  if (m_currentState != nullptr) {
    m_leavingState = nullptr;
    m_enteringState = nullptr;
    m_currentState->onExit();
    m_currentState = nullptr;
  }
  m_body.releaseQueryShape();
}

void Tav_PlayerControllerComponent::onActivated() {
  Tav_BasicPlayerControllerComponent::onActivated();
  for (Tav_PowerUpDisplay* display : m_displays) display->onActivated();
}

void Tav_PlayerControllerComponent::onDeactivated() {
  Tav_BasicPlayerControllerComponent::onDeactivated();
  for (Tav_PowerUpDisplay* display : m_displays) display->onDeactivated();
}

// The base handles the event first, as the heart is given m_playerIndex as it stands afterwards.
void Tav_PlayerControllerComponent::onPlayerIndexChange(Event* event) {
  Tav_BasicPlayerControllerComponent::onPlayerIndexChange(event);
  m_heartShield.setPlayerIndex(m_playerIndex);
}

// Attachments are released only while he is in the hanging state; in another state the hang is
// left alone.
void Tav_PlayerControllerComponent::onTeleport() {
  if (m_currentState == &stateHanging()) m_hang.releaseAllAttachments();
}

// Adds the restart of the idle clock to the base's change, so time spent idle is not carried from
// one state into the next. Entering the state he is already in restarts it too.
void Tav_PlayerControllerComponent::changeState(PlayerControllerState* state) {
  Tav_BasicPlayerControllerComponent::changeState(state);
  m_animInputs.resetIdleTime();
}

bool Tav_PlayerControllerComponent::isDeadOrDisabled() const { return m_rig.isDeadOrDisabled(); }

// ---- input -------------------------------------------------------------------------

void Tav_PlayerControllerComponent::onInputAction(std::int32_t code) { m_inputRoad.onAction(code); }

void Tav_PlayerControllerComponent::onInputActionValue(std::int32_t code, float value) {
  m_inputRoad.onActionValue(code, value);
}

bool Tav_PlayerControllerComponent::isPowerUpActive(NameId id) const { return m_rig.isPowerUpActive(id); }

// ---- mechanics ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::onAnimGameplayEvent(NameId event) {
  // Only the landing marker is told apart here. Every other event name is passed to the ground
  // moves, which have to sort out the turn markers among them.
  if (event == NameId(kLandingOverMarker)) {
    m_air.endFallLanding();
    m_ground.resetFacingRequest();
  } else {
    m_ground.onTurnMarker(event);
  }
}

bool Tav_PlayerControllerComponent::isOnEdge() const { return m_rig.onEdge(); }

std::uint16_t Tav_PlayerControllerComponent::getStateFlags() const { return m_body.getFlags(); }

std::int32_t Tav_PlayerControllerComponent::getMovementMode() const { return m_modes.get(); }

bool Tav_PlayerControllerComponent::isShrunk() const { return m_body.isShrunk(); }

bool Tav_PlayerControllerComponent::isPushing() const { return m_ground.isPushing(); }

void Tav_PlayerControllerComponent::addForce(Vector2 force) { m_rig.addForce(force); }

// ---- a bounce his air moves hold, thrown by the impulses ------------------------------

void Tav_PlayerControllerComponent::bringPolylineBounce() {
  // the air moves say what the bounce throws him with, the impulses take it, the air moves end it
  const Tav_HeroAirMoves::PolylineBounceImpulse bounce =
      m_air.pendingPolylineBounceImpulse(m_impulses.hasPendingImpulse());
  if (bounce.asked)
    throwImpulse(bounce.hitLevel, bounce.kind, bounce.material, bounce.direction, bounce.speed);
  // isTaken is asked only if an impulse was thrown just now; otherwise it could answer for an
  // earlier one. The air moves are told the outcome in either case, so a bounce that was not taken
  // is reported as well.
  const bool took = bounce.asked && m_impulses.isTaken();
  m_air.endPolylineBounce(bounce, took);
}

// ---- what his fighting hands to the parts beside it -------------------------------------

bool Tav_PlayerControllerComponent::isHeldOutOfPlay() const {
  // Tells the pending punch whether he can be hit at all: not while disabled, in a sequence or
  // being walked to a point by the level.
  return m_life.isDisabled() || m_life.isInSequence() || m_scripted.isWalkingToPoint();
}

void Tav_PlayerControllerComponent::onDeadlyHit() { requestInstantKill(); }

void Tav_PlayerControllerComponent::onPushingHit(ObjectHandle sender, Vector2 direction, Vector2 speed,
                                                 Vector2 target, std::uint32_t hitLevel, float factor) {
  m_impulses.takePushingHit(sender, direction, speed, target, hitLevel, factor);
}

// ---- an impulse thrown at him -----------------------------------------------------------

void Tav_PlayerControllerComponent::throwImpulse(std::uint32_t hitLevel, Tav_HeroImpulseKind kind,
                                                 NameId material, Vector2 direction, Vector2 speed) {
  // the impulses read whether his attack is a down punch; a bounce that hurts goes to the hit states
  const Tav_HeroImpulses::HurtingBounce hurt = m_impulses.setImpulse(
      hitLevel, kind, material, direction, speed, m_combat.getAttackKind() == Tav_HeroAttackKind::DownPunch);
  // A bounce that does not hurt ends with the impulse itself; only a hurting one goes on to
  // combat, with the place and hit level the impulses worked out.
  if (hurt.hurts) m_combat.takeHurtingBounce(hurt.at, hurt.hitLevel);
}

// ---- what his life reads of the parts beside it and hands to them ---------------------

bool Tav_PlayerControllerComponent::isWalkedToPoint() const { return m_scripted.isWalkingToPoint(); }

void Tav_PlayerControllerComponent::onWalkEnded() { m_scripted.cancelMoveToPoint(); }

void Tav_PlayerControllerComponent::onPageLeft() { m_scripted.leavePage(); }

void Tav_PlayerControllerComponent::onImpulseDropped() { m_impulses.clearImpulse(); }

void Tav_PlayerControllerComponent::onDeferredRequestsDropped() { dropDeferredRequests(); }

void Tav_PlayerControllerComponent::onSnapToGroundAsked() { requestSnapToGround(); }

void Tav_PlayerControllerComponent::onShieldActorRunning(bool running) {
  m_heartShield.setShieldActorRunning(running);
}

// ---- what the level's scripted moves hand up -------------------------------------------

void Tav_PlayerControllerComponent::onPlacedByPage(Vector2 position) { m_previousPosition = position; }

// ---- the death the camera limiter's rules deal -----------------------------------------

void Tav_PlayerControllerComponent::onKilledOffScreen() { m_life.requestDeath(Tav_HeroLife::kDeathKilled); }

// ---- a change of his movement mode, brought about -------------------------------------

void Tav_PlayerControllerComponent::changeMode(std::int32_t mode) { runModeChanges(mode, false); }

// Goes through the same run as changeMode, but once the run is empty the mode is settled as its
// own previous one and the hover loop is stopped.
void Tav_PlayerControllerComponent::forceMode(std::int32_t mode) { runModeChanges(mode, true); }

// Example: he holds a rope when another mode is asked for. The loop takes that mode and tells the
// parts; the hang lets the rope go and asks for the normal mode, which comes back in here. ask
// returns false for this inner call, which ends at once, and the outer loop's next turn takes the
// normal mode. Each part has then heard the first change in full before the second begins.
void Tav_PlayerControllerComponent::runModeChanges(std::int32_t mode, bool forced) {
  // asked while a change is being brought about (by a part's share of it), the change waits in the
  // run going, which brings it about once the current change has reached every part; the run keeps
  // no change to the mode he will be in by then, which it reads from the mode recorded now
  if (!m_modeRun.ask(mode, forced, m_modes.get())) return;
  // each is recorded at its turn, so the parts told of it read its own previous and new mode
  for (std::int32_t next = 0; m_modeRun.next(next);) bringModeChange(m_modes.change(next));
  if (!m_modeRun.isForced()) return;
  // after the forced change and every change it set off, the mode counts as its previous one, and
  // the hover's loop stops whatever the changes were
  m_modes.settle();
  m_effects.stopHoverLoop();
}

void Tav_PlayerControllerComponent::bringModeChange(const Tav_HeroModeChange& change) {
  // A change that left the mode as it was is not passed on, so the parts do not drop a hang or
  // restart anything for it.
  if (!change.happened) return;
  // in this order: the hover's loop, its fall, the jump's gravity and the wall run's history, the
  // shape bits and the sprint, the water, the hang or rope let go (letting go of the rope asks for
  // the normal mode, which waits its turn in the run; the water lets him go asking for none)
  witnessModeChange("effects", change);
  m_effects.onModeChanged(change.previous, change.mode);
  witnessModeChange("air", change);
  m_air.onModeChanged(change.previous, change.mode);
  witnessModeChange("ground", change);
  m_ground.onModeChanged(change.previous, change.mode);
  witnessModeChange("swimming", change);
  m_swimming.onModeChanged(change.previous, change.mode);
  witnessModeChange("hang", change);
  m_hang.onModeChanged(change.previous, change.mode);
}

// Called just before each part is told, so a witness can record the order in which a change
// travels. With none set it does nothing.
void Tav_PlayerControllerComponent::witnessModeChange(const char* part, const Tav_HeroModeChange& change) {
  if (m_modeChangeWitness) m_modeChangeWitness(part, change);
}

// ---- the machine the parts see ------------------------------------------------------

Tav_HeroStateId Tav_PlayerControllerComponent::currentState() const {
  // The id is the state's place in m_inOrder: the jump stands fourth, so it answers with the value
  // 3. The enum and the list must keep the same order, and a state added to one needs the same
  // place in the other. A null current state is not found and gives None.
  const auto& order = m_stateSet.inOrder();
  const auto found = std::find(order.begin(), order.end(), m_currentState);
  return found == order.end() ? Tav_HeroStateId::None : Tav_HeroStateId(found - order.begin());
}

// The inverse of currentState: the id is used directly as an index, so it has to name a state in
// the list. None is not one.
void Tav_PlayerControllerComponent::enterState(Tav_HeroStateId state) {
  changeState(m_stateSet.inOrder()[std::size_t(state)]);
}

void Tav_PlayerControllerComponent::restartHitReaction() { stateHitReceive().restartHit(); }

void Tav_PlayerControllerComponent::resetDeath() { stateDeath().reset(); }

// The two death states hear of the sequence in different ways. In any other state there is nothing
// to hand over.
void Tav_PlayerControllerComponent::handDeathToSequence() {
  if (m_currentState == &stateDeadSoul()) {
    stateDeadSoul().onSequencePrepare();
  } else if (m_currentState == &stateDeath()) {
    stateDeath().setInSequence();
  }
}

// ---- the frame ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::update(float dt) {
  if (m_actor == nullptr) {
    // Each way out of update clears the input block, so a block holds for one update at most and
    // whoever wants it longer has to ask again.
    m_inputRoad.clearBlock();
    return;
  }
  // Done before the base update and the ground bookkeeping, so both see him already on the ground.
  // The request is used up even if there is no physics to carry it out.
  if (m_snapToGroundRequested) {
    if (physics() != nullptr) physics()->snapToGround();
    m_snapToGroundRequested = false;
  }
  const Tav_HeroStep step{dt, m_inputRoad, m_gravity, physics()};
  // a reset starts from where he is
  m_actor->setInitialPosFromWorld(m_actor->getPos());
  m_air.forgetLastBouncedPolyline();
  m_air.clearAirControlPush();
  Tav_BasicPlayerControllerComponent::update(dt);
  // A step of no time ends here, after the base update. The kill, punch and animation requests are
  // left waiting for the next step that has a length, and neither states nor timers run.
  if (dt == 0.0f) {
    m_inputRoad.clearBlock();
    return;
  }
  // a kill from outside waits for the frame
  if (m_instantKill) {
    // A death already running is not started over. The flag is cleared either way, so the kill
    // cannot fire again after he revives.
    if (m_currentState != &stateDeath() && m_currentState != &stateDeadSoul())
      m_life.requestDeath(Tav_HeroLife::kDeathKilled);
    m_instantKill = false;
  }
  if (m_air.hasPendingPolylineBounce()) bringPolylineBounce();
  groundBookkeeping();
  // Comes after groundBookkeeping, which may have started the fall grace in this very frame; the
  // carrier then already knows of it.
  m_carrier.update(step, m_hang.carrierHold(), m_air.getFallGraceTime() != 0.0f);
  m_regions.update(step);
  m_currents.update(step);
  m_animInputs.updatePoseHold(step, m_impulses.getImpulseLockTime() > 0.0f);
  m_gravity.update();
  if (!isDeadOrDisabled()) {
    // Death outranks the swing, and the swing outranks the deferred requests. The region was
    // refreshed a few lines up, so this judges where he is now. A disabled hero or one walked by
    // the level may pass through a death region.
    if (m_regions.isInDeathRegion() && !m_life.isDisabled() && !m_scripted.isWalkingToPoint()) {
      m_life.requestDeath(Tav_HeroLife::kDeathKilled);
    } else if (isSet(m_hang.getSwingActor()) && m_currentState != &stateSwing()) {
      changeState(&stateSwing());
    } else {
      applyDeferredRequests();
    }
  } else {
    m_combat.dropPendingPunch();
  }
  // a request that lost the race is dropped
  m_pendingPlayAnim = false;
  // Example: an animation is asked for in the frame he latches on to a swing. The swing branch is
  // taken, applyDeferredRequests does not run, and the request is gone here instead of pulling him
  // off the swing a frame later.
  m_combat.dropPendingPunch();
  updateStateMachine(step);
  m_animInputs.updateSlopeRunTime(step, m_ground.getGroundSpeedFactor());
  m_effects.updateSurfaceFx(step, m_hang.heldForEffects(), m_life.isDisabled());
  // Runs after the state machine, so the states work with the timers as they stood before this
  // step was taken off.
  updateTimers(step);
  m_air.updateAcrobaticWindow(dt);
  m_animInputs.updateIdleTime(step, m_impulses.getImpulseLockTime() > 0.0f);
  m_gravity.updateBlend(step);
  m_screenBounds.update(step, m_life.isCameraSubject());
  // groundBookkeeping compares against this value in the next frame, so it must be written after
  // that call. Written earlier, taking off and landing would never show as a difference.
  m_ground.setOnGroundLastFrame(isOnEdge());
  m_air.clearBlockedSpeed();
  // The value was set two lines up, so despite its name it tells here whether he is on an edge at
  // the end of this frame.
  if (m_ground.wasOnGroundLastFrame()) {
    m_air.allowWallRun();
    // a run up a wall is on an edge too: the air attack stays spent until real ground
    if (m_modes.get() != kModeWallRun) m_combat.setAirAttackUsed(false);
  }
  if (Tav_PowerUpManager* powerUps = Tav_PowerUpManager::instance()) powerUps->update(dt);
  for (Tav_PowerUpDisplay* display : m_displays) display->update(dt);
  // Kept for the next frame's updateMoveToPoint, so it is written only after the state machine has
  // used the old one.
  m_previousPosition = position2D(*m_actor);
  m_life.clearJustActivated();
  m_ground.updateSlopeSlide(step);
  // The end of an edge ahead counts only while he stands idle; in other states the flag passed is
  // false.
  m_presence.updateSoftCollisionPresence(step, m_ledge.isEdgeEndAhead() && m_currentState == &stateIdle());
  // The time spent sprinting is added up for the player with index 0 only.
  if (m_ground.isSprinting()) {
    if (Tav_GameManager* game = Tav_GameManager::instance(); game != nullptr && m_playerIndex == 0)
      game->getPlayer().m_heroTimeSec += dt;
  }
  m_inputRoad.clearBlock();
}

// Compares this frame's contact with the last one's: leaving, staying on and reaching an edge each
// have their own step, and being in the air both times needs none.
void Tav_PlayerControllerComponent::groundBookkeeping() {
  const bool onEdge = isOnEdge();
  const bool wasOnEdge = m_ground.wasOnGroundLastFrame();
  if (wasOnEdge && !onEdge) {
    // Only a hit being released or the punch combo earns the grace time here, so such an attack
    // carried past an edge does not turn into a fall at once.
    if (m_currentState == &stateHitRelease() || m_currentState == &statePunchComboMitraille()) {
      m_air.setFallGraceTime(heroTemplate()->m_airTimeAfterLeavingGround);
    }
  } else if (wasOnEdge && onEdge) {
    const Vector2 speed = physics()->getSpeed();
    // The cross product keeps the part of his speed that runs across gravity and drops the part
    // along it. With gravity (0, -1) and speed (3, -2) it gives 0 * -2 - (-1 * 3) = 3. The sign
    // tells the side, hence the fabs, and a speed exactly at the limit still counts as nearly
    // stopped.
    const float tangential = m_gravity.getDir().x * speed.y - m_gravity.getDir().y * speed.x;
    m_ground.setNearlyStopped(std::fabs(tangential) <= heroTemplate()->m_nearlyStoppedSpeed);
  } else if (!wasOnEdge && onEdge) {
    playLandingFeedback();
  }
}

void Tav_PlayerControllerComponent::playLandingFeedback() {
  auto* fx = static_cast<FXControllerComponent*>(m_actor->findFXControllerComponent());
  const PolyLineEdge* edge = physics() != nullptr ? physics()->getCurrentEdge() : nullptr;
  // Without an effects component or an edge underfoot the landing is simply silent.
  if (fx == nullptr || edge == nullptr) return;
  // an edge without a loaded material plays the hero's own effect of that name
  fx->playFeedbackFxOnMaterial(Tav_HeroEffects::kLandFx,
                               GameMaterial_Template::findMaterial(edge->m_gameMaterial));
}

void Tav_PlayerControllerComponent::applyDeferredRequests() {
  // A punch that is received wins over the animation. The animation's flag is then still set, and
  // update drops it right after this call.
  if (m_combat.receivePendingPunch(isHeldOutOfPlay())) return;
  if (!m_pendingPlayAnim) return;
  m_pendingPlayAnim = false;
  // The animation is handed over before the change, so it is in place when the state is entered.
  statePlayAnim().setAnimation(m_requestedAnimation);
  changeState(&statePlayAnim());
}

void Tav_PlayerControllerComponent::updateStateMachine(const Tav_HeroStep& step) {
  const float dt = step.dt;
  // A disabled hero stands still in every respect but one: the death state has to go on to reach
  // its end.
  if (m_life.isDisabled() && m_currentState != &stateDeath()) return;
  // Uses the position recorded at the end of the last update, or the one a page placed him at
  // since.
  m_scripted.updateMoveToPoint(m_previousPosition);
  m_inputRoad.updateRecords();
  m_ground.updateRunSpeedFactor(step, m_air.isWallRunJump());
  m_ground.updateFacingRequest(step, m_air.isWallRunning());
  m_inputRoad.takePresses();
  // The order matters here: the water is updated before the sprint reads its boost. If the water
  // and the wall run both ask for a state in one frame, the wall slide is asked for last.
  if (m_swimming.update()) changeState(&stateSwim());
  m_ground.updateSprint(step, m_swimming.getSwimBoost());
  if (m_air.updateWallRun(step)) changeState(&stateWallSlide());
  m_scripted.updatePedestalRide(step);
  updateCurrentState(dt);
  // Follows the current state's update, so the shape is chosen from what the state has just done.
  m_ground.updateCompactShape(step);
}

void Tav_PlayerControllerComponent::updateTimers(const Tav_HeroStep& step) {
  const float dt = step.dt;
  m_inputRoad.runDownBuffers(step);
  m_impulses.runDownImpulseLock(dt);
  m_hang.updateHangTimers(step);
  m_air.runDownAirControlLock(dt);
  m_air.runDownFallGrace(dt);
  m_combat.updateHitTimers(dt);
  m_swimming.runDownSwimBoost(dt);
  m_ground.updateTimers(step);
  m_air.updateTimers(step);
  m_combat.updateAttackTimers(dt);
  m_modes.runClock(step);
  m_presence.updateSoftCollisionWeight(step);
  // This clock advances only in the dead soul state, unlike the timers above, which are run
  // whatever state he is in.
  if (m_currentState == &stateDeadSoul()) m_life.advanceDeadSoulClock(dt);
  m_air.runDownLanding(dt);
}

float Tav_PlayerControllerComponent::edgeAngle() const { return m_rig.edgeAngle(); }

// ---- teleports ---------------------------------------------------------------------

void Tav_PlayerControllerComponent::onTeleportEvent(Event* event) {
  Tav_BasicPlayerControllerComponent::onTeleportEvent(event);
  auto* teleport = dynamic_cast<EventTeleport*>(event);
  if (teleport == nullptr || m_actor == nullptr) return;
  m_scripted.cancelMoveToPoint();
  m_scripted.leaveCarrier();
  // A page that is still locked keeps its hold on his presence, so it is restored only without
  // one.
  if (!m_scripted.isPageLocked()) m_presence.restoreSoftCollisionPresence();
  m_ground.endUTurn();
  m_ground.resetFacingRequest();
  // his own carries by a current and teleports that reset him keep nothing; the others keep his speed
  const bool ownCarry = teleport->getSender() == m_actor->getHandle();
  const bool keepsSpeed = teleport->m_reset == 0 && !ownCarry;
  if (!keepsSpeed && physics() != nullptr) {
    if (const auto* door = dynamic_cast<const Tav_DoorTeleport*>(teleport)) {
      Vector2 speed = physics()->getSpeed();
      if (isOnEdge()) {
        const float sign = teleport->m_word0 != 0 ? -1.0f : 1.0f;
        // On an edge the speed keeps its length but follows the edge he is on now. A speed of (3,
        // 4) has length 5 and becomes the edge direction times 5, or times -5 if m_word0 is set.
        speed = physics()->getEdgeDirection() * (speed.length() * sign);
      } else {
        // In the air the speed is turned by the angle between the door's entry and exit, its
        // length unchanged. For a quarter turn c is 0 and s is 1, so (5, 0) becomes (0, 5).
        const float turn = angleDelta(door->m_entryAngleRad, door->m_exitAngleRad);
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        speed = Vector2(speed.x * c - speed.y * s, speed.x * s + speed.y * c);
      }
      physics()->setSpeed(speed);
    }
  } else if (keepsSpeed && !isDeadOrDisabled()) {
    changeState(&stateFalling());
  }
  if (teleport->m_word1 != 0) {
    // the teleport turns him to the side its flip flag gives
    const bool flip = teleport->m_word0 != 0;
    // Input and facing request are touched only if the side really changes; a teleport to the side
    // he already faces leaves the held direction as it is.
    if (flip != m_actor->isFlipped()) {
      m_actor->setFlipped(flip);
      m_ground.resetFacingRequest();
      m_inputRoad.mirror();
    }
  }
  m_currents.forget();
}

bool Tav_PlayerControllerComponent::matchesPlayerIndex(std::int32_t index) const {
  return m_scripted.matchesPlayerIndex(index);
}

// ---- scale -------------------------------------------------------------------------

void Tav_PlayerControllerComponent::onCheckpointLoaded() {
  Tav_BasicPlayerControllerComponent::onCheckpointLoaded();
  // A player index of -1 means no player is assigned, and his scale is then left alone.
  if (m_actor == nullptr || m_playerIndex == -1) return;
  m_body.restoreScale();
}

// Clears the three requests that update would otherwise act on. A newly added deferred request
// belongs here too. The snap to the ground is not among them and still happens.
void Tav_PlayerControllerComponent::dropDeferredRequests() {
  m_combat.dropPendingPunch();
  m_pendingPlayAnim = false;
  m_instantKill = false;
}

}  // namespace ORV
