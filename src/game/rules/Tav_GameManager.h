#pragma once
// Tav_GameManager: the game rules' central manager inside the engine, made by
// the engine host at engine start and deleted at engine shut-down.
//
// It owns the one player record (Tav_Player: the hero actor, its hit points and
// their maximum), loads the two reward actors (a Vell and a heart) into the
// engine's spawn pool and spawns them for the reward requests that defeated
// enemies, broken objects and prizes send it (Tav_EventSpawnReward), and takes
// the few gameplay events that concern the front end: the level's end trigger
// and the triggers that change the hero's running direction, which it hands to
// the front end (its game flow host, Tav_GameFlowHost).
//
// While it exists it is also the engine's main player source (player detectors
// find the hero through it) and the listener that level triggers with the
// game-manager option send their events to; a player controller that finishes
// loading outside the prefetch scene binds its actor as the player's.
//
// It also knows the Vells' two long-lived actors while they are in a scene: the
// level's score-Vell actor (set by its score-Vell behaviour, forgotten when that
// goes) and the Vell music managers, in registration order, at most
// kMaxVellMusicManagers (a removal moves the last one into the freed place).

#include <array>
#include <cstdint>

#include "engine/core/ObjectHandle.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/Vector2.h"
#include "engine/events/Event.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/Player.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class Actor;
class Tav_EventSpawnReward;
class Tav_EventSpawnRewardVell;
class Tav_GameFlowHost;
struct Vector3;

/// The player's record: the hero actor and its hit points.
///
/// Hit points stay within 0 .. maximum after every operation here except reset
/// (which leaves hit points above 1 as they are); the maximum stays within 1 .. 2.
/// The hero controller and its states also write the fields directly.
class Tav_Player final : public Player {
 public:
  /// Hit points 0 and maximum 5, then reset: 1 of 2.
  Tav_Player();

  /// Hit points are 0.
  bool isDead() const override { return m_hitPoints == 0; }
  /// Hit points 0 become 1 (others stay, even above the new maximum); maximum
  /// := 2; the player's actor, when it resolves, is sent EventReset.
  void reset() override;
  /// A dead player revives; a living one dies (hit points 0). Either way
  /// EventPlayerHpChanged is broadcast with previous hit points -1.
  void toggleActive() override;
  /// Hit points := 1; broadcasts EventPlayerHpChanged (previous -1, was dead).
  void revive();

  /// A gain (delta >= 1) is capped at the maximum. A loss (delta <= 0) takes
  /// hit points down to 0 when they would fall below 1; it is ignored while
  /// the player is protected unless forced. With notify, a change broadcasts
  /// EventPlayerHpChanged. A delta of 0 changes nothing.
  void changeHitPoints(std::int32_t delta, bool force, bool notify);
  /// maximum := clamp(maximum + delta, 1, 2), summed signed; hit points are
  /// lowered to the new maximum. Sends nothing.
  void changeMaxHitPoints(std::int32_t delta);
  /// Not dead and below the maximum.
  bool canGainHitPoint() const;

  /// The hero actor bound to this player (0: none yet).
  ObjectHandle m_actor{0u};
  /// Set by the hero's death state variant; while set the hero ignores sequence activation.
  std::int32_t m_deathLatch = 0;
  /// While non-zero, losses that are not forced are ignored.
  std::int32_t m_protected = 0;
  /// 0 means dead.
  std::int32_t m_hitPoints = 0;
  /// Upper bound of gains.
  std::uint32_t m_maxHitPoints = 5;
  /// Set while the hero is a dead soul.
  std::int32_t m_deadSoul = 0;
  /// Seconds the hero sprinted, added by the hero controller.
  float m_heroTimeSec = 0.0f;

 private:
  void broadcastHpChanged(std::int32_t previousHitPoints, bool nowDead, bool wasDead);
};

class Tav_GameManager final : public TemplateSingleton<Tav_GameManager>,
                              public IEventListener,
                              public IMainPlayerSource {
 public:
  static constexpr const char* kVellRewardPath = "vesk/friendly/vells/basicvell.act";
  static constexpr const char* kHeartRewardPath = "vesk/friendly/heart/heart.act";
  /// A level trigger's direction holds for the rest of the level.
  static constexpr std::int32_t kTriggerDirectionHoldMs = 990000000;
  /// The most reward actors one request spawns: a count from data beyond it is cut.
  static constexpr std::uint32_t kMaxRewardsPerRequest = 1000;

  /// The player record at 1 of 2 hit points with no actor; no reward loaded.
  /// While it exists it is the engine's player source and game-manager listener.
  Tav_GameManager();
  /// Releases the heart's and then the Vell's spawn-pool entry and the rewards' resources.
  ~Tav_GameManager() override;
  Tav_GameManager(const Tav_GameManager&) = delete;
  Tav_GameManager& operator=(const Tav_GameManager&) = delete;

  /// The game's entry for gameplay events: a Vell or heart request spawns its
  /// rewards, the end trigger ends the level, the direction triggers become
  /// running directions; other events are ignored.
  void onEvent(Event* event) override;
  ObjectHandle getMainPlayerActor() const override { return m_player.m_actor; }
  bool isMainPlayerDead() const override { return m_player.isDead(); }

  /// The player's actor becomes actor (0 for null); a dead player is reset first.
  void bindPlayerActor(Actor* actor);
  /// The player record when handle and the player's actor name the same live
  /// object, else null (also for the none handle and a stale one).
  Tav_Player* getPlayerForActor(ObjectHandle handle);
  bool isPlayerActor(ObjectHandle handle) { return getPlayerForActor(handle) != nullptr; }

  Tav_Player& getPlayer() { return m_player; }
  const Tav_Player& getPlayer() const { return m_player; }
  void setGameFlowHost(Tav_GameFlowHost* host) { m_host = host; }
  Tav_GameFlowHost* getGameFlowHost() const { return m_host; }

  /// Registers the Vell and then (only when that worked) the heart actor in the
  /// spawn pool, their resources in one group that is then loaded. Once: a
  /// second call does nothing and answers false. True when both registered.
  bool loadRewardTemplates();
  bool areRewardTemplatesLoaded() const { return m_rewardTemplatesLoaded != 0; }
  /// The spawn-pool entries of the rewards (SpawnPool::kNoEntry: none).
  std::uint32_t getVellRewardEntry() const { return m_vellRewardEntry; }
  std::uint32_t getHeartRewardEntry() const { return m_heartRewardEntry; }

  /// Spawns the request's Vells in its scene: one at its position, or a ring of
  /// radius 1 round it starting straight above and going clockwise. A request
  /// that gives the Vells to a receiver spawns nothing unless the receiver is
  /// the player; with an ejection time each Vell is thrown (Tav_EventVellEjection),
  /// else a Vell given to the player is picked up at once, and of a ring only
  /// its first Vell spawns, picked up for all of them. Spawned Vells are listed
  /// in the request (not the one that stands for a ring).
  void spawnVellReward(Tav_EventSpawnRewardVell& request);
  /// Spawns the request's hearts, all at its position, each woken, picked up by
  /// the receiver when the request gives them, pushed by its own random force
  /// and listed in the request.
  void spawnHeartReward(Tav_EventSpawnReward& request);
  /// A velocity for one spawned reward: two draws of the engine's shared
  /// generator (speed, then angle) round the request's speed and direction.
  static Vector2 randomEjection(const Tav_EventSpawnReward& request);

  /// The running level's score-Vell actor, or none.
  ObjectHandle getScoreVellActor() const { return m_scoreVellActor; }
  void setScoreVellActor(ObjectHandle actor) { m_scoreVellActor = actor; }
  /// Forgets the score-Vell actor when it is actor.
  void forgetScoreVellActor(ObjectHandle actor);

  static constexpr std::uint32_t kMaxVellMusicManagers = 32;
  /// Lists actor (once) as a Vell music manager; false when the list is full.
  bool registerVellMusicManager(ObjectHandle actor);
  void unregisterVellMusicManager(ObjectHandle actor);
  /// The first registered Vell music manager, or none.
  ObjectHandle getFirstVellMusicManager() const;
  std::uint32_t getVellMusicManagerCount() const { return m_vellMusicManagerCount; }

  /// The next slot of the Vells' (and, counted apart, the bubbles') region test, which
  /// runs once every 32 frames: slots go out in the order the behaviours are made,
  /// from 0 for each game manager, so a new run spreads them as the last one did.
  std::int32_t takeVellStaggerSlot() { return m_nextVellStaggerSlot++; }
  std::int32_t takeBubbleStaggerSlot() { return m_nextBubbleStaggerSlot++; }

  /// Whether each Vell the player touches where it lies, or takes from a prize, is logged with
  /// its place ("a Vell caught at X Y"; one a beaten creature throws out is not): tests follow
  /// the hero's path by them.
  void setLoggingPlacedVells(bool logging) { m_loggingPlacedVells = logging; }
  bool isLoggingPlacedVells() const { return m_loggingPlacedVells; }

  /// The level's end trigger: the host's level ends and its chrono stops.
  void onLevelEndTriggered();
  /// A direction change from a level trigger (kind 0, held for the rest of the level).
  void sendRunDirection(std::int32_t code);

 private:
  /// A new reward actor of entry at position in the request's scene, or null.
  static Actor* instantiateReward(std::uint32_t entry, const Tav_EventSpawnReward& request,
                                  const Vector3& position);
  /// The request's count, cut to kMaxRewardsPerRequest with a log line.
  static std::uint32_t rewardCount(const Tav_EventSpawnReward& request);

  Tav_Player m_player;
  std::int32_t m_rewardTemplatesLoaded = 0;
  Tav_GameFlowHost* m_host = nullptr;
  ResourceHandle m_rewardResources;
  std::uint32_t m_vellRewardEntry = 0xFFFFFFFFu;
  std::uint32_t m_heartRewardEntry = 0xFFFFFFFFu;
  ObjectHandle m_scoreVellActor{ObjectHandle::kNone};
  std::array<ObjectHandle, kMaxVellMusicManagers> m_vellMusicManagers{};
  std::uint32_t m_vellMusicManagerCount = 0;
  std::int32_t m_nextVellStaggerSlot = 0;
  std::int32_t m_nextBubbleStaggerSlot = 0;
  bool m_loggingPlacedVells = false;
};

}  // namespace ORV
