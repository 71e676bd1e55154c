/*
 * One phase, running from 0 up to 1 over each period, sets both the size and the glow of a second,
 * additive paint of the target; execute moves it and paint applies it.
 */
#include "framework/ui/PulseFX.h"

#include "framework/graphics/Graphic.h"

namespace Vesk {

PulseFX::PulseFX() { setActive(false); }

void PulseFX::start() {
  m_glowAlpha = m_startGlow;
  m_scale = 1.0f;
  m_phaseTime = 0;
  setActive(true);
  setVisible(true);
}

void PulseFX::stop() {
  setActive(false);
  setVisible(false);
}

int32_t PulseFX::execute(int64_t stepMs) {
  if (!isActive()) return 0;
  // With a period of 500, a phase time of 490 and a step of 16 wrap to 6.
  m_phaseTime = static_cast<int32_t>((m_phaseTime + stepMs) % m_period);
  const float phase = static_cast<float>(m_phaseTime) / static_cast<float>(m_period);
  m_scale = 1.0f + (m_maxScale - 1.0f) * phase;
  m_glowAlpha = m_startGlow * (1.0f - phase);
  if (m_target) m_target->execute(stepMs);
  return -1;
}

void PulseFX::paint(Graphic* graphic) {
  if (!isVisible() || !m_target) return;
  graphic->pushState();
  m_target->paint(graphic);
  graphic->scale(m_scale, m_scale, 1.0f);
  graphic->setAdditive(true);
  graphic->multiplyAlpha(m_glowAlpha);
  m_target->paint(graphic);
  graphic->popState();
}

}  // namespace Vesk
