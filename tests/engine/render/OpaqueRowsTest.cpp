// The rows of pixels nearer opaque triangles cover from side to side: joined across
// triangles and meshes, exact where two triangles share an edge, and none where a gap
// or a short reach leaves a pixel of the row uncovered.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/render/OpaqueRows.h"

namespace {

using ORV::OpaqueRows;
using ORV::ScreenSpan;

using Corner = float[2];

// A quad from x0 to x1 and y0 to y1 as two triangles split by a diagonal.
void addQuad(OpaqueRows& rows, float x0, float y0, float x1, float y1) {
  const Corner a = {x0, y0}, b = {x1, y0}, c = {x1, y1}, d = {x0, y1};
  rows.addTriangle(a, b, c);
  rows.addTriangle(a, c, d);
}

// The centre of row r of a screen n rows high.
float centre(int r, int n) { return -1.0f + (2.0f * float(r) + 1.0f) / float(n); }

std::vector<ScreenSpan> coveredOf(OpaqueRows& rows) {
  std::vector<ScreenSpan> out;
  rows.covered(out);
  return out;
}

TEST(OpaqueRowsTest, rowsAreCoveredOnlyWhereTrianglesReachAcrossTheWholeWidth) {
  constexpr int kRows = 8;
  struct Case {
    const char* name;
    std::vector<std::array<float, 4>> quads;
    std::vector<std::array<int, 2>> rows;
  };
  const Case cases[] = {
      {"one quad over the lower half", {{-1.5f, -1.0f, 1.5f, 0.0f}}, {{0, 3}}},
      {"two quads meeting at x 0.3", {{-1.5f, -1.0f, 0.3f, 0.0f}, {0.3f, -1.0f, 1.5f, 0.0f}}, {{0, 3}}},
      {"a gap between them", {{-1.5f, -1.0f, 0.3f, 0.0f}, {0.31f, -1.0f, 1.5f, 0.0f}}, {}},
      {"short of the right edge", {{-1.5f, -1.0f, 0.99f, 0.0f}}, {}},
      {"two bands", {{-2.0f, -1.0f, 2.0f, -0.5f}, {-2.0f, 0.25f, 2.0f, 1.0f}}, {{0, 1}, {5, 7}}},
      {"off the screen", {{1.5f, -1.0f, 3.0f, 1.0f}, {-3.0f, -1.0f, -1.5f, 1.0f}}, {}},
      {"between two rows' centres", {{-2.0f, -0.74f, 2.0f, -0.64f}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpaqueRows rows;
    rows.reset(kRows);
    for (const auto& q : c.quads) addQuad(rows, q[0], q[1], q[2], q[3]);
    const std::vector<ScreenSpan> spans = coveredOf(rows);
    ASSERT_EQ(spans.size(), c.rows.size());
    for (std::size_t k = 0; k < spans.size(); ++k) {
      EXPECT_FLOAT_EQ(spans[k].low, centre(c.rows[k][0], kRows));
      EXPECT_FLOAT_EQ(spans[k].high, centre(c.rows[k][1], kRows));
    }
  }
}

TEST(OpaqueRowsTest, groundOfSlantedTrianglesCoversTheRowsBelowItsLowestTop) {
  // Columns from the bottom to a wavy top, each split by a diagonal, as a terrain draws its
  // earth: every slanted edge is shared by two triangles, whose cross-sections must meet.
  constexpr int kRows = 768;
  constexpr int kColumns = 97;
  std::vector<float> xs, tops;
  for (int k = 0; k <= kColumns; ++k) {
    xs.push_back(-1.3f + 2.6f * float(k) / float(kColumns));
    tops.push_back(-0.2f + 0.15f * std::sin(float(k) * 0.7f) + 0.05f * std::cos(float(k) * 2.3f));
  }
  // the lowest the top comes on the screen: at a corner within it, or where it crosses an edge
  float lowest = 10.0f;
  for (int k = 0; k < kColumns; ++k) {
    if (xs[k] >= -1.0f && xs[k] <= 1.0f) lowest = std::fmin(lowest, tops[k]);
    for (const float edge : {-1.0f, 1.0f}) {
      if (xs[k] < edge && xs[k + 1] > edge)
        lowest = std::fmin(lowest, tops[k] + (tops[k + 1] - tops[k]) * (edge - xs[k]) / (xs[k + 1] - xs[k]));
    }
  }
  OpaqueRows rows;
  rows.reset(kRows);
  for (int k = 0; k < kColumns; ++k) {
    const Corner a = {xs[k], -1.0f}, b = {xs[k + 1], -1.0f}, c = {xs[k + 1], tops[k + 1]},
                 d = {xs[k], tops[k]};
    rows.addTriangle(a, b, c);
    rows.addTriangle(a, c, d);
  }
  const std::vector<ScreenSpan> spans = coveredOf(rows);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_FLOAT_EQ(spans[0].low, centre(0, kRows));
  // the highest row covered is the last whose centre lies under that
  EXPECT_LE(spans[0].high, lowest);
  EXPECT_GT(spans[0].high, lowest - 2.0f * 2.0f / float(kRows));
}

TEST(OpaqueRowsTest, coverAddsUpOverCallsIsToldWhenItGrowsAndIsForgottenOnReset) {
  OpaqueRows rows;
  rows.reset(4);
  addQuad(rows, -1.5f, -1.0f, 0.0f, 1.0f);
  EXPECT_TRUE(coveredOf(rows).empty());
  // the other half, from another mesh: the whole screen
  addQuad(rows, 0.0f, -1.0f, 1.5f, 1.0f);
  std::vector<ScreenSpan> spans = coveredOf(rows);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_FLOAT_EQ(spans[0].low, -0.75f);
  EXPECT_FLOAT_EQ(spans[0].high, 0.75f);
  // nothing more is covered: nothing more to say
  addQuad(rows, -0.5f, -1.0f, 0.5f, 1.0f);
  EXPECT_TRUE(coveredOf(rows).empty());
  // a triangle with a corner at no number adds nothing, nor does one with no height
  const Corner bad = {NAN, 0.0f}, p = {-2.0f, -1.0f}, q = {2.0f, -1.0f}, r = {2.0f, 1.0f};
  rows.reset(4);
  rows.addTriangle(bad, q, r);
  rows.addTriangle(p, q, q);
  addQuad(rows, -1.5f, -1.0f, 0.0f, 1.0f);
  EXPECT_TRUE(coveredOf(rows).empty());
}

TEST(OpaqueRowsTest, aRunOfRowsCoversWhatEveryRowOfItCovers) {
  // Four rows: the lower two covered from x -1.5 to -0.2 and from 0.1 to 1.5, the upper two
  // only from -1.5 to -0.5 (a piece of ground that steps down to the right).
  OpaqueRows rows;
  rows.reset(4);
  EXPECT_TRUE(rows.isEmpty());
  addQuad(rows, -1.5f, -1.0f, -0.2f, 0.0f);
  addQuad(rows, 0.1f, -1.0f, 1.5f, 0.0f);
  addQuad(rows, -1.5f, 0.0f, -0.5f, 1.0f);
  std::vector<ScreenSpan> spans = coveredOf(rows);
  EXPECT_TRUE(spans.empty());
  EXPECT_FALSE(rows.isEmpty());
  struct Case {
    const char* name;
    std::uint32_t first, last;
    std::vector<ScreenSpan> expected;
  };
  const Case cases[] = {
      {"the lower rows", 0, 1, {{-1.5f, -0.2f}, {0.1f, 1.5f}}},
      {"all four", 0, 3, {{-1.5f, -0.5f}}},
      {"the top row", 3, 3, {{-1.5f, -0.5f}}},
      {"past the screen", 2, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spans.clear();
    rows.coveredInEvery(c.first, c.last, spans);
    ASSERT_EQ(spans.size(), c.expected.size());
    for (std::size_t k = 0; k < spans.size(); ++k) {
      EXPECT_FLOAT_EQ(spans[k].low, c.expected[k].low);
      EXPECT_FLOAT_EQ(spans[k].high, c.expected[k].high);
    }
  }
}

}  // namespace
