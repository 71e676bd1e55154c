#include "engine/core/EngineRandom.h"

#include <cstring>

namespace ORV {

namespace {

EngineRandom* g_installed = nullptr;

/// The generator the free functions draw from.
EngineRandom& current() {
  if (g_installed != nullptr) return *g_installed;
  // outside a runtime only: a test of one class draws from here
  static EngineRandom standIn;
  return standIn;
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

void installEngineRandom(EngineRandom* random) { g_installed = random; }

void seedEngineRandom(std::uint32_t seed) { current().seed(seed); }

std::uint32_t nextEngineRandomU32() { return current().nextU32(); }

float nextEngineRandomFloat() { return current().nextFloat(); }

}  // namespace ORV
