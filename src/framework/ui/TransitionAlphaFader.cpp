/*
 * Cross-fades two views with one alpha: the current view is painted with it and the next with what
 * is left up to 1. When the alpha runs out, the next view becomes the current one; without a next
 * view, the alpha climbs back to 1.
 */
#include "framework/ui/TransitionAlphaFader.h"

#include <algorithm>

#include "framework/graphics/Graphic.h"

namespace Vesk {
namespace {

constexpr float kAlphaCrumb = 1e-4f;

}  // namespace

void TransitionAlphaFader::setFrom(GameElement* view) {
  if (view == m_current) return;
  if (m_current) m_current->stop();
  m_current = view;
  if (m_current) m_current->start();
}

void TransitionAlphaFader::startTo(GameElement* view) {
  // Asking again for the view already coming in does not restart it. A different view takes over
  // at the alpha reached so far.
  if (view == m_next) return;
  if (m_next) m_next->stop();
  m_next = view;
  m_restoring = false;
  m_phase = kPhaseFading;
  if (m_next) m_next->start();
}

int32_t TransitionAlphaFader::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  if (m_current) m_current->execute(stepMs);
  if (m_phase == kPhaseRest) return -1;
  if (m_next) m_next->execute(stepMs);
  if (!m_next) m_restoring = true;
  const float change = static_cast<float>(stepMs) * m_fadeSpeed;
  if (!m_restoring) {
    m_alpha -= change;
    // Float steps leave a crumb above 0 where the time says the fade is over.
    if (m_alpha <= kAlphaCrumb) {
      // Reset together with the swap below, so the new current view is painted in full.
      m_alpha = 1.0f;
      if (m_current) m_current->stop();
      m_current = m_next;
      m_next = nullptr;
      m_phase = kPhaseRest;
    }
  } else if (m_alpha != 1.0f) {
    m_alpha = std::min(1.0f, m_alpha + change);
  }
  // Back at full alpha without a next view: at rest again.
  if (m_restoring && m_alpha == 1.0f) m_phase = kPhaseRest;
  return -1;
}

void TransitionAlphaFader::paint(Graphic* graphic) {
  if (m_current) {
    graphic->pushState();
    graphic->setAlpha(m_alpha);
    m_current->paint(graphic);
    graphic->popState();
  }
  if (m_next) {
    graphic->pushState();
    graphic->setAlpha(1.0f - m_alpha);
    m_next->paint(graphic);
    graphic->popState();
  }
}

}  // namespace Vesk
