// One frame of a level's fluids: 20 pools of 10 surface edges of 128 points
// each, three layers, two collision lines riding the surface (method 7), a
// splash per pool every frame. The "frameMs" counter is the main thread's CPU
// time of one frame of every pool; the goal is under 3 ms (about 2.4 ms here, most of it
// the wave sweeps).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/EngineStep.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFluid.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "support/MemoryAdapter.h"
#include "support/ThreadCpuTime.h"

namespace {

constexpr int kPools = 20;
constexpr int kEdges = 10;

struct Pools {
  BenchSupport::MemoryAdapter adapter;
  ORV::EngineRuntime engine;
  ORV::ZodudConfig config;
  std::vector<std::unique_ptr<ORV::Zodud>> pieces;

  Pools() {
    config.m_textures.resize(2);
    for (auto& entry : config.m_textures) {
      entry.m_texturePath = ORV::WideString::fromCString("terrain_water.png");
      entry.m_color = 0xFFFFFFFFu;
    }
    config.m_fillTextureIndex = 1;
    config.m_buildMethod = 7;
    config.m_height = 3.0f;
    config.m_width = 4.0f;
    config.m_fluidSegmentLength = 0.25f;
    config.m_fluidLayerCount = 3;
    config.m_fluidLayers.resize(3);
    config.m_fluidCollisionSides = 2;
    config.m_fluidImpulseA = 0.1f;
    config.m_fluidImpulseB = 0.1f;
    config.m_fluidImpulseRange = 2.0f;
    config.m_collision.m_enabled = 1;
    config.m_collision.m_offset = 0.5f;
    for (int p = 0; p < kPools; ++p) {
      auto piece = std::make_unique<ORV::Zodud>();
      for (int k = 0; k <= kEdges; ++k)
        piece->pointList().insertPoint({float(p) * 400.0f + float(k) * 32.0f, 0.0f});
      piece->useConfig(&config);
      ORV::buildFrieze(*piece);
      pieces.push_back(std::move(piece));
    }
  }
  ~Pools() {
    pieces.clear();
    ORV::shutdownZodudFrameServices();
  }
};

void BM_FluidFrame(benchmark::State& state) {
  Pools pools;
  double frameMs = 0.0;
  int frame = 0;
  for (auto _ : state) {
    const double start = BenchSupport::threadCpuSeconds();
    for (auto& piece : pools.pieces) {
      const float x = piece->getCurrentPos().x + float(frame % (kEdges * 32));
      ORV::fluidSplash(*piece, {x, 1.0f}, (frame & 1) != 0, 20.0f, 1.0f);
      ORV::updateFluid(*piece, ORV::kEngineStep);
    }
    frameMs += (BenchSupport::threadCpuSeconds() - start) * 1000.0;
    ++frame;
  }
  state.counters["frameMs"] = frameMs / double(state.iterations());
}
BENCHMARK(BM_FluidFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
