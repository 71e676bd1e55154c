/*
 * Draws the random numbers particle effects use, from three separate generators kept by the
 * particle pool. The accessors fetch the pool's set on each call, so a pool must exist first;
 * seedFrom restarts all three from one engine seed. Free helpers shape raw draws into ranges and
 * directions, and each draw advances shared state, so adding, dropping or reordering one shifts
 * the later results of that generator.
 */
#include "engine/fx/ParticleRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/EngineRandom.h"
#include "engine/core/MathHelpers.h"
#include "engine/fx/ParticleGeneratorPool.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

/// The session's set: the particle pool's. No shared stand-in: a test that forgot its pool would
/// draw on from where the last one stopped.
ParticleRandoms& sessionRandoms() {
  ParticleGeneratorPool* pool = ParticleGeneratorPool::instance();
  VESK_ASSERT_TEXT(pool != nullptr, "a particle random draw with no particle pool");
  return pool->random();
}

/// A Park-Miller state from a session's stream seed: 0 and 2^31 - 1 stay where they are forever.
std::uint32_t parkMillerSeed(std::uint32_t streamSeed, std::uint32_t firstState) {
  // Only the low 31 bits count: 0x80000000 masks to 0 and so falls back to firstState.
  const std::uint32_t seed = streamSeed & 0x7fffffffu;
  return seed == 0u || seed == 0x7fffffffu ? firstState : seed;
}

}  // namespace

std::uint32_t RandomLCG::nextInt() {
  constexpr std::int64_t kModulus = 2147483647;
  constexpr std::int64_t kQuotient = 127773;
  constexpr std::int64_t kRemainder = 2836;
  const auto state = static_cast<std::int64_t>(m_state & 0xFFFFFFFFu);
  // State 127773 has remainder 0 and quotient 1, giving -2836; adding the modulus yields
  // 2147480811, which is 16807 x 127773.
  std::int64_t next = 16807 * (state % kQuotient) - kRemainder * (state / kQuotient);
  if (next <= 0 && state != 0) next += kModulus;
  m_state = static_cast<std::uint64_t>(next);
  return static_cast<std::uint32_t>(next);
}

float RandomLCG::nextFloat() { return static_cast<float>(nextInt()) * (1.0f / 2147483648.0f); }

void ParticleRandoms::seedFrom(const EngineRandom& session) {
  const std::uint32_t emissionSeed =
      parkMillerSeed(session.streamSeed(kEmissionFirstState), kEmissionFirstState);
  emission = RandomLCG(emissionSeed);
  phase = RandomLCG(parkMillerSeed(session.streamSeed(kPhaseFirstState), kPhaseFirstState));
  wander.setState(session.streamSeed(kWanderFirstState));
}

RandomLCG& particleEmissionRandom() { return sessionRandoms().emission; }
RandomLCG& particlePhaseRandom() { return sessionRandoms().phase; }
WanderRandom& particleWanderRandom() { return sessionRandoms().wander; }

float WanderRandom::next() {
  m_state = m_state * 1664525u + 1013904223u;
  // The exponent bits of 1.0 make a float in [1, 2): state 0x80000000 gives 1.5, returned as 0.5.
  const std::uint32_t bits = 0x3f800000u | (m_state >> 9);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value - 1.0f;
}

Vector3 WanderRandom::nextDirection() {
  const float z = 2.0f * next() - 1.0f;
  // The clamp keeps rounding from handing sqrt a negative number.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const float a = kTwoPi * next() - kPi;
  return {r * std::cos(a), r * std::sin(a), z};
}

float randomAround(RandomGenerator& r, float centre, float variation) {
  const float v = std::fabs(variation);
  return (centre - v) + 2.0f * v * r.nextFloat();
}

Vector3 randomDirection(RandomGenerator& r) {
  // Separate statements fix the draw order x, y, z; as constructor arguments their order would be
  // unspecified.
  const float x = 2.0f * r.nextFloat() - 1.0f;
  const float y = 2.0f * r.nextFloat() - 1.0f;
  const float z = 2.0f * r.nextFloat() - 1.0f;
  const Vector3 v(x, y, z);
  const float length = v.length();
  if (length == 0.0f) return {};
  return v * (1.0f / length);
}

}  // namespace ORV
