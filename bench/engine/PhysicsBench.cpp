// One frame of physics in a level: the world step (300 free circle bodies,
// integrated), then each of those bodies sweeps its step's motion against the
// terrain polylines and rests where it first touches (the character road),
// and each of 200 phantoms sweeps against the phantoms of its layer (the stim
// road). The "frameSharePercent" counter is that time as a share of a 16.7 ms
// frame; the goal is under 10%.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/IdServer.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"

namespace {

constexpr float kFrameMs = 16.7f;

/// A level: 24 terrain pieces of 40 points along 2400 units, bodies and phantoms above them.
struct Level {
  ORV::IdServer ids;
  ORV::PhysWorld world;
  std::vector<std::unique_ptr<ORV::PolyLine>> terrain;
  ORV::PhysShapeCircle bodyShape{0.5f};
  ORV::PhysShapeCircle phantomShape{1.0f};
  std::vector<ORV::PhysBody*> bodies;
  std::vector<ORV::PhysPhantom*> phantoms;
  std::vector<ORV::Vector2> spawns;

  Level() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> bump(-1.5f, 1.5f);
    for (int piece = 0; piece < 24; ++piece) {
      auto polyline = std::make_unique<ORV::PolyLine>();
      for (int k = 0; k < 40; ++k) {
        const float x = float(piece) * 100.0f + float(k) * (100.0f / 39.0f);
        polyline->points().insertPoint({x, 8.0f * std::sin(x * 0.05f) + bump(random)});
      }
      polyline->forceUpdate();
      polyline->createBody(false);
      polyline->activateCollision();
      terrain.push_back(std::move(polyline));
    }
    for (int i = 0; i < 300; ++i) {
      ORV::PhysBodyDesc desc;
      desc.m_pos = {4.0f + float(i) * 7.9f, 20.0f + float(i % 7)};
      desc.m_group = 1;
      spawns.push_back(desc.m_pos);
      bodies.push_back(world.createBody(&bodyShape, desc));
      world.insertBody(bodies.back(), 0.0f);
    }
    for (int i = 0; i < 200; ++i) {
      ORV::PhysPhantomDesc desc;
      desc.m_pos = {6.0f + float(i) * 11.9f, 12.0f};
      desc.m_shape = &phantomShape;
      desc.m_group = 4;
      phantoms.push_back(world.createPhantom(desc));
      world.insertPhantom(phantoms.back(), 0.0f);
      phantoms.back()->updateBounds();
    }
    // settle the bodies onto the ground before timing
    for (int frame = 0; frame < 120; ++frame) runFrame();
  }

  void runFrame() {
    world.step(ORV::kEngineStep);
    for (ORV::PhysBody* body : bodies) {
      const ORV::Vector2 from = body->getPos();
      const ORV::Vector2 to = from + body->getSpeed() * ORV::kEngineStep;
      ORV::PhysContactList contacts;
      if (world.collideBodies(from, to, &bodyShape, 2u, contacts, 0.0f, 0.0f)) {
        body->moveTo(contacts.m_contacts[0].m_center);
        body->setSpeed({0, 0});
      }
    }
    for (ORV::PhysPhantom* phantom : phantoms) {
      ORV::PhysContactList contacts;
      world.collidePhantoms(phantom->getPos(), phantom->getPos() + ORV::Vector2(0.5f, 0), &phantomShape, 4u,
                            contacts, 0.0f, 0.0f);
      benchmark::DoNotOptimize(contacts.m_count);
    }
  }
};

void physicsFrameOfALevel(benchmark::State& state) {
  Level level;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) level.runFrame();
  const double elapsedMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double frameMs = state.iterations() > 0 ? elapsedMs / double(state.iterations()) : 0.0;
  state.counters["frameMs"] = frameMs;
  state.counters["frameSharePercent"] = 100.0 * frameMs / double(kFrameMs);
}
BENCHMARK(physicsFrameOfALevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
