// One frame of fights: 50 attackers each send a punch stim that sweeps
// through a row of 200 actors' phantoms, and the stims manager delivers them
// (requests from the shape pools, the sweeps, the deliveries and the sender
// notifications, the recycling). The "frameSharePercent" counter is that time
// (the main thread's CPU time, so the machine's load does not count) as a share of a 16.7 ms frame; the goal
// is under 5%. Also the culling of 10000 boxes against a camera's frustum.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/EngineStep.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/render/Camera.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "support/ThreadCpuTime.h"

namespace {

constexpr float kFrameMs = 16.7f;

/// Stands in for the game's punch stim (its class id).
class BenchPunchStim final : public ORV::HitStim {
  ORV_DECLARE_CLASS_WITH_ID(BenchPunchStim, 0x0bf3e60fu, ORV::HitStim)
  ORV_DECLARE_CREATABLE(BenchPunchStim)
};

ORV::EngineRuntimeOptions withoutResources() {
  ORV::EngineRuntimeOptions options;
  options.withoutActorResources = true;
  return options;
}

struct Fight {
  ORV::EngineRuntime engine{withoutResources()};
  ORV::Scene scene;
  ORV::PhysShapeCircle phantomShape{0.5f};
  ORV::PhysShapeCircle punchShape{1.0f};
  std::vector<ORV::Actor*> actors;

  Fight() {
    ORV::registerClass<BenchPunchStim>(*engine.factoryMaps().events);
    for (int i = 0; i < 200; ++i) {
      auto* actor = new ORV::Actor();
      actor->setPos({float(i) * 2.0f, 0.0f, 0.0f});
      scene.addPickable(actor);
      actors.push_back(actor);
      ORV::PhysPhantomDesc desc;
      desc.m_pos = {float(i) * 2.0f, 0.0f};
      desc.m_ownerId = actor->getHandle().value();
      desc.m_shape = &phantomShape;
      desc.m_group = 2;
      ORV::PhysPhantom* phantom = engine.physics().createPhantom(desc);
      engine.physics().insertPhantom(phantom, 0.0f);
      phantom->updateBounds();
    }
    scene.flushPending(false);
  }

  void runFrame() {
    ORV::StimsManager& stims = engine.stims();
    for (int i = 0; i < 50; ++i) {
      ORV::HitStim* punch = stims.requestPunchStim(&punchShape);
      if (punch == nullptr) continue;
      const float x = float(i) * 8.0f;
      punch->setSender(actors[std::size_t(i) * 4]->getHandle());
      punch->m_previousPosition = {x, 0.0f};
      punch->m_position = {x + 6.0f, 0.0f};
      stims.queueStim(punch);
    }
    stims.updateStims(ORV::kEngineStep);
  }
};

void stimsFrameOfAFight(benchmark::State& state) {
  Fight fight;
  for (int frame = 0; frame < 10; ++frame) fight.runFrame();
  const double start = BenchSupport::threadCpuSeconds();
  for (auto _ : state) fight.runFrame();
  const double elapsedMs = (BenchSupport::threadCpuSeconds() - start) * 1000.0;
  const double frameMs = state.iterations() > 0 ? elapsedMs / double(state.iterations()) : 0.0;
  state.counters["frameMs"] = frameMs;
  state.counters["frameSharePercent"] = 100.0 * frameMs / double(kFrameMs);
}
BENCHMARK(stimsFrameOfAFight)->Unit(benchmark::kMicrosecond);

void cullingTenThousandBoxes(benchmark::State& state) {
  ORV::Camera camera;
  camera.setPosition(0.0f, 0.0f, 30.0f);
  camera.updateFrustum(1024.0f, 768.0f);
  std::vector<float> boxes;
  for (int i = 0; i < 10000; ++i) {
    const float x = float(i % 100) - 50.0f;
    const float y = float(i / 100) - 50.0f;
    boxes.insert(boxes.end(), {x, y, x + 1.0f, y + 1.0f});
  }
  for (auto _ : state) {
    int visible = 0;
    for (std::size_t i = 0; i < boxes.size(); i += 4) {
      visible += camera.isBoxVisible(boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3], 0.0f) ? 1 : 0;
    }
    benchmark::DoNotOptimize(visible);
  }
}
BENCHMARK(cullingTenThousandBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
