#pragma once
// The meshes a terrain build leaves on its piece, and their emission: the
// vertex list and the per-texture-entry index lists a build method filled
// become one vertex buffer and one element (with its own index buffer and the
// entry's material) per entry that drew something. Also the run merge of the
// build road and the per-frame wave values of animated and overlay meshes.

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/Matrix44.h"
#include "engine/terrain/ZodudBuildTypes.h"

namespace ORV {

class Zodud;
class ZodudConfig;
struct ZodudVertexAnimConfig;

/// The rectangle of the vertices a mesh's index lists name (empty until the first).
struct ZodudMeshBounds {
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;
  std::uint32_t empty = 1;
};

/// A static or animated terrain mesh.
struct ZodudMesh {
  DynamicMesh mesh;
  /// The configuration texture entry each element draws, in element order.
  std::vector<std::int32_t> entries;
  ZodudMeshBounds bounds;
  /// The four wave values of the animated mesh's element (cos, sin of the
  /// wave angle, cos, sin of the second phase), refreshed before each draw.
  float wave[4] = {1.0f, 0.0f, 1.0f, 0.0f};
};

/// The overlay mesh with its animated points.
struct ZodudOverlayMesh {
  DynamicMesh mesh;
  ZodudMeshBounds bounds;
  Vector2 waveBase;
  Vector2 basePoints[8];
  Vector2 offsets[8];
  /// Eight points, overwritten each draw; the mesh's point block names them.
  float points[16] = {};
};

void growMeshBounds(ZodudMeshBounds& bounds, float minX, float minY, float maxX, float maxY);

/// Static mesh of the static vertices and lists (format 7); none under 3 vertices.
void buildZodudStaticMesh(Zodud& zodud, const std::vector<ZodudVertex>& vertices,
                          const std::vector<ZodudIndexList>& lists, const Matrix44* transform);
/// Animated mesh of the waving vertices and lists (format 0x8187).
void buildZodudAnimatedMesh(Zodud& zodud, const std::vector<ZodudAnimVertex>& vertices,
                            const std::vector<ZodudIndexList>& lists, const Matrix44* transform);
/// Overlay mesh (format 0x17) of one element.
void buildZodudOverlayMesh(Zodud& zodud, std::vector<ZodudOverlayVertex>& vertices,
                           std::vector<std::uint16_t>& indices, const Matrix44* transform);

/// Each leaves its slot empty; buffers go back through the deferred release queues.
void releaseZodudStaticMesh(Zodud& zodud);
void releaseZodudAnimatedMesh(Zodud& zodud);
void releaseZodudOverlayMesh(Zodud& zodud);

/// Fills a new element: its index buffer of n indices, entry i's material, texture and UV animation.
void setupZodudMeshElement(MeshElement& element, const ZodudConfig& config, std::uint32_t n, std::int32_t i);

void addOverlayQuad(std::vector<ZodudOverlayVertex>& vertices, std::vector<std::uint16_t>& indices,
                    const Vector2 points[4], const Vector2 uvs[4], const std::uint32_t colors[4],
                    std::uint32_t flag);
void animateOverlayPoints(Zodud& zodud, const ZodudVertexAnimConfig& anim);
void zodudWavePhases(const Zodud& zodud, const ZodudVertexAnimConfig& anim, float out[4]);

/// Merges consecutive runs of the same texture entry (looped pieces wrap).
void mergeEdgeRuns(const Zodud& zodud, std::vector<ZodudEdgeRun>& runs);

}  // namespace ORV
