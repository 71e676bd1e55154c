#pragma once
// The meshes a terrain build leaves on its piece: a static mesh (strips,
// corners, caps and fill), an animated mesh of waving strips and an overlay
// mesh. Each holds one vertex buffer and one element (with its own index
// buffer and material) per configuration texture entry that drew something,
// and gives its buffers back through the deferred release queues when it goes
// (the renderer may still use them this frame). Also the per-frame wave
// values of animated and overlay meshes. The build fills them
// (build/ZodudMeshEmission.h).

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/DynamicMesh.h"

namespace ORV {

class Zodud;
struct ZodudVertexAnimConfig;

/// The rectangle of the vertices a mesh's index lists name (empty until the first).
struct ZodudMeshBounds {
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;
  std::uint32_t empty = 1;
};

void growMeshBounds(ZodudMeshBounds& bounds, float minX, float minY, float maxX, float maxY);

/// A static or animated terrain mesh.
struct ZodudMesh {
  ZodudMesh() = default;
  ~ZodudMesh();
  ZodudMesh(const ZodudMesh&) = delete;
  ZodudMesh& operator=(const ZodudMesh&) = delete;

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
  ZodudOverlayMesh() = default;
  ~ZodudOverlayMesh();
  ZodudOverlayMesh(const ZodudOverlayMesh&) = delete;
  ZodudOverlayMesh& operator=(const ZodudOverlayMesh&) = delete;

  DynamicMesh mesh;
  ZodudMeshBounds bounds;
  Vector2 waveBase;
  Vector2 basePoints[8];
  Vector2 offsets[8];
  /// Eight points, overwritten each draw; the mesh's point block names them.
  float points[16] = {};
};

/// The wave values of the animated mesh from the piece's time, phase offset and second phase.
void zodudWavePhases(const Zodud& zodud, const ZodudVertexAnimConfig& anim, float out[4]);
/// The eight animated points of the piece's overlay mesh; nothing without one.
void animateOverlayPoints(Zodud& zodud, const ZodudVertexAnimConfig& anim);

}  // namespace ORV
