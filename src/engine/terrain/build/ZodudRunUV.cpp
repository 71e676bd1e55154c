/*
 * Works out how much texture each edge of a run takes up, then the scale that makes the run end on
 * a UV step. computeRunTexturedLengths writes texturedLength into the shared edge list, first from
 * edgeTexturedLength, then with corner shares added. fitRunUV sums these and only afterwards
 * overwrites run.uvScale, which the corner shares read as a factor. The strip pass spends the same
 * lengths edge by edge, so its corner arithmetic has to agree.
 */
#include "engine/terrain/build/ZodudRunUV.h"

#include <algorithm>
#include <cmath>

#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuilder.h"

namespace ORV {

// An angle of 1.57 at subdivision 4 and scale 1 gives floor(6.78) = 6. The lower bound of 1 lets
// callers divide by the result.
std::uint32_t roundedSegmentCount(float a, float b, float c) {
  return std::max(1u, zodudCount(std::floor(a * b * c + 0.5f), kMaxCornerSegments));
}

float arcChordLength(float angle, float radius) { return 2.0f * radius * std::sin(angle * 0.5f); }

float arcCornerStep(float arcSubdivision, const ZodudBuildEdge& edge, std::uint32_t& segments,
                    float& stepAngle, float& chord, float& half, float a, float b) {
  const float angle = std::fabs(edge.cornerAngle);
  segments = roundedSegmentCount(angle, arcSubdivision, edge.startScale);
  stepAngle = angle / float(segments);
  chord = arcChordLength(stepAngle, edge.startHeight) * a * b;
  half = chord * float(segments) * 0.5f;
  return half;
}

float scaledVectorLength(float a, float x, float y, float b) { return std::sqrt(x * x + y * y) * a * b; }

// Divides the length by the mean height relative to the nominal width. Width 2 with heights 3 and
// 5 gives 8 * 0.25 = 2, so a length of 10 counts as 5. Without any height the length stays
// unscaled.
float edgeTexturedLength(const ZodudBuilder& builder, ZodudBuildEdge& edge, const ZodudBuildEdge* previous,
                         const ZodudBuildEdge* next) {
  const float k = 0.5f / builder.state().width;
  const std::vector<PolyLineEdge>& points = builder.zodud().pointList().m_edges;
  auto pointAt = [&](std::uint32_t index) {
    return index < points.size() ? points[index].m_pos : edge.start;
  };
  float t = edge.visibleLength;
  // Between two holes the edge counts with its full polyline length; beside one hole, only the
  // stretch from the visible end to that side's polyline point is added.
  if (previous != nullptr && next != nullptr && builder.isHole(*previous) && builder.isHole(*next)) {
    t = edge.pointIndex < points.size() ? points[edge.pointIndex].m_length : edge.length();
  } else if (previous != nullptr && builder.isHole(*previous)) {
    t = edge.visibleLength + ((edge.start + edge.vector * edge.tStart) - pointAt(edge.pointIndex)).length();
  } else if (next != nullptr && builder.isHole(*next)) {
    t = edge.visibleLength + ((edge.start + edge.vector * edge.tEnd) - pointAt(next->pointIndex)).length();
  }
  const float heights = (edge.startHeight + edge.endHeight) * k;
  edge.texturedLength = heights > 0.0f ? t / heights : t;
  return edge.texturedLength;
}

// Returns half of the corner's outer outline, because the edges on both sides each take a share.
// If their heights differ, the halves measured on either side are averaged: 3 and 5 give 4.
float cornerTexturedLength(const ZodudBuilder& builder, const ZodudEdgeRun& run, const ZodudBuildEdge& c,
                           const ZodudBuildEdge& p) {
  const float s = run.uvScale;
  const bool same = heightsMatch(p, c);
  if (builder.config()->m_useArcLength != 0) {
    const float a = std::fabs(c.cornerAngle);
    const std::uint32_t n = roundedSegmentCount(c.startScale, a, builder.settings().arcSubdivision);
    float length = s * arcChordLength(a / float(n), c.startHeight) * float(n) * 0.5f;
    if (!same) length = (length + s * arcChordLength(a / float(n), p.endHeight) * float(n) * 0.5f) * 0.5f;
    return length;
  }
  if (c.cornerAngle > 0.0f) {
    float length = s * (c.startTop - c.topCorner).length();
    if (!same) length = (length + s * (p.endTop - c.topCorner).length()) * 0.5f;
    return length;
  }
  float length = s * (c.startBottom - c.bottomCorner).length();
  if (!same) length = (length + s * (p.endBottom - c.bottomCorner).length()) * 0.5f;
  return length;
}

ZodudCollapsedChain collapsedChainAt(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                                     const ZodudEdgeRun& run, std::uint32_t k) {
  ZodudCollapsedChain chain;
  const std::uint32_t n = run.edgeCount;
  chain.end = k;
  while (chain.end < n && edges[builder.runEdge(run, chain.end)].collapsed != 0) ++chain.end;
  chain.reachesEnd = chain.end >= n;
  // A visible edge that ends the chain adds the corner at its own start. In a run of 5 with edges
  // 2 and 3 collapsed, k = 2 tests corners 2 to 4; with 3 and 4 collapsed, k = 3 tests corners 3
  // and 4.
  const std::uint32_t last = chain.reachesEnd ? n - 1 : chain.end;
  if (k == 0 || k > last) return chain;
  const bool turn = edges[builder.runEdge(run, k)].cornerAngle >= 0.0f;
  chain.sameTurn = true;
  for (std::uint32_t i = k; i <= last && chain.sameTurn; ++i) {
    const ZodudBuildEdge& e = edges[builder.runEdge(run, i)];
    chain.sameTurn = !builder.isHole(e) && e.cornerAngle != 0.0f && (e.cornerAngle >= 0.0f) == turn;
  }
  return chain;
}

// Needs two passes, since a visible edge before a chain takes shares of corners further on. The
// first pass assigns texturedLength afresh, so that the second can add to it.
void computeRunTexturedLengths(const ZodudBuilder& builder, ZodudEdgeList& edges, const ZodudEdgeRun& run) {
  const std::uint32_t n = builder.state().edgeCount;
  if (run.edgeCount == 0 || n == 0) return;
  const bool loop = builder.isLoop();
  auto previousOf = [&](std::uint32_t i) -> const ZodudBuildEdge* {
    if (i == 0 && !loop) return nullptr;
    return &edges[builder.previousEdge(i)];
  };
  auto nextOf = [&](std::uint32_t i) -> const ZodudBuildEdge* {
    if (i + 1 >= n && !loop) return nullptr;
    return &edges[builder.nextEdge(i)];
  };
  // every edge's own length first, then the share of the corner at the start of each run
  // edge after the first
  const std::uint32_t first = builder.runEdge(run, 0);
  edgeTexturedLength(builder, edges[first], previousOf(first), nextOf(first));
  std::vector<float> shares(run.edgeCount, 0.0f);
  for (std::uint32_t k = 1; k < run.edgeCount; ++k) {
    const std::uint32_t ci = builder.runEdge(run, k);
    ZodudBuildEdge& c = edges[ci];
    const ZodudBuildEdge& p = edges[builder.runEdge(run, k - 1)];
    edgeTexturedLength(builder, c, &p, nextOf(ci));
    shares[k] = cornerTexturedLength(builder, run, c, p);
  }
  // The share that corners already passed still owe to the next visible edge.
  float carry = 0.0f;
  float previousSign = 0.0f;
  // while every run edge so far is collapsed and their corners turn one way, the first
  // visible edge takes all of their arcs
  bool leadingChain = true;
  for (std::uint32_t k = 1; k < run.edgeCount; ++k) {
    const ZodudBuildEdge& c = edges[builder.runEdge(run, k)];
    ZodudBuildEdge& p = edges[builder.runEdge(run, k - 1)];
    const float length = shares[k];
    const float sign = c.cornerAngle >= 0.0f ? 1.0f : -1.0f;
    if (p.collapsed) {
      leadingChain =
          leadingChain && (k == 1 || sign == previousSign) && !builder.isHole(p) && !builder.isHole(c);
      // At the run's start no visible edge precedes the corner to take its first half, so both
      // halves go forward.
      carry = k == 1 ? 2.0f * length : carry + (leadingChain ? 2.0f * length : length);
    } else {
      leadingChain = false;
      float end = length;
      bool wholeArcs = c.collapsed && k == run.edgeCount - 1;
      if (c.collapsed) {
        // a chain of collapsed edges turning one way: p's end takes half of all its arcs
        // (all of them when the chain ends the run), as the visible edge after it takes the
        // other half through the carry
        const ZodudCollapsedChain chain = collapsedChainAt(builder, edges, run, k);
        if (chain.sameTurn) {
          const std::uint32_t last = chain.reachesEnd ? run.edgeCount - 1 : chain.end;
          for (std::uint32_t i = k + 1; i <= last; ++i) end += shares[i];
          wholeArcs = chain.reachesEnd;
        }
      }
      // Together with the addition below, this gives p both halves when no visible edge follows to
      // take the second.
      if (wholeArcs) p.texturedLength += end;
      // Corners turning the same way lengthen the same side of the strip, so both shares count;
      // opposite turns lengthen different sides, and the larger share covers both. A length of 10
      // with carry 2 and end 3 becomes 15 or 13.
      p.texturedLength += sign == previousSign ? carry + end : std::max(carry, end);
      carry = length;
    }
    previousSign = sign;
  }
  ZodudBuildEdge& last = edges[builder.runEdge(run, run.edgeCount - 1)];
  if (!last.collapsed) last.texturedLength += carry;
}

// Chooses the scale so that sum * uvScale is a rounded number of repeats, at least one step.
// Texture length 4, step 0.5 and sum 18.4 give 4.6 repeats, rounded to 4.5, and a scale of 4.5 /
// 18.4. A zero step or sum gives scale 0 and skips the divisions.
void fitRunUV(const ZodudBuilder& builder, ZodudEdgeList& edges, ZodudEdgeRun& run) {
  computeRunTexturedLengths(builder, edges, run);
  const float step = builder.state().uvStep;
  if (step == 0.0f || run.edgeCount == 0) {
    run.uvScale = 0.0f;
    return;
  }
  float sum = 0.0f;
  for (std::uint32_t k = 0; k < run.edgeCount; ++k) sum += edges[builder.runEdge(run, k)].texturedLength;
  if (sum == 0.0f) {
    run.uvScale = 0.0f;
    return;
  }
  const float inverseLength = 1.0f / builder.state().textureLength;
  const float repeats = sum * inverseLength;
  const float whole = std::floor(repeats);
  const float r = whole + step * std::floor((repeats - whole) / step + 0.5f);
  const float m = step - r >= 0.0f ? step : r;
  run.uvScale = inverseLength * m / repeats;
}

bool fitRunsUV(const ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs) {
  if (builder.config() == nullptr) return false;
  bool fitted = false;
  for (ZodudEdgeRun& run : runs) {
    if (run.textureIndex == -1) continue;
    fitRunUV(builder, edges, run);
    fitted = true;
  }
  return fitted;
}

// The origin counts UV steps, 1 / step of them to a repeat. With step 0.25 and origin 9.6 the
// remainder by 4 is 1.6, floored to 1, so u is 0.25 and the stored origin becomes 1.
float runUVStart(ZodudBuilder& builder) {
  ZodudBuildState& s = builder.state();
  const float origin = s.uvOrigin.x;
  const float step = s.uvStep;
  if (origin == 0.0f || step == 0.0f) return 0.0f;
  const float wrapped = std::floor(std::fmod(origin, 1.0f / step));
  s.uvOrigin.x = wrapped;
  return wrapped * step;
}

}  // namespace ORV
