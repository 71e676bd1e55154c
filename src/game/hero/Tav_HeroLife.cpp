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
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

Tav_Player* Tav_HeroLife::getPlayerRecord() const {
  Tav_GameManager* game = Tav_GameManager::instance();
  return game != nullptr && m_hero.getPlayerIndex() == 0 ? &game->getPlayer() : nullptr;
}

void Tav_HeroLife::sendStopPlayer(bool stop) {
  if (m_hero.getActor() == nullptr) return;
  EventStopPlayer event;
  event.setSender(m_hero.getActor()->getHandle());
  event.m_stop = stop ? 1 : 0;
  m_hero.getActor()->onEvent(&event);
}

// ---- deaths ------------------------------------------------------------------------

void Tav_HeroLife::requestDeath(std::int32_t cause) {
  if (cause == 0) return;
  m_deathCause = cause;
  Tav_Player* player = getPlayerRecord();
  const bool alreadyDead =
      m_hero.getCurrentState() == &m_hero.stateDeath() || m_hero.getCurrentState() == &m_hero.stateDeadSoul();
  // a dead hero keeps his record as it is
  if (player != nullptr && !alreadyDead && player->m_hitPoints > 0)
    player->changeHitPoints(-player->m_hitPoints, true, false);
  m_hero.impulses().clearImpulse();
  m_hero.changeState(&m_hero.stateDeath());
  if (player != nullptr) player->m_deadSoul = 1;
}

void Tav_HeroLife::testCrushed() {
  const PressingEdge before = m_pressingEdge;
  m_pressingEdge = PressingEdge();
  if (m_hero.getActor() == nullptr || m_hero.physics() == nullptr) return;
  if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->m_protected != 0) return;
  if (m_hero.isDeadOrDisabled() || m_hero.modes().get() == Tav_PlayerControllerComponent::kModeHanging ||
      Tav_PlayerControllerComponent::isSet(m_hero.hang().getHangPolyline()))
    return;
  const PolyLine* polyline = m_hero.physics()->getCurrentPolyline();
  const PolyLineEdge* ground = m_hero.physics()->getCurrentEdge();
  // in the air nothing holds him against an edge: it pushes him away
  if (ground == nullptr) return;
  const ObjectHandle skip = polyline != nullptr ? polyline->getHandle() : ObjectHandle(0u);
  const Vector2 centre(m_hero.getActor()->getPos().x, m_hero.getActor()->getPos().y);
  // how far in front of the edge's face his centre lies
  auto distanceTo = [&](const PolyLineEdge& edge) {
    const Vector2 d = centre - edge.m_pos;
    return d.y * edge.m_direction.x - d.x * edge.m_direction.y;
  };
  const float outline = m_hero.physics()->getScaledRadius();
  ObjectHandle near{0u};
  std::int32_t nearEdge = -1;
  if (const PolyLineEdge* edge =
          findEdgePressingOn(*m_hero.getActor(), skip, ground, outline, &near, &nearEdge))
    m_pressingEdge = PressingEdge{near, nearEdge, distanceTo(*edge)};
  // a face &m_hero far into him, come nearer since the last update, closes in on him; one that passed
  // through him from behind, or stays where it is, does not
  ObjectHandle deep{0u};
  std::int32_t deepEdge = -1;
  const PolyLineEdge* edge = findEdgePressingOn(
      *m_hero.getActor(), skip, ground, outline * m_hero.heroTemplate()->m_crushProbeRatio, &deep, &deepEdge);
  if (edge != nullptr && deep == before.polyline && deepEdge == before.edge &&
      distanceTo(*edge) < before.distance)
    requestDeath(kDeathCrushed);
}

// ---- the camera --------------------------------------------------------------------

bool Tav_HeroLife::isCameraSubject() const {
  const CameraControllerManager* director = CameraControllerManager::instance();
  if (m_disabled || m_hero.scripted().isWalkingToPoint() || director == nullptr ||
      m_hero.getActor() == nullptr)
    return false;
  return director->findSubject(m_hero.getActor()->getHandle()) != -1 && !m_hero.isDeadOrDisabled();
}

bool Tav_HeroLife::isOutsideCameraLimiter() const {
  const Tav_CameraControllerManager* director = Tav_CameraControllerManager::instance();
  if (director == nullptr || !isCameraSubject()) return false;
  const Vector3 pos = m_hero.getActor()->getPos();
  float rect[4];
  if (!director->getExtendedVisibleRect(director->getLimiterData(), rect, pos.z)) return false;
  return pos.x < rect[0] || pos.y < rect[1] || pos.x > rect[2] || pos.y > rect[3];
}

// ---- the death actor ----------------------------------------------------------------

void Tav_HeroLife::registerDeathActor() {
  const Tav_PlayerControllerComponent_Template* data = m_hero.heroTemplate();
  if (!data->m_deathSpawnPath.isEmpty())
    SpawnPool::registerForActor(m_hero.getActor(), m_deathSpawnEntry, data->m_deathSpawnPath);
}

void Tav_HeroLife::releaseDeathActor() {
  if (m_deathSpawnEntry != SpawnPool::kNoEntry && SpawnPool::instance() != nullptr)
    SpawnPool::releaseHandle(m_deathSpawnEntry);
}

// ---- checkpoints, activation and modes -----------------------------------------------

void Tav_HeroLife::revertToCheckpoint() {
  if (m_hero.getPlayerIndex() == -1 || m_hero.getActor() == nullptr) return;
  if (m_hero.isDeadOrDisabled()) {
    m_hero.input().block() = Tav_HeroInputRoad::InputBlock();
    m_hero.input().updateRecords();
    m_hero.ground().resetFacingRequest();
    m_hero.changeState(&m_hero.stateIdle());
    if (Tav_Player* player = getPlayerRecord()) player->m_hitPoints = 1;
    EventReset reset;
    reset.setSender(ObjectHandle(0u));
    m_hero.getActor()->onEvent(&reset);
  }
  m_hero.stateDeath().reset();
  m_hero.getActor()->setScale(m_hero.getActor()->getWorldInitialScale() * m_hero.body().getScaleRatio());
  m_hero.hang().releaseAllAttachments();
  m_hero.setPhantomEnabled(true);
  m_hero.dropDeferredRequests();
  m_hero.air().forgetPolylineBounce();
  m_hero.scripted().leavePage();
  m_hero.requestSnapToGround();
  m_inSequence = false;
  m_hero.gravity().clearMode(m_hero.gravity().getMode());
  m_hero.ground().clearSpeedMultiplierMode(m_hero.ground().getSpeedMultiplierMode());
  if (m_hero.physics() != nullptr) {
    m_hero.physics()->setSpeedScale(Vector2(1.0f, 1.0f));
    m_hero.physics()->setRadiusFactor(1.0f);
    m_hero.physics()->setGravityMultiplier(1.0f);
  }
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->addSubject(m_hero.getActor()->getHandle(), true, true, false, 0.0f);
}

void Tav_HeroLife::onPlayerActivationChanged(const EventPlayerActivationChanged& event) {
  if (m_hero.getPlayerIndex() != 0 || event.m_player == nullptr || m_hero.getActor() == nullptr) return;
  // the hero of a world that is going keeps out of it: the record names the new one
  Tav_Player* player = getPlayerRecord();
  if (player != nullptr && player != event.m_player) return;
  if (player != nullptr && player->m_actor != m_hero.getActor()->getHandle()) return;
  m_hero.registerPresence();
  m_justActivated = true;
  m_hero.input().block() = Tav_HeroInputRoad::InputBlock();
  // the level's start sends the words 0 and 1: the second restarts him, the first brings him as a soul.
  // The game's camera director takes the player of the active level as its subject by itself, framed
  // at once when the level's camera is there: taking him here would frame him before it.
  if (event.m_word1 != 0) {
    m_hero.changeState(&m_hero.stateIdle());
    if (player != nullptr) player->m_deadSoul = 0;
    return;
  }
  sendStopPlayer(false);
  if (event.m_word0 != 0) {
    m_hero.changeState(&m_hero.stateDeadSoul());
    if (player != nullptr) player->m_hitPoints = 0;
    return;
  }
  m_hero.changeState(&m_hero.stateFalling());
  if (player != nullptr) player->m_hitPoints = 1;
}

void Tav_HeroLife::onPlayerModeChanged(const EventPlayerModeChanged& event) {
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr || m_hero.getActor() == nullptr ||
      game->getPlayerForActor(event.getActivator()) == nullptr ||
      event.getActivator() != m_hero.getActor()->getHandle())
    return;
  CameraControllerManager* director = CameraControllerManager::instance();
  if (event.getMode() == 0) {
    m_hero.registerPresence();
    m_hero.getActor()->unpause();
    sendStopPlayer(false);
    if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->isDead()) {
      m_hero.changeState(&m_hero.stateDeadSoul());
      return;
    }
    m_hero.regions().collect();
    if (m_hero.getCurrentState() != &m_hero.stateIdle()) m_hero.changeState(&m_hero.stateIdle());
    m_hero.heartShield().setShieldActorRunning(true);
    if (director != nullptr) director->addSubject(m_hero.getActor()->getHandle(), true, false, false, 0.0f);
  } else if (event.getMode() == 1) {
    m_hero.effects().stopLoops();
    m_hero.getActor()->pause();
    m_hero.heartShield().setShieldActorRunning(false);
    if (director != nullptr) director->removeSubject(m_hero.getActor()->getHandle());
    m_hero.unregisterPresence();
  }
}

// ---- the disabled state and sequences -------------------------------------------------

void Tav_HeroLife::setDisabled(bool on) {
  if (on) {
    m_hero.hang().releaseAllAttachments();
    m_hero.input().clearMoveInput();
    if (m_hero.physics() != nullptr) {
      m_hero.physics()->setSpeed(Vector2());
      m_hero.physics()->setForce(Vector2());
    }
    if (!m_hero.isDeadOrDisabled() && m_hero.getCurrentState() != &m_hero.stateIdle())
      m_hero.changeState(&m_hero.stateIdle());
  } else {
    m_hero.ground().resetFacingRequest();
  }
  m_hero.scripted().cancelMoveToPoint();
  m_disabled = on;
  m_inSequence = on;
  m_hero.body().setFlags(
      static_cast<std::uint16_t>(m_hero.body().getFlags() & ~(Tav_PlayerControllerComponent::kFlagSprint |
                                                              Tav_PlayerControllerComponent::kFlagSlide)));
  m_hero.setPhantomEnabled(!on);
  if (m_hero.physics() != nullptr) m_hero.physics()->setDisabled(on, false, true);
}

void Tav_HeroLife::onSequencePrepare(const EventSequenceActorPrepare& event) {
  m_inSequence = event.m_word0 != 0;
  if (m_hero.physics() == nullptr) return;
  m_hero.physics()->setSpeedScale(Vector2(event.m_value, event.m_value));
  if (!m_inSequence) return;
  m_hero.physics()->setSpeed(Vector2());
  if (event.m_word1 == 0) return;
  if (m_hero.getCurrentState() == &m_hero.stateDeadSoul()) {
    m_hero.stateDeadSoul().onSequencePrepare();
  } else if (m_hero.getCurrentState() == &m_hero.stateDeath()) {
    m_hero.stateDeath().setInSequence();
  }
}

void Tav_HeroLife::onSequenceActivate(const EventSequenceActorActivate& event) {
  if (m_hero.getPlayerIndex() == -1 || m_hero.getActor() == nullptr) return;
  if (const Tav_Player* player = getPlayerRecord(); player != nullptr && player->m_deathLatch != 0) return;
  const bool active = event.m_activate != 0;
  setDisabled(active);
  if (!active) {
    // the sequence hands him back where it left him
    m_hero.dropDeferredRequests();
    m_hero.setPhantomEnabled(true);
    if (m_hero.physics() != nullptr) {
      m_hero.physics()->setForce(Vector2());
      m_hero.physics()->setSpeed(Vector2());
      m_hero.physics()->snapToGround();
    }
    m_hero.input().clearJumpBuffer();
    m_hero.impulses().clearImpulse();
    m_hero.changeState(m_hero.isOnEdge() ? static_cast<PlayerControllerState*>(&m_hero.stateIdle())
                                         : &m_hero.stateFalling());
    if (m_hero.animated() != nullptr) m_hero.animated()->restart();
  } else if (m_hero.getCurrentState() != &m_hero.stateIdle()) {
    m_hero.changeState(&m_hero.stateIdle());
  }
  m_hero.animInputs().setPoseHoldState(Tav_PlayerControllerComponent::kPoseHoldNone);
}

}  // namespace ORV
