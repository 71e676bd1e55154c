#include "game/rules/Tav_GameManager.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/core/FilePath.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PlayerControllerComponent.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/spawn/SpawnPool.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "platform/Log.h"

namespace ORV {

namespace {

void bindToGameManager(Actor* actor) {
  if (Tav_GameManager* manager = Tav_GameManager::instance()) manager->bindPlayerActor(actor);
}

}  // namespace

// ============================================================================
// [SECTION] the player record
// ============================================================================

Tav_Player::Tav_Player() { reset(); }

void Tav_Player::reset() {
  if (m_hitPoints == 0) m_hitPoints = 1;
  m_maxHitPoints = 2;
  if (Actor* actor = resolveActorHandle(m_actor)) {
    EventReset event;
    event.setSender(ObjectHandle(0u));
    actor->onEvent(&event);
  }
}

void Tav_Player::revive() {
  m_hitPoints = 1;
  broadcastHpChanged(-1, false, true);
}

void Tav_Player::toggleActive() {
  if (isDead()) {
    revive();
    return;
  }
  m_hitPoints = 0;
  broadcastHpChanged(-1, true, false);
}

void Tav_Player::changeHitPoints(std::int32_t delta, bool force, bool notify) {
  const std::int32_t old = m_hitPoints;
  std::int32_t now = old;
  // summed in 64 bits: a delta from data cannot overflow the sum
  const std::int64_t sum = std::int64_t(old) + delta;
  if (delta >= 1) {
    now = std::int32_t(std::min<std::int64_t>(sum, m_maxHitPoints));
    m_hitPoints = now;
  } else if (force || m_protected == 0) {
    now = sum < 1 ? 0 : std::int32_t(sum);
    m_hitPoints = now;
  }
  if (notify && now != old) broadcastHpChanged(old, now == 0, old == 0);
}

void Tav_Player::changeMaxHitPoints(std::int32_t delta) {
  // signed: a loss larger than the maximum must not wrap round to a large maximum
  const std::int64_t sum = std::int64_t(m_maxHitPoints) + delta;
  m_maxHitPoints = std::uint32_t(std::clamp<std::int64_t>(sum, 1, 2));
  m_hitPoints = std::min(m_hitPoints, std::int32_t(m_maxHitPoints));
}

bool Tav_Player::canGainHitPoint() const { return !isDead() && std::uint32_t(m_hitPoints) < m_maxHitPoints; }

void Tav_Player::broadcastHpChanged(std::int32_t previousHitPoints, bool nowDead, bool wasDead) {
  EventManager* events = EventManager::instance();
  if (events == nullptr) return;
  EventPlayerHpChanged event;
  event.setSender(ObjectHandle(0u));
  event.m_player = this;
  event.m_previousHitPoints = previousHitPoints;
  event.m_nowDead = nowDead ? 1u : 0u;
  event.m_wasDead = wasDead ? 1u : 0u;
  events->broadcast(&event);
}

// ============================================================================
// [SECTION] the game manager
// ============================================================================

Tav_GameManager::Tav_GameManager() {
  PlayerControllerComponent::setPlayerBinding(&bindToGameManager);
  setMainPlayerSource(this);
  setGameManagerListener(this);
}

Tav_GameManager::~Tav_GameManager() {
  if (SpawnPool::instance() != nullptr) {
    if (m_heartRewardEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_heartRewardEntry);
    if (m_vellRewardEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_vellRewardEntry);
  }
  if (ResourceManager* resources = ResourceManager::instance();
      resources != nullptr && m_rewardResources.isValid()) {
    resources->removePhysicalUserByHandle(m_rewardResources);
    resources->release(m_rewardResources);
  }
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

Tav_Player* Tav_GameManager::getPlayerForActor(ObjectHandle handle) {
  BaseObject* object = resolveLiveObject(handle);
  return object != nullptr && object == resolveLiveObject(m_player.m_actor) ? &m_player : nullptr;
}

bool Tav_GameManager::loadRewardTemplates() {
  if (m_rewardResources.isValid()) return false;
  ResourceManager* resources = ResourceManager::instance();
  if (resources == nullptr) return false;
  m_rewardResources = resources->getResource(ResourceType::kGroup, FilePath());
  auto* group = static_cast<ResourceGroup*>(m_rewardResources.get());
  const bool vell =
      SpawnPool::registerWithGroup(group, m_vellRewardEntry, FilePath::fromCString(kVellRewardPath));
  const bool both = vell && SpawnPool::registerWithGroup(group, m_heartRewardEntry,
                                                         FilePath::fromCString(kHeartRewardPath));
  resources->addPhysicalUserByHandle(m_rewardResources);
  m_rewardTemplatesLoaded = both ? 1 : 0;
  if (!both) Platform::logLine("GAME", "the reward actors could not be loaded: enemies release no rewards");
  return both;
}

void Tav_GameManager::onLevelEndTriggered() {
  if (m_host != nullptr) m_host->clearChrono(true);
}

void Tav_GameManager::sendRunDirection(std::int32_t code) {
  if (m_host != nullptr) m_host->setRunDirection(code, kTriggerDirectionHoldMs, 0);
}

}  // namespace ORV
