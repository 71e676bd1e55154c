// One frame of physics in a level: the world step (300 free circle bodies,
// integrated), then each of those bodies sweeps its step's motion against the
// terrain polylines and bounces up from where it first touches (the character
// road), so the scene never settles ("restingBodies" must read 0), and each of
// 200 phantoms sweeps against the phantoms of its layer (the stim road). The
// "frameSharePercent" counter is that time, in the main thread's CPU time, as a
// share of a 16.7 ms frame; the goal is under 10%.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/IdServer.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "support/ThreadCpuTime.h"

namespace {

constexpr float kFrameMs = 16.7f;
// Units/s up (and a little sideways) given to a body that touched the ground.
constexpr float kBounceSpeed = 9.0f;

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
    // bring the bodies down to the ground and bouncing before timing
    for (int frame = 0; frame < 120; ++frame) runFrame();
  }

  void runFrame() {
    world.step(ORV::kEngineStep);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      ORV::PhysBody* body = bodies[i];
      const ORV::Vector2 from = body->getPos();
      const ORV::Vector2 to = from + body->getSpeed() * ORV::kEngineStep;
      ORV::PhysContactList contacts;
      if (world.collideBodies(from, to, &bodyShape, 2u, contacts, 0.0f, 0.0f)) {
        body->moveTo(contacts.m_contacts[0].m_center);
        body->setSpeed({(i % 2 == 0) ? 1.0f : -1.0f, kBounceSpeed});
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
  const double start = BenchSupport::threadCpuSeconds();
  for (auto _ : state) level.runFrame();
  const double elapsedMs = (BenchSupport::threadCpuSeconds() - start) * 1000.0;
  const double frameMs = state.iterations() > 0 ? elapsedMs / double(state.iterations()) : 0.0;
  int resting = 0;
  for (const ORV::PhysBody* body : level.bodies) resting += body->getSpeed() == ORV::Vector2(0, 0) ? 1 : 0;
  state.counters["restingBodies"] = resting;
  state.counters["frameMs"] = frameMs;
  state.counters["frameSharePercent"] = 100.0 * frameMs / double(kFrameMs);
}
BENCHMARK(physicsFrameOfALevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
