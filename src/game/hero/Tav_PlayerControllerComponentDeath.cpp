// The hero controller's deaths and handovers: the death request, the crush
// test, the camera subject tests, the checkpoint return, the player's
// activation and mode, the disabled state and the level sequences.

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

Tav_Player* Tav_PlayerControllerComponent::getPlayerRecord() const {
  Tav_GameManager* game = Tav_GameManager::instance();
  return game != nullptr && m_playerIndex == 0 ? &game->getPlayer() : nullptr;
}

void Tav_PlayerControllerComponent::sendStopPlayer(bool stop) {
  if (m_actor == nullptr) return;
  EventStopPlayer event;
  event.setSender(m_actor->getHandle());
  event.m_stop = stop ? 1 : 0;
  m_actor->onEvent(&event);
}

// ---- deaths ------------------------------------------------------------------------

void Tav_PlayerControllerComponent::requestDeath(std::int32_t cause) {
  if (cause == 0) return;
  m_deathCause = cause;
  Tav_Player* player = getPlayerRecord();
  const bool alreadyDead = m_currentState == m_stateDeath || m_currentState == m_stateDeadSoul;
  // a dead hero keeps his record as it is
  if (player != nullptr && !alreadyDead && player->m_hitPoints > 0)
    player->changeHitPoints(-player->m_hitPoints, true, false);
  clearImpulse();
  changeState(m_stateDeath);
  if (player != nullptr) player->m_deadSoul = 1;
}

void Tav_PlayerControllerComponent::testCrushed() {
  const PressingEdge before = m_pressingEdge;
  m_pressingEdge = PressingEdge();
  if (m_actor == nullptr || m_stickToPolyline == nullptr) return;
  if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->m_protected != 0) return;
  if (isDeadOrDisabled() || m_movementMode == kModeHanging || isSet(m_hangPolyline)) return;
  const PolyLine* polyline = m_stickToPolyline->getCurrentPolyline();
  const PolyLineEdge* ground = m_stickToPolyline->getCurrentEdge();
  // in the air nothing holds him against an edge: it pushes him away
  if (ground == nullptr) return;
  const ObjectHandle skip = polyline != nullptr ? polyline->getHandle() : ObjectHandle(0u);
  const Vector2 centre(m_actor->getPos().x, m_actor->getPos().y);
  // how far in front of the edge's face his centre lies
  auto distanceTo = [&](const PolyLineEdge& edge) {
    const Vector2 d = centre - edge.m_pos;
    return d.y * edge.m_direction.x - d.x * edge.m_direction.y;
  };
  const float outline = m_stickToPolyline->getScaledRadius();
  ObjectHandle near{0u};
  std::int32_t nearEdge = -1;
  if (const PolyLineEdge* edge = findEdgePressingOn(*m_actor, skip, ground, outline, &near, &nearEdge))
    m_pressingEdge = PressingEdge{near, nearEdge, distanceTo(*edge)};
  // a face this far into him, come nearer since the last update, closes in on him; one that passed
  // through him from behind, or stays where it is, does not
  ObjectHandle deep{0u};
  std::int32_t deepEdge = -1;
  const PolyLineEdge* edge = findEdgePressingOn(
      *m_actor, skip, ground, outline * heroTemplate()->m_crushProbeRatio, &deep, &deepEdge);
  if (edge != nullptr && deep == before.polyline && deepEdge == before.edge &&
      distanceTo(*edge) < before.distance)
    requestDeath(2);
}

// ---- the camera --------------------------------------------------------------------

bool Tav_PlayerControllerComponent::isCameraSubject() const {
  const CameraControllerManager* director = CameraControllerManager::instance();
  if (m_disabled || m_scripted.isWalkingToPoint() || director == nullptr || m_actor == nullptr) return false;
  return director->findSubject(m_actor->getHandle()) != -1 && !isDeadOrDisabled();
}

bool Tav_PlayerControllerComponent::isOutsideCameraLimiter() const {
  const Tav_CameraControllerManager* director = Tav_CameraControllerManager::instance();
  if (director == nullptr || !isCameraSubject()) return false;
  const Vector3 pos = m_actor->getPos();
  float rect[4];
  if (!director->getExtendedVisibleRect(director->getLimiterData(), rect, pos.z)) return false;
  return pos.x < rect[0] || pos.y < rect[1] || pos.x > rect[2] || pos.y > rect[3];
}

// ---- checkpoints, activation and modes -----------------------------------------------

void Tav_PlayerControllerComponent::revertToCheckpoint() {
  if (m_playerIndex == -1 || m_actor == nullptr) return;
  if (isDeadOrDisabled()) {
    m_input = InputBlock();
    updateInputFilters();
    resetFacingRequest();
    changeState(m_stateIdle);
    if (Tav_Player* player = getPlayerRecord()) player->m_hitPoints = 1;
    EventReset reset;
    reset.setSender(ObjectHandle(0u));
    m_actor->onEvent(&reset);
  }
  m_stateDeath->reset();
  m_actor->setScale(m_actor->getWorldInitialScale() * s_heroScaleRatio);
  releaseAllAttachments();
  setPhantomEnabled(true);
  m_combat.dropPendingPunch();
  m_pendingPlayAnim = false;
  m_instantKill = false;
  m_polylineBounce = PolylineBounce();
  m_scripted.leavePage();
  m_snapToGroundRequested = true;
  m_inSequence = false;
  clearGravityMode(m_gravityMode);
  clearSpeedMultiplierMode(m_speedMultiplierMode);
  if (m_stickToPolyline != nullptr) {
    m_stickToPolyline->m_speedScale = Vector2(1.0f, 1.0f);
    m_stickToPolyline->setRadiusFactor(1.0f);
    m_stickToPolyline->setGravityMultiplier(1.0f);
  }
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->addSubject(m_actor->getHandle(), true, true, false, 0.0f);
}

void Tav_PlayerControllerComponent::onPlayerActivationChanged(const EventPlayerActivationChanged& event) {
  if (m_playerIndex != 0 || event.m_player == nullptr || m_actor == nullptr) return;
  // the hero of a world that is going keeps out of it: the record names the new one
  Tav_Player* player = getPlayerRecord();
  if (player != nullptr && player != event.m_player) return;
  if (player != nullptr && player->m_actor != m_actor->getHandle()) return;
  registerPresence();
  m_justActivated = true;
  m_input = InputBlock();
  // the level's start sends the words 0 and 1: the second restarts him, the first brings him as a soul.
  // The game's camera director takes the player of the active level as its subject by itself, framed
  // at once when the level's camera is there: taking him here would frame him before it.
  if (event.m_word1 != 0) {
    changeState(m_stateIdle);
    if (player != nullptr) player->m_deadSoul = 0;
    return;
  }
  sendStopPlayer(false);
  if (event.m_word0 != 0) {
    changeState(m_stateDeadSoul);
    if (player != nullptr) player->m_hitPoints = 0;
    return;
  }
  changeState(m_stateFalling);
  if (player != nullptr) player->m_hitPoints = 1;
}

void Tav_PlayerControllerComponent::onPlayerModeChanged(const EventPlayerModeChanged& event) {
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr || m_actor == nullptr || game->getPlayerForActor(event.getActivator()) == nullptr ||
      event.getActivator() != m_actor->getHandle())
    return;
  CameraControllerManager* director = CameraControllerManager::instance();
  if (event.getMode() == 0) {
    registerPresence();
    m_actor->unpause();
    sendStopPlayer(false);
    if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->isDead()) {
      changeState(m_stateDeadSoul);
      return;
    }
    collectRegions();
    if (m_currentState != m_stateIdle) changeState(m_stateIdle);
    m_heartShield.setShieldActorRunning(true);
    if (director != nullptr) director->addSubject(m_actor->getHandle(), true, false, false, 0.0f);
  } else if (event.getMode() == 1) {
    m_effects.stopLoops();
    m_actor->pause();
    m_heartShield.setShieldActorRunning(false);
    if (director != nullptr) director->removeSubject(m_actor->getHandle());
    unregisterPresence();
  }
}

// ---- the disabled state and sequences -------------------------------------------------

void Tav_PlayerControllerComponent::setDisabled(bool on) {
  if (on) {
    releaseAllAttachments();
    m_moveInput = Vector2();
    if (m_stickToPolyline != nullptr) {
      m_stickToPolyline->setSpeed(Vector2());
      m_stickToPolyline->setForce(Vector2());
    }
    if (!isDeadOrDisabled() && m_currentState != m_stateIdle) changeState(m_stateIdle);
  } else {
    resetFacingRequest();
  }
  m_scripted.cancelMoveToPoint();
  m_disabled = on;
  m_inSequence = on;
  m_stateFlags = static_cast<std::uint16_t>(m_stateFlags & ~(kFlagSprint | kFlagSlide));
  setPhantomEnabled(!on);
  if (m_stickToPolyline != nullptr) m_stickToPolyline->setDisabled(on, false, true);
}

void Tav_PlayerControllerComponent::onSequencePrepare(const EventSequenceActorPrepare& event) {
  m_inSequence = event.m_word0 != 0;
  if (m_stickToPolyline == nullptr) return;
  m_stickToPolyline->m_speedScale = Vector2(event.m_value, event.m_value);
  if (!m_inSequence) return;
  m_stickToPolyline->setSpeed(Vector2());
  if (event.m_word1 == 0) return;
  if (m_currentState == m_stateDeadSoul) {
    m_stateDeadSoul->onSequencePrepare();
  } else if (m_currentState == m_stateDeath) {
    m_stateDeath->setInSequence();
  }
}

void Tav_PlayerControllerComponent::onSequenceActivate(const EventSequenceActorActivate& event) {
  if (m_playerIndex == -1 || m_actor == nullptr) return;
  if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->m_deathLatch != 0) return;
  const bool active = event.m_activate != 0;
  setDisabled(active);
  if (!active) {
    // the sequence hands him back where it left him
    m_combat.dropPendingPunch();
    m_pendingPlayAnim = false;
    m_instantKill = false;
    setPhantomEnabled(true);
    if (m_stickToPolyline != nullptr) {
      m_stickToPolyline->setForce(Vector2());
      m_stickToPolyline->setSpeed(Vector2());
      m_stickToPolyline->snapToGround();
    }
    m_jumpBufferTime = 0.0f;
    clearImpulse();
    changeState(isOnEdge() ? static_cast<PlayerControllerState*>(m_stateIdle) : m_stateFalling);
    if (m_animated != nullptr) m_animated->restart();
  } else if (m_currentState != m_stateIdle) {
    changeState(m_stateIdle);
  }
  m_poseHoldState = kPoseHoldNone;
}

}  // namespace ORV
