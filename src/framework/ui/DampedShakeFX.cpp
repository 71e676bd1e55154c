/*
 * Derives a shift or a scale from the time elapsed since start, and applies it when the target is
 * painted. Both effects cut the duration into equal half oscillations and find the index k of the
 * current one and the time p within it. The strength rises and falls once in each, weakens as k
 * grows and is turned round for odd k. execute must run before paint for the picture to move on.
 */
#include "framework/ui/DampedShakeFX.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphic.h"

namespace Vesk {

// ---- DampedShakeFX -----------------------------------------------------------

DampedShakeFX::DampedShakeFX(int32_t halfCycles, int32_t durationMs, int32_t amplitude)
    : m_halfCycles(halfCycles), m_duration(durationMs), m_amplitude(amplitude) {}

void DampedShakeFX::start() {
  GameElementFX::start();
  m_shift = 0.0f;
  m_elapsed = 0;
}

int32_t DampedShakeFX::execute(int64_t stepMs) {
  m_elapsed += stepMs;
  if (!m_target) return -1;
  m_target->execute(stepMs);
  // A period shorter than 1 ms would divide by zero: treat it as 1 ms.
  const int64_t w = std::max<int64_t>(1, m_duration / std::max(1, m_halfCycles));
  const int64_t k = m_elapsed / w;
  const int64_t p = m_elapsed - k * w;
  // Whole-number division: an amplitude of 10 gives 10, 5, 3 for k = 0, 1, 2.
  const int64_t a = m_amplitude / (k + 1);
  // The rising half moves in whole pixels, as it divides integers: with w 500 and a 10, p 100
  // gives 2. At p 250 the falling half takes over with 5, half of a.
  if (p < w / 2) {
    m_shift = static_cast<float>(p * a / w);
  } else {
    m_shift = static_cast<float>(w - p) * static_cast<float>(a) / static_cast<float>(w);
  }
  if (m_elapsed > m_duration) {
    m_shift = 0.0f;
    return 0;
  }
  if (k % 2 == 1) m_shift = -m_shift;
  return -1;
}

void DampedShakeFX::paint(Graphic* graphic) {
  if (!m_target) return;
  graphic->pushState();
  switch (m_direction) {
    case kRight:
      graphic->translate(m_shift, 0.0f, 0.0f);
      break;
    case kLeft:
      graphic->translate(-m_shift, 0.0f, 0.0f);
      break;
    case kDown:
      graphic->translate(0.0f, m_shift, 0.0f);
      break;
    case kUp:
      graphic->translate(0.0f, -m_shift, 0.0f);
      break;
    default:
      break;
  }
  m_target->paint(graphic);
  graphic->popState();
}

// ---- ScaledDampedShakeFX -------------------------------------------------------

void ScaledDampedShakeFX::start() {
  GameElementFX::start();
  m_currentScale = 1.0f;
  m_elapsed = 0;
}

int32_t ScaledDampedShakeFX::execute(int64_t stepMs) {
  m_elapsed += stepMs;
  if (m_target) m_target->execute(stepMs);
  const int64_t w = std::max<int64_t>(1, m_duration / std::max(1, m_halfCycles));
  const int64_t k = m_elapsed / w;
  const int64_t p = m_elapsed - k * w;
  const int64_t h = std::max<int64_t>(1, w / 2);
  // The peak is a root of the largest scale: 10 gives 10 for k = 0 and about 3.16 for k = 1, which
  // the inversion below turns into 0.316.
  const float q = std::pow(m_maxScale, 1.0f / static_cast<float>(k + 1));
  if (p < h) {
    m_currentScale = std::pow(q, static_cast<float>(p) / static_cast<float>(h));
  } else {
    const float span = static_cast<float>(std::max<int64_t>(1, w - h));
    m_currentScale = q * std::pow(1.0f / q, static_cast<float>(p - h) / span);
  }
  if (m_elapsed > m_duration) {
    m_currentScale = 0.0f;
    return 0;
  }
  if (k % 2 == 1) m_currentScale = 1.0f / m_currentScale;
  return -1;
}

void ScaledDampedShakeFX::paint(Graphic* graphic) {
  if (!m_target) return;
  graphic->pushState();
  // Applied to the target in reverse: the pivot goes to the origin, is scaled there, then goes
  // back, so it stays fixed.
  graphic->translate(m_pivotX, m_pivotY, 0.0f);
  graphic->scale(m_currentScale, m_currentScale, 1.0f);
  graphic->translate(-m_pivotX, -m_pivotY, 0.0f);
  m_target->paint(graphic);
  graphic->popState();
}

}  // namespace Vesk
