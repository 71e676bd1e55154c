// A level's worth of terrain built: 200 pieces of 50 points each (half of them
// open hills, half closed outcrops, all with a grass strip and a rock fill),
// through the whole build road (edge pass, UV fit, strips, fill, mesh
// emission). The "levelMs" counter is the main thread's CPU time of one whole
// level; the goal is under 100 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/EngineStep.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFrameServices.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "support/MemoryAdapter.h"
#include "support/ThreadCpuTime.h"

namespace {

constexpr int kPieces = 200;
constexpr int kPoints = 50;

struct Level {
  BenchSupport::MemoryAdapter adapter;
  ORV::EngineRuntime engine;
  ORV::ZodudConfig config;
  std::vector<std::unique_ptr<ORV::Zodud>> pieces;

  Level() {
    config.m_textures.resize(2);
    config.m_textures[0].m_texturePath = ORV::WideString::fromCString("terrain_grass.png");
    config.m_textures[0].m_color = 0xFFFFFFFFu;
    config.m_textures[0].m_alpha2 = 0xFF;
    config.m_textures[1].m_texturePath = ORV::WideString::fromCString("terrain_rock.png");
    config.m_textures[1].m_color = 0xFFFFFFFFu;
    config.m_fillTextureIndex = 1;
    config.m_height = 2.0f;
    config.m_width = 8.0f;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> bump(-0.8f, 0.8f);
    for (int p = 0; p < kPieces; ++p) {
      auto piece = std::make_unique<ORV::Zodud>();
      const float x0 = float(p) * 120.0f;
      const bool closed = (p % 2) == 1;
      for (int k = 0; k < kPoints; ++k) {
        if (closed) {
          // an outcrop: points clockwise around an ellipse, the last one closing the loop
          const float a = -6.2831855f * float(k) / float(kPoints - 1);
          const float r = 1.0f + 0.1f * bump(random);
          piece->pointList().insertPoint({x0 + 30.0f * r * std::cos(a), 12.0f * r * std::sin(a)});
        } else {
          const float x = x0 + float(k) * 2.0f;
          piece->pointList().insertPoint({x, 6.0f * std::sin(x * 0.07f) + bump(random)});
        }
      }
      piece->setLoop(closed);
      piece->useConfig(&config);
      pieces.push_back(std::move(piece));
    }
  }
  ~Level() {
    pieces.clear();
    ORV::shutdownZodudFrameServices();
  }
};

void BM_BuildLevelTerrain(benchmark::State& state) {
  Level level;
  std::size_t vertices = 0;
  double builtMs = 0.0;
  for (auto _ : state) {
    const double start = BenchSupport::threadCpuSeconds();
    for (auto& piece : level.pieces) ORV::buildFrieze(*piece);
    builtMs += (BenchSupport::threadCpuSeconds() - start) * 1000.0;
    // the buffers of the builds before go back as the frames pass
    for (int frame = 0; frame < 4; ++frame) ORV::updateAnimatedTextures(ORV::kEngineStep);
  }
  for (auto& piece : level.pieces)
    vertices += piece->staticMesh() != nullptr ? piece->staticMesh()->mesh.fixedVertexBuffer->vertexCount : 0;
  state.counters["levelMs"] = builtMs / double(state.iterations());
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_BuildLevelTerrain)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
