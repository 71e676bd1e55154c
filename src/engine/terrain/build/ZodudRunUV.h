#pragma once
// The run UV fit of terrain strips: how long each edge counts for the texture
// (its textured length, corner shares included, measured at the band's
// nominal width) and how fast u grows along a run (its UV scale), so that a
// run shows a whole number of UV steps of its texture; the u at which runs
// start; and the arithmetic the strip and outline passes share.
//
// A chain of collapsed edges whose corners all turn the same way counts as one
// corner: its arcs are shared out between the visible edges on either side of
// it as a single corner's are (half to each, or all to the one visible edge
// at a run's start or end), so that no neighbouring edge takes in texture that
// its own length does not show.

#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudEdgePass.h"

namespace ORV {

class ZodudBuilder;
class ZodudConfig;

/// The chain of collapsed run edges that starts at run edge k: run edges k to end - 1 are
/// collapsed; end is the first visible run edge after them, or the run's edge count when
/// the chain runs to the run's end. Its corners are those at the starts of run edges k to
/// end (k to end - 1 when it reaches the end). sameTurn: none of those edges is a hole and
/// every corner turns, all the same way, so the chain draws as one corner.
struct ZodudCollapsedChain {
  std::uint32_t end = 0;
  bool reachesEnd = false;
  bool sameTurn = false;
};
ZodudCollapsedChain collapsedChainAt(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                                     const ZodudEdgeRun& run, std::uint32_t k);

/// Fits every run with a texture entry; false without configuration or when no run was fitted.
bool fitRunsUV(const ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);
void fitRunUV(const ZodudBuilder& builder, ZodudEdgeList& edges, ZodudEdgeRun& run);
void computeRunTexturedLengths(const ZodudBuilder& builder, ZodudEdgeList& edges, const ZodudEdgeRun& run);
/// previous and next may be null.
float edgeTexturedLength(const ZodudBuilder& builder, ZodudBuildEdge& edge, const ZodudBuildEdge* previous,
                         const ZodudBuildEdge* next);
float cornerTexturedLength(const ZodudBuilder& builder, const ZodudEdgeRun& run, const ZodudBuildEdge& edge,
                           const ZodudBuildEdge& previous);
/// The u at which a run starts; wraps the build's UV origin x.
float runUVStart(ZodudBuilder& builder);
/// floor(a * b * c + 0.5) in [1, kMaxCornerSegments] (NaN gives 1).
std::uint32_t roundedSegmentCount(float a, float b, float c);
float arcChordLength(float angle, float radius);
/// Arc subdivision of the corner at the edge's start; returns half the arc's textured length.
float arcCornerStep(float arcSubdivision, const ZodudBuildEdge& edge, std::uint32_t& segments,
                    float& stepAngle, float& chord, float& half, float a, float b);
float scaledVectorLength(float a, float x, float y, float b);

}  // namespace ORV
