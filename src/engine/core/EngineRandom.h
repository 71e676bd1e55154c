#pragma once
// EngineRandom: the engine's random generator, a linear congruential generator
// (x * 1664525 + 1013904223) whose values map to [0, 1) through the bits of a
// float. The AI's random values, the sound component's random volume and pitch
// and other gameplay draws share it. It never reads the clock.
//
// The engine runtime owns the one generator of a session: it seeds it once at
// start-up (EngineRuntimeOptions::randomSeed, a fixed seed unless the
// application names another, so that a test or a recorded input script replays
// the same draws) and installs it for the free functions below, which draw from
// it; a second runtime starts its own sequence from its seed. Outside a runtime
// (a test of one class) the free functions draw from a stand-in generator at the
// default seed. Main thread only.

#include <cstdint>

namespace ORV {

class EngineRandom final {
 public:
  /// The seed of a session that names none.
  static constexpr std::uint32_t kDefaultSeed = 0x2545f491u;

  explicit EngineRandom(std::uint32_t seed = kDefaultSeed) : m_state(seed) {}

  /// Restarts the sequence from seed.
  void seed(std::uint32_t seed) { m_state = seed; }
  /// The next raw 32-bit state.
  std::uint32_t nextU32();
  /// The next draw in [0, 1): the top 23 bits of the state as a float's mantissa.
  float nextFloat();

 private:
  std::uint32_t m_state;
};

/// Makes random the generator the free functions draw from (null: the stand-in).
/// The engine runtime installs its own at start-up and removes it at shut-down.
void installEngineRandom(EngineRandom* random);

/// Restarts the installed generator's sequence from seed.
void seedEngineRandom(std::uint32_t seed);
/// The installed generator's next raw 32-bit state.
std::uint32_t nextEngineRandomU32();
/// The installed generator's next draw in [0, 1).
float nextEngineRandomFloat();

}  // namespace ORV
