#pragma once
// Fixture for a level of ours from the build's cooked data, as the game plays
// it: the game's camera director, the game's classes, the level's scene and
// the level camera every level spawns, and its hero with his controller.
//
// The including test program defines TAVRIN_CONTENT_DIR and links tav_game.

#include <memory>

#include "engine/actors/Actor.h"
#include "engine/spawn/ActorsManager.h"
#include "game/GameClassRegistration.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "support/CookedSceneFixture.h"

namespace TestSupport {

class LevelSceneFixture : public CookedSceneFixture {
 protected:
  /// Managers a test adopts before the level loads (the game manager, say).
  virtual void adoptManagers() {}

  /// Loads the cooked level at path with its camera and finds its hero; check
  /// level and hero after it (null when something was missing).
  void loadLevel(const char* path) {
    director = &m_engine->adopt(ORV::AdoptedManager::kCameraDirector,
                                std::make_unique<ORV::Tav_CameraControllerManager>());
    adoptManagers();
    ORV::registerGameClasses(m_engine->factoryMaps());
    m_engine->loadManagerData();
    director->init();
    level = loadScene(path);
    if (level == nullptr) return;
    if (ORV::Actor* camera =
            m_engine->actors().spawnActor(ORV::Vector3(0.0f, 0.0f, 0.0f), level,
                                          ORV::FilePath::fromCString("actors/camera.act"), true, nullptr))
      camera->requestResources();
    heroActor = static_cast<ORV::Actor*>(level->findPickableByName("hero"));
    if (heroActor != nullptr)
      hero = dynamic_cast<ORV::Tav_PlayerControllerComponent*>(heroActor->getPlayerControllerComponent());
  }

  ORV::Tav_CameraControllerManager* director = nullptr;
  ORV::Scene* level = nullptr;
  ORV::Actor* heroActor = nullptr;
  ORV::Tav_PlayerControllerComponent* hero = nullptr;
};

}  // namespace TestSupport
