/*
 * Turns triangles into stretches of x per row of pixels and finds which rows they fill. reset()
 * sizes the per-row arrays, so it comes before the rest. addTriangle() only appends raw
 * cross-sections and notes the row as touched; covered() later sorts and joins the touched rows
 * and marks the full ones. coveredInEvery() reads just the joined part, so triangles added after
 * the last covered() do not show in it.
 */
#include "engine/render/OpaqueRows.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ORV {

namespace {

struct Corner {
  float x = 0.0f;
  float y = 0.0f;
};

// Breaking ties on x gives two corners the same order in whichever triangle they appear, which
// edgeX() needs to return identical results for a shared edge.
bool isBelow(const Corner& a, const Corner& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

// The x of the edge from a to b (a below b, a.y < b.y) at height y: the same arithmetic for
// every triangle that has this edge.
float edgeX(const Corner& a, const Corner& b, float y) {
  return a.x + (y - a.y) * ((b.x - a.x) / (b.y - a.y));
}

}  // namespace

void OpaqueRows::reset(std::uint32_t rows) {
  m_height = rows;
  m_rows.resize(rows);
  for (std::vector<ScreenSpan>& row : m_rows) row.clear();
  m_joined.assign(rows, 0);
  m_hasAny = false;
  m_isFull.assign(rows, 0);
  m_isTouched.assign(rows, 0);
  m_touched.clear();
}

float OpaqueRows::centreOf(std::uint32_t row) const {
  // With 4 rows the centres are -0.75, -0.25, 0.25 and 0.75.
  return -1.0f + (2.0f * float(row) + 1.0f) / float(m_height);
}

void OpaqueRows::addTriangle(const float (&a)[2], const float (&b)[2], const float (&c)[2]) {
  Corner p[3] = {{a[0], a[1]}, {b[0], b[1]}, {c[0], c[1]}};
  for (const Corner& corner : p) {
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return;
  }
  if (isBelow(p[1], p[0])) std::swap(p[0], p[1]);
  if (isBelow(p[2], p[1])) std::swap(p[1], p[2]);
  if (isBelow(p[1], p[0])) std::swap(p[0], p[1]);
  // A triangle without height is dropped, so the long edge p[0] to p[2] never divides by zero
  // below.
  if (!(p[0].y < p[2].y) || m_height == 0) return;
  if (std::max({p[0].x, p[1].x, p[2].x}) < -1.0f || std::min({p[0].x, p[1].x, p[2].x}) > 1.0f) return;
  // the rows whose centres lie within its height (the row of centre y: (y + 1) * height / 2 - 0.5)
  const float rows = float(m_height);
  // With 4 rows and y from -0.8 to 0.3, first is ceil(-0.1) = 0 and last is floor(2.1) = 2. Both
  // stay floats until clamped, because converting a negative or too large float to unsigned is
  // undefined.
  const float first = std::ceil((p[0].y + 1.0f) * rows * 0.5f - 0.5f);
  const float last = std::floor((p[2].y + 1.0f) * rows * 0.5f - 0.5f);
  if (last < 0.0f || first > rows - 1.0f || first > last) return;
  const auto from = std::uint32_t(std::max(first, 0.0f));
  const auto to = std::uint32_t(std::min(last, rows - 1.0f));
  for (std::uint32_t row = from; row <= to; ++row) {
    if (m_isFull[row] != 0) continue;
    const float y = centreOf(row);
    // Rounding in first and last can admit a centre just outside the triangle, where edgeX() would
    // extrapolate.
    if (y < p[0].y || y > p[2].y) continue;
    const float along = edgeX(p[0], p[2], y);
    // A flat lower edge (p[0].y == p[1].y) is passed over for the upper one, so the chosen edge
    // always has height to divide by.
    const float across = (y <= p[1].y && p[0].y < p[1].y) ? edgeX(p[0], p[1], y) : edgeX(p[1], p[2], y);
    // Clamping to 2 either side leaves the full-width test at -1 and 1 unaffected; a cross-section
    // wholly beyond the clamp becomes inverted and is dropped.
    const float left = std::max(std::min(along, across), -2.0f);
    const float right = std::min(std::max(along, across), 2.0f);
    if (!(left <= right)) continue;
    m_rows[row].push_back({left, right});
    if (m_isTouched[row] == 0) {
      m_isTouched[row] = 1;
      m_touched.push_back(row);
    }
  }
}

void OpaqueRows::covered(std::vector<ScreenSpan>& out) {
  // each row touched since the last call: its cross-sections joined into one sorted union
  bool isNewlyFull = false;
  for (const std::uint32_t row : m_touched) {
    m_isTouched[row] = 0;
    std::vector<ScreenSpan>& intervals = m_rows[row];
    std::sort(intervals.begin(), intervals.end(),
              [](const ScreenSpan& l, const ScreenSpan& r) { return l.low < r.low; });
    std::size_t kept = 0;
    for (const ScreenSpan& interval : intervals) {
      // Touching counts as joined: [-2, 0.1] and [0.1, 2] become [-2, 2], which fills the row.
      if (kept != 0 && interval.low <= intervals[kept - 1].high) {
        intervals[kept - 1].high = std::max(intervals[kept - 1].high, interval.high);
      } else {
        intervals[kept++] = interval;
      }
    }
    intervals.resize(kept);
    m_joined[row] = std::uint32_t(kept);
    m_hasAny = m_hasAny || kept != 0;
    if (kept == 1 && intervals.front().low <= -1.0f && intervals.front().high >= 1.0f) {
      m_isFull[row] = 1;
      isNewlyFull = true;
    }
  }
  m_touched.clear();
  if (!isNewlyFull) return;
  // All rows are scanned, not just the new ones, since a newly full row may link older runs; runs
  // reported earlier are therefore appended again.
  for (std::uint32_t row = 0; row < m_height;) {
    if (m_isFull[row] == 0) {
      ++row;
      continue;
    }
    std::uint32_t end = row;
    while (end + 1 < m_height && m_isFull[end + 1] != 0) ++end;
    out.push_back({centreOf(row), centreOf(end)});
    row = end + 1;
  }
}

void OpaqueRows::coveredInEvery(std::uint32_t first, std::uint32_t last, std::vector<ScreenSpan>& out) const {
  if (first > last || last >= m_height) return;
  // the first row's union, then what of it each further row's union also holds
  std::vector<ScreenSpan>& common = m_common;
  // Only the joined prefix is sorted and disjoint, as the sweep below requires.
  common.assign(m_rows[first].begin(), m_rows[first].begin() + m_joined[first]);
  std::vector<ScreenSpan>& next = m_next;
  for (std::uint32_t row = first + 1; row <= last && !common.empty(); ++row) {
    next.clear();
    const std::vector<ScreenSpan>& union_ = m_rows[row];
    std::size_t a = 0, b = 0;
    while (a < common.size() && b < m_joined[row]) {
      const float low = std::max(common[a].low, union_[b].low);
      const float high = std::min(common[a].high, union_[b].high);
      if (low <= high) next.push_back({low, high});
      // The stretch that ends first can meet nothing further, so it is passed. [-1, 0.5] against
      // [-0.2, 0.1] and [0.3, 1] leaves [-0.2, 0.1] and [0.3, 0.5].
      if (common[a].high < union_[b].high) {
        ++a;
      } else {
        ++b;
      }
    }
    common.swap(next);
  }
  out.insert(out.end(), common.begin(), common.end());
}

}  // namespace ORV
