#include "framework/ui/FixedFX.h"

#include "framework/graphics/Graphic.h"

namespace Vesk {

void FixedFX::paint(Graphic* graphic) {
  if (!m_target) return;
  graphic->pushState();
  if (m_scale != 1.0f) graphic->scale(m_scale, m_scale, 1.0f);
  if (m_alpha != 1.0f) graphic->multiplyAlpha(m_alpha);
  m_target->paint(graphic);
  graphic->popState();
}

void FixedScaleFX::paint(Graphic* graphic) {
  if (!m_target) return;
  graphic->pushState();
  graphic->scale(m_scale, m_scale, 1.0f);
  m_target->paint(graphic);
  graphic->popState();
}

FixedScaleFX& FixedScaleFX::getDefaultPressedEffect() {
  // Never destroyed: the default memory manager may still list it at exit.
  static FixedScaleFX* effect = new FixedScaleFX(0.8f);
  return *effect;
}

}  // namespace Vesk
