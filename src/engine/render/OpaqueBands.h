#pragma once
// OpaqueBands: what a frame's nearer layers hide of its farther ones, for
// rectangles that face the screen (the backdrop layers: sky, hills, bushes).
//
// A layer drawn as one rectangle across the whole width of the screen, with a
// texture whose rows are fully opaque over a stretch, covers a band of the
// screen from side to side. Whatever a farther rectangle would draw inside such
// a band is painted over, so it need not be drawn: the farther rectangle is cut
// to the parts of its height no band covers. The bands are screen heights in
// normalised device y (-1 at the bottom, 1 at the top).
//
// FacingRect recognises such a rectangle in the six vertices of two triangles:
// two x and two y values in the mesh, one z, v constant along each horizontal
// edge, and a projection that keeps it upright and flat (the same w at every
// corner, so the screen maps onto it linearly).
//
// Depends on: Matrix44.

#include <cstdint>
#include <vector>

#include "engine/render/Matrix44.h"

namespace ORV {

/// A stretch [low, high] of the screen's height, in normalised device y.
struct ScreenSpan {
  float low = 0.0f;
  float high = 0.0f;
};

/// The union of the full-width bands opaque pixels cover.
class OpaqueBands final {
 public:
  void clear() { m_spans.clear(); }
  bool isEmpty() const { return m_spans.empty(); }
  /// Adds a band; an empty or inverted one adds nothing.
  void add(ScreenSpan band);
  /// Appends to out the parts of span that no band covers, bottom to top.
  void uncovered(ScreenSpan span, std::vector<ScreenSpan>& out) const;

 private:
  // sorted by low, disjoint
  std::vector<ScreenSpan> m_spans;
};

/// A rectangle of two triangles facing the screen.
struct FacingRect {
  /// The mesh's y of its lower and upper edges, and the v of the texture there.
  float bottomY = 0.0f;
  float topY = 0.0f;
  float bottomV = 0.0f;
  float topV = 0.0f;
  /// Where its lower and upper edges land on the screen (normalised device y).
  float screenBottom = 0.0f;
  float screenTop = 0.0f;
  /// Its left and right edges on the screen (normalised device x).
  float screenLeft = 0.0f;
  float screenRight = 0.0f;
  /// The mesh's x of its two upright edges, lower first, and where each lands on the screen.
  float lowX = 0.0f;
  float highX = 0.0f;
  float screenXOfLow = 0.0f;
  float screenXOfHigh = 0.0f;
  /// The texture's u along each upright edge, when it is one value along each.
  float lowU = 0.0f;
  float highU = 0.0f;
  bool hasEdgeU = false;

  /// The texture's v at a screen height (linear: the rectangle faces the screen).
  float vAt(float screenY) const;
  /// The screen height where the texture's v is v; topV != bottomV.
  float screenYAt(float v) const;
  /// The mesh's y at a screen height.
  float meshYAt(float screenY) const;
  /// The mesh's x and the texture's u (hasEdgeU) at a screen x (linear as well).
  float meshXAt(float screenX) const;
  float uAt(float screenX) const;
};

/// True when the six vertices (positions xyz, texture coordinates uv) make two triangles that
/// cover one upright rectangle facing the screen under worldViewProj; out describes it.
bool findFacingRect(const float (&positions)[6][3], const float (&uvs)[6][2], const Matrix44& worldViewProj,
                    FacingRect& out);

}  // namespace ORV
