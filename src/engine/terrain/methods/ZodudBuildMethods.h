#pragma once
// The build methods of terrain pieces, one file each in this folder:
//
//   ZodudDirectionTextureMethod.cpp   0     each edge in the texture of its direction
//   ZodudStripMethod.cpp              1     one continuous strip
//   ZodudCappedStripMethod.cpp        2, 6  one strip with end caps
//   ZodudSectorMethod.cpp             3     floor, wall and ceiling bands with corner tiles
//   ZodudFluidMethod.cpp              4, 7  a fluid body with a moving surface
//   ZodudCornerTileMethod.cpp         5     one texture cut into bands, corner tiles and caps
//   ZodudPictureMethod.cpp            8     one picture stretched along the polyline
//   ZodudOverlayMethod.cpp            9     atlas cells scattered along the edges
//   ZodudSectors.cpp                        the direction sectors methods 3 and 5 share
//
// Each method has one entry (build...Frieze) that runs its passes into the
// builder's lists (edge pass, runs, UV fit, strips) and then its collision;
// ZodudBuilder dispatches to it by the configuration's ZodudBuildMethod. A new
// method takes a value of ZodudBuildMethod, a file here with its entry, and a
// case in ZodudBuilder::runMethod. The passes of a method are declared below
// for the method's tests.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudBuildTypes.h"

namespace ORV {

class PolyLine;
class UVAtlas;
struct BoundingBox2;
class Zodud;
class ZodudBuilder;
class ZodudConfig;
struct FluidEdge;
struct ZodudStripColours;
struct ZodudStripCursor;
struct ZodudVertexAnimConfig;

// ---- the entries ------------------------------------------------------------------------
void buildDirectionTextureFrieze(ZodudBuilder& builder);
void buildStripFrieze(ZodudBuilder& builder);
/// Methods 2 and 6.
void buildCappedStripFrieze(ZodudBuilder& builder);
void buildSectorFrieze(ZodudBuilder& builder);
/// Methods 4 and 7.
void buildFluidFrieze(ZodudBuilder& builder);
void buildCornerTileFrieze(ZodudBuilder& builder);
void buildPictureFrieze(ZodudBuilder& builder);
void buildOverlayFrieze(ZodudBuilder& builder);

// ---- method 0: textures by edge direction -------------------------------------------------
/// 0..16 from the direction's angle; 0 and 16 both hold (-1, 0).
std::uint32_t directionSectorOf(Vector2 direction);
/// The texture entry of the edge's direction sector, or -1.
std::int32_t sectorTextureOf(const ZodudConfig& config, const ZodudBuildEdge& edge);
/// The strip pass: runs split by direction sector and sharp corners, corner pieces between them.
void buildMethod0(ZodudBuilder& builder);
bool splitRunsBySector(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                       std::vector<ZodudEdgeRun>& runs);
/// The edge pass's texture-switch rule for method 0.
bool sectorSwitchEdge(const ZodudConfig& config, const ZodudEdgeList& edges, std::uint32_t a,
                      std::uint32_t index, std::uint32_t previousIndex);
/// A fan of triangles around pivot from rimStart to rimEnd, its UVs cut from the corner area
/// of the corner's class; the fan's segments follow the build's arc subdivision.
void emitCornerPiece(const ZodudBuilder& builder, std::vector<ZodudVertex>& vertices, ZodudIndexList& list,
                     bool previousTable, Vector2 pivot, Vector2 rimStart, Vector2 rimEnd, float angle,
                     std::uint32_t centreColour, std::uint32_t rimColour);

// ---- method 1: one continuous strip --------------------------------------------------------
void buildMethod1(ZodudBuilder& builder);
/// The single run of methods 1 and 8 into the static or, when the build waves, the waving
/// lists: pairs in the strip's colours, its ends in endTop and endBottom.
void emitSingleRun(ZodudBuilder& builder, const ZodudStripColours& colours, std::uint32_t endTop,
                   std::uint32_t endBottom, ZodudStripCursor& cursor);

// ---- methods 2 and 6: a strip with end caps ------------------------------------------------
/// Shortens the first edge at its start and the last at its end (cap room).
void trimStripEnds(const ZodudBuilder& builder, ZodudEdgeList& edges, float x);
void buildCappedStrip(ZodudBuilder& builder);
/// Cap quad before the edge's start (fromPoint: both caps start at the edge's start point);
/// also method 5's caps.
void startCapQuadPoints(const ZodudBuildEdge& edge, Vector2 out[4], bool fromPoint, float offset,
                        float height, float length);
void endCapQuadPoints(const ZodudBuildEdge& edge, Vector2 out[4], bool fromPoint, float offset, float height,
                      float length);
/// The outer side of each cap fades to the extremity colour.
void startCapQuadColours(std::uint32_t out[4], std::uint32_t colour, std::uint32_t top,
                         std::uint32_t extremity, std::uint32_t mixed);
void endCapQuadColours(std::uint32_t out[4], std::uint32_t colour, std::uint32_t top, std::uint32_t extremity,
                       std::uint32_t mixed);

// ---- methods 3 and 5: direction sectors (ZodudSectors.cpp) --------------------------------
/// The sector of a direction: 0 floor (runs right), 1 runs down, 2 runs up, 3
/// ceiling (runs left); the piece's sector mode 0..3 fixes it. Method 3 widens
/// the floor and ceiling ranges by the configuration's half angle, method 5
/// keeps quarter turns.
std::uint32_t sectorOf(const Zodud& zodud, Vector2 direction);
std::uint32_t fixedSectorOf(const Zodud& zodud, Vector2 direction);
/// The sector after a corner of angle (right turn when > 0).
std::uint32_t sectorTurn(std::uint32_t sector, float angle);
/// The edge pass's texture-switch rule for methods 3 and 5.
bool sectorMethodSwitchEdge(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::uint32_t a,
                            std::uint32_t index, std::uint32_t previousIndex);
/// Where a corner jumps over a sector (floor straight into ceiling), puts a
/// short collapsed edge of the skipped sector into it, so the corner gets the
/// two tiles it needs; undone when the three edges would not land in the
/// expected sectors. Only in sector mode 4, below the maximum edge count.
bool subdivideSectorCorner(ZodudBuilder& builder, ZodudEdgeList& edges, std::uint32_t c, std::uint32_t p);
/// The candidate edge at c's start between p and c; moves p's end and c's start aside for it.
ZodudBuildEdge makeCornerEdge(const ZodudBuilder& builder, ZodudEdgeList& edges, std::uint32_t c,
                              std::uint32_t p);
/// Four UVs of a corner tile or cap in their order of emission.
using ZodudQuadUVs = std::array<Vector2, 4>;
/// A corner tile: the outer (convex) or inner (concave) square at e's start.
void emitCornerTile(const ZodudBuilder& builder, std::vector<ZodudVertex>& vertices, ZodudIndexList& list,
                    const ZodudBuildEdge& e, const ZodudBuildEdge& p, const ZodudQuadUVs& uvs, float uOffset,
                    std::uint32_t top, std::uint32_t colour);
/// One run's strip from the run UV start, its v rows topV and bottomV.
void emitSectorStrip(ZodudBuilder& builder, const ZodudEdgeRun& run, ZodudIndexList& list, std::uint32_t top,
                     std::uint32_t colour, float topV, float bottomV, float sign);
/// The run's entry: its sector's entry of the quadrant table, else the fallback.
std::int32_t sectorEntry(const ZodudConfig& config, std::uint32_t sector, std::int32_t fallback);
/// Collision of methods 3 and 5: joins between runs pass through the corner
/// point each texture entry's collision record places.
void sectorFriezeCollision(ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);

// ---- method 3: sector friezes --------------------------------------------------------------
bool makeSectorRuns(const ZodudBuilder& builder, const ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);
void buildMethod3(ZodudBuilder& builder);

// ---- methods 4 and 7: fluid friezes --------------------------------------------------------
/// The body (the fill texture over every edge band) and the fluid's edges.
void buildMethod4(ZodudBuilder& builder);
void createZodudFluid(ZodudBuilder& builder);
void setupFluidEdge(const ZodudBuilder& builder, FluidEdge& edge, const ZodudConfig& config,
                    std::uint32_t flags);
/// Appends a line's points (side 0/1 a collision line, -1 the surface line) and grows box by its ends.
void appendFluidLinePoints(const FluidEdge& edge, PolyLine& polyline, BoundingBox2* box, std::int32_t side);
/// The outline of a fluid region: the bottom corners and the surface line of every edge.
void buildFluidRegionPolyline(ZodudBuilder& builder, const ZodudConfig& config, const ZodudEdgeList& edges);
/// Collision of methods 4 and 7.
void fluidCollision(ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudEdgeRun>& runs);

// ---- method 5: four-sided texture with corner tiles ---------------------------------------
bool splitRunsByFixedSector(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                            std::vector<ZodudEdgeRun>& runs);
void buildMethod5(ZodudBuilder& builder);

// ---- method 8: one picture along the polyline ---------------------------------------------
/// Draws the piece's atlas cell (clamped to the atlas, and kept so) or the whole texture.
void buildMethod8(ZodudBuilder& builder);

// ---- method 9: the scattered overlay ----------------------------------------------------------
/// The generator step: x * 1664525 + 1013904223 (wrapping).
std::uint32_t overlayRandomStep(std::uint32_t x);
/// [0, 1) from the top 23 bits of x.
float overlayRandomUnit(std::uint32_t x);
/// The method 9 pass; false (outputs left empty) when nothing is built.
bool buildOverlay(ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudOverlayVertex>& vertices,
                  std::vector<std::uint16_t>& indices);
/// Lays the cells of atlas along the solved edges (the pass after its checks).
void scatterOverlayCells(const ZodudBuilder& builder, const ZodudEdgeList& edges, const UVAtlas& atlas,
                         std::vector<ZodudOverlayVertex>& vertices, std::vector<std::uint16_t>& indices);
/// The wave block of the piece's overlay mesh; nothing without one.
void buildOverlayWaves(ZodudBuilder& builder, const ZodudVertexAnimConfig& anim);

}  // namespace ORV
