#include "frontend/menus/MenuEffects.h"

#include <cmath>

#include "framework/graphics/Graphic.h"
#include "frontend/menus/MenuSupport.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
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
  follow(static_cast<float>(m_elapsed % m_period) / static_cast<float>(m_period));
  if (m_target != nullptr) m_target->execute(stepMs);
  return -1;
}

void PulsationFX::follow(float phase) {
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
