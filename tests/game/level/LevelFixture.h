#pragma once
// A level from the build's cooked data (any level; level 1-2 has a loader of its own) with the game
// manager, its hero the player's actor: the shared start of the level's scene tests, and their
// helpers (a component of an actor, a stored picture of this folder).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/actors/Actor.h"
#include "game/rules/Tav_GameManager.h"
#include "support/LevelSceneFixture.h"

namespace LevelTest {

/// The actor's first component of class T, or null.
template <class T>
T* componentOf(ORV::Actor& actor) {
  for (ORV::ActorComponent* component : actor.getComponents()) {
    if (auto* found = dynamic_cast<T*>(component)) return found;
  }
  return nullptr;
}

/// A stored picture of the level tests.
inline std::string reference(const char* name) {
  return std::string(TAVRIN_SOURCE_DIR) + "/tests/game/level/reference/" + name;
}

class LevelFixture : public TestSupport::LevelSceneFixture {
 protected:
  void adoptManagers() override {
    game = &m_engine->adopt(ORV::AdoptedManager::kGameRules, std::make_unique<ORV::Tav_GameManager>());
  }

  /// Loads level 1-2; its hero is the player's actor with hitPoints.
  void loadLevelTwo(std::int32_t hitPoints) { loadLevelWithPlayer("scenes/w1_l2.isc", hitPoints); }
  /// Loads the level at path; its hero is the player's actor with hitPoints.
  void loadLevelWithPlayer(const char* path, std::int32_t hitPoints) {
    loadLevel(path);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(heroActor, nullptr);
    ASSERT_NE(hero, nullptr);
    game->getPlayer().m_actor = heroActor->getHandle();
    game->getPlayer().m_hitPoints = hitPoints;
  }
  /// The level's actor named name, or null.
  ORV::Actor* find(const char* name) const {
    return static_cast<ORV::Actor*>(level->findPickableByName(name));
  }

  ORV::Tav_GameManager* game = nullptr;
};

}  // namespace LevelTest
