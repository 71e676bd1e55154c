/*
 * Turns the vertices and index lists of a build into render meshes and hands them to the terrain
 * piece. The static and animated meshes both go through buildFriezeMesh, which uploads one vertex
 * buffer and then adds an element for each texture entry whose list holds indices. The overlay is
 * assembled separately as a single element and empties its input vectors. In both paths
 * setupZodudMeshElement creates the index buffer and copies the material, and only then are the
 * indices uploaded. mergeEdgeRuns and addOverlayQuad prepare data for a build: the runs and the
 * overlay's vertices.
 */
#include "engine/terrain/build/ZodudMeshEmission.h"

#include <cstring>
#include <memory>

#include "engine/render/GFXAdapter.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "platform/Log.h"

namespace ORV {

namespace {

constexpr std::uint32_t kStaticFormat = 7;
constexpr std::uint32_t kAnimatedFormat = 0x8187;
constexpr std::uint32_t kOverlayFormat = 0x17;

/// False, with one log line naming the piece, when its vertices are more than 16-bit indices
/// reach: the indices have wrapped and would draw triangles across the piece.
bool fitsSixteenBitIndices(const Zodud& zodud, std::size_t vertexCount, const char* mesh) {
  if (vertexCount <= kMaxMeshVertices) return true;
  Platform::logLine(
      "ZODUD",
      "terrain piece \"%s\": its %s mesh has %zu vertices, more than 16-bit indices reach (%zu): not drawn",
      zodud.getName().cStr(), mesh, vertexCount, kMaxMeshVertices);
  return false;
}

// Grows the bounds by indexed vertices only, so a vertex that no triangle uses does not enlarge
// them. An index past the end of the vertices is skipped rather than read.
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

// The stride is sizeof(Vertex), so the format passed in has to describe that same vertex type.
// Returns null if no buffer could be created; if the lock yields no memory, the copy is skipped
// and the buffer is still returned.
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

// The element's index buffer must hold at least count indices; the callers pass the same size to
// setupZodudMeshElement first. An element without a buffer is left as it is.
void uploadIndices(GFXAdapter& adapter, MeshElement& element, const std::uint16_t* indices,
                   std::size_t count) {
  if (element.indexBuffer == nullptr) return;
  std::uint16_t* out = nullptr;
  adapter.lockIndexBuffer(element.indexBuffer, out);
  if (out != nullptr) std::memcpy(out, indices, count * sizeof(std::uint16_t));
  adapter.unlockIndexBuffer(element.indexBuffer);
}

// Returns null for fewer than 3 vertices, without a configuration or adapter, or when 16-bit
// indices cannot reach all vertices. Otherwise mesh.entries runs parallel to the elements: if
// entry 0 of three drew nothing, the elements belong to entries 1 and 2 and entries holds {1, 2}.
template <class Vertex>
std::unique_ptr<ZodudMesh> buildFriezeMesh(const ZodudBuilder& builder, const std::vector<Vertex>& vertices,
                                           const std::vector<ZodudIndexList>& lists, bool animated) {
  const ZodudConfig* config = builder.config();
  GFXAdapter* adapter = GFXAdapter::instance();
  if (vertices.size() < 3 || config == nullptr || adapter == nullptr) return nullptr;
  if (!fitsSixteenBitIndices(builder.zodud(), vertices.size(), animated ? "animated" : "static"))
    return nullptr;
  auto slot = std::make_unique<ZodudMesh>();
  ZodudMesh& mesh = *slot;
  boundsOfIndexed(mesh.bounds, vertices, lists);
  if (builder.transform() != nullptr) mesh.mesh.matrix = *builder.transform();
  mesh.mesh.fixedVertexBuffer =
      uploadVertices(*adapter, vertices, animated ? kAnimatedFormat : kStaticFormat, animated ? 2u : 3u);
  for (std::size_t i = 0; i < config->m_textures.size(); ++i) {
    // The list kind follows from the mesh and the entry. With fill entry 1 of three, the static
    // mesh looks up a static strip for 0, the fill for 1 and a static strip for 2; the animated
    // mesh looks up animated strips throughout.
    const std::uint32_t kind = animated                                        ? ZodudListKind::kAnimatedStrip
                               : std::int32_t(i) == config->m_fillTextureIndex ? ZodudListKind::kFill
                                                                               : ZodudListKind::kStaticStrip;
    const ZodudListSlot* found = builder.findList(kind, std::int32_t(i));
    if (found == nullptr || found->list >= lists.size() || lists[found->list].empty()) continue;
    const ZodudIndexList& list = lists[found->list];
    MeshElement& element = mesh.mesh.elements.emplace_back();
    setupZodudMeshElement(element, *config, std::uint32_t(list.size()), std::int32_t(i));
    // Has to follow the setup call, which overwrites the whole material with the entry's own.
    if (animated) element.material.materialKind = 3;
    uploadIndices(*adapter, element, list.data(), list.size());
    mesh.entries.push_back(std::int32_t(i));
  }
  return slot;
}

}  // namespace

void buildZodudStaticMesh(ZodudBuilder& builder, const std::vector<ZodudVertex>& vertices,
                          const std::vector<ZodudIndexList>& lists) {
  // A null result is passed on too, so the piece is also told when the build gave no static mesh.
  builder.zodud().setStaticMesh(buildFriezeMesh(builder, vertices, lists, false));
}

void buildZodudAnimatedMesh(ZodudBuilder& builder, const std::vector<ZodudAnimVertex>& vertices,
                            const std::vector<ZodudIndexList>& lists) {
  builder.zodud().setAnimatedMesh(buildFriezeMesh(builder, vertices, lists, true));
}

// Unlike the static and animated builds, this one calls the piece's setter only when a mesh was
// made. The input vectors are emptied in either case, so the caller cannot use them afterwards.
void buildZodudOverlayMesh(ZodudBuilder& builder, std::vector<ZodudOverlayVertex>& vertices,
                           std::vector<std::uint16_t>& indices) {
  const ZodudConfig* config = builder.config();
  GFXAdapter* adapter = GFXAdapter::instance();
  if (vertices.size() > 2 && config != nullptr && adapter != nullptr &&
      fitsSixteenBitIndices(builder.zodud(), vertices.size(), "overlay")) {
    // Made on the heap and later handed over by moving the pointer, so the object keeps its
    // address and pointers into it stay valid.
    auto mesh = std::make_unique<ZodudOverlayMesh>();
    ZodudOverlayMesh& overlay = *mesh;
    overlay.mesh.pointBlock = overlay.points;
    for (std::uint16_t index : indices) {
      if (index >= vertices.size()) continue;
      growMeshBounds(overlay.bounds, vertices[index].x, vertices[index].y, vertices[index].x,
                     vertices[index].y);
    }
    if (builder.transform() != nullptr) overlay.mesh.matrix = *builder.transform();
    overlay.mesh.fixedVertexBuffer = uploadVertices(*adapter, vertices, kOverlayFormat, 9);
    MeshElement& element = overlay.mesh.elements.emplace_back();
    setupZodudMeshElement(element, *config, std::uint32_t(indices.size()), firstEdgeTextureEntry(*config));
    // Set after the setup for the same reason as in buildFriezeMesh: the copied material brings
    // its own kind.
    element.material.materialKind = 6;
    uploadIndices(*adapter, element, indices.data(), indices.size());
    builder.zodud().setOverlayMesh(std::move(mesh));
  }
  // clear alone would keep the capacity; shrink_to_fit asks for the memory to be given back.
  vertices.clear();
  vertices.shrink_to_fit();
  indices.clear();
  indices.shrink_to_fit();
}

// Without an adapter the element gets no new index buffer, but its count and material are still
// filled in. If i names no entry, the function stops after the buffer and the count, and the
// material stays as it was.
void setupZodudMeshElement(MeshElement& element, const ZodudConfig& config, std::uint32_t n, std::int32_t i) {
  if (GFXAdapter* adapter = GFXAdapter::instance()) element.indexBuffer = adapter->createIndexBuffer(n, 0);
  element.firstVertex = 0;
  element.count = n;
  if (i < 0 || std::size_t(i) >= config.m_textures.size()) return;
  const ZodudTextureConfig& entry = config.m_textures[std::size_t(i)];
  element.material = entry.m_material;
  // An animated entry drops the texture that came with the copied material. Other entries set
  // theirs from the entry, and the second texture only for material kind 1.
  if (entry.m_type == ZodudTextureConfig::kTypeAnimated) {
    element.material.texture.reset();
  } else {
    element.material.texture = entry.m_texture;
    if (element.material.materialKind == 1) element.material.texture2 = entry.m_texture2;
  }
  // The flags are added to those the entry's material already carries, so the material must be
  // copied before this point. A speed of 0 leaves its flag and value untouched.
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
  // Wraps once there are more than 65535 vertices. That is not caught here but in
  // buildZodudOverlayMesh, which then draws nothing.
  const std::uint16_t n = std::uint16_t(vertices.size());
  for (int k = 0; k < 4; ++k) {
    // Only corners 1 and 3 carry the flag, cut to its low byte: 0x1FF is stored as 0xFF.
    vertices.push_back({points[k].x, points[k].y, 0.0f, colors[k], (k == 1 || k == 3) ? (flag & 0xFFu) : 0u,
                        uvs[k].x, uvs[k].y});
  }
  // Two triangles share the diagonal from corner 1 to corner 2. With 8 vertices already present
  // the indices are 8, 9, 10 and 9, 11, 10.
  for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(std::uint16_t(n + k));
}

// A merged run keeps the firstEdge of its first part and adds up the edge counts, so the runs must
// be in order and follow each other without gaps.
void mergeEdgeRuns(const ZodudBuilder& builder, std::vector<ZodudEdgeRun>& runs) {
  const std::size_t count = runs.size();
  if (count < 2) return;
  std::size_t a = 0;
  // On a loop the group that holds run 0 may begin near the end of the list, so the walk starts
  // there. For entries A, B, A, A, a goes back to 2; runs 2, 3 and 0 become one run and B follows.
  // That run passes the end of the edge array, so its edge indices have to wrap. If all runs share
  // one entry, the result is a single run starting at run 1.
  if (builder.isLoop()) {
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
