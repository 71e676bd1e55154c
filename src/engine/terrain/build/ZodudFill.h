#pragma once
// The fill of a terrain piece: a textured surface over the inside of its shape
// (the body of a ground piece under its grass strip). An outline is traced
// along the edge bands at each run's fill line offset, cleaned, cut into
// triangles and appended to the static vertices with the fill entry's list.
// The texture is mapped by a planar projection in world space (its own
// rotation and scale), so neighbouring pieces line up. Also the fill-only band
// that method 1 draws when the configuration has no edge texture.

#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudOutline.h"

namespace ORV {

class Zodud;
class ZodudBuilder;
class ZodudConfig;

/// The fill texture's rotation and scale.
struct ZodudFillUvTransform {
  float cosA = 1.0f;
  float sinA = 0.0f;
  float iu = 0.5f;
  float iv = 0.5f;
};

/// True when at least one triangle was added.
bool buildZodudFill(const ZodudBuilder& builder, const ZodudEdgeList& edges,
                    const std::vector<ZodudEdgeRun>& runs, std::vector<ZodudVertex>& vertices,
                    std::vector<ZodudIndexList>& lists);
void makeFillOutline(const ZodudBuilder& builder, ZodudPointList& outline, const ZodudEdgeList& edges,
                     const std::vector<ZodudEdgeRun>& runs);
/// Drops points closer than 0.01 to the last kept one and, when the fill line
/// offset is not 0, merges nearly collinear points.
void cleanFillOutline(const ZodudBuilder& builder, const ZodudPointList& outline, ZodudPointList& cleaned);
bool triangulateFill(const ZodudBuilder& builder, const ZodudPointList& outline,
                     std::vector<ZodudVertex>& vertices, ZodudIndexList& list);
ZodudFillUvTransform fillUvTransform(const Zodud& zodud, const ZodudConfig& config);
Vector2 fillUv(const Zodud& zodud, const ZodudFillUvTransform& transform, Vector2 point);
/// The edge bands drawn with the fill texture, fading out at their top line; the share solidShare
/// of each band (0 to 1, from its bottom) is drawn solid and only the rest fades. From here on the
/// build reads every fill line offset as 0 (the band's own fill runs along its bottom line).
void emitFillBand(ZodudBuilder& builder, ZodudEdgeList& edges, std::vector<ZodudVertex>& vertices,
                  std::vector<ZodudIndexList>& lists, float solidShare = 0.0f);
/// The fill line offset of a run's entry (the configuration's own without entry), clamped to [0, 1].
float fillLineOffset(const ZodudBuilder& builder, std::int32_t textureIndex);

}  // namespace ORV
