#include "engine/core/EngineRandom.h"

#include <cstring>

#include "framework/Assert.h"

namespace ORV {

namespace {

// Each stream's first state in the default session: apart from one another and
// from the gameplay sequence.
constexpr std::array<std::uint32_t, kEngineRandomStreamCount> kStreamFirstStates = {
    0x6b43a9b5u,  // sound variants
    0x1d872e4fu,  // animation choices
    0x51f9c0a3u,  // music choices
    0x0c3e8d17u,  // mechanism delays
    548u,         // fluid waves: the fluids' surfaces were tuned from this state
};

EngineRandomSet* g_installed = nullptr;

/// The generators the free functions draw from.
EngineRandomSet& current() {
  // no shared stand-in: a test that forgot its install would draw on from where the last one stopped
  VESK_ASSERT_TEXT(g_installed != nullptr, "an engine random draw with no generators installed");
  return *g_installed;
}

}  // namespace

std::uint32_t EngineRandom::nextU32() {
  m_state = m_state * 1664525u + 1013904223u;
  return m_state;
}

float EngineRandom::nextFloat() {
  // exponent of 1.0 with 23 random mantissa bits: a float in [1, 2)
  const std::uint32_t bits = (nextU32() >> 9) | 0x3f800000u;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value - 1.0f;
}

void EngineRandomSet::seed(std::uint32_t seed) {
  m_gameplay.seed(seed);
  for (std::size_t i = 0; i < kEngineRandomStreamCount; ++i) {
    m_streams[i].seed(m_gameplay.streamSeed(kStreamFirstStates[i]));
  }
}

void installEngineRandom(EngineRandomSet* set) { g_installed = set; }

EngineRandom& engineRandom() { return current().gameplay(); }

void seedEngineRandom(std::uint32_t seed) { current().gameplay().seed(seed); }

std::uint32_t nextEngineRandomU32() { return current().gameplay().nextU32(); }

float nextEngineRandomFloat() { return current().gameplay().nextFloat(); }

EngineRandom& engineRandomStream(EngineRandomStream stream) { return current().stream(stream); }

}  // namespace ORV
