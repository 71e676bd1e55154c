#pragma once
// The random numbers of particles, apart from the engine's shared generator.
//
//   RandomGenerator      interface: setSeed, nextInt, nextFloat
//   RandomLCG            the Park-Miller minimal standard generator (16807 x state mod 2^31 - 1);
//                        each one constructed takes its seed from a process-wide seed word
//   particleEmissionRandom()  emission shapes, angles and velocities (first state 29377)
//   particlePhaseRandom()     phase durations, colours and sizes (first state 15336)
//   WanderRandom         the wander motion's own 32-bit generator, state 666 at start
//
// Main thread only.

#include <cstdint>

#include "engine/core/Vector3.h"

namespace ORV {

class RandomGenerator {
 public:
  virtual ~RandomGenerator() = default;
  virtual void setSeed(std::uint64_t seed) = 0;
  virtual std::uint32_t nextInt() = 0;
  virtual float nextFloat() = 0;
};

class RandomLCG final : public RandomGenerator {
 public:
  /// Seeded from the process-wide seed word (see nextProcessSeed).
  RandomLCG();
  void setSeed(std::uint64_t seed) override { m_state = seed; }
  /// state := 16807 x state mod 2147483647 (Schrage's method); answers the new state. 0 stays 0.
  std::uint32_t nextInt() override;
  /// nextInt x 2^-31: [0, 1).
  float nextFloat() override;
  std::uint64_t getState() const { return m_state; }
  /// The seed the generator was constructed with.
  std::uint32_t getSeed() const { return m_seed; }

  /// Advances the process-wide seed word (1376312589 at start) and answers it:
  /// word := ((word x 22695477 + 1) mod 2^32 >> 16) & 0x7fff.
  static std::uint32_t nextProcessSeed();

 private:
  std::uint32_t m_seed = 0;
  std::uint64_t m_state = 0;
};

/// The generator of emissions (built first at program start).
RandomLCG& particleEmissionRandom();
/// The generator of phases (built second).
RandomLCG& particlePhaseRandom();

/// The wander motion's generator: x := x x 1664525 + 1013904223, mapped to [0, 1) through the top
/// 23 bits as a float mantissa.
class WanderRandom final {
 public:
  float next();
  /// A direction on the unit sphere from two draws.
  Vector3 nextDirection();
  std::uint32_t getState() const { return m_state; }
  void setState(std::uint32_t state) { m_state = state; }

  static WanderRandom& instance();

 private:
  std::uint32_t m_state = 666;
};

/// a + (b - a) x r.nextFloat().
inline float randomRange(RandomGenerator& r, float a, float b) { return a + (b - a) * r.nextFloat(); }
/// centre plus or minus variation: (centre - |v|) + 2|v| x r.nextFloat().
float randomAround(RandomGenerator& r, float centre, float variation);
/// The normalized vector of three draws mapped to [-1, 1]; zero when all are 0.
Vector3 randomDirection(RandomGenerator& r);

}  // namespace ORV
