#pragma once
// EngineRandom: the engine's random generator, a linear congruential generator
// (x * 1664525 + 1013904223) whose values map to [0, 1) through the bits of a
// float. The AI's random values, the sound component's random volume and pitch
// and other gameplay draws share it. It never reads the clock.
//
// The engine runtime owns the generators of a session (EngineRandomSet): it
// seeds them once at start-up (EngineRuntimeOptions::randomSeed, a fixed seed
// unless the application names another, so that a test or a recorded input
// script replays the same draws) and installs them for the free functions
// below, which draw from them; a second runtime starts its own sequences from
// its seed. With none installed the free functions stop the program (an
// assertion): a test of one class outside a runtime installs a set of its own.
// Main thread only.
//
// Draws that must not shift the gameplay draws (which sound variant plays,
// which branch an animation picks, which track the music takes, how long a
// platform tree's children wait, how a fluid's surface is stirred) each have a
// stream of their own (EngineRandomStream), seeded from the session's seed:
// a sound chosen one frame earlier never moves where a creature goes next.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ORV {

class EngineRandom final {
 public:
  /// The seed of a session that names none.
  static constexpr std::uint32_t kDefaultSeed = 0x2545f491u;

  explicit EngineRandom(std::uint32_t seed = kDefaultSeed) : m_seed(seed), m_state(seed) {}

  /// Restarts the sequence from seed.
  void seed(std::uint32_t seed) {
    m_seed = seed;
    m_state = seed;
  }
  /// The seed the sequence last started from.
  std::uint32_t getSeed() const { return m_seed; }
  /// The next raw 32-bit state.
  std::uint32_t nextU32();
  /// The next draw in [0, 1): the top 23 bits of the state as a float's mantissa.
  float nextFloat();

  /// The seed of a generator kept apart from this one whose sequence starts at
  /// firstState in a session at the default seed: firstState mixed with how far
  /// this seed is from the default. A stream tuned (or pictured) at its first
  /// state keeps it in the default session, and another seed moves every stream.
  std::uint32_t streamSeed(std::uint32_t firstState) const { return firstState ^ (m_seed ^ kDefaultSeed); }

 private:
  std::uint32_t m_seed;
  std::uint32_t m_state;
};

/// The draws that keep a generator of their own, apart from the gameplay draws.
enum class EngineRandomStream : std::uint8_t {
  /// Which variant of a sound descriptor plays.
  kSoundVariants = 0,
  /// Which branch an animation tree's random node takes and how often a sequence loops.
  kAnimationChoices = 1,
  /// Which of a world's tracks the music plays.
  kMusicChoices = 2,
  /// How long a level's mechanisms wait (the delays of a platform tree's children).
  kMechanismDelays = 3,
  /// The random impulses on a fluid's surface (a swimmer's splash, a stirred wave).
  kFluidWaves = 4,
};
inline constexpr std::size_t kEngineRandomStreamCount = 5;

/// The generators of one session: the gameplay draws and each stream.
class EngineRandomSet final {
 public:
  explicit EngineRandomSet(std::uint32_t sessionSeed = EngineRandom::kDefaultSeed) { seed(sessionSeed); }

  /// Restarts the gameplay sequence from seed and every stream from its seed in that session.
  void seed(std::uint32_t seed);
  EngineRandom& gameplay() { return m_gameplay; }
  EngineRandom& stream(EngineRandomStream stream) { return m_streams[static_cast<std::size_t>(stream)]; }

 private:
  EngineRandom m_gameplay;
  std::array<EngineRandom, kEngineRandomStreamCount> m_streams;
};

/// Makes set the generators the free functions draw from (null: none).
/// The engine runtime installs its own at start-up and removes it at shut-down.
void installEngineRandom(EngineRandomSet* set);

/// The installed gameplay generator; every function below asserts that a set is installed.
EngineRandom& engineRandom();
/// Restarts the installed gameplay generator's sequence from seed.
void seedEngineRandom(std::uint32_t seed);
/// The installed gameplay generator's next raw 32-bit state.
std::uint32_t nextEngineRandomU32();
/// The installed gameplay generator's next draw in [0, 1).
float nextEngineRandomFloat();
/// The installed generator of stream.
EngineRandom& engineRandomStream(EngineRandomStream stream);

}  // namespace ORV
