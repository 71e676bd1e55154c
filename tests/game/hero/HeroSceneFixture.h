#pragma once
// Fixture for a scene of ours where heroes are driven a frame at a time: the
// build's cooked data with the game's classes, its game and power-up managers,
// and the scene loaded from it. Pictures are taken a little above the hero.
//
// The including test program defines TAVRIN_CONTENT_DIR and links tav_game.

#include <gtest/gtest.h>

#include <memory>

#include "engine/actors/Actor.h"
#include "game/GameClassRegistration.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "support/CookedSceneFixture.h"

namespace TestSupport {

class HeroSceneFixture : public CookedSceneFixture {
 protected:
  /// Sets up the game's managers; a test checks window before loading its scene.
  void SetUp() override {
    CookedSceneFixture::SetUp();
    if (window == nullptr) return;
    ORV::registerGameClasses(m_engine->factoryMaps());
    m_engine->loadManagerData();
    m_game = std::make_unique<ORV::Tav_GameManager>();
    m_powerUps = std::make_unique<ORV::Tav_PowerUpManager>();
    m_powerUps->registerPowerUps();
  }

  void TearDown() override {
    m_powerUps.reset();
    m_game.reset();
    CookedSceneFixture::TearDown();
  }

  /// A picture of the scene around actor, a unit above his feet.
  Platform::RgbaImage pictureAround(const ORV::Actor& actor) {
    const ORV::Vector3 p = actor.getPos();
    return drawFrame(p.x, p.y + 1.0f, p.z + 6.0f);
  }

  std::unique_ptr<ORV::Tav_GameManager> m_game;
  std::unique_ptr<ORV::Tav_PowerUpManager> m_powerUps;
};

}  // namespace TestSupport
