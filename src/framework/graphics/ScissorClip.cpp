/*
 * Maps a rectangle to whole window pixels and cuts one box to another. Both functions only
 * compute: the GL scissor state is kept by the class's templates, which take such boxes.
 */
#include "framework/graphics/ScissorClip.h"

#include <cmath>

namespace Vesk {

ScissorClip::Box ScissorClip::windowBox(const Matrix4x4& projection, const Matrix4x4& modelView,
                                        const Box& viewport, float x, float y, float w, float h) {
  // The negated tests also catch NaN sizes.
  if (!(w > 0.0f) || !(h > 0.0f)) return {viewport[0], viewport[1], 0, 0};
  const Matrix4x4 toClip = projection * modelView;
  float left = INFINITY;
  float right = -INFINITY;
  float bottom = INFINITY;
  float top = -INFINITY;
  for (const Vector3& corner :
       {Vector3{x, y, 0.0f}, Vector3{x + w, y, 0.0f}, Vector3{x, y + h, 0.0f}, Vector3{x + w, y + h, 0.0f}}) {
    const Vector3 ndc = transformPoint(toClip, corner);
    // Normalised coordinates run from -1 to 1: with a viewport 640 wide starting at 0, ndc.x =
    // -0.5 gives 160.
    const float wx =
        static_cast<float>(viewport[0]) + (ndc.x + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
    const float wy =
        static_cast<float>(viewport[1]) + (ndc.y + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
    left = std::min(left, wx);
    right = std::max(right, wx);
    bottom = std::min(bottom, wy);
    top = std::max(top, wy);
  }
  // a corner the matrices cannot place (a singular or projective transform): no clip rather than no picture
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top))
    return viewport;
  // a pixel is inside when its centre is: the edges round to the nearest pixel boundary
  const auto edge = [](float v) { return static_cast<int32_t>(std::lround(std::clamp(v, -1.0e8f, 1.0e8f))); };
  const int32_t x0 = edge(left);
  const int32_t y0 = edge(bottom);
  // The size comes from the rounded edges: 10.4 to 20.6 becomes 10 to 21, width 11, so rectangles
  // sharing an edge neither overlap nor leave a gap.
  return {x0, y0, std::max(0, edge(right) - x0), std::max(0, edge(top) - y0)};
}

ScissorClip::Box ScissorClip::intersect(const Box& a, const Box& b) {
  const int32_t x0 = std::max(a[0], b[0]);
  const int32_t y0 = std::max(a[1], b[1]);
  const int32_t x1 = std::min(a[0] + a[2], b[0] + b[2]);
  const int32_t y1 = std::min(a[1] + a[3], b[1] + b[3]);
  // Boxes that miss each other give a negative difference, raised to 0.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace Vesk
