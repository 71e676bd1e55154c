/*
 * Animates a wrapped target by changing the scale, angle or glow it is painted with. Each effect
 * computes its look in execute and applies it in paint between pushState and popState, so paint
 * shows the last look computed, even after a stop. The periodic effects and the lamp measure clock
 * time from start, while the stamp adds up the steps it is given.
 */
#include "frontend/menus/MenuEffects.h"

#include <algorithm>
#include <cmath>

#include "framework/Assert.h"
#include "framework/graphics/GeoVectors.h"
#include "framework/graphics/Graphic.h"
#include "frontend/menus/MenuSupport.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kLampPopMs = 250.0f;
}  // namespace

void PeriodicFX::start() {
  m_startTime = MenuSupport::nowMs();
  m_elapsed = 0;
  resetLook();
  setActive(true);
  setVisible(true);
}

int32_t PeriodicFX::execute(int64_t stepMs) {
  m_elapsed = MenuSupport::nowMs() - m_startTime;
  // The remainder wraps the time into one period: at 500 ms with a period of 400 the phase is
  // 0.25. setPeriod keeps the divisor at 1 or more.
  follow(static_cast<float>(m_elapsed % m_period) / static_cast<float>(m_period));
  if (m_target != nullptr) m_target->execute(stepMs);
  return -1;
}

void PulsationFX::follow(float phase) {
  // The swing is centred on m_scaleA, not between the two scales: with 1.2 and 0.95 it is 0.95 at
  // phase 0.25 and 1.45 at phase 0.75.
  m_scale = m_scaleA + (m_scaleB - m_scaleA) * std::sin(kTwoPi * phase);
}

void PulsationFX::paint(Vesk::Graphic* graphic) {
  if (m_target == nullptr || m_scale < 0.0f) return;
  graphic->pushState();
  graphic->scale(m_scale, m_scale, 1.0f);
  m_target->paint(graphic);
  m_target->paint(graphic);
  graphic->popState();
}

void WriggleFX::follow(float phase) { m_angle = 20.0f * std::sin(kTwoPi * phase); }

void WriggleFX::paint(Vesk::Graphic* graphic) {
  if (m_target == nullptr) return;
  graphic->pushState();
  graphic->rotateZ(m_angle);
  m_target->paint(graphic);
  graphic->popState();
}

void RovaduLampFX::start() {
  m_startTime = MenuSupport::nowMs();
  m_elapsed = 0;
  m_scale = 1.3f;
  m_alpha = 1.0f;
  setActive(true);
  setMode(kModePop);
}

int32_t RovaduLampFX::execute(int64_t stepMs) {
  m_elapsed = MenuSupport::nowMs() - m_startTime;
  if (m_target != nullptr) m_target->execute(stepMs);
  const float big = 1.0f + 0.3f * m_intensity;
  const float small = 1.0f - 0.05f * m_intensity;
  const auto t = static_cast<float>(m_elapsed);
  int32_t result = -1;
  if (m_mode == kModePop) {
    m_alpha = Vesk::interpolateClamped(std::min(m_maxAlpha, 1.0f), 0.0f, 0.0f, kLampPopMs, t);
    m_scale = Vesk::interpolateClamped(big, small, 0.0f, kLampPopMs, t);
    // Ending takes two calls: the first one past 250 ms changes the mode, and the next hides the
    // glow, stops the lamp and returns 0.
    if (m_elapsed >= kPopMs + 1) setMode(kModeEnd);
  } else if (m_mode == kModeEnd) {
    m_alpha = 0.0f;
    m_scale = small;
    if (m_elapsed >= kPopMs + 1) {
      stop();
      result = 0;
    }
  }
  VESK_ASSERT_TEXT(m_scale >= 0.0f, "scale >= 0");
  return result;
}

void RovaduLampFX::paint(Vesk::Graphic* graphic) {
  if (m_target == nullptr) return;
  VESK_ASSERT_TEXT(m_scale >= 0.0f, "scale >= 0");
  graphic->pushState();
  graphic->scale(m_scale, m_scale, 1.0f);
  m_target->paint(graphic);
  graphic->setAdditive(true);
  graphic->multiplyAlpha(m_alpha);
  m_target->paint(graphic);
  graphic->popState();
}

void BestScoreFX::start() {
  m_startTime = MenuSupport::nowMs();
  m_elapsed = 0;
  m_fScale = kStartScale;
  m_angle = kStartAngle;
  setActive(true);
}

int32_t BestScoreFX::execute(int64_t stepMs) {
  // Once the stamp has ended, the target is no longer executed from here, though paint keeps
  // drawing it in the resting pose.
  if (!isActive()) return -1;
  m_elapsed += stepMs;
  // it drops onto the screen, turning by a sixth of a turn to its resting tilt: never upside
  // down, and never more than twice the size of its pose on a 1024-wide screen
  const float t = static_cast<float>(m_elapsed);
  m_fScale = Vesk::interpolateClamped(kStartScale, kRestScale, 0.0f, kStampMs, t);
  VESK_ASSERT_TEXT(m_fScale >= 0.0f, "m_fScale >= 0");
  m_angle = Vesk::interpolateClamped(kStartAngle, kRestAngle, 0.0f, kStampMs, t);
  // the stamp rests at the same angle however long the last frame was
  if (m_elapsed >= 251) stop();
  return m_target != nullptr ? m_target->execute(stepMs) : -1;
}

void BestScoreFX::paint(Vesk::Graphic* graphic) {
  if (m_target == nullptr) return;
  VESK_ASSERT_TEXT(m_fScale >= 0.0f, "scale >= 0");
  graphic->pushState();
  graphic->rotateZ(m_angle);
  graphic->scale(m_fScale, m_fScale, 1.0f);
  m_target->paint(graphic);
  graphic->popState();
}
