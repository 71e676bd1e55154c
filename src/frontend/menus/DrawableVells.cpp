/*
 * Animates the Vells with two separate clocks: a pop that runs as an effect around the label's
 * view, and a pulse and swing that the label works out itself. The pop adds up the steps it is
 * given and leaves its last scale in place; the pulse does the same and may light a lamp on a
 * linked label. The swing reads the shared menu clock instead, so Vells keep their distance in
 * phase whenever they were lit.
 */
#include "frontend/menus/DrawableVells.h"

#include <algorithm>
#include <cmath>

#include "framework/Assert.h"
#include "framework/graphics/GeoVectors.h"
#include "framework/graphics/Graphic.h"
#include "frontend/menus/MenuSupport.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPopMs = 250.0f;
}  // namespace

// Starts inactive, so paint() draws the target once at scale 1 until the first pop.
VellsFX::VellsFX(float bigScale, float smallScale) : m_bigScale(bigScale), m_smallScale(smallScale) {
  setActive(false);
}

void VellsFX::start() {
  m_startTime = MenuSupport::nowMs();
  m_elapsed = 0;
  setActive(true);
  setMode(kModePop);
}

int32_t VellsFX::execute(int64_t stepMs) {
  m_elapsed += stepMs;
  if (m_target != nullptr) m_target->execute(stepMs);
  // The intensity draws both scales towards 1: at 0.5, a big scale of 2 becomes 1.5 and a small
  // scale of 0.8 becomes 0.9.
  const float big = (m_bigScale - 1.0f) * m_intensity + 1.0f;
  const float small = 1.0f - m_intensity * (1.0f - m_smallScale);
  const auto t = static_cast<float>(m_elapsed);
  if (m_mode == kModePop) {
    m_alpha = Vesk::interpolateClamped(std::min(m_maxAlpha, 1.0f), 0.0f, 0.0f, kPopMs, t);
    m_scale = Vesk::interpolateClamped(big, small, 0.0f, kPopMs, t);
    VESK_ASSERT_TEXT(m_scale >= 0.0f, "scale >= 0");
    // The time isn't reset here, so the end mode finds it past 250 on the next call and stops at
    // once.
    if (m_elapsed >= 251) setMode(kModeEnd);
    return -1;
  }
  if (m_mode == kModeEnd) {
    m_alpha = 0.0f;
    m_scale = small;
    VESK_ASSERT_TEXT(m_scale >= 0.0f, "scale >= 0");
    if (m_elapsed >= 251) {
      stop();
      return 0;
    }
  }
  return -1;
}

// The scale applies even when the pop is over; only the additive second copy depends on the effect
// being active.
void VellsFX::paint(Vesk::Graphic* graphic) {
  if (m_target == nullptr) return;
  VESK_ASSERT_TEXT(m_scale >= 0.0f, "scale >= 0");
  graphic->pushState();
  graphic->scale(m_scale, m_scale, 1.0f);
  m_target->paint(graphic);
  if (isActive()) {
    graphic->setAdditive(true);
    graphic->multiplyAlpha(m_alpha);
    m_target->paint(graphic);
  }
  graphic->popState();
}

DrawableVells::DrawableVells(int drawableId, float bigScale, float smallScale, float phase)
    : DrawableLabel(drawableId),
      m_fx(bigScale, smallScale),
      m_phase(phase),
      m_bigScale(bigScale),
      m_smallScale(smallScale) {}

// The linked label is asked for its effect here, so it must still exist or have been unlinked with
// setLinkedLabel(nullptr).
DrawableVells::~DrawableVells() {
  // the effects go before the label that may still point at them
  if (getEffect() == &m_fx) setEffect(nullptr);
  if (m_linked != nullptr && m_linkedLamp != nullptr && m_linked->getEffect() == m_linkedLamp) {
    m_linked->setEffect(nullptr);
  }
  delete m_linkedLamp;
}

void DrawableVells::setLinkedLabel(Vesk::DrawableLabel* label) {
  // The old lamp is taken off its label before it is deleted, but an effect set by someone else is
  // left alone.
  if (m_linked != nullptr && m_linkedLamp != nullptr && m_linked->getEffect() == m_linkedLamp) {
    m_linked->setEffect(nullptr);
  }
  m_linked = label;
  delete m_linkedLamp;
  m_linkedLamp = label != nullptr ? new RovaduLampFX() : nullptr;
}

void DrawableVells::flash() {
  // Zero lets a pulse in progress light the lamp once more.
  m_linkedLampTime = 0;
  setEffect(&m_fx);
}

void DrawableVells::startPulse() {
  m_pulseElapsed = 0;
  m_pulsePhase = 0;
  m_pulsing = true;
}

int32_t DrawableVells::execute(int64_t stepMs) {
  DrawableLabel::execute(stepMs);
  if (!m_pulsing) return -1;
  m_pulseElapsed += stepMs;
  const auto t = static_cast<float>(m_pulseElapsed);
  if (m_pulsePhase == 0) {
    m_fScale = Vesk::interpolateClamped(m_bigScale, m_smallScale, 0.0f, static_cast<float>(kPulseMs), t);
    VESK_ASSERT_TEXT(m_fScale >= 0.0f, "m_fScale >= 0");
    // With steps of 100 ms the shrink still runs at 500, this phase is set at 600, and the pulse
    // ends at 700.
    if (m_pulseElapsed >= kPulseMs + 1) m_pulsePhase = 1;
    // Tried on each step of the shrink until the label is free; the time stored then blocks a
    // second lamp in the same pulse.
    if (m_linked != nullptr && m_linked->getEffect() == nullptr && m_linkedLampTime == 0) {
      m_linkedLampTime = MenuSupport::nowMs();
      m_linked->setEffect(m_linkedLamp);
    }
  } else {
    m_fScale = m_smallScale;
    VESK_ASSERT_TEXT(m_fScale >= 0.0f, "m_fScale >= 0");
    if (m_pulseElapsed >= kPulseMs + 1) {
      m_pulsing = false;
      if (m_linked != nullptr) m_linkedLampTime = 0;
    }
  }
  return -1;
}

float DrawableVells::swingAngle() const {
  const int64_t now = MenuSupport::nowMs();
  // Steps of 25 ms, 100 to a swing. At 1270 ms the step is 50, which with phase 0 gives cos(pi),
  // or -15.1 degrees.
  const auto step = static_cast<float>((now / 25) % 100);
  return 15.1f * std::cos(kTwoPi * step / 100.0f + m_phase);
}

void DrawableVells::paint(Vesk::Graphic* graphic) {
  if (!isVisible()) return;
  if (!m_lit) {
    DrawableLabel::paint(graphic);
    return;
  }
  graphic->pushState();
  graphic->translate(getX(), getY(), 0.0f);
  // Turned and scaled after the move, so the Vell swings about its own position.
  graphic->rotateZ(swingAngle());
  graphic->scale(m_fScale, m_fScale, 1.0f);
  ViewMgr::paint(graphic);
  graphic->popState();
}
