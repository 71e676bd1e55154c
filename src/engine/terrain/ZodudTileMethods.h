#pragma once
// The tile-like build methods of terrain pieces:
// - method 0 dresses each edge with the texture its direction asks for (16
//   direction sectors), with arc-shaped corner pieces between runs;
// - methods 2 and 6 draw one strip with an end cap at each end, cut from the
//   lower half of the same texture;
// - method 5 lays one texture cut into fixed areas: a band per direction
//   sector (floor, walls, ceiling), convex and concave corner tiles, and caps.
// Each fills the static (and for 2 and 6, when animated, the waving) lists and
// then builds its collision polylines.

#include <cstdint>
#include <vector>

#include "engine/terrain/ZodudBuild.h"

namespace ORV {

// ---- method 0 -------------------------------------------------------------------------
/// 0..16 from the direction's angle; 0 and 16 both hold (-1, 0).
std::uint32_t directionSectorOf(Vector2 direction);
/// The texture entry of the edge's direction sector, or -1.
std::int32_t sectorTextureOf(const ZodudConfig& config, const ZodudBuildEdge& edge);
void buildMethod0(Zodud& zodud, ZodudBuildLists& lists);
bool splitRunsBySector(const Zodud& zodud, const ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);
/// The edge pass's texture-switch rule for method 0.
bool sectorSwitchEdge(const ZodudConfig& config, const ZodudEdgeList& edges, std::uint32_t a,
                      std::uint32_t index, std::uint32_t previousIndex);
/// A fan of n triangles around pivot from rimStart to rimEnd, its UVs cut from the corner area of class h.
void emitCornerPiece(const ZodudConfig& config, std::vector<ZodudVertex>& vertices, ZodudIndexList& list,
                     bool previousTable, Vector2 pivot, Vector2 rimStart, Vector2 rimEnd, float angle,
                     std::uint32_t centreColour, std::uint32_t rimColour);

// ---- methods 2 and 6 --------------------------------------------------------------------
/// Shortens the first edge at its start and the last at its end (cap room).
void trimStripEnds(ZodudEdgeList& edges, float x);
void buildCappedStrip(Zodud& zodud, ZodudBuildLists& lists, std::uint32_t method);

// ---- methods 3 and 5: direction sectors ---------------------------------------------------
/// The sector of a direction: 0 floor (runs right), 1 runs down, 2 runs up, 3
/// ceiling (runs left); the piece's sector mode 0..3 fixes it. Method 3 widens
/// the floor and ceiling ranges by the configuration's half angle, method 5
/// keeps quarter turns.
std::uint32_t sectorOf(const Zodud& zodud, Vector2 direction);
std::uint32_t fixedSectorOf(const Zodud& zodud, Vector2 direction);
/// The sector after a corner of angle (right turn when > 0).
std::uint32_t sectorTurn(std::uint32_t sector, float angle);
/// The edge pass's texture-switch rule for methods 3 and 5.
bool sectorMethodSwitchEdge(const Zodud& zodud, const ZodudEdgeList& edges, std::uint32_t a,
                            std::uint32_t index, std::uint32_t previousIndex);
/// Where a corner jumps over a sector (floor straight into ceiling), puts a
/// short collapsed edge of the skipped sector into it, so the corner gets the
/// two tiles it needs; undone when the three edges would not land in the
/// expected sectors. Only in sector mode 4; method 3 and method 5 sectors.
bool subdivideSectorCorner(const Zodud& zodud, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p);
bool subdivideFixedSectorCorner(const Zodud& zodud, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p);
/// The candidate edge at c's start between p and c; moves p's end and c's start aside for it.
ZodudBuildEdge makeCornerEdge(ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p);
bool makeSectorRuns(const Zodud& zodud, const ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);
bool splitRunsByFixedSector(const Zodud& zodud, const ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);
void buildMethod3(Zodud& zodud, ZodudBuildLists& lists);
void buildMethod5(Zodud& zodud, ZodudBuildLists& lists);
/// Collision of methods 3 and 5: joins between runs pass through the corner
/// point each texture entry's collision record places.
void sectorFriezeCollision(Zodud& zodud, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);

}  // namespace ORV

namespace ORV {

// ---- caps shared by methods 2, 5 and 6 ----------------------------------------------------------
/// Cap quad before the edge's start (fromPoint: both caps start at the edge's start point).
void startCapQuadPoints(const ZodudBuildEdge& edge, Vector2 out[4], bool fromPoint, float offset,
                        float height, float length);
void endCapQuadPoints(const ZodudBuildEdge& edge, Vector2 out[4], bool fromPoint, float offset, float height,
                      float length);
/// The outer side of each cap fades to the extremity colour.
void startCapQuadColours(std::uint32_t out[4], std::uint32_t colour, std::uint32_t top,
                         std::uint32_t extremity, std::uint32_t mixed);
void endCapQuadColours(std::uint32_t out[4], std::uint32_t colour, std::uint32_t top, std::uint32_t extremity,
                       std::uint32_t mixed);

}  // namespace ORV
