#pragma once
// Shared pieces of the particle tests: a texture stand-in whose readiness the test sets, a
// recording adapter (CPU blocks for vertex buffers) installed for the test's lifetime with the
// particle pool whose generators the particles draw from (unless an engine runtime brings its
// own), and a template maker.

#include <memory>
#include <optional>

#include "engine/fx/ParticleGenerator.h"
#include "engine/fx/ParticleGeneratorPool.h"
#include "engine/fx/ParticleGeneratorTemplate.h"
#include "engine/render/RecordingAdapter.h"
#include "engine/resources/Resource.h"

namespace ParticleTest {

/// A resource that answers isLoaded as the test says.
class TestTexture final : public ORV::Resource {
 public:
  TestTexture() { markUnmanaged(); }
  bool isLoaded() const override { return ready; }
  bool ready = true;
};

/// One phase of duration seconds, white, size 1.
inline std::unique_ptr<ORV::ORV_ParticleGenerator_Template> makeTemplate(std::uint32_t maxParticles,
                                                                         float emitPeriod,
                                                                         float duration = 1.0f) {
  auto t = std::make_unique<ORV::ORV_ParticleGenerator_Template>();
  t->m_parameters.m_maxParticles = maxParticles;
  t->m_parameters.m_emitPeriod = emitPeriod;
  t->m_parameters.m_emitCount = ORV::kUnlimitedParticles;
  t->m_parameters.m_phases[0].m_duration = duration;
  return t;
}

/// An adapter for the test's lifetime, a ready texture and the session's particle generators.
struct GeneratorScope {
  /// A scope made before an engine runtime leaves the particle pool to it.
  enum class Pool : bool { kOwn, kTheRuntimes };

  explicit GeneratorScope(Pool pool = Pool::kOwn) {
    if (pool == Pool::kOwn) this->pool.emplace();
  }

  RenderTest::RecordingAdapter adapter;
  TestTexture texture;
  std::optional<ORV::ParticleGeneratorPool> pool;

  /// A generator of t with the texture set.
  std::unique_ptr<ORV::ParticleGenerator> make(const ORV::ORV_ParticleGenerator_Template& t) {
    auto g = std::make_unique<ORV::ParticleGenerator>();
    g->setTemplate(&t);
    g->m_params.m_texture = ORV::ResourceHandle(&texture);
    return g;
  }
};

}  // namespace ParticleTest
