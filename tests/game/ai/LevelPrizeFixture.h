#pragma once
// One of our levels or test scenes from the build's cooked data with the game manager (its
// player bound to the level's hero, the reward actors loaded) and one prize
// actor of the level found by name, its resources ready.
//
// The including test program defines TAVRIN_CONTENT_DIR and TAVRIN_SOURCE_DIR.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/actors/Actor.h"
#include "game/rules/Tav_GameManager.h"
#include "support/LevelSceneFixture.h"

namespace PrizesTest {

class LevelPrizeFixture : public TestSupport::LevelSceneFixture {
 protected:
  void adoptManagers() override {
    game = &m_engine->adopt(ORV::AdoptedManager::kGameRules, std::make_unique<ORV::Tav_GameManager>());
  }

  /// Loads the level and finds the prize; check prize after it (null when the window or the actor is
  /// missing).
  void loadWithPrize(const char* levelPath, const char* prizeName) {
    if (window == nullptr) return;
    loadLevel(levelPath);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(heroActor, nullptr);
    ORV::Scene* scene = level;
    prize = static_cast<ORV::Actor*>(scene->findPickableByName(prizeName));
    ASSERT_NE(prize, nullptr);
    game->getPlayer().m_actor = heroActor->getHandle();
    game->loadRewardTemplates();
    for (int i = 0; i < 120 && !prize->isResourcesReady(); ++i) runFrames(1);
    ASSERT_TRUE(prize->isResourcesReady());
  }

  static std::string reference(const char* name) {
    return std::string(TAVRIN_SOURCE_DIR) + "/tests/game/ai/reference/" + name;
  }

  ORV::Tav_GameManager* game = nullptr;
  ORV::Actor* prize = nullptr;
};

}  // namespace PrizesTest
