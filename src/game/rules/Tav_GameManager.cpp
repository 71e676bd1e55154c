/*
 * Keeps the player's hit points, routes gameplay events and turns reward requests into spawned
 * actors. Constructing the manager hooks it into the engine as main player source, event listener
 * and player-binding callback; the destructor undoes a hook only where it still points here.
 * onEvent matches an event against a table, then spawns rewards or forwards to the front end's
 * host when one is set. loadRewardTemplates has to register the pool entries before a request can
 * spawn actors. Announced hit point changes go out through one broadcast helper, which reports
 * death and revival as flags of the same event.
 */
#include "game/rules/Tav_GameManager.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/FilePath.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PlayerControllerComponent.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/spawn/SpawnPool.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_EventVellEjection.h"
#include "game/events/Tav_LevelEndEvents.h"
#include "game/events/Tav_ToothMedalEvents.h"
#include "game/events/Tav_WorldMapEvents.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "platform/Log.h"

namespace ORV {

namespace {

// The manager is looked up at call time, so a controller that binds its actor while no manager
// exists changes nothing.
void bindToGameManager(Actor* actor) {
  if (Tav_GameManager* manager = Tav_GameManager::instance()) manager->bindPlayerActor(actor);
}

}  // namespace

// ============================================================================
// [SECTION] the player record
// ============================================================================

Tav_Player::Tav_Player() { reset(); }

// Only a zero is raised, so a living player at 2 keeps both points. No EventPlayerHpChanged goes
// out: whoever shows hit points hears nothing of a reset.
void Tav_Player::reset() {
  if (m_hitPoints == 0) m_hitPoints = 1;
  m_maxHitPoints = 2;
  // The handle is resolved at each reset because the bound actor may be gone by then.
  if (Actor* actor = resolveActorHandle(m_actor)) {
    EventReset event;
    event.setSender(ObjectHandle(0u));
    actor->onEvent(&event);
  }
}

// The earlier count is not read, so the event says "was dead" whatever the state was; toggleActive
// calls this only after testing isDead.
void Tav_Player::revive() {
  m_hitPoints = 1;
  broadcastHpChanged(-1, false, true);
}

void Tav_Player::toggleActive() {
  if (isDead()) {
    revive();
    return;
  }
  // Written directly, so m_protected does not hold this death back as it would an unforced loss in
  // changeHitPoints.
  m_hitPoints = 0;
  broadcastHpChanged(-1, true, false);
}

// The new value is worked out first and compared with the old one at the end. From 1 of 2, a delta
// of 5 sums to 6 and is stored as 2; from 2, a delta of -3 sums to -1 and is stored as 0.
void Tav_Player::changeHitPoints(std::int32_t delta, bool force, bool notify) {
  const std::int32_t old = m_hitPoints;
  std::int32_t now = old;
  // summed in 64 bits: a delta from data cannot overflow the sum
  const std::int64_t sum = std::int64_t(old) + delta;
  // Gains look at neither force nor m_protected. They also work from 0: a delta of 1 on a dead
  // player stores 1 and, with notify, is reported as a revival.
  if (delta >= 1) {
    now = std::int32_t(std::min<std::int64_t>(sum, m_maxHitPoints));
    m_hitPoints = now;
  } else if (force || m_protected == 0) {
    now = sum < 1 ? 0 : std::int32_t(sum);
    m_hitPoints = now;
  }
  // Comparing with the old value keeps a gain at the maximum, a loss at 0 and a blocked loss
  // silent.
  if (notify && now != old) broadcastHpChanged(old, now == 0, old == 0);
}

void Tav_Player::changeMaxHitPoints(std::int32_t delta) {
  // signed: a loss larger than the maximum must not wrap round to a large maximum
  const std::int64_t sum = std::int64_t(m_maxHitPoints) + delta;
  // The clamp comes before the unsigned cast: 1 - 3 gives -2, which becomes 1. As the floor is 1,
  // losing maximum cannot kill; hit points of 2 drop to 1, and 0 stays 0.
  m_maxHitPoints = std::uint32_t(std::clamp<std::int64_t>(sum, 1, 2));
  m_hitPoints = std::min(m_hitPoints, std::int32_t(m_maxHitPoints));
}

// The dead are ruled out first, so 0 of 2 does not count as room for a gain.
bool Tav_Player::canGainHitPoint() const { return !isDead() && std::uint32_t(m_hitPoints) < m_maxHitPoints; }

void Tav_Player::broadcastHpChanged(std::int32_t previousHitPoints, bool nowDead, bool wasDead) {
  EventManager* events = EventManager::instance();
  // Callers have already stored the new hit points, so without an event manager only the notice is
  // lost.
  if (events == nullptr) return;
  EventPlayerHpChanged event;
  event.setSender(ObjectHandle(0u));
  // The event carries a pointer to the live record, and the event itself is a local that is gone
  // once this method returns.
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
  // The pool entries are given up before the resource group they were registered with. The pool
  // may already be gone at shut-down, hence the test.
  if (SpawnPool::instance() != nullptr) {
    if (m_heartRewardEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_heartRewardEntry);
    if (m_vellRewardEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_vellRewardEntry);
  }
  if (ResourceManager* resources = ResourceManager::instance();
      resources != nullptr && m_rewardResources.isValid()) {
    // Undoes loadRewardTemplates in reverse: first the physical user added at its end, then the
    // handle it obtained at its start.
    resources->removePhysicalUserByHandle(m_rewardResources);
    resources->release(m_rewardResources);
  }
  // The hooks are compared before they are cleared, so one that has since been pointed elsewhere
  // stays in place.
  if (PlayerControllerComponent::getPlayerBinding() == &bindToGameManager) {
    PlayerControllerComponent::setPlayerBinding(nullptr);
  }
  if (getMainPlayerSource() == this) setMainPlayerSource(nullptr);
  if (getGameManagerListener() == this) setGameManagerListener(nullptr);
}

void Tav_GameManager::onEvent(Event* event) {
  if (event == nullptr) return;
  // Tested in this order, the first kind that matches decides. The tooth, world
  // map, end sequence and screen effect events and the stops of the forward and
  // backward runs are recognised and have no effect here; a Tun reward and
  // every other event are not recognised.
  enum class Action { Vells, Hearts, LevelEnd, Direction, Nothing };
  struct Kind {
    ClassId kind;
    Action action;
    std::int32_t directionCode = 0;
  };
  // Built on the first call and kept. Rows without a code leave directionCode at 0, which only the
  // Direction action reads.
  static const Kind kKinds[] = {
      {Tav_EventSpawnRewardVell::kClassId, Action::Vells},
      {Tav_EventTakeTooth::kClassId, Action::Nothing},
      {Tav_EventSpawnRewardHeart::kClassId, Action::Hearts},
      {Tav_EventGoToWorldMap::kClassId, Action::Nothing},
      {Tav_EventWorldMapUnlock::kClassId, Action::Nothing},
      {Tav_EventEndSequence::kClassId, Action::Nothing},
      {Tav_EventFxScreen::kClassId, Action::Nothing},
      {VeskEndEventTrigger::kClassId, Action::LevelEnd},
      {VeskForwardStartDirEventTrigger::kClassId, Action::Direction, Tav_GameFlowHost::kRunRight},
      {VeskForwardStopDirEventTrigger::kClassId, Action::Nothing},
      {VeskBackwardStartDirEventTrigger::kClassId, Action::Direction, Tav_GameFlowHost::kRunLeft},
      {VeskBackwardStopDirEventTrigger::kClassId, Action::Nothing},
      {VeskUpStartDirEventTrigger::kClassId, Action::Direction, Tav_GameFlowHost::kRunUp},
      {VeskUpStopDirEventTrigger::kClassId, Action::Direction, Tav_GameFlowHost::kRunUpStop},
      {VeskDownStartDirEventTrigger::kClassId, Action::Direction, Tav_GameFlowHost::kRunDown},
      {VeskDownStopDirEventTrigger::kClassId, Action::Direction, Tav_GameFlowHost::kRunLastHorizontal},
  };
  for (const Kind& kind : kKinds) {
    if (!event->isKindOf(kind.kind)) continue;
    switch (kind.action) {
      case Action::Vells:
        // The cast relies on the matching row, so a row with the Vells action must name this class
        // or one derived from it.
        spawnVellReward(*static_cast<Tav_EventSpawnRewardVell*>(event));
        break;
      case Action::Hearts:
        spawnHeartReward(*static_cast<Tav_EventSpawnRewardHeart*>(event));
        break;
      case Action::LevelEnd:
        Platform::logLine("GAME", "the level's end trigger fired");
        onLevelEndTriggered();
        break;
      case Action::Direction:
        sendRunDirection(kind.directionCode);
        break;
      case Action::Nothing:
        break;
    }
    // The first match ends the search, also for a row whose action is Nothing.
    return;
  }
}

void Tav_GameManager::bindPlayerActor(Actor* actor) {
  if (m_player.isDead()) {
    // The old actor is let go before the reset, so it is not sent EventReset. A living player
    // skips this block and keeps his hit points when he gets a new actor.
    m_player.m_actor = ObjectHandle(0u);
    m_player.reset();
  }
  m_player.m_actor = actor != nullptr ? actor->getHandle() : ObjectHandle(0u);
}

Tav_Player* Tav_GameManager::getPlayerForActor(ObjectHandle handle) {
  BaseObject* object = resolveLiveObject(handle);
  // Objects are compared, not handle values. The null test comes first because two stale handles
  // would both resolve to null and pass as equal.
  return object != nullptr && object == resolveLiveObject(m_player.m_actor) ? &m_player : nullptr;
}

bool Tav_GameManager::loadRewardTemplates() {
  // The group handle, not m_rewardTemplatesLoaded, marks the work as done, so a load that failed
  // in a registration is not tried again.
  if (m_rewardResources.isValid()) return false;
  ResourceManager* resources = ResourceManager::instance();
  if (resources == nullptr) return false;
  m_rewardResources = resources->getResource(ResourceType::kGroup, FilePath());
  auto* group = static_cast<ResourceGroup*>(m_rewardResources.get());
  const bool vell =
      SpawnPool::registerWithGroup(group, m_vellRewardEntry, FilePath::fromCString(kVellRewardPath));
  const bool both = vell && SpawnPool::registerWithGroup(group, m_heartRewardEntry,
                                                         FilePath::fromCString(kHeartRewardPath));
  // Comes after the registrations, so the group already has what they added. It runs after a
  // failed registration too, which lets the destructor undo it by looking at the handle alone.
  resources->addPhysicalUserByHandle(m_rewardResources);
  m_rewardTemplatesLoaded = both ? 1 : 0;
  if (!both) Platform::logLine("GAME", "the reward actors could not be loaded: enemies release no rewards");
  return both;
}

// ---- rewards ----------------------------------------------------------------------------

namespace {

void sendVellEjection(Actor& vell, const Tav_EventSpawnRewardVell& request) {
  Tav_EventVellEjection ejection;
  ejection.setSender(request.m_receiver);
  // Drawn anew for each Vell, so the Vells of a ring scatter instead of moving as one.
  ejection.m_velocity = Tav_GameManager::randomEjection(request);
  ejection.m_ejectionTimeSec = request.m_ejectionTimeSec;
  ejection.m_giveToReceiver = request.m_giveToReceiver;
  ejection.m_gravityAngleRad = request.m_gravityAngleRad;
  vell.onEvent(&ejection);
}

/// A pick-up by the request's receiver; fields other than the picker are the caller's.
Tav_EventRewardPickedUp pickUpFor(const Tav_EventSpawnReward& request) {
  Tav_EventRewardPickedUp pickUp;
  pickUp.setSender(request.m_receiver);
  pickUp.m_picker = request.m_receiver;
  return pickUp;
}

}  // namespace

// Each call advances the shared generator, so adding, dropping or reordering calls changes the
// random results that follow.
Vector2 Tav_GameManager::randomEjection(const Tav_EventSpawnReward& request) {
  return request.drawEjectionVelocity();
}

Actor* Tav_GameManager::instantiateReward(std::uint32_t entry, const Tav_EventSpawnReward& request,
                                          const Vector3& position) {
  // a reward that could not be registered, or a request placed nowhere, spawns nothing
  if (entry == SpawnPool::kNoEntry || request.m_scene == nullptr || SpawnPool::instance() == nullptr)
    return nullptr;
  return SpawnPool::instantiate(entry, request.m_scene, position, 0.0f);
}

// A count of 1000 passes unchanged and 1500 becomes 1000. Zero passes too, and the callers then
// spawn nothing.
std::uint32_t Tav_GameManager::rewardCount(const Tav_EventSpawnReward& request) {
  if (request.m_count <= kMaxRewardsPerRequest) return request.m_count;
  Platform::logLine("GAME", "a reward of %u actors is cut to %u", request.m_count, kMaxRewardsPerRequest);
  return kMaxRewardsPerRequest;
}

void Tav_GameManager::spawnVellReward(Tav_EventSpawnRewardVell& request) {
  const bool toReceiver = request.m_receiver.value() != 0;
  // Only a gift needs a receiver who is the player. A request that just drops Vells goes on
  // without one.
  if (request.m_giveToReceiver != 0 && (!toReceiver || getPlayerForActor(request.m_receiver) == nullptr))
    return;
  const std::uint32_t count = rewardCount(request);
  if (count == 0) return;
  // A single Vell is handled apart because the ring would put it 1 unit above the position instead
  // of on it.
  if (count == 1) {
    Actor* vell = instantiateReward(m_vellRewardEntry, request, request.m_position);
    if (vell == nullptr) return;
    // The ejection time is tested before the gift: a Vell that is both thrown and given gets only
    // the ejection event, which carries the gift flag along.
    if (request.m_ejectionTimeSec != 0.0f) {
      sendVellEjection(*vell, request);
    } else if (request.m_giveToReceiver != 0 && toReceiver) {
      Tav_EventRewardPickedUp pickUp = pickUpFor(request);
      pickUp.m_vellKind = request.m_vellKind;
      vell->onEvent(&pickUp);
    }
    request.m_spawnedActors.push(vell->getHandle());
    return;
  }
  // a ring of radius 1: straight above the position first, then clockwise
  const float step = 6.2831855f / float(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const float angle = step * float(i);
    // Sine on x and cosine on y give the clockwise order. With a count of 4 the step is a quarter
    // turn, and the points lie above, right, below and left of the position.
    const Vector3 point(request.m_position.x + std::sin(angle), request.m_position.y + std::cos(angle),
                        request.m_position.z);
    Actor* vell = instantiateReward(m_vellRewardEntry, request, point);
    // A failed spawn leaves a gap in the ring. For a gift the next point is tried, so the first
    // Vell that does spawn stands for the ring.
    if (vell == nullptr) continue;
    if (request.m_ejectionTimeSec != 0.0f) {
      sendVellEjection(*vell, request);
    } else if (request.m_giveToReceiver != 0 && toReceiver) {
      // this one Vell flies from the position for the whole ring, and is not listed
      Tav_EventRewardPickedUp pickUp = pickUpFor(request);
      pickUp.m_fromPosition = 1;
      pickUp.m_position = request.m_position;
      pickUp.m_flightScale = 1.0f;
      // The whole count, after the cut: a gift of 5 is one actor carrying 5, however many points
      // were tried before it.
      pickUp.m_count = count;
      pickUp.m_vellKind = request.m_vellKind;
      vell->onEvent(&pickUp);
      return;
    }
    request.m_spawnedActors.push(vell->getHandle());
  }
}

// Unlike the Vells, a given heart is not checked against the player record: a non-zero receiver
// handle is enough.
void Tav_GameManager::spawnHeartReward(Tav_EventSpawnReward& request) {
  const std::uint32_t count = rewardCount(request);
  for (std::uint32_t i = 0; i < count; ++i) {
    Actor* heart = instantiateReward(m_heartRewardEntry, request, request.m_position);
    if (heart == nullptr) continue;
    heart->unpause();
    if (request.m_giveToReceiver != 0 && request.m_receiver.value() != 0) {
      Tav_EventRewardPickedUp pickUp = pickUpFor(request);
      heart->onEvent(&pickUp);
    }
    // pushed even when given: it flies out before it goes to the receiver
    EventAddForce push;
    push.setSender(ObjectHandle(0u));
    // Drawn inside the loop, so hearts that start on the same spot fly apart.
    push.m_force = randomEjection(request);
    heart->onEvent(&push);
    request.m_spawnedActors.push(heart->getHandle());
  }
}

void Tav_GameManager::onLevelEndTriggered() {
  if (m_host != nullptr) m_host->clearChrono(true);
}

void Tav_GameManager::sendRunDirection(std::int32_t code) {
  // The hold of 990000000 ms is 275 hours, far longer than a level is played, so in practice only
  // another direction replaces it.
  if (m_host != nullptr)
    m_host->setRunDirection(code, kTriggerDirectionHoldMs, Tav_GameFlowHost::kFromLevelTrigger);
}

void Tav_GameManager::forgetScoreVellActor(ObjectHandle actor) {
  // Compared first, so a behaviour that goes late cannot wipe out an actor set after its own.
  if (m_scoreVellActor == actor) m_scoreVellActor = ObjectHandle{ObjectHandle::kNone};
}

bool Tav_GameManager::registerVellMusicManager(ObjectHandle actor) {
  for (std::uint32_t i = 0; i < m_vellMusicManagerCount; ++i) {
    // The search runs before the capacity test, so an actor already listed gets true even when the
    // list is full.
    if (m_vellMusicManagers[i] == actor) return true;
  }
  if (m_vellMusicManagerCount >= kMaxVellMusicManagers) return false;
  m_vellMusicManagers[m_vellMusicManagerCount++] = actor;
  return true;
}

void Tav_GameManager::unregisterVellMusicManager(ObjectHandle actor) {
  for (std::uint32_t i = 0; i < m_vellMusicManagerCount; ++i) {
    // Removing A from A, B, C leaves C, B, so getFirstVellMusicManager then answers C, not B. Code
    // that relies on registration order must allow for this.
    if (m_vellMusicManagers[i] != actor) continue;
    // the last entry moves into the freed place
    m_vellMusicManagers[i] = m_vellMusicManagers[m_vellMusicManagerCount - 1];
    // The count drops first, so the cleared place is the old last one. When the removed entry was
    // itself the last, it is copied onto itself and then cleared.
    m_vellMusicManagers[--m_vellMusicManagerCount] = ObjectHandle{ObjectHandle::kNone};
    return;
  }
}

ObjectHandle Tav_GameManager::getFirstVellMusicManager() const {
  // The count decides, not the entry, because places never used hold default handles that need not
  // equal kNone.
  return m_vellMusicManagerCount == 0 ? ObjectHandle{ObjectHandle::kNone} : m_vellMusicManagers[0];
}

}  // namespace ORV
