#include "engine/terrain/ZodudMesh.h"

#include <cmath>
#include <cstring>

#include "engine/render/GFXAdapter.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFrameServices.h"

namespace ORV {

namespace {

constexpr std::uint32_t kStaticFormat = 7;
constexpr std::uint32_t kAnimatedFormat = 0x8187;
constexpr std::uint32_t kOverlayFormat = 0x17;

template <class Vertex>
void boundsOfIndexed(ZodudMeshBounds& bounds, const std::vector<Vertex>& vertices,
                     const std::vector<ZodudIndexList>& lists) {
  for (const ZodudIndexList& list : lists) {
    for (std::uint16_t index : list) {
      if (index >= vertices.size()) continue;
      const Vertex& v = vertices[index];
      growMeshBounds(bounds, v.x, v.y, v.x, v.y);
    }
  }
}

template <class Vertex>
GFXVertexBuffer* uploadVertices(GFXAdapter& adapter, const std::vector<Vertex>& vertices,
                                std::uint32_t format, std::uint32_t flags) {
  GFXVertexBuffer* buffer = adapter.createVertexBuffer(std::uint32_t(vertices.size()), format,
                                                       std::uint32_t(sizeof(Vertex)), 0, flags);
  if (buffer == nullptr) return nullptr;
  void* out = nullptr;
  adapter.lockVertexBuffer(buffer, out);
  if (out != nullptr) std::memcpy(out, vertices.data(), vertices.size() * sizeof(Vertex));
  adapter.unlockVertexBuffer(buffer);
  return buffer;
}

void uploadIndices(GFXAdapter& adapter, MeshElement& element, const std::uint16_t* indices,
                   std::size_t count) {
  if (element.indexBuffer == nullptr) return;
  std::uint16_t* out = nullptr;
  adapter.lockIndexBuffer(element.indexBuffer, out);
  if (out != nullptr) std::memcpy(out, indices, count * sizeof(std::uint16_t));
  adapter.unlockIndexBuffer(element.indexBuffer);
}

template <class Vertex>
void buildFriezeMesh(Zodud& zodud, std::unique_ptr<ZodudMesh>& slot, const std::vector<Vertex>& vertices,
                     const std::vector<ZodudIndexList>& lists, const Matrix44* transform, bool animated) {
  const ZodudConfig* config = zodud.getConfig();
  GFXAdapter* adapter = GFXAdapter::instance();
  if (vertices.size() < 3 || config == nullptr || adapter == nullptr) return;
  slot = std::make_unique<ZodudMesh>();
  ZodudMesh& mesh = *slot;
  boundsOfIndexed(mesh.bounds, vertices, lists);
  if (transform != nullptr) mesh.mesh.matrix = *transform;
  mesh.mesh.fixedVertexBuffer =
      uploadVertices(*adapter, vertices, animated ? kAnimatedFormat : kStaticFormat, animated ? 2u : 3u);
  const ZodudBuildState& state = zodudBuildState();
  for (std::size_t i = 0; i < config->m_textures.size(); ++i) {
    const std::uint32_t kind = animated                                        ? ZodudListKind::kAnimatedStrip
                               : std::int32_t(i) == config->m_fillTextureIndex ? ZodudListKind::kFill
                                                                               : ZodudListKind::kStaticStrip;
    const ZodudListSlot* found = state.findList(kind, std::int32_t(i));
    if (found == nullptr || found->list >= lists.size() || lists[found->list].empty()) continue;
    const ZodudIndexList& list = lists[found->list];
    MeshElement& element = mesh.mesh.elements.emplace_back();
    setupZodudMeshElement(element, *config, std::uint32_t(list.size()), std::int32_t(i));
    if (animated) element.material.materialKind = 3;
    uploadIndices(*adapter, element, list.data(), list.size());
    mesh.entries.push_back(std::int32_t(i));
  }
}

void releaseMesh(DynamicMesh& mesh) {
  if (mesh.fixedVertexBuffer != nullptr) {
    if (GFXAdapter* adapter = GFXAdapter::instance()) adapter->removePrimitive(&mesh);
    deferVertexBufferRelease(mesh.fixedVertexBuffer);
    mesh.fixedVertexBuffer = nullptr;
  }
  for (MeshElement& element : mesh.elements) {
    deferIndexBufferRelease(element.indexBuffer);
    element.indexBuffer = nullptr;
  }
  mesh.elements.clear();
}

}  // namespace

void growMeshBounds(ZodudMeshBounds& bounds, float minX, float minY, float maxX, float maxY) {
  if (bounds.empty != 0) {
    bounds = {minX, minY, maxX, maxY, 0};
    return;
  }
  bounds.minX = std::min(bounds.minX, minX);
  bounds.minY = std::min(bounds.minY, minY);
  bounds.maxX = std::max(bounds.maxX, maxX);
  bounds.maxY = std::max(bounds.maxY, maxY);
}

void buildZodudStaticMesh(Zodud& zodud, const std::vector<ZodudVertex>& vertices,
                          const std::vector<ZodudIndexList>& lists, const Matrix44* transform) {
  buildFriezeMesh(zodud, zodud.m_staticMesh, vertices, lists, transform, false);
}

void buildZodudAnimatedMesh(Zodud& zodud, const std::vector<ZodudAnimVertex>& vertices,
                            const std::vector<ZodudIndexList>& lists, const Matrix44* transform) {
  buildFriezeMesh(zodud, zodud.m_animatedMesh, vertices, lists, transform, true);
}

void buildZodudOverlayMesh(Zodud& zodud, std::vector<ZodudOverlayVertex>& vertices,
                           std::vector<std::uint16_t>& indices, const Matrix44* transform) {
  const ZodudConfig* config = zodud.getConfig();
  GFXAdapter* adapter = GFXAdapter::instance();
  if (vertices.size() > 2 && config != nullptr && adapter != nullptr) {
    zodud.m_overlayMesh = std::make_unique<ZodudOverlayMesh>();
    ZodudOverlayMesh& overlay = *zodud.m_overlayMesh;
    overlay.mesh.pointBlock = overlay.points;
    for (std::uint16_t index : indices) {
      if (index >= vertices.size()) continue;
      growMeshBounds(overlay.bounds, vertices[index].x, vertices[index].y, vertices[index].x,
                     vertices[index].y);
    }
    if (transform != nullptr) overlay.mesh.matrix = *transform;
    overlay.mesh.fixedVertexBuffer = uploadVertices(*adapter, vertices, kOverlayFormat, 9);
    MeshElement& element = overlay.mesh.elements.emplace_back();
    std::int32_t entry = -1;
    for (std::size_t i = 0; i < config->m_textures.size(); ++i) {
      const std::int32_t index = std::int32_t(i);
      if (index == config->m_secondaryTextureIndex || index == config->m_fillTextureIndex) continue;
      if (config->m_textures[i].m_texturePath.isEmpty()) continue;
      entry = index;
      break;
    }
    setupZodudMeshElement(element, *config, std::uint32_t(indices.size()), entry);
    element.material.materialKind = 6;
    uploadIndices(*adapter, element, indices.data(), indices.size());
  }
  vertices.clear();
  vertices.shrink_to_fit();
  indices.clear();
  indices.shrink_to_fit();
}

void releaseZodudStaticMesh(Zodud& zodud) {
  if (!zodud.m_staticMesh) return;
  releaseMesh(zodud.m_staticMesh->mesh);
  zodud.m_staticMesh.reset();
}

void releaseZodudAnimatedMesh(Zodud& zodud) {
  if (!zodud.m_animatedMesh) return;
  releaseMesh(zodud.m_animatedMesh->mesh);
  zodud.m_animatedMesh.reset();
}

void releaseZodudOverlayMesh(Zodud& zodud) {
  if (!zodud.m_overlayMesh) return;
  releaseMesh(zodud.m_overlayMesh->mesh);
  zodud.m_overlayMesh.reset();
}

void setupZodudMeshElement(MeshElement& element, const ZodudConfig& config, std::uint32_t n, std::int32_t i) {
  if (GFXAdapter* adapter = GFXAdapter::instance()) element.indexBuffer = adapter->createIndexBuffer(n, 0);
  element.firstVertex = 0;
  element.count = n;
  if (i < 0 || std::size_t(i) >= config.m_textures.size()) return;
  const ZodudTextureConfig& entry = config.m_textures[std::size_t(i)];
  element.material = entry.m_material;
  if (entry.m_type == ZodudTextureConfig::kTypeAnimated) {
    element.material.texture.reset();
  } else {
    element.material.texture = entry.m_texture;
    if (element.material.materialKind == 1) element.material.texture2 = entry.m_texture2;
  }
  MeshUVAnimation& anim = element.material.uvAnim;
  if (entry.m_uvScrollSpeed.x != 0.0f || entry.m_uvScrollSpeed.y != 0.0f) {
    anim.flags |= MeshUVAnimation::kScroll;
    anim.scrollSpeedU = entry.m_uvScrollSpeed.x;
    anim.scrollSpeedV = entry.m_uvScrollSpeed.y;
  }
  if (entry.m_uvRotationSpeed != 0.0f) {
    anim.flags |= MeshUVAnimation::kRotation;
    anim.rotationSpeedRad = entry.m_uvRotationSpeed;
  }
}

void addOverlayQuad(std::vector<ZodudOverlayVertex>& vertices, std::vector<std::uint16_t>& indices,
                    const Vector2 points[4], const Vector2 uvs[4], const std::uint32_t colors[4],
                    std::uint32_t flag) {
  const std::uint16_t n = std::uint16_t(vertices.size());
  for (int k = 0; k < 4; ++k) {
    vertices.push_back({points[k].x, points[k].y, 0.0f, colors[k], (k == 1 || k == 3) ? (flag & 0xFFu) : 0u,
                        uvs[k].x, uvs[k].y});
  }
  for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(std::uint16_t(n + k));
}

void zodudWavePhases(const Zodud& zodud, const ZodudVertexAnimConfig& anim, float out[4]) {
  const float angle = zodud.m_time * anim.m_waveSpeed + zodud.m_animPhaseOffset;
  out[0] = std::cos(angle);
  out[1] = std::sin(angle);
  out[2] = std::cos(zodud.m_vertexAnimPhase);
  out[3] = std::sin(zodud.m_vertexAnimPhase);
}

void animateOverlayPoints(Zodud& zodud, const ZodudVertexAnimConfig& anim) {
  if (!zodud.m_overlayMesh) return;
  ZodudOverlayMesh& overlay = *zodud.m_overlayMesh;
  float wave[4];
  zodudWavePhases(zodud, anim, wave);
  const float cb = std::cos(zodud.m_vertexAnimPhase);
  const float sb = std::sin(zodud.m_vertexAnimPhase);
  const Vector2 w{overlay.waveBase.x * cb - overlay.waveBase.y * sb,
                  overlay.waveBase.x * sb + overlay.waveBase.y * cb};
  for (int k = 0; k < 8; ++k) {
    const Vector2 base = overlay.basePoints[k];
    const Vector2 off = overlay.offsets[k];
    const float h = anim.m_amplitude.x * (base.x + anim.m_weight.x * (wave[0] * off.x - wave[1] * off.y));
    const float c = anim.m_amplitude.y * (base.y + anim.m_weight.y * (wave[1] * off.x + wave[0] * off.y));
    overlay.points[2 * k] = h * w.x - c * w.y;
    overlay.points[2 * k + 1] = h * w.y + c * w.x;
  }
}

void mergeEdgeRuns(const Zodud& zodud, std::vector<ZodudEdgeRun>& runs) {
  const std::size_t count = runs.size();
  if (count < 2) return;
  std::size_t a = 0;
  if (zodud.isLoop()) {
    std::size_t k = count - 1;
    while (k > 0 && runs[k].textureIndex == runs[0].textureIndex) a = k--;
  }
  std::vector<ZodudEdgeRun> merged;
  merged.push_back(runs[a]);
  for (std::size_t step = 1; step < count; ++step) {
    const ZodudEdgeRun& run = runs[(a + step) % count];
    if (run.textureIndex == merged.back().textureIndex) {
      merged.back().edgeCount += run.edgeCount;
    } else {
      merged.push_back(run);
    }
  }
  runs = std::move(merged);
}

}  // namespace ORV
