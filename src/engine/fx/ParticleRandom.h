#pragma once
// The random numbers of particles, apart from the engine's gameplay draws.
//
//   RandomGenerator      interface: setSeed, nextInt, nextFloat
//   RandomLCG            the Park-Miller minimal standard generator (16807 x state mod 2^31 - 1)
//   WanderRandom         the wander motion's own 32-bit generator
//   ParticleRandoms      the three generators of a session: emission shapes, angles and
//                        velocities (first state 29377); phase durations, colours and sizes
//                        (first state 15336); wander (first state 666)
//
// The particle pool owns the session's set, which the engine runtime seeds once from its seed
// (at the default seed each starts at its first state, where the effects were tuned). With no pool
// the accessors below stop the program (an assertion): a test of one class outside a runtime makes
// a pool of its own. Main thread only.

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
  explicit RandomLCG(std::uint32_t seed = 1u) : m_seed(seed), m_state(seed) {}
  void setSeed(std::uint64_t seed) override { m_state = seed; }
  /// state := 16807 x state mod 2147483647 (Schrage's method); answers the new state. 0 stays 0.
  std::uint32_t nextInt() override;
  /// nextInt x 2^-31: [0, 1).
  float nextFloat() override;
  std::uint64_t getState() const { return m_state; }
  /// The seed the generator was constructed with.
  std::uint32_t getSeed() const { return m_seed; }

 private:
  std::uint32_t m_seed = 0;
  std::uint64_t m_state = 0;
};

/// The wander motion's generator: x := x x 1664525 + 1013904223, mapped to [0, 1) through the top
/// 23 bits as a float mantissa.
class WanderRandom final {
 public:
  float next();
  /// A direction on the unit sphere from two draws.
  Vector3 nextDirection();
  std::uint32_t getState() const { return m_state; }
  void setState(std::uint32_t state) { m_state = state; }

 private:
  std::uint32_t m_state = 666;
};

class EngineRandom;

/// The particles' generators of one session.
struct ParticleRandoms {
  static constexpr std::uint32_t kEmissionFirstState = 29377u;
  static constexpr std::uint32_t kPhaseFirstState = 15336u;
  static constexpr std::uint32_t kWanderFirstState = 666u;

  RandomLCG emission{kEmissionFirstState};
  RandomLCG phase{kPhaseFirstState};
  WanderRandom wander;

  /// Restarts each generator from its seed in session (EngineRandom::streamSeed of its first
  /// state; a Park-Miller seed outside 1..2^31 - 2 falls back to the first state).
  void seedFrom(const EngineRandom& session);
};

/// The session's generator of emissions.
RandomLCG& particleEmissionRandom();
/// The session's generator of phases.
RandomLCG& particlePhaseRandom();
/// The session's generator of wander motions.
WanderRandom& particleWanderRandom();

/// a + (b - a) x r.nextFloat().
inline float randomRange(RandomGenerator& r, float a, float b) { return a + (b - a) * r.nextFloat(); }
/// centre plus or minus variation: (centre - |v|) + 2|v| x r.nextFloat().
float randomAround(RandomGenerator& r, float centre, float variation);
/// The normalized vector of three draws mapped to [-1, 1]; zero when all are 0.
Vector3 randomDirection(RandomGenerator& r);

}  // namespace ORV
