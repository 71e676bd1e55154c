/*
 * Handles the lifetime, bounds and wave animation of terrain meshes. Destroying a mesh takes it
 * off the adapter and passes its buffers to the deferred release queues. The animation part turns
 * a piece's time and phases into sines and cosines, from which the eight overlay points are
 * rebuilt on each call.
 */
#include "engine/terrain/ZodudMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GFXAdapter.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFrameServices.h"

namespace ORV {

namespace {

void releaseMesh(DynamicMesh& mesh) {
  if (mesh.fixedVertexBuffer != nullptr) {
    // The primitive is withdrawn before its vertex buffer is queued, so the adapter no longer
    // holds a mesh whose buffer is due for release.
    if (GFXAdapter* adapter = GFXAdapter::instance()) adapter->removePrimitive(&mesh);
    deferVertexBufferRelease(mesh.fixedVertexBuffer);
    mesh.fixedVertexBuffer = nullptr;
  }
  for (MeshElement& element : mesh.elements) {
    deferIndexBufferRelease(element.indexBuffer);
    // Cleared pointers make a repeated call harmless, since the queues ignore null.
    element.indexBuffer = nullptr;
  }
  mesh.elements.clear();
}

}  // namespace

ZodudMesh::~ZodudMesh() { releaseMesh(mesh); }

ZodudOverlayMesh::~ZodudOverlayMesh() { releaseMesh(mesh); }

void growMeshBounds(ZodudMeshBounds& bounds, float minX, float minY, float maxX, float maxY) {
  // The first box replaces the stored values instead of merging, so stale or zero extents cannot
  // leak into the result.
  if (bounds.empty != 0) {
    bounds = {minX, minY, maxX, maxY, 0};
    return;
  }
  bounds.minX = std::min(bounds.minX, minX);
  bounds.minY = std::min(bounds.minY, minY);
  bounds.maxX = std::max(bounds.maxX, maxX);
  bounds.maxY = std::max(bounds.maxY, maxY);
}

void zodudWavePhases(const Zodud& zodud, const ZodudVertexAnimConfig& anim, float out[4]) {
  // The first pair of outputs moves with time; the second depends only on the piece's vertex
  // animation phase.
  const float angle = zodud.getTime() * anim.m_waveSpeed + zodud.getAnimPhaseOffset();
  out[0] = std::cos(angle);
  out[1] = std::sin(angle);
  out[2] = std::cos(zodud.getVertexAnimPhase());
  out[3] = std::sin(zodud.getVertexAnimPhase());
}

void animateOverlayPoints(Zodud& zodud, const ZodudVertexAnimConfig& anim) {
  ZodudOverlayMesh* mesh = zodud.overlayMesh();
  if (mesh == nullptr) return;
  ZodudOverlayMesh& overlay = *mesh;
  float wave[4];
  zodudWavePhases(zodud, anim, wave);
  const float cb = std::cos(zodud.getVertexAnimPhase());
  const float sb = std::sin(zodud.getVertexAnimPhase());
  // Turns waveBase by the vertex animation phase. Its length is kept and scales the final points.
  const Vector2 w{overlay.waveBase.x * cb - overlay.waveBase.y * sb,
                  overlay.waveBase.x * sb + overlay.waveBase.y * cb};
  for (int k = 0; k < 8; ++k) {
    const Vector2 base = overlay.basePoints[k];
    const Vector2 off = overlay.offsets[k];
    // The offset is rotated by the wave angle, weighted, and added to the base point. With
    // amplitude and weight x of 1 and 0.5, base x 1, offset (0.2, 0) and angle 0, h is 1.1.
    const float h = anim.m_amplitude.x * (base.x + anim.m_weight.x * (wave[0] * off.x - wave[1] * off.y));
    const float c = anim.m_amplitude.y * (base.y + anim.m_weight.y * (wave[1] * off.x + wave[0] * off.y));
    // Uses w as the first axis and its perpendicular (-w.y, w.x) as the second; x and y are stored
    // alternately.
    overlay.points[2 * k] = h * w.x - c * w.y;
    overlay.points[2 * k + 1] = h * w.y + c * w.x;
  }
}

}  // namespace ORV
