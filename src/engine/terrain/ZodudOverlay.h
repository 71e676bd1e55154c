#pragma once
// The scattered overlay of build method 9: instead of a strip, cells of the
// edge texture's UV atlas are laid along every edge as separate quads of
// random length, place across the band, mirroring and cell (leaves, stones,
// tufts). Each edge seeds its own generator from its geometry, so the same
// piece always gets the same overlay. The quads' top vertices follow one of
// eight animated points, so the pieces sway with the vertex animation.

#include <cstdint>
#include <vector>

#include "engine/terrain/ZodudEdgePass.h"

namespace ORV {

class UVAtlas;
class Zodud;
struct ZodudVertexAnimConfig;

/// The generator step: x * 1664525 + 1013904223 (wrapping).
std::uint32_t overlayRandomStep(std::uint32_t x);
/// [0, 1) from the top 23 bits of x.
float overlayRandomUnit(std::uint32_t x);

/// The method 9 pass; false (outputs left empty) when nothing is built.
bool buildOverlay(Zodud& zodud, ZodudEdgeList& edges, std::vector<ZodudOverlayVertex>& vertices,
                  std::vector<std::uint16_t>& indices);
/// Lays the cells of atlas along the solved edges (the pass after its checks).
void scatterOverlayCells(const Zodud& zodud, const ZodudEdgeList& edges, const UVAtlas& atlas,
                         std::vector<ZodudOverlayVertex>& vertices, std::vector<std::uint16_t>& indices);
/// The wave block of the piece's overlay mesh; nothing without one.
void buildOverlayWaves(Zodud& zodud, const ZodudVertexAnimConfig& anim);

}  // namespace ORV
