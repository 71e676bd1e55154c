/*
 * Tracks which heights of the screen are already covered and recognises rectangles that face the
 * screen squarely. OpaqueBands keeps its spans ascending and separated by gaps; add maintains that
 * order and uncovered relies on it. findFacingRect checks six vertices and fills a FacingRect,
 * whose methods then convert between screen, mesh and texture coordinates by straight
 * interpolation. Screen values are clip coordinates divided by w, with y growing upwards.
 */
#include "engine/render/OpaqueBands.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ORV {

// ============================================================================
// [SECTION] bands
// ============================================================================

void OpaqueBands::add(ScreenSpan band) {
  // Written negated so that a NaN bound is refused along with an empty band.
  if (!(band.low < band.high)) return;
  // join every band it touches, then put the union back in order
  std::vector<ScreenSpan> kept;
  kept.reserve(m_spans.size() + 1);
  for (const ScreenSpan& span : m_spans) {
    // Bands that merely touch are joined too: adding 0.2..0.6 to 0..0.2 and 0.5..0.8 leaves the
    // single band 0..0.8. One pass is enough, because a span already kept is separated by a gap
    // from any later span that widens the band.
    if (span.high < band.low || span.low > band.high) {
      kept.push_back(span);
    } else {
      band.low = std::min(band.low, span.low);
      band.high = std::max(band.high, span.high);
    }
  }
  const auto at =
      std::find_if(kept.begin(), kept.end(), [&](const ScreenSpan& s) { return s.low > band.low; });
  kept.insert(at, band);
  m_spans = std::move(kept);
}

void OpaqueBands::uncovered(ScreenSpan span, std::vector<ScreenSpan>& out) const {
  // from is the lowest height not yet settled. For the span -1..1 and bands -0.5..0 and 0.4..2,
  // the pieces are -1..-0.5 and 0..0.4. Pieces are appended; out is not cleared.
  float from = span.low;
  for (const ScreenSpan& band : m_spans) {
    if (band.high <= from) continue;
    if (band.low >= span.high) break;
    if (band.low > from) out.push_back({from, band.low});
    from = std::max(from, band.high);
    if (from >= span.high) return;
  }
  if (from < span.high) out.push_back({from, span.high});
}

// ============================================================================
// [SECTION] rectangles facing the screen
// ============================================================================

float FacingRect::vAt(float screenY) const {
  return bottomV + (topV - bottomV) * (screenY - screenBottom) / (screenTop - screenBottom);
}

float FacingRect::screenYAt(float v) const {
  // Needs topV and bottomV to differ, which findFacingRect does not require.
  return screenBottom + (screenTop - screenBottom) * (v - bottomV) / (topV - bottomV);
}

float FacingRect::meshYAt(float screenY) const {
  return bottomY + (topY - bottomY) * (screenY - screenBottom) / (screenTop - screenBottom);
}

float FacingRect::meshXAt(float screenX) const {
  return lowX + (highX - lowX) * (screenX - screenXOfLow) / (screenXOfHigh - screenXOfLow);
}

float FacingRect::uAt(float screenX) const {
  // Meaningful only when hasEdgeU is set, which also ensures a nonzero divisor.
  return lowU + (highU - lowU) * (screenX - screenXOfLow) / (screenXOfHigh - screenXOfLow);
}

bool findFacingRect(const float (&positions)[6][3], const float (&uvs)[6][2], const Matrix44& worldViewProj,
                    FacingRect& out) {
  // the two x and two y values, and one z
  float xs[2] = {positions[0][0], positions[0][0]};
  float ys[2] = {positions[0][1], positions[0][1]};
  for (const auto& p : positions) {
    if (p[2] != positions[0][2]) return false;
    // Both slots start equal, meaning the second is still free; a third distinct value ends the
    // search. Comparisons are exact.
    if (p[0] != xs[0] && p[0] != xs[1]) {
      if (xs[0] != xs[1]) return false;
      xs[1] = p[0];
    }
    if (p[1] != ys[0] && p[1] != ys[1]) {
      if (ys[0] != ys[1]) return false;
      ys[1] = p[1];
    }
  }
  if (xs[0] == xs[1] || ys[0] == ys[1]) return false;
  if (xs[0] > xs[1]) std::swap(xs[0], xs[1]);
  if (ys[0] > ys[1]) std::swap(ys[0], ys[1]);
  // v along each horizontal edge is one value; the corners (bit 0: right, bit 1: top)
  float v[2] = {NAN, NAN};
  // u along each upright edge, when it is one value there
  float u[2] = {NAN, NAN};
  bool hasEdgeU = true;
  int corner[6];
  for (int k = 0; k < 6; ++k) {
    const int edge = positions[k][1] == ys[1] ? 1 : 0;
    if (std::isnan(v[edge])) v[edge] = uvs[k][1];
    // A differing v rejects the rectangle, while a differing u only clears hasEdgeU. A NaN v also
    // fails here, since it never equals itself.
    if (v[edge] != uvs[k][1]) return false;
    const int side = positions[k][0] == xs[1] ? 1 : 0;
    if (std::isnan(u[side])) u[side] = uvs[k][0];
    hasEdgeU = hasEdgeU && u[side] == uvs[k][0];
    corner[k] = side | (edge << 1);
  }
  // two triangles of three corners each that share a diagonal: the whole rectangle
  unsigned first = 0, second = 0;
  for (int k = 0; k < 3; ++k) {
    first |= 1u << corner[k];
    second |= 1u << corner[k + 3];
  }
  // Corners 0, 1, 3 and 0, 3, 2 give masks 1011 and 1101, sharing 1001, one diagonal. Triangles
  // sharing an upright or level edge would overlap and leave part of the rectangle empty.
  const unsigned shared = first & second;
  if (std::popcount(first) != 3 || std::popcount(second) != 3 || (first | second) != 15u ||
      (shared != 0b1001u && shared != 0b0110u))
    return false;
  // every corner at the same depth and upright on the screen
  float ndc[4][2];
  float w0 = 0.0f;
  for (int c = 0; c < 4; ++c) {
    float clip[4];
    transformPoint4(worldViewProj, xs[c & 1], ys[c >> 1], positions[0][2], clip);
    if (!(clip[3] > 0.0f)) return false;
    if (c == 0) w0 = clip[3];
    // Equal w at the corners is what makes straight interpolation across the screen exact enough,
    // with no perspective correction.
    if (std::fabs(clip[3] - w0) > 1e-5f * w0) return false;
    ndc[c][0] = clip[0] / clip[3];
    ndc[c][1] = clip[1] / clip[3];
  }
  // In units of a screen 2 wide, this is a tenth of a pixel over 2000 pixels.
  constexpr float kTolerance = 1e-4f;
  if (std::fabs(ndc[0][0] - ndc[2][0]) > kTolerance || std::fabs(ndc[1][0] - ndc[3][0]) > kTolerance ||
      std::fabs(ndc[0][1] - ndc[1][1]) > kTolerance || std::fabs(ndc[2][1] - ndc[3][1]) > kTolerance)
    return false;
  // Upside-down or flat rectangles are refused; mirroring in x is accepted, hence the min and max
  // below.
  if (!(ndc[2][1] > ndc[0][1])) return false;
  out.bottomY = ys[0];
  out.topY = ys[1];
  out.bottomV = v[0];
  out.topV = v[1];
  out.screenBottom = ndc[0][1];
  out.screenTop = ndc[2][1];
  out.screenLeft = std::min(ndc[0][0], ndc[1][0]);
  out.screenRight = std::max(ndc[0][0], ndc[1][0]);
  out.lowX = xs[0];
  out.highX = xs[1];
  out.screenXOfLow = ndc[0][0];
  out.screenXOfHigh = ndc[1][0];
  out.lowU = u[0];
  out.highU = u[1];
  out.hasEdgeU = hasEdgeU && ndc[0][0] != ndc[1][0];
  return true;
}

}  // namespace ORV
