#include "engine/core/EngineRandom.h"

#include <cstring>

namespace ORV {

namespace {

std::uint32_t s_state = 0x2545f491u;

}  // namespace

void seedEngineRandom(std::uint32_t seed) { s_state = seed; }

std::uint32_t nextEngineRandomU32() {
  s_state = s_state * 1664525u + 1013904223u;
  return s_state;
}

float nextEngineRandomFloat() {
  // exponent of 1.0 with 23 random mantissa bits: a float in [1, 2)
  const std::uint32_t bits = (nextEngineRandomU32() >> 9) | 0x3f800000u;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value - 1.0f;
}

}  // namespace ORV
