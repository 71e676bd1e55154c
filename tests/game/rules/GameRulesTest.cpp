// The game rules' managers: power-up flags, the player record, and what the game
// manager reports to the main game state.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/rules/KVDControllerManager.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace {

class RecordingHost final : public ORV::Tav_GameFlowHost {
 public:
  void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t kind) override {
    directions.emplace_back(code, durationMs, kind);
  }
  void clearChrono(bool levelEnd) override { levelEnds.push_back(levelEnd); }
  std::vector<std::tuple<std::int32_t, std::int64_t, std::int32_t>> directions;
  std::vector<bool> levelEnds;
};

TEST(GameRulesTest, powerUpsTakeValuesOnlyOnceRegistered) {
  ORV::Tav_PowerUpManager powerUps;
  powerUps.setFlag(ORV::Tav_PowerUpManager::kFly, 1);
  EXPECT_EQ(powerUps.getFlag(ORV::Tav_PowerUpManager::kFly), 0u);
  powerUps.registerPowerUps();
  powerUps.setFlag(ORV::Tav_PowerUpManager::kFly, 1);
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
  EXPECT_EQ(host.levelEnds, std::vector<bool>{true});

  ORV::Tav_Player& player = game.getPlayer();
  player.m_hitPoints = 0;
  player.m_protected = 1;
  EXPECT_TRUE(player.isDead());
  player.reset();
  EXPECT_FALSE(player.isDead());
  EXPECT_EQ(player.m_protected, 0);
}

TEST(GameRulesTest, theMusicTableHasThreeTracksPerWorld) {
  ORV::KVDControllerManager config;
  config.loadGameConfig();
  EXPECT_EQ(config.getWorldMusic(0)[2], "sfx/music/Mus_world1");
  EXPECT_EQ(config.getWorldMusic(6)[0], "sfx/music/Mus_world7");
  EXPECT_TRUE(config.getWorldMusic(7)[0].empty());
  EXPECT_TRUE(config.getSpecialMusic(-1).empty());
  EXPECT_FALSE(config.getSpecialMusic(0).empty());
}

}  // namespace
