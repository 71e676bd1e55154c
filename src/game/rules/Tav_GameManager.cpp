#include "game/rules/Tav_GameManager.h"

#include "engine/actors/Actor.h"
#include "engine/core/BaseObject.h"
#include "engine/core/IdServer.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/PlayerControllerComponent.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "platform/Log.h"

namespace ORV {

namespace {
/// A level trigger's direction holds for the rest of the level.
constexpr std::int64_t kTriggerDirectionMs = 990000000;
void bindToGameManager(Actor* actor) {
  if (Tav_GameManager* manager = Tav_GameManager::instance()) manager->bindPlayerActor(actor);
}

}  // namespace

Tav_GameManager::Tav_GameManager() {
  PlayerControllerComponent::setPlayerBinding(&bindToGameManager);
  setMainPlayerSource(this);
  setGameManagerListener(this);
}

Tav_GameManager::~Tav_GameManager() {
  if (PlayerControllerComponent::getPlayerBinding() == &bindToGameManager) {
    PlayerControllerComponent::setPlayerBinding(nullptr);
  }
  if (getMainPlayerSource() == this) setMainPlayerSource(nullptr);
  if (getGameManagerListener() == this) setGameManagerListener(nullptr);
}

void Tav_GameManager::onEvent(Event* event) {
  if (event == nullptr) return;
  // Tested in this order, the first kind that matches decides; a stop of the
  // forward or backward run is recognised and has no effect.
  struct DirectionTrigger {
    ClassId kind;
    std::int32_t code;  // 0: no effect
  };
  static const DirectionTrigger kDirections[] = {
      {VeskForwardStartDirEventTrigger::kClassId, 2},  {VeskForwardStopDirEventTrigger::kClassId, 0},
      {VeskBackwardStartDirEventTrigger::kClassId, 4}, {VeskBackwardStopDirEventTrigger::kClassId, 0},
      {VeskUpStartDirEventTrigger::kClassId, 8},       {VeskUpStopDirEventTrigger::kClassId, 18},
      {VeskDownStartDirEventTrigger::kClassId, 16},    {VeskDownStopDirEventTrigger::kClassId, 20},
  };
  if (event->isKindOf(VeskEndEventTrigger::kClassId)) {
    Platform::logLine("GAME", "the level's end trigger fired");
    onLevelEndTriggered();
    return;
  }
  for (const DirectionTrigger& direction : kDirections) {
    if (!event->isKindOf(direction.kind)) continue;
    if (direction.code != 0) sendRunDirection(direction.code);
    return;
  }
}

void Tav_GameManager::bindPlayerActor(Actor* actor) {
  if (m_player.isDead()) {
    m_player.m_actor = ObjectHandle(0u);
    m_player.reset();
  }
  m_player.m_actor = actor != nullptr ? actor->getHandle() : ObjectHandle(0u);
}

void Tav_Player::reset() {
  if (m_hitPoints < 1) m_hitPoints = 1;
  m_protected = 0;
  if (m_actor.value() == 0 || IdServer::instance() == nullptr) return;
  if (auto* actor = resolveHandleAs<Actor>(m_actor)) {
    EventReset event;
    actor->onEvent(&event);
  }
}

void Tav_GameManager::onLevelEndTriggered() {
  if (m_host != nullptr) m_host->clearChrono(true);
}

void Tav_GameManager::sendRunDirection(std::int32_t code) {
  if (m_host != nullptr) m_host->setRunDirection(code, kTriggerDirectionMs, 0);
}

}  // namespace ORV
