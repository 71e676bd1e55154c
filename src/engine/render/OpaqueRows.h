#pragma once
// OpaqueRows: the rows of pixels that a frame's nearer opaque triangles cover from
// one side of the screen to the other, whatever meshes they belong to (the earth a
// level's ground stands on, drawn in pieces along the level).
//
// A pixel is drawn when its centre lies inside a triangle. So for each row of pixel
// centres the triangles' cross-sections at the row's height are joined; where they
// reach across the whole width, everything drawn before them in that row is painted
// over. Two triangles that share an edge work its x out from the same two corners in
// the same order, so their cross-sections meet exactly and leave no gap between them.
//
// Rows are counted from the bottom of the screen; heights are normalised device y
// (-1 at the bottom, 1 at the top), as in OpaqueBands.
//
// Depends on: OpaqueBands (ScreenSpan).

#include <cstdint>
#include <vector>

#include "engine/render/OpaqueBands.h"

namespace ORV {

/// The union of what opaque triangles cover, row of pixels by row of pixels.
class OpaqueRows final {
 public:
  /// Forgets every triangle; the screen is rows pixels high.
  void reset(std::uint32_t rows);
  /// Adds a triangle with corners in normalised device coordinates. Its cross-sections join
  /// each row's union at the next call to covered().
  void addTriangle(const float (&a)[2], const float (&b)[2], const float (&c)[2]);
  /// When a row has been covered across the whole width since the last call, appends to out
  /// every run of covered rows, bottom to top, each as the span from its lowest row's centre to
  /// its highest row's; else appends nothing.
  void covered(std::vector<ScreenSpan>& out);
  /// The rows of the screen.
  std::uint32_t height() const { return m_height; }
  /// True while no triangle has reached a row, as far as the last call to covered() goes.
  bool isEmpty() const { return !m_hasAny; }
  /// Appends to out the stretches of x covered in every row from first to last (low x to high,
  /// each as a span from its low x to its high x), as far as the last call to covered() goes.
  void coveredInEvery(std::uint32_t first, std::uint32_t last, std::vector<ScreenSpan>& out) const;

 private:
  float centreOf(std::uint32_t row) const;

  std::uint32_t m_height = 0;
  // per row: its union so far (sorted, disjoint: the first m_joined of them), then the
  // cross-sections added since, each from its low x to its high x
  std::vector<std::vector<ScreenSpan>> m_rows;
  std::vector<std::uint32_t> m_joined;
  bool m_hasAny = false;
  std::vector<std::uint8_t> m_isFull;
  std::vector<std::uint8_t> m_isTouched;
  std::vector<std::uint32_t> m_touched;
  // what coveredInEvery() works with
  mutable std::vector<ScreenSpan> m_common, m_next;
};

}  // namespace ORV
