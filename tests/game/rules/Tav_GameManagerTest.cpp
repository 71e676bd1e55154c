// The game manager: what it reports to the main game state, the engine's view of
// the player through it, and the player record's hit points and their maximum.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/events/Tav_LevelEndEvents.h"
#include "game/events/Tav_ToothMedalEvents.h"
#include "game/events/Tav_WorldMapEvents.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace {

using FlowHost = ORV::Tav_GameFlowHost;

// Keeps the calls the manager makes to its host, in order, so a test can check both their
// arguments and how many there were.
class RecordingHost final : public ORV::Tav_GameFlowHost {
 public:
  void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t kind) override {
    directions.emplace_back(code, durationMs, kind);
  }
  void clearChrono(bool levelEnd) override { levelEnds.push_back(levelEnd); }
  std::vector<std::tuple<std::int32_t, std::int64_t, std::int32_t>> directions;
  std::vector<bool> levelEnds;
};

TEST(Tav_GameManagerTest, theGameManagerReportsTriggersToItsHost) {
  ORV::Tav_GameManager game;
  // The call must be harmless without a host, and it is not saved up either: the host set below
  // hears one level end, not two.
  game.onLevelEndTriggered();  // no host yet: nothing to tell
  RecordingHost host;
  game.setGameFlowHost(&host);
  game.sendRunDirection(FlowHost::kRunLeft);
  game.onLevelEndTriggered();
  ASSERT_EQ(host.directions.size(), 1u);
  // The duration is in milliseconds, about eleven and a half days, so in practice the direction
  // does not run out during a level.
  EXPECT_EQ(host.directions[0], std::make_tuple(std::int32_t{FlowHost::kRunLeft}, std::int64_t{990000000},
                                                std::int32_t{FlowHost::kFromLevelTrigger}));
  EXPECT_EQ(host.levelEnds, std::vector<bool>{true});
}

// Level triggers that send to the game manager reach it through the engine's
// hook: the end trigger ends the level, direction triggers hold a direction for
// the rest of the level, stops of the forward and backward runs and other
// events change nothing.
TEST(Tav_GameManagerTest, levelTriggerEventsBecomeTheLevelEndOrRunningDirections) {
  // One trigger and what the host should hear of it. The value -1 serves as none, so it works only
  // while the host's direction codes are not negative.
  struct Case {
    const char* name;
    // Returns a newly allocated event that the test takes over in a unique_ptr.
    std::function<ORV::Event*()> make;
    std::int32_t direction;  // -1: none
    bool levelEnd;
  };
  // The stops differ: the forward and backward ones report nothing, the up stop has a code of its
  // own, and the down stop asks for the last horizontal direction.
  const Case cases[] = {
      {"end", [] { return new ORV::VeskEndEventTrigger; }, -1, true},
      {"forward start", [] { return new ORV::VeskForwardStartDirEventTrigger; }, FlowHost::kRunRight, false},
      {"forward stop", [] { return new ORV::VeskForwardStopDirEventTrigger; }, -1, false},
      {"backward start", [] { return new ORV::VeskBackwardStartDirEventTrigger; }, FlowHost::kRunLeft, false},
      {"backward stop", [] { return new ORV::VeskBackwardStopDirEventTrigger; }, -1, false},
      {"up start", [] { return new ORV::VeskUpStartDirEventTrigger; }, FlowHost::kRunUp, false},
      {"up stop", [] { return new ORV::VeskUpStopDirEventTrigger; }, FlowHost::kRunUpStop, false},
      {"down start", [] { return new ORV::VeskDownStartDirEventTrigger; }, FlowHost::kRunDown, false},
      {"down stop", [] { return new ORV::VeskDownStopDirEventTrigger; }, FlowHost::kRunLastHorizontal, false},
      {"a plain trigger", [] { return new ORV::EventTrigger; }, -1, false},
      {"a tooth taken", [] { return new ORV::Tav_EventTakeTooth; }, -1, false},
      {"the world map", [] { return new ORV::Tav_EventGoToWorldMap; }, -1, false},
      {"the end sequence", [] { return new ORV::Tav_EventEndSequence; }, -1, false},
      {"another event", [] { return new ORV::EventReset; }, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives outside the inner block because the manager keeps a pointer to it, and because its
    // records are read after the manager is gone.
    RecordingHost host;
    {
      ORV::Tav_GameManager game;
      game.setGameFlowHost(&host);
      // Constructing the manager is enough to install it as the engine's listener.
      ASSERT_EQ(ORV::getGameManagerListener(), &game);
      std::unique_ptr<ORV::Event> event(c.make());
      // Sent through the hook rather than to game directly, as the engine's triggers do.
      ORV::getGameManagerListener()->onEvent(event.get());
    }
    EXPECT_EQ(ORV::getGameManagerListener(), nullptr) << "the hook goes with the manager";
    // Comparing whole vectors also catches a level end reported twice.
    EXPECT_EQ(host.levelEnds, c.levelEnd ? std::vector<bool>{true} : std::vector<bool>{});
    if (c.direction < 0) {
      EXPECT_TRUE(host.directions.empty());
    } else {
      ASSERT_EQ(host.directions.size(), 1u);
      EXPECT_EQ(host.directions[0], std::make_tuple(c.direction, std::int64_t{990000000},
                                                    std::int32_t{FlowHost::kFromLevelTrigger}));
    }
  }
}

// The engine sees the player through the interface the manager installs on construction and takes
// away on destruction. The source reads the live record, so changes made to the player afterwards
// show through the same pointer.
TEST(Tav_GameManagerTest, theGameManagerIsTheEnginesMainPlayerSource) {
  {
    ORV::Tav_GameManager game;
    const ORV::IMainPlayerSource* source = ORV::getMainPlayerSource();
    ASSERT_EQ(source, &game);
    EXPECT_EQ(source->getMainPlayerActor().value(), 0u);
    // No actor has this handle here: the source passes on the stored value without looking the
    // actor up, unlike getPlayerForActor.
    game.getPlayer().m_actor = ORV::ObjectHandle(42u);
    game.getPlayer().m_hitPoints = 0;
    EXPECT_EQ(source->getMainPlayerActor().value(), 42u);
    EXPECT_TRUE(source->isMainPlayerDead());
  }
  EXPECT_EQ(ORV::getMainPlayerSource(), nullptr);
}

// ---- the player record ----------------------------------------------------------------

/// Hears EventPlayerHpChanged broadcasts.
class HpListener final : public ORV::IEventListener {
 public:
  // Registers itself for its whole lifetime and keeps a reference to the event manager, which
  // therefore has to outlive it.
  explicit HpListener(ORV::EventManager& events) : m_events(events) {
    m_events.registerListener(ORV::EventPlayerHpChanged::kClassId, this);
  }
  ~HpListener() override { m_events.unregisterListener(ORV::EventPlayerHpChanged::kClassId, this); }
  void onEvent(ORV::Event* event) override {
    // The cast holds because the listener is registered for this one class id. The event is copied
    // so that it can be read after the broadcast.
    heard.push_back(*static_cast<ORV::EventPlayerHpChanged*>(event));
  }
  std::vector<ORV::EventPlayerHpChanged> heard;

 private:
  ORV::EventManager& m_events;
};

/// A player record with an ear on the broadcasts about it.
struct PlayerBench {
  // Must come before listener, whose destructor still unregisters from it. In the same way, game
  // must come before the player reference taken from it.
  ORV::EventManager events;
  HpListener listener{events};
  ORV::Tav_GameManager game;
  ORV::Tav_Player& player = game.getPlayer();
};

TEST(Tav_PlayerTest, aNewPlayerHasOneOfTwoHitPointsAndNoActor) {
  ORV::Tav_GameManager game;
  const ORV::Tav_Player& player = game.getPlayer();
  EXPECT_EQ(player.m_hitPoints, 1);
  EXPECT_EQ(player.m_maxHitPoints, 2u);
  EXPECT_EQ(player.m_actor.value(), 0u);
  EXPECT_EQ(player.m_protected, 0);
  EXPECT_TRUE(player.canGainHitPoint());
}

// The new value is the sum cut to the range from 0 to the maximum of 2: 1 + 3 gives 2, and 2 - 5
// gives 0. Protection cancels a loss unless it is forced, and does not touch gains. The rows with
// INT32_MAX and INT32_MIN check that the sum itself cannot overflow.
TEST(Tav_PlayerTest, hitPointChangesStayWithinZeroAndTheMaximum) {
  struct Case {
    const char* name;
    std::int32_t hitPoints;
    std::int32_t isProtected;
    std::int32_t delta;
    bool force;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"a gain is capped at the maximum", 1, 0, 3, false, 2},
      {"a loss below 1 leaves 0", 2, 0, -5, false, 0},
      {"a protected player ignores a loss", 2, 1, -1, false, 2},
      {"a forced loss hurts a protected player", 2, 1, -1, true, 1},
      {"protection does not hold back a gain", 1, 1, 1, false, 2},
      {"a delta of 0 leaves a dead player dead", 0, 0, 0, false, 0},
      {"a gain brings a dead player back", 0, 0, 1, false, 1},
      {"the largest gain does not overflow", 1, 0, INT32_MAX, false, 2},
      {"the largest loss does not overflow", 2, 0, INT32_MIN, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerBench bench;
    ORV::Tav_Player& player = bench.player;
    const HpListener& listener = bench.listener;
    player.m_hitPoints = c.hitPoints;
    player.m_protected = c.isProtected;
    // The last argument asks for the broadcast.
    player.changeHitPoints(c.delta, c.force, true);
    EXPECT_EQ(player.m_hitPoints, c.expected);
    // Notification depends on a real change: a delta of 0 or a loss held off by protection sends
    // nothing, even with notify set.
    if (c.expected == c.hitPoints) {
      EXPECT_TRUE(listener.heard.empty());
      continue;
    }
    ASSERT_EQ(listener.heard.size(), 1u);
    const ORV::EventPlayerHpChanged& heard = listener.heard[0];
    EXPECT_EQ(heard.m_player, &player);
    EXPECT_EQ(heard.m_previousHitPoints, c.hitPoints);
    // The two flags tell a death or a revival from a plain change. For 0 to 1 points, m_wasDead is
    // 1 and m_nowDead is 0.
    EXPECT_EQ(heard.m_nowDead, c.expected == 0 ? 1u : 0u);
    EXPECT_EQ(heard.m_wasDead, c.hitPoints == 0 ? 1u : 0u);
    EXPECT_EQ(heard.getSender().value(), 0u);
    // the same change without notify tells nobody
    player.m_hitPoints = c.hitPoints;
    // The hit points were put back to the starting value above, so this repeats the same change
    // and only the notify argument differs.
    player.changeHitPoints(c.delta, c.force, false);
    EXPECT_EQ(player.m_hitPoints, c.expected);
    // The one event is the broadcast from the first call.
    EXPECT_EQ(listener.heard.size(), 1u);
  }
}

// The maximum is kept at 1 or 2, and hit points are lowered to it but not raised with it: going
// from 1 of 1 to a maximum of 2 leaves 1 point. The cut happens even for a delta of 0, which is
// how 5 points become 2.
TEST(Tav_PlayerTest, theMaximumStaysOneOrTwoAndHitPointsFollowItDown) {
  struct Case {
    const char* name;
    std::int32_t hitPoints;
    std::uint32_t maximum;
    std::int32_t delta;
    std::uint32_t expectedMaximum;
    std::int32_t expectedHitPoints;
  };
  const Case cases[] = {
      // summed unsigned, 2 - 3 wrapped round to a huge maximum that was then cut to 2
      {"a loss past the bottom gives 1, not a wrapped 2", 2, 2, -3, 1, 1},
      {"a gain past the top gives 2", 1, 2, 5, 2, 1},
      {"one less", 2, 2, -1, 1, 1},
      {"one more", 1, 1, 1, 2, 1},
      {"the largest loss", 2, 2, INT32_MIN, 1, 1},
      {"the largest gain", 1, 1, INT32_MAX, 2, 1},
      {"hit points above the maximum come down to it", 5, 2, 0, 2, 2},
      {"a dead player stays dead", 0, 2, -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerBench bench;
    ORV::Tav_Player& player = bench.player;
    const HpListener& listener = bench.listener;
    player.m_hitPoints = c.hitPoints;
    player.m_maxHitPoints = c.maximum;
    player.changeMaxHitPoints(c.delta);
    EXPECT_EQ(player.m_maxHitPoints, c.expectedMaximum);
    EXPECT_EQ(player.m_hitPoints, c.expectedHitPoints);
    // No row broadcasts, not even those where the hit points drop along with the maximum.
    EXPECT_TRUE(listener.heard.empty());
  }
}

// This is a question for callers, not a limit inside changeHitPoints: a dead player gets false
// here, yet a gain passed to changeHitPoints does bring it back.
TEST(Tav_PlayerTest, aPlayerGainsHitPointsOnlyAliveAndBelowTheMaximum) {
  ORV::Tav_GameManager game;
  ORV::Tav_Player& player = game.getPlayer();
  const std::tuple<std::int32_t, std::uint32_t, bool> cases[] = {
      {1, 2, true}, {2, 2, false}, {0, 2, false}, {1, 1, false}};
  for (const auto& [hitPoints, maximum, canGain] : cases) {
    player.m_hitPoints = hitPoints;
    player.m_maxHitPoints = maximum;
    EXPECT_EQ(player.canGainHitPoint(), canGain) << hitPoints << " of " << maximum;
  }
}

// A reset puts the maximum back to 2 and gives 1 hit point to a dead player, without a broadcast.
// Toggling moves between 0 and 1 hit points and does broadcast.
TEST(Tav_PlayerTest, resetRevivesADeadPlayerOnlyAndTogglingSwitchesLifeWithAnEvent) {
  PlayerBench bench;
  ORV::Tav_Player& player = bench.player;
  const HpListener& listener = bench.listener;
  player.m_hitPoints = 5;
  player.m_maxHitPoints = 1;
  player.reset();
  EXPECT_EQ(player.m_hitPoints, 5) << "hit points above the new maximum stay";
  EXPECT_EQ(player.m_maxHitPoints, 2u);
  player.m_hitPoints = 0;
  player.reset();
  EXPECT_EQ(player.m_hitPoints, 1);
  EXPECT_TRUE(listener.heard.empty());

  player.m_hitPoints = 0;
  player.toggleActive();
  EXPECT_EQ(player.m_hitPoints, 1);
  player.toggleActive();
  EXPECT_EQ(player.m_hitPoints, 0);
  ASSERT_EQ(listener.heard.size(), 2u);
  // A toggle sends -1 in place of the earlier hit points, so a listener has to use the dead flags
  // to learn what changed.
  EXPECT_EQ(listener.heard[0].m_previousHitPoints, -1);
  EXPECT_EQ(listener.heard[0].m_nowDead, 0u);
  EXPECT_EQ(listener.heard[0].m_wasDead, 1u);
  EXPECT_EQ(listener.heard[1].m_previousHitPoints, -1);
  EXPECT_EQ(listener.heard[1].m_nowDead, 1u);
  EXPECT_EQ(listener.heard[1].m_wasDead, 0u);
}

/// Counts the events of one class an actor hears.
class ActorEar final : public ORV::IEventListener {
 public:
  void onEvent(ORV::Event* /*event*/) override { ++count; }
  int count = 0;
};

TEST(Tav_PlayerTest, thePlayerIsFoundByItsLiveActorAndItsResetReachesThatActor) {
  // Declared first so that it outlives the manager and both actors.
  ORV::EngineRuntime engine;
  ORV::Tav_GameManager game;
  auto hero = std::make_unique<ORV::Actor>();
  auto enemy = std::make_unique<ORV::Actor>();
  ActorEar ear;
  hero->registerEventListener(ORV::EventReset::kClassId, &ear);
  game.bindPlayerActor(hero.get());

  EXPECT_EQ(game.getPlayerForActor(hero->getHandle()), &game.getPlayer());
  EXPECT_TRUE(game.isPlayerActor(hero->getHandle()));
  EXPECT_EQ(game.getPlayerForActor(enemy->getHandle()), nullptr);
  // Neither kNone nor 0 may match a player, so a lookup with an unset handle finds nobody.
  EXPECT_EQ(game.getPlayerForActor(ORV::ObjectHandle(ORV::ObjectHandle::kNone)), nullptr);
  EXPECT_EQ(game.getPlayerForActor(ORV::ObjectHandle(0u)), nullptr);

  game.getPlayer().reset();
  // Exactly one: binding a player who was alive sent the actor no reset, and this one comes from
  // the call above.
  EXPECT_EQ(ear.count, 1);
  // a dead player bound to an actor again is reset first, before it has that actor
  game.getPlayer().m_hitPoints = 0;
  game.bindPlayerActor(hero.get());
  EXPECT_EQ(game.getPlayer().m_hitPoints, 1);
  // The count stands still because the reset inside the binding ran while the player had no actor
  // to pass it to.
  EXPECT_EQ(ear.count, 1);

  // Taken while the actor still exists, to ask about it after its destruction.
  const ORV::ObjectHandle gone = hero->getHandle();
  // The ear is a local declared after hero, so the actor must let go of it by hand before either
  // one is destroyed.
  hero->unregisterEventListener(ORV::EventReset::kClassId, &ear);
  hero.reset();
  EXPECT_EQ(game.getPlayerForActor(gone), nullptr) << "a handle to an actor that is gone";
  game.getPlayer().reset();  // the player's actor is gone: nobody to tell
}

}  // namespace
