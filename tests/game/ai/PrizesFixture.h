#pragma once
// Prizes in a running engine with the game's classes: the game manager (its
// player record), a stand-in for its reward entry that records every reward
// request, the game's faction table (the hero's faction 0 and the enemies'
// faction 1 hit each other), and a hero actor that logs what it receives.

#include <gtest/gtest.h>

#include <vector>

#include "RewardSink.h"
#include "engine/ai/AIIdleAction.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/gameplay/FactionManager.h"
#include "game/GameClassRegistration.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/rules/Tav_GameManager.h"

namespace PrizesTest {

constexpr std::uint32_t kHeroFaction = 0;
constexpr std::uint32_t kEnemyFaction = 1;

using AITest::Reward;
using AITest::RewardSink;

/// A behaviour that idles until switched away.
inline ORV::AIPlayActionsBehavior_Template* idleBehavior(const char* name) {
  auto* behavior = new ORV::AIPlayActionsBehavior_Template();
  behavior->m_name = ORV::NameId::fromCString(name);
  behavior->m_actions = {new ORV::AIIdleAction_Template()};
  return behavior;
}

class PrizesFixture : public ComponentTest::ComponentFixture {
 protected:
  PrizesFixture() {
    ORV::registerGameClasses(engine.factoryMaps());
    engine.factions().setTable({{0, 7, 0, 7}, {7, 0, 0, 7}, {0, 0, 0, 0}, {7, 7, 0, 0}});
    // the game manager keeps the player; its reward entry is the sink's
    ORV::setGameManagerListener(&m_rewards);
    declare("hero.act", {&m_heroLog});
  }
  ~PrizesFixture() override { m_scene.reset(); }

  ORV::Actor* spawnHero(ORV::Vector3 pos) {
    m_hero = spawn("hero.act", pos, "hero");
    m_player.m_player = m_hero->getHandle();
    m_game.bindPlayerActor(m_hero);
    return m_hero;
  }
  static ORV::Tav_EventSpawnRewardVell* vellReward(std::uint32_t count) {
    auto* reward = new ORV::Tav_EventSpawnRewardVell();
    reward->m_count = count;
    return reward;
  }
  void frames(int n, float dt = ComponentTest::kStep) {
    for (int i = 0; i < n; ++i) frame(dt);
  }

  ORV::Tav_GameManager m_game;
  RewardSink m_rewards;
  ComponentTest::EventLog_Template m_heroLog;
  ORV::Actor* m_hero = nullptr;
};

}  // namespace PrizesTest
