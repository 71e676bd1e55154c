#pragma once
// A level's mechanic alone in a test scene of its own (data/scenes/test_<mechanic>.isc.json: the
// mechanic where it stands in its level, with the ground it needs and nothing else), its hero
// driven as the front end drives him: the shared start of the tests that hold a mechanic to its
// stored close-up, so that a change to a level leaves their pictures as they are. Each test
// starts its own scene.

#include "LevelRunFixture.h"
#include "engine/core/EngineRandom.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace LevelTwoTest {

class MechanicSceneFixture : public LevelRunFixture {
 protected:
  /// Starts the cooked scene at path, its hero at 1 hit point as every level starts him (one hit
  /// and he dies), the engine's generators seeded: the same run and the same pictures whatever
  /// ran before.
  void startScene(const char* path) {
    ORV::seedEngineRandom(7u);
    ORV::engineRandomStream(ORV::EngineRandomStream::kMechanismDelays).seed(8u);
    startLevel(path, 1);
  }

  bool in(ORV::PlayerControllerState& state) const { return hero->getCurrentState() == &state; }
  bool dead() const { return in(hero->stateDeath()); }
};

}  // namespace LevelTwoTest
