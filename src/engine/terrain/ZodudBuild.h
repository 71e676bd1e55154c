#pragma once
// The terrain build road: buildFrieze turns a piece's polyline and its
// configuration into the meshes it draws and the boxes it is culled and
// registered with. The passes run in a fixed order: the build state is reset
// from the piece and configuration, the configuration's values are corrected
// into the build's own settings, the list table is filled, the build method
// runs (edge pass, runs, UV fit, strips), then the fill, the mesh emission and
// the bounds.
//
// Methods 1 (one continuous strip) and 8 (one picture along the polyline) are
// built; the others build nothing yet and leave the piece empty.

#include <cstdint>
#include <vector>

#include "engine/terrain/ZodudBuildTypes.h"
#include "engine/terrain/ZodudEdgePass.h"

namespace ORV {

class Zodud;
class ZodudConfig;

/// The whole build of a piece. Skipped (and left pending) while rendering is disabled.
void buildFrieze(Zodud& zodud);
/// Resets the build state from the piece and its configuration, drops the previous build.
void resetZodudBuildState(Zodud& zodud);
/// The configuration's values as a build uses them (method, offsets, factors, densities)
/// and the build's width and texture length made usable. Nothing is written into the
/// configuration.
void sanitizeZodudConfig(Zodud& zodud);
/// The region polyline along the piece's points (world space) when the configuration
/// names a region type, registered while the piece is active.
void buildRegionPolyline(Zodud& zodud, const ZodudConfig& config);
/// The piece's local bounding box from its points and built meshes.
void computeZodudLocalBounds(Zodud& zodud, const ZodudConfig& config);
/// The first texture entry that is neither the secondary nor the fill entry and has a
/// texture path; -1 without one.
std::int32_t firstEdgeTextureEntry(const ZodudConfig& config);

/// Replaces the runs by one run over every edge with the edge texture entry; false without one.
bool addSingleRun(const ZodudConfig& config, std::vector<ZodudEdgeRun>& runs);

/// The build methods: each fills the static (and, when animated, the waving) lists.
struct ZodudBuildLists {
  ZodudEdgeList edges;
  std::vector<ZodudEdgeRun> runs;
  std::vector<ZodudVertex> staticVertices;
  std::vector<ZodudIndexList> staticLists;
  std::vector<ZodudAnimVertex> animVertices;
  std::vector<ZodudIndexList> animLists;
};
void buildMethod1(Zodud& zodud, ZodudBuildLists& lists);
void buildMethod8(Zodud& zodud, ZodudBuildLists& lists, std::uint32_t& atlasCell);

}  // namespace ORV
