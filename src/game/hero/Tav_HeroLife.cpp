// The hero controller's deaths and handovers: the death request, the crush
// test, the camera subject tests, the checkpoint return, the player's
// activation and mode, the disabled state and the level sequences.

#include "game/hero/Tav_HeroLife.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PolyLine.h"
#include "engine/spawn/SpawnPool.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroAnimInputs.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

// Only the hero of player index 0 has a record here. For another index, or without a game manager,
// the result is null, so callers test it and go on without the hit point and soul bookkeeping.
Tav_Player* Tav_HeroLife::getPlayerRecord() const {
  Tav_GameManager* game = Tav_GameManager::instance();
  return game != nullptr && m_rig.playerIndex() == 0 ? &game->getPlayer() : nullptr;
}

void Tav_HeroLife::sendStopPlayer(bool stop) {
  if (m_rig.actor() == nullptr) return;
  EventStopPlayer event;
  event.setSender(m_rig.actor()->getHandle());
  event.m_stop = stop ? 1 : 0;
  m_rig.actor()->onEvent(&event);
}

// ---- deaths ------------------------------------------------------------------------

void Tav_HeroLife::requestDeath(std::int32_t cause) {
  // Returns before the cause is stored, so a request without a cause leaves an earlier one in
  // place. A later request with a cause replaces it, even when he is already dead.
  if (cause == 0) return;
  m_deathCause = cause;
  Tav_Player* player = getPlayerRecord();
  const bool alreadyDead = m_rig.inState(Tav_HeroStateId::Death) || m_rig.inState(Tav_HeroStateId::DeadSoul);
  // a dead hero keeps his record as it is
  if (player != nullptr && !alreadyDead && player->m_hitPoints > 0)
    player->changeHitPoints(-player->m_hitPoints, true, false);
  // An impulse still waiting for the jump state must not outlive him and act once he is in another
  // state.
  m_listener.onImpulseDropped();
  m_rig.enter(Tav_HeroStateId::Death);
  if (player != nullptr) player->m_deadSoul = 1;
}

// Works over two updates. A search at his full outline remembers which edge presses on him and at
// what distance; a second search at a shorter reach crushes him only if it finds the edge
// remembered last time, now nearer. With 0.3 remembered, 0.2 kills, while 0.3 again does not.
void Tav_HeroLife::testCrushed() {
  // The memory is taken and cleared before the early returns, so an update that skips the test
  // (protected, dead, hanging, in the air) also forgets the edge. The first update tested after
  // that can only record one, never crush him.
  const PressingEdge before = m_pressingEdge;
  m_pressingEdge = PressingEdge();
  if (m_rig.actor() == nullptr || m_rig.physics() == nullptr) return;
  if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->m_protected != 0) return;
  if (m_rig.isDeadOrDisabled() || m_modes.get() == Tav_HeroNumbers::kModeHanging ||
      Tav_HeroNumbers::isSet(m_hang.getHangPolyline()))
    return;
  const PolyLine* polyline = m_rig.physics()->getCurrentPolyline();
  const PolyLineEdge* ground = m_rig.physics()->getCurrentEdge();
  // in the air nothing holds him against an edge: it pushes him away
  if (ground == nullptr) return;
  // The polyline he stands on is handed to both searches as the one to skip; handle 0 stands for
  // no polyline.
  const ObjectHandle skip = polyline != nullptr ? polyline->getHandle() : ObjectHandle(0u);
  const Vector2 centre(m_rig.actor()->getPos().x, m_rig.actor()->getPos().y);
  // how far in front of the edge's face his centre lies
  auto distanceTo = [&](const PolyLineEdge& edge) {
    // The cross product of the edge's direction with the offset from its start: positive on the
    // face's side, negative behind it, and unaffected by where along the edge he is. For an edge
    // at the origin running along (1, 0), a centre at (2, 0.5) gives 0.5 * 1 - 2 * 0 = 0.5.
    const Vector2 d = centre - edge.m_pos;
    return d.y * edge.m_direction.x - d.x * edge.m_direction.y;
  };
  const float outline = m_rig.physics()->getScaledRadius();
  ObjectHandle near{0u};
  std::int32_t nearEdge = -1;
  if (const PolyLineEdge* edge = findEdgePressingOn(*m_rig.actor(), skip, ground, outline, &near, &nearEdge))
    m_pressingEdge = PressingEdge{near, nearEdge, distanceTo(*edge)};
  // a face far into him, come nearer since the last update, closes in on him; one that passed
  // through him from behind, or stays where it is, does not
  ObjectHandle deep{0u};
  std::int32_t deepEdge = -1;
  // The same search at a fraction of the outline: a radius of 0.5 with a ratio of 0.4 reaches 0.2.
  const PolyLineEdge* edge = findEdgePressingOn(*m_rig.actor(), skip, ground,
                                                outline * m_rig.tuning().m_crushProbeRatio, &deep, &deepEdge);
  if (edge != nullptr && deep == before.polyline && deepEdge == before.edge &&
      distanceTo(*edge) < before.distance)
    requestDeath(kDeathCrushed);
}

// ---- the camera --------------------------------------------------------------------

bool Tav_HeroLife::isCameraSubject() const {
  const CameraControllerManager* director = CameraControllerManager::instance();
  if (m_disabled || m_listener.isWalkedToPoint() || director == nullptr || m_rig.actor() == nullptr)
    return false;
  // findSubject gives -1 for an actor the director does not follow.
  return director->findSubject(m_rig.actor()->getHandle()) != -1 && !m_rig.isDeadOrDisabled();
}

bool Tav_HeroLife::isOutsideCameraLimiter() const {
  const Tav_CameraControllerManager* director = Tav_CameraControllerManager::instance();
  // isCameraSubject also rules out a null actor, which the position read below relies on.
  if (director == nullptr || !isCameraSubject()) return false;
  const Vector3 pos = m_rig.actor()->getPos();
  float rect[4];
  if (!director->getExtendedVisibleRect(director->getLimiterData(), rect, pos.z)) return false;
  // The rectangle holds the lowest x and y, then the highest, taken at his own depth. The
  // comparisons are strict, so a hero exactly on the border still counts as inside.
  return pos.x < rect[0] || pos.y < rect[1] || pos.x > rect[2] || pos.y > rect[3];
}

// ---- the death actor ----------------------------------------------------------------

void Tav_HeroLife::registerDeathActor() {
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  if (!data->m_deathSpawnPath.isEmpty())
    SpawnPool::registerForActor(m_rig.actor(), m_deathSpawnEntry, data->m_deathSpawnPath);
}

void Tav_HeroLife::releaseDeathActor() {
  // Nothing is released when no death actor was registered, or when the spawn pool is already
  // gone.
  if (m_deathSpawnEntry != SpawnPool::kNoEntry && SpawnPool::instance() != nullptr)
    SpawnPool::releaseHandle(m_deathSpawnEntry);
}

// ---- checkpoints, activation and modes -----------------------------------------------

void Tav_HeroLife::revertToCheckpoint() {
  if (m_rig.playerIndex() == -1 || m_rig.actor() == nullptr) return;
  // Only a dead or disabled hero is stood up again; a living one keeps his state and hit points
  // and goes through just the clean-up further down.
  if (m_rig.isDeadOrDisabled()) {
    m_input.block() = Tav_HeroInputRoad::InputBlock();
    // Runs after the block is replaced, so the records are brought up to date from the empty block
    // and not from input held before the return.
    m_input.updateRecords();
    m_ground.resetFacingRequest();
    m_rig.enter(Tav_HeroStateId::Idle);
    if (Tav_Player* player = getPlayerRecord()) player->m_hitPoints = 1;
    // By the time his actor receives the reset he is already in Idle, and his record, if he has
    // one, holds one hit point.
    EventReset reset;
    reset.setSender(ObjectHandle(0u));
    m_rig.actor()->onEvent(&reset);
  }
  m_rig.machine().resetDeath();
  // Rebuilt from the world's initial scale, not from the current one, so repeated returns do not
  // compound: an initial 2 with a ratio of 0.5 gives 1 each time.
  m_rig.actor()->setScale(m_rig.actor()->getWorldInitialScale() * m_body.getScaleRatio());
  m_hang.releaseAllAttachments();
  m_rig.setPhantomEnabled(true);
  m_listener.onDeferredRequestsDropped();
  m_air.forgetPolylineBounce();
  m_listener.onPageLeft();
  m_listener.onSnapToGroundAsked();
  m_inSequence = false;
  // Whichever gravity mode is current is passed back to be cleared, so this need not know who set
  // it. The speed multiplier below is handled the same way.
  m_gravity.clearMode(m_gravity.getMode());
  m_ground.clearSpeedMultiplierMode(m_ground.getSpeedMultiplierMode());
  if (m_rig.physics() != nullptr) {
    m_rig.physics()->setSpeedScale(Vector2(1.0f, 1.0f));
    m_rig.physics()->setRadiusFactor(1.0f);
    m_rig.physics()->setGravityMultiplier(1.0f);
  }
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->addSubject(m_rig.actor()->getHandle(), true, true, false, 0.0f);
}

void Tav_HeroLife::onPlayerActivationChanged(const EventPlayerActivationChanged& event) {
  if (m_rig.playerIndex() != 0 || event.m_player == nullptr || m_rig.actor() == nullptr) return;
  // the hero of a world that is going keeps out of it: the record names the new one
  Tav_Player* player = getPlayerRecord();
  if (player != nullptr && player != event.m_player) return;
  // Without a record this test and the one before it are passed over, and the event is accepted as
  // it is.
  if (player != nullptr && player->m_actor != m_rig.actor()->getHandle()) return;
  m_rig.registerPresence();
  m_justActivated = true;
  m_input.block() = Tav_HeroInputRoad::InputBlock();
  // the level's start sends the words 0 and 1: the second restarts him, the first brings him as a soul.
  // The game's camera director takes the player of the active level as its subject by itself, framed
  // at once when the level's camera is there: taking him here would frame him before it.
  if (event.m_word1 != 0) {
    // The restart word is tested first, so it wins when both words are set. This path leaves the
    // hit points alone and sends no EventStopPlayer.
    m_rig.enter(Tav_HeroStateId::Idle);
    if (player != nullptr) player->m_deadSoul = 0;
    return;
  }
  // A joining player may still be stopped from before, so he is let go before his state is chosen.
  sendStopPlayer(false);
  if (event.m_word0 != 0) {
    m_rig.enter(Tav_HeroStateId::DeadSoul);
    if (player != nullptr) player->m_hitPoints = 0;
    return;
  }
  // With both words zero he drops in alive with one hit point.
  m_rig.enter(Tav_HeroStateId::Falling);
  if (player != nullptr) player->m_hitPoints = 1;
}

// Acts only when the activator is a known player's actor and is this hero's own, so another
// player's change passes him by. Modes other than Playing and Inactive do nothing.
void Tav_HeroLife::onPlayerModeChanged(const EventPlayerModeChanged& event) {
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr || m_rig.actor() == nullptr ||
      game->getPlayerForActor(event.getActivator()) == nullptr ||
      event.getActivator() != m_rig.actor()->getHandle())
    return;
  CameraControllerManager* director = CameraControllerManager::instance();
  const auto mode = static_cast<Tav_HeroNumbers::PlayerMode>(event.getMode());
  if (mode == Tav_HeroNumbers::PlayerMode::Playing) {
    m_rig.registerPresence();
    m_rig.actor()->unpause();
    sendStopPlayer(false);
    // A dead player comes back as a soul and leaves here: his regions are not collected, the
    // shield's actor is not started and the camera does not take him as a subject.
    if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->isDead()) {
      m_rig.enter(Tav_HeroStateId::DeadSoul);
      return;
    }
    m_regions.collect();
    if (!m_rig.inState(Tav_HeroStateId::Idle)) m_rig.enter(Tav_HeroStateId::Idle);
    m_listener.onShieldActorRunning(true);
    if (director != nullptr) director->addSubject(m_rig.actor()->getHandle(), true, false, false, 0.0f);
  } else if (mode == Tav_HeroNumbers::PlayerMode::Inactive) {
    // Leaving undoes what Playing set up: the actor is paused, the shield's actor stopped, the
    // camera subject removed and his presence withdrawn.
    m_effects.stopLoops();
    m_rig.actor()->pause();
    m_listener.onShieldActorRunning(false);
    if (director != nullptr) director->removeSubject(m_rig.actor()->getHandle());
    m_rig.unregisterPresence();
  }
}

// ---- the disabled state and sequences -------------------------------------------------

void Tav_HeroLife::setDisabled(bool on) {
  if (on) {
    m_hang.releaseAllAttachments();
    m_input.clearMoveInput();
    if (m_rig.physics() != nullptr) {
      m_rig.physics()->setSpeed(Vector2());
      m_rig.physics()->setForce(Vector2());
    }
    // A dead hero keeps his death state, since entering Idle here would cut it short.
    if (!m_rig.isDeadOrDisabled() && !m_rig.inState(Tav_HeroStateId::Idle))
      m_rig.enter(Tav_HeroStateId::Idle);
  } else {
    // Letting him go chooses no state; a caller that needs one enters it afterwards, as
    // onSequenceActivate does.
    m_ground.resetFacingRequest();
  }
  m_listener.onWalkEnded();
  m_disabled = on;
  // Follows the disabled flag whoever asked for the stop, so isInSequence is also true while
  // something other than a sequence holds him.
  m_inSequence = on;
  m_body.setFlags(static_cast<std::uint16_t>(m_body.getFlags() &
                                             ~(Tav_HeroNumbers::kFlagSprint | Tav_HeroNumbers::kFlagSlide)));
  m_rig.setPhantomEnabled(!on);
  if (m_rig.physics() != nullptr) m_rig.physics()->setDisabled(on, false, true);
}

void Tav_HeroLife::onSequencePrepare(const EventSequenceActorPrepare& event) {
  m_inSequence = event.m_word0 != 0;
  if (m_rig.physics() == nullptr) return;
  // Applied before the early return, so the event that ends the preparation sets the speed scale
  // too. The one value serves both axes.
  m_rig.physics()->setSpeedScale(Vector2(event.m_value, event.m_value));
  if (!m_inSequence) return;
  m_rig.physics()->setSpeed(Vector2());
  if (event.m_word1 == 0) return;
  m_rig.machine().handDeathToSequence();
}

void Tav_HeroLife::onSequenceActivate(const EventSequenceActorActivate& event) {
  if (m_rig.playerIndex() == -1 || m_rig.actor() == nullptr) return;
  // While the record's death latch is set, the sequence neither takes him nor hands him back.
  if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->m_deathLatch != 0) return;
  const bool active = event.m_activate != 0;
  setDisabled(active);
  if (!active) {
    // the sequence hands him back where it left him
    m_listener.onDeferredRequestsDropped();
    m_rig.setPhantomEnabled(true);
    if (m_rig.physics() != nullptr) {
      m_rig.physics()->setForce(Vector2());
      m_rig.physics()->setSpeed(Vector2());
      m_rig.physics()->snapToGround();
    }
    m_input.clearJumpBuffer();
    m_listener.onImpulseDropped();
    // Asked after the snap to the ground, so a hero set down on an edge stands in Idle and one
    // with nothing under him falls.
    m_rig.enter(m_rig.onEdge() ? Tav_HeroStateId::Idle : Tav_HeroStateId::Falling);
    if (m_rig.animated() != nullptr) m_rig.animated()->restart();
  } else if (!m_rig.inState(Tav_HeroStateId::Idle)) {
    // setDisabled leaves a dead hero's state alone; this puts him in Idle as well, so the sequence
    // starts from the same state in either case.
    m_rig.enter(Tav_HeroStateId::Idle);
  }
  m_animInputs.setPoseHoldState(Tav_HeroNumbers::kPoseHoldNone);
}

}  // namespace ORV
