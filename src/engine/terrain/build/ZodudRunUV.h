#pragma once
// The run UV fit of terrain strips: how long each edge counts for the texture
// (its textured length, corner shares included, measured at the band's
// nominal width) and how fast u grows along a run (its UV scale), so that a
// run shows a whole number of UV steps of its texture; the u at which runs
// start; and the arithmetic the strip and outline passes share.

#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudEdgePass.h"

namespace ORV {

class ZodudBuilder;
class ZodudConfig;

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
