#pragma once
// A level's mechanic alone in a test scene of its own (data/scenes/test_<mechanic>.isc.json: the
// mechanic where it stands in its level, with the ground it needs and nothing else), its hero
// driven as the front end drives him: the shared start of the tests that hold a mechanic to its
// stored close-up, so that a change to a level leaves their pictures as they are. Each test
// starts its own scene.

#include <cstdint>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/core/EngineRandom.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace LevelTest {

class MechanicSceneFixture : public LevelRunFixture {
 protected:
  /// Starts the cooked scene at path, its hero at hitPoints (1, as most levels start him: one hit
  /// and he dies), the engine's generators seeded: the same run and the same pictures whatever
  /// ran before.
  void startScene(const char* path, std::int32_t hitPoints = 1) {
    ORV::seedEngineRandom(7u);
    ORV::engineRandomStream(ORV::EngineRandomStream::kMechanismDelays).seed(8u);
    startLevel(path, hitPoints);
  }

  /// The start of a fixture that plays one scene: setUpLevel, the scene started as startScene
  /// starts it.
  bool setUpScene(const char* path, std::int32_t hitPoints = 1) {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return false;
    startScene(path, hitPoints);
    return !::testing::Test::HasFatalFailure();
  }

  /// Starts the scene at path and lets the actor named name load: the actor, or null after a failure.
  ORV::Actor* startWith(const char* path, const char* name, std::int32_t hitPoints = 1) {
    startScene(path, hitPoints);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    ORV::Actor* actor = find(name);
    EXPECT_NE(actor, nullptr) << name;
    if (actor == nullptr) return nullptr;
    for (int i = 0; i < 120 && !actor->isResourcesReady(); ++i) runFrames(1);
    EXPECT_TRUE(actor->isResourcesReady()) << name;
    return actor->isResourcesReady() ? actor : nullptr;
  }

  bool in(ORV::PlayerControllerState& state) const { return hero->getCurrentState() == &state; }
  bool dead() const { return in(hero->stateDeath()); }
  /// True while the hero climbs (hangs from) a rope of owner's.
  bool onRopeOf(const ORV::Actor& owner) const {
    const ORV::PolyLine* rope = ORV::resolvePolylineHandle(hero->hang().getRopePolyline());
    return in(hero->stateClimbing()) && rope != nullptr && rope->getOwner() == &owner;
  }
};

}  // namespace LevelTest
