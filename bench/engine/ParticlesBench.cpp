// One frame of particles: 20 generators of 50 live particles each (1,000 in all) updated and drawn
// into their meshes, through an adapter whose vertex buffers are plain memory (the GPU upload is
// the render benchmark's business). The goal is under 5% of a 60 Hz frame (0.83 ms).
//
//   ./build/<dir>/bench/engine/bench_engine_particles
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/EngineStep.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/fx/ParticleGeneratorPool.h"
#include "engine/fx/ParticleGeneratorTemplate.h"
#include "engine/render/GFXAdapter.h"
#include "engine/resources/Resource.h"

namespace {

constexpr int kGenerators = 20;
constexpr std::uint32_t kParticlesEach = 50;

/// Vertex buffers as CPU blocks; nothing is drawn.
class MemoryAdapter final : public ORV::GFXAdapter {
 public:
  void mapVertexBuffer(ORV::GFXVertexBuffer& buffer, void*& out, std::uint32_t, std::uint32_t size,
                       std::uint32_t) override {
    std::vector<std::uint8_t>& block = m_blocks[&buffer];
    if (block.size() < size) block.resize(size);
    out = block.data();
  }

 private:
  std::map<const void*, std::vector<std::uint8_t>> m_blocks;
};

class ReadyTexture final : public ORV::Resource {
 public:
  ReadyTexture() { markUnmanaged(); }
  bool isLoaded() const override { return true; }
};

void BM_ParticleFrame(benchmark::State& state) {
  MemoryAdapter adapter;
  ReadyTexture texture;
  // the generators draw from the session's particle randoms, which the pool owns
  ORV::ParticleGeneratorPool pool;
  ORV::ORV_ParticleGenerator_Template t;
  ORV::ParticleGeneratorParameters& p = t.m_parameters;
  p.m_maxParticles = kParticlesEach;
  p.m_emitCount = ORV::kUnlimitedParticles;
  p.m_emitPeriod = 0.019f;  // more owed than the 50 slots hold: every generator stays full
  p.m_gravity = ORV::Vector3(0.0f, -2.0f, 0.0f);
  p.m_angularSpeed = 1.0f;
  p.m_phases.resize(2);
  p.m_phaseCount = 2;
  p.m_phases[0].m_duration = 0.5f;
  p.m_phases[1].m_duration = 0.5f;
  p.m_phases[1].m_colorMin = ORV::ColorRGBA(1.0f, 0.5f, 0.2f, 0.0f);
  {
    std::vector<std::unique_ptr<ORV::ParticleGenerator>> generators;
    for (int i = 0; i < kGenerators; ++i) {
      auto g = std::make_unique<ORV::ParticleGenerator>();
      g->setTemplate(&t);
      g->m_params.m_texture = ORV::ResourceHandle(&texture);
      g->m_params.m_pos = ORV::Vector3(static_cast<float>(i), 0.0f, 0.0f);
      // two seconds of frames: the pool of each generator is full
      for (int f = 0; f < 120; ++f) g->update(false, ORV::kEngineStep);
      generators.push_back(std::move(g));
    }
    std::uint32_t live = 0;
    for (auto _ : state) {
      live = 0;
      for (auto& g : generators) {
        g->update(false, ORV::kEngineStep);
        g->draw();
        live += g->getActiveCount();
      }
      adapter.drawPrimitiveList();
    }
    state.counters["live_particles"] = static_cast<double>(live);
  }
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
