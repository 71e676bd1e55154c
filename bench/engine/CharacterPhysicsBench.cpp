// One frame of 100 characters walking over a level's terrain: the world step,
// then each character's physics update (forces, the move along its edge with
// its ground probes, corners and hand-overs, the turn of its angle). The
// "frameSharePercent" counter is that time as a share of a 16.7 ms frame;
// the goal is under 10%.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/IdServer.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace {

constexpr float kFrameMs = 16.7f;
constexpr int kCharacters = 100;

/// 24 terrain pieces of 40 points along 2400 units (rolling hills with bumps),
/// chained into one ground, and 100 characters walking on it.
struct Level {
  ORV::IdServer ids;
  ORV::PhysWorld world;
  std::vector<std::unique_ptr<ORV::PolyLine>> terrain;
  ORV::StickToPolylinePhysComponent_Template characterTemplate;
  std::vector<std::unique_ptr<ORV::Actor>> actors;
  std::vector<ORV::StickToPolylinePhysComponent*> characters;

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
      // a controller's walk: half of them right, half left, at 4 units/s along the ground
      if (character->isStuck()) {
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        character->setSpeed(character->getEdgeDirection() * (4.0f * sign));
      }
      character->update(ORV::kEngineStep);
    }
  }
};

void characterPhysicsFrameOf100Walkers(benchmark::State& state) {
  Level level;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) level.runFrame();
  const double elapsedMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double frameMs = state.iterations() > 0 ? elapsedMs / double(state.iterations()) : 0.0;
  int stuck = 0;
  for (const ORV::StickToPolylinePhysComponent* character : level.characters)
    stuck += character->isStuck() ? 1 : 0;
  state.counters["frameMs"] = frameMs;
  state.counters["frameSharePercent"] = 100.0 * frameMs / double(kFrameMs);
  state.counters["stuckCharacters"] = stuck;
}
BENCHMARK(characterPhysicsFrameOf100Walkers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
