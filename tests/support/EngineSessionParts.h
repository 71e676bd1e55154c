#pragma once
// The parts of an engine session that the engine runtime owns and installs (the
// frame counter, the random generators, the camera views), for a test that runs
// engine code without a runtime: each installed for the object's life, removed
// again after. Nothing stands in for them when none is installed (asking stops
// the program), so a test that forgets them fails at once instead of counting,
// drawing or keeping views on from the test before. The particle generators are
// the particle pool's: such a test makes an ORV::ParticleGeneratorPool.
//
//   TestSupport::EngineSessionParts session;
//   session.frames.set(5);
//   actor.update(dt);

#include <cstdint>

#include "engine/core/EngineFrameCounter.h"
#include "engine/core/EngineRandom.h"
#include "engine/render/CameraRegistry.h"

namespace TestSupport {

class EngineSessionParts final {
 public:
  explicit EngineSessionParts(std::uint32_t seed = ORV::EngineRandom::kDefaultSeed) : random(seed) {
    ORV::installEngineFrameCounter(&frames);
    ORV::installEngineRandom(&random);
    ORV::installCameraRegistry(&views);
  }
  ~EngineSessionParts() {
    ORV::installCameraRegistry(nullptr);
    ORV::installEngineRandom(nullptr);
    ORV::installEngineFrameCounter(nullptr);
  }
  EngineSessionParts(const EngineSessionParts&) = delete;
  EngineSessionParts& operator=(const EngineSessionParts&) = delete;

  ORV::EngineFrameCounter frames;
  ORV::EngineRandomSet random;
  ORV::CameraRegistry views;
};

}  // namespace TestSupport
