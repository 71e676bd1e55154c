#include "frontend/menus/IntroScreen.h"

#include <algorithm>

#include "framework/audio/AudioPlayer.h"
#include "framework/graphics/Graphic.h"

IntroScreen::IntroScreen(Vesk::AudioPlayer* fadeInPlayer) : m_fadeInPlayer(fadeInPlayer) {}

void IntroScreen::enter() {
  if (m_phase != kPhaseDone) return;
  m_active = true;
  m_nextPhase = kPhaseOpening;
  m_frame = 0;
}

void IntroScreen::execute(std::int64_t /*stepMs*/) {
  if (!m_active) return;
  const int counted = m_frame++;
  if (counted >= kOpeningFrames - 1 && m_phase != kPhaseDone) m_nextPhase = m_phase + 1;
  if (m_nextPhase == m_phase) return;
  if (m_nextPhase == kPhaseDone) {
    m_active = false;
  } else if (m_fadeInPlayer != nullptr) {
    m_fadeInPlayer->stop();
    m_fadeInPlayer->start();
  }
  m_frame = 0;
  m_phase = m_nextPhase;
}

float IntroScreen::coverOpacity() const {
  if (!m_active) return 0.0f;
  if (m_phase != kPhaseOpening) return 1.0f;
  return std::max(0.0f, 1.0f - static_cast<float>(m_frame) / kOpeningFrames);
}

void IntroScreen::paint(Vesk::Graphic* graphic, float width, float height) const {
  if (graphic == nullptr || !m_active) return;
  const float side = std::max(width, height);
  graphic->pushState();
  graphic->setColor(0.0f, 0.0f, 0.0f);
  graphic->setAlpha(coverOpacity());
  graphic->fillRect(0.0f, 0.0f, side, side);
  graphic->popState();
}
