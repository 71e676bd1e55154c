#pragma once
// EngineRandom: the engine's shared random generator, a linear congruential
// generator (x * 1664525 + 1013904223) whose values map to [0, 1) through the
// bits of a float. The AI's random values, the sound component's random volume
// and pitch and other gameplay draws share it. It never reads the clock: the
// session seeds it (seedEngineRandom), so a recorded input script replays the
// same draws. Main thread only.

#include <cstdint>

namespace ORV {

/// Restarts the sequence from seed.
void seedEngineRandom(std::uint32_t seed);
/// The next raw 32-bit state.
std::uint32_t nextEngineRandomU32();
/// The next draw in [0, 1): the top 23 bits of the state as a float's mantissa.
float nextEngineRandomFloat();

}  // namespace ORV
