#pragma once
// Helpers of the patch tessellation (GFXAdapter::tessellate*) that other code
// and tests use on their own.

#include <cstdint>

namespace ORV {

/// The packed colour of a strip row at t along the curve: colours {c0, c1} (red in the low byte)
/// under the alpha profile {as, ae, a0, a1}.
std::uint32_t stripRowColor(const std::uint32_t* colors, const float* alphaProfile, float t);

}  // namespace ORV
