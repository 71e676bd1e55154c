/*
 * Resets both process-wide state blocks and bounds the texture unit count, without calling GL
 * itself.
 */
#include "framework/graphics/RenderState.h"

#include <algorithm>

namespace Vesk {

void RenderState::setMaxTextureUnits(int units) {
  s_maxTextureUnits = std::clamp(units, 2, kMaxTextureSlots);
}

void RenderState::resetBlocks() {
  s_requested = RenderStateBlock{};
  s_applied = RenderStateBlock{};
}

}  // namespace Vesk
