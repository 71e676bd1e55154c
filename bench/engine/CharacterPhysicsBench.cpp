// One frame of 100 characters walking over a level's terrain: the world step,
// then each character's physics update (forces, the move along its edge with
// its ground probes, corners and hand-overs, the turn of its angle). Walkers
// turn back before the ground's ends, so every one of them stays on it however
// long the run ("walkersOffTerrain" must read 0; "walkersInTheAir" counts those
// hopping off a bump at the end). The "frameSharePercent"
// counter is that time, in the main thread's CPU time, as a share of a 16.7 ms
// frame; the goal is under 10%.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/IdServer.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "support/ThreadCpuTime.h"

namespace {

constexpr float kFrameMs = 16.7f;
constexpr int kCharacters = 100;
// The ground runs from 0 to 2400: walkers turn back this far from its ends.
constexpr float kGroundStart = 20.0f;
constexpr float kGroundEnd = 2380.0f;

/// 24 terrain pieces of 40 points along 2400 units (rolling hills with bumps),
/// chained into one ground, and 100 characters walking on it.
struct Level {
  ORV::IdServer ids;
  ORV::PhysWorld world;
  std::vector<std::unique_ptr<ORV::PolyLine>> terrain;
  ORV::StickToPolylinePhysComponent_Template characterTemplate;
  std::vector<std::unique_ptr<ORV::Actor>> actors;
  std::vector<ORV::StickToPolylinePhysComponent*> characters;
  /// +1 walking right, -1 left.
  std::vector<float> headings;

  Level() {
    characterTemplate.m_radius = 0.5f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> bump(-0.4f, 0.4f);
    for (int piece = 0; piece < 24; ++piece) {
      auto polyline = std::make_unique<ORV::PolyLine>();
      for (int k = 0; k < 40; ++k) {
        const float x = float(piece) * 100.0f + float(k) * (100.0f / 39.0f);
        polyline->points().insertPoint({x, 8.0f * std::sin(x * 0.05f) + bump(random)});
      }
      if (!terrain.empty()) {
        // chained: each piece starts where the previous one ends
        ORV::PolyLine& previous = *terrain.back();
        polyline->connectPrevious(&previous, previous.getPosAt(previous.getPosCount() - 1));
      }
      polyline->forceUpdate();
      polyline->createBody(false);
      polyline->activateCollision();
      terrain.push_back(std::move(polyline));
    }
    for (int i = 0; i < kCharacters; ++i) {
      auto actor = std::make_unique<ORV::Actor>();
      const float x = 5.0f + float(i) * 23.0f;
      actor->setPos(ORV::Vector3(x, 8.0f * std::sin(x * 0.05f) + 3.0f, 0.0f));
      auto* character = new ORV::StickToPolylinePhysComponent();
      actor->addComponent(character);
      character->setActor(actor.get());
      character->setTemplate(&characterTemplate);
      character->onOwnerLoaded(ORV::LoadMode::First);
      characters.push_back(character);
      headings.push_back(i % 2 == 0 ? 1.0f : -1.0f);
      actors.push_back(std::move(actor));
    }
    // land everyone before timing
    for (int frame = 0; frame < 120; ++frame) runFrame();
  }

  ~Level() {
    actors.clear();
    terrain.clear();
  }

  void runFrame() {
    world.step(ORV::kEngineStep);
    for (std::size_t i = 0; i < characters.size(); ++i) {
      ORV::StickToPolylinePhysComponent* character = characters[i];
      // a controller's walk at 4 units/s along the ground, half of them right, half left, each
      // turning back before an end of the ground
      const float x = actors[i]->getPos().x;
      if (x < kGroundStart) headings[i] = 1.0f;
      if (x > kGroundEnd) headings[i] = -1.0f;
      if (character->isStuck()) character->setSpeed(character->getEdgeDirection() * (4.0f * headings[i]));
      character->update(ORV::kEngineStep);
    }
  }
};

void characterPhysicsFrameOf100Walkers(benchmark::State& state) {
  Level level;
  const double start = BenchSupport::threadCpuSeconds();
  for (auto _ : state) level.runFrame();
  const double elapsedMs = (BenchSupport::threadCpuSeconds() - start) * 1000.0;
  const double frameMs = state.iterations() > 0 ? elapsedMs / double(state.iterations()) : 0.0;
  int offTerrain = 0, inTheAir = 0;
  for (std::size_t i = 0; i < level.characters.size(); ++i) {
    const ORV::Vector3 at = level.actors[i]->getPos();
    // past an end, or fallen through: the ground's height there is 8 sin(x / 20), give or take a bump
    const bool isOff = at.x < 0.0f || at.x > 2400.0f || at.y < 8.0f * std::sin(at.x * 0.05f) - 1.0f;
    offTerrain += isOff ? 1 : 0;
    inTheAir += !isOff && !level.characters[i]->isStuck() ? 1 : 0;
  }
  state.counters["frameMs"] = frameMs;
  state.counters["frameSharePercent"] = 100.0 * frameMs / double(kFrameMs);
  state.counters["walkersOffTerrain"] = offTerrain;
  state.counters["walkersInTheAir"] = inTheAir;
}
BENCHMARK(characterPhysicsFrameOf100Walkers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
