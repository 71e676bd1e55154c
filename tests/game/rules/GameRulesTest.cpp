// The game rules' managers: power-up flags, the player record, and what the game
// manager reports to the main game state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/ActorQueries.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace {

// Stands in for the main game state and keeps the arguments of each call, so a test can check both
// how often the manager called and with what. It answers nothing back and changes no game state.
class RecordingHost final : public ORV::Tav_GameFlowHost {
 public:
  void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t kind) override {
    directions.emplace_back(code, durationMs, kind);
  }
  void clearChrono(bool levelEnd) override { levelEnds.push_back(levelEnd); }
  // One entry per call in the order code, duration, kind; the expected tuples must be built in
  // that same order.
  std::vector<std::tuple<std::int32_t, std::int64_t, std::int32_t>> directions;
  // The size counts the calls and the value keeps the flag, so comparing with {true} proves
  // exactly one call that did say the level ended.
  std::vector<bool> levelEnds;
};

TEST(GameRulesTest, powerUpsTakeValuesOnlyOnceRegistered) {
  ORV::Tav_PowerUpManager powerUps;
  // Set before registration, so the value must be dropped: the next line still reads 0.
  powerUps.setFlag(ORV::Tav_PowerUpManager::kFly, 1);
  EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kFly), 0u);
  powerUps.registerPowerUps();
  powerUps.setFlag(ORV::Tav_PowerUpManager::kFly, 1);
  // An id outside the registered set; setting it must not register it as a side effect, which
  // isRegistered checks below.
  powerUps.setFlag(0x12345678u, 1);
  EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kFly), 1u);
  EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kPunch), 0u);
  EXPECT_FALSE(powerUps.isRegistered(0x12345678u));
}

TEST(GameRulesTest, theGameManagerReportsTriggersToItsHostAndThePlayerRecordResets) {
  ORV::Tav_GameManager game;
  game.onLevelEndTriggered();  // no host yet: nothing to tell
  RecordingHost host;
  game.setGameFlowHost(&host);
  game.sendRunDirection(4);
  game.onLevelEndTriggered();
  ASSERT_EQ(host.directions.size(), 1u);
  EXPECT_EQ(host.directions[0], std::make_tuple(4, std::int64_t{990000000}, 0));
  // Exactly one entry: the trigger fired before the host was attached was dropped, not held back
  // and delivered later.
  EXPECT_EQ(host.levelEnds, std::vector<bool>{true});

  ORV::Tav_Player& player = game.getPlayer();
  player.m_hitPoints = 0;
  player.m_protected = 1;
  EXPECT_TRUE(player.isDead());
  // The reset must give back enough hit points for isDead to turn false, as well as clear the
  // protection set above.
  player.reset();
  EXPECT_FALSE(player.isDead());
  EXPECT_EQ(player.m_protected, 0);
}

// Level triggers that send to the game manager reach it through the engine's
// hook: the end trigger ends the level, direction triggers hold a direction for
// the rest of the level, stops of the forward and backward runs and other
// events change nothing.
TEST(GameRulesTest, levelTriggerEventsBecomeTheLevelEndOrRunningDirections) {
  struct Case {
    const char* name;
    // Makes a fresh event for the row; the caller owns it.
    std::function<ORV::Event*()> make;
    std::int32_t direction;  // -1: none
    bool levelEnd;
  };
  // The up and down stops do reach the host, with their own codes 18 and 20, while the forward and
  // backward stops must stay silent. The plain trigger and the reset event check that unrelated
  // types are ignored.
  const Case cases[] = {
      {"end", [] { return new ORV::VeskEndEventTrigger; }, -1, true},
      {"forward start", [] { return new ORV::VeskForwardStartDirEventTrigger; }, 2, false},
      {"forward stop", [] { return new ORV::VeskForwardStopDirEventTrigger; }, -1, false},
      {"backward start", [] { return new ORV::VeskBackwardStartDirEventTrigger; }, 4, false},
      {"backward stop", [] { return new ORV::VeskBackwardStopDirEventTrigger; }, -1, false},
      {"up start", [] { return new ORV::VeskUpStartDirEventTrigger; }, 8, false},
      {"up stop", [] { return new ORV::VeskUpStopDirEventTrigger; }, 18, false},
      {"down start", [] { return new ORV::VeskDownStartDirEventTrigger; }, 16, false},
      {"down stop", [] { return new ORV::VeskDownStopDirEventTrigger; }, 20, false},
      {"a plain trigger", [] { return new ORV::EventTrigger; }, -1, false},
      {"another event", [] { return new ORV::EventReset; }, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the inner block so that it outlives the manager and its records can still
    // be read after the manager is gone.
    RecordingHost host;
    {
      ORV::Tav_GameManager game;
      game.setGameFlowHost(&host);
      ASSERT_EQ(ORV::getGameManagerListener(), &game);
      // onEvent gets a bare pointer and the test keeps ownership; the event is freed at the end of
      // the block, before the manager.
      std::unique_ptr<ORV::Event> event(c.make());
      ORV::getGameManagerListener()->onEvent(event.get());
    }
    EXPECT_EQ(ORV::getGameManagerListener(), nullptr) << "the hook goes with the manager";
    EXPECT_EQ(host.levelEnds, c.levelEnd ? std::vector<bool>{true} : std::vector<bool>{});
    if (c.direction < 0) {
      EXPECT_TRUE(host.directions.empty());
    } else {
      ASSERT_EQ(host.directions.size(), 1u);
      // The duration is 990000000 ms, about eleven and a half days, which in practice holds the
      // direction until the level is over.
      EXPECT_EQ(host.directions[0], std::make_tuple(c.direction, std::int64_t{990000000}, 0));
    }
  }
}

TEST(GameRulesTest, theGameManagerIsTheEnginesMainPlayerSource) {
  {
    ORV::Tav_GameManager game;
    const ORV::IMainPlayerSource* source = ORV::getMainPlayerSource();
    ASSERT_EQ(source, &game);
    // Handle value 0 stands for no actor, the state before a player is assigned.
    EXPECT_EQ(source->getMainPlayerActor().value(), 0u);
    // Changed through the manager after the source was fetched: the same pointer must show the new
    // actor and hit points, so the source reads the live record.
    game.getPlayer().m_actor = ORV::ObjectHandle(42u);
    game.getPlayer().m_hitPoints = 0;
    EXPECT_EQ(source->getMainPlayerActor().value(), 42u);
    EXPECT_TRUE(source->isMainPlayerDead());
  }
  EXPECT_EQ(ORV::getMainPlayerSource(), nullptr);
}

TEST(GameRulesTest, theMusicTableHasThreeTracksPerWorld) {
  ORV::KVDControllerManager config;
  config.loadGameConfig();
  EXPECT_EQ(config.getWorldMusic(0)[2], "sfx/music/Mus_world1");
  EXPECT_EQ(config.getWorldMusic(6)[0], "sfx/music/Mus_world7");
  // Worlds count from 0, so 7 is one past the last world with music; it must give empty names
  // rather than fail.
  EXPECT_TRUE(config.getWorldMusic(7)[0].empty());
  EXPECT_TRUE(config.getSpecialMusic(-1).empty());
  EXPECT_FALSE(config.getSpecialMusic(0).empty());
}

}  // namespace
