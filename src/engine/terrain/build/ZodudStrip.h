#pragma once
// Strip emission of terrain runs: a pair of vertices (bottom, top) at each
// edge end, two triangles per edge, a fan on the outer side of every corner
// (mitre, circular arc or cubic curve), square starts and ends at holes. The
// texture coordinate u runs along the strip with the run's UV scale so that
// corners neither stretch nor squash the texture; vertex colours carry the
// entry's top and extremity alphas; waving strips give their top vertices the
// wave parameters.

#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudEdgePass.h"

namespace ORV {

class Zodud;
class ZodudBuilder;
class ZodudTextureConfig;

/// The cursor of one run: the open vertex pair, the UV of the next pair and the
/// texture length the last corner lent each side.
struct ZodudStripCursor {
  std::uint16_t topIndex = 0;
  std::uint16_t bottomIndex = 0;
  Vector2 topUV;
  Vector2 bottomUV;
  float topCorrection = 0.0f;
  float bottomCorrection = 0.0f;
};

/// The colours of a strip: pairs take (top, colour); ends that fade take (mixed, extremity).
struct ZodudStripColours {
  std::uint32_t top = 0;
  std::uint32_t colour = 0;
  std::uint32_t mixed = 0;
  std::uint32_t extremity = 0;
};

ZodudStripColours stripColours(const Zodud& zodud, const ZodudTextureConfig& entry, bool force);
/// Only top and colour.
ZodudStripColours entryColours(const ZodudTextureConfig& entry);

void emitRunStrip(ZodudBuilder& builder, const ZodudEdgeList& edges, const ZodudEdgeRun& run,
                  std::vector<ZodudVertex>& vertices, ZodudIndexList& list, std::uint32_t topColour,
                  std::uint32_t bottomColour, float sign, std::uint32_t endTopColour,
                  std::uint32_t endBottomColour, ZodudStripCursor& cursor);
/// The same with waving vertices (their top vertices carry the wave values).
void emitRunStripAnimated(ZodudBuilder& builder, const ZodudEdgeList& edges, const ZodudEdgeRun& run,
                          std::vector<ZodudAnimVertex>& vertices, ZodudIndexList& list,
                          std::uint32_t topColour, std::uint32_t bottomColour, float sign,
                          std::uint32_t endTopColour, std::uint32_t endBottomColour,
                          ZodudStripCursor& cursor);

/// Four vertices (bottom, top, bottom, top) closed as one quad, at the build's top and bottom z.
void emitQuad(const ZodudBuilder& builder, std::vector<ZodudVertex>& vertices, ZodudIndexList& list,
              const Vector2 points[4], const Vector2 uvs[4], const std::uint32_t colours[4],
              bool diagonalHint);

/// u += textured length * run UV scale * sign + the side's correction.
void advanceRunUV(const ZodudEdgeRun& run, const ZodudBuildEdge& edge, ZodudStripCursor& cursor, float sign);

}  // namespace ORV
