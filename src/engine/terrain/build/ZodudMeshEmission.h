#pragma once
// Mesh emission of a terrain build: the vertex list and the per-texture-entry
// index lists a build method filled become one vertex buffer and one element
// (with its own index buffer and the entry's material) per entry that drew
// something, handed to the piece as its static, animated or overlay mesh.
// Also the run merge of the build road and the overlay's quads.

#include <cstdint>
#include <vector>

#include "engine/terrain/build/ZodudBuildTypes.h"

namespace ORV {

class ZodudBuilder;
class ZodudConfig;
struct MeshElement;

/// Static mesh of the static vertices and lists (format 7), built with the builder's
/// transform; none under 3 vertices.
void buildZodudStaticMesh(ZodudBuilder& builder, const std::vector<ZodudVertex>& vertices,
                          const std::vector<ZodudIndexList>& lists);
/// Animated mesh of the waving vertices and lists (format 0x8187).
void buildZodudAnimatedMesh(ZodudBuilder& builder, const std::vector<ZodudAnimVertex>& vertices,
                            const std::vector<ZodudIndexList>& lists);
/// Overlay mesh (format 0x17) of one element; the vectors are emptied.
void buildZodudOverlayMesh(ZodudBuilder& builder, std::vector<ZodudOverlayVertex>& vertices,
                           std::vector<std::uint16_t>& indices);

/// Fills a new element: its index buffer of n indices, entry i's material, texture and UV animation.
void setupZodudMeshElement(MeshElement& element, const ZodudConfig& config, std::uint32_t n, std::int32_t i);

void addOverlayQuad(std::vector<ZodudOverlayVertex>& vertices, std::vector<std::uint16_t>& indices,
                    const Vector2 points[4], const Vector2 uvs[4], const std::uint32_t colors[4],
                    std::uint32_t flag);

/// Merges consecutive runs of the same texture entry (looped pieces wrap).
void mergeEdgeRuns(const ZodudBuilder& builder, std::vector<ZodudEdgeRun>& runs);

}  // namespace ORV
