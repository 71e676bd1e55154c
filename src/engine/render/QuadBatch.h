#pragma once
// QuadBatch: up to a fixed number of textured quads of one texture drawn as one
// mesh, indexed by the adapter's shared quad index buffer. Its two vertex
// buffers alternate, so the one refilled is never the one queued last frame.
//
// A holder uses it one of two ways each frame: it fills a locked buffer itself
// and queues the mesh in the world (lockNext, unlock, draw), or it appends
// quads one by one and flushes them to a screen layer (addQuad, flush).

#include <cstdint>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/core/Vector2.h"
#include "engine/render/DynamicMesh.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class FilePath;
class ResourceGroup;

class QuadBatch final {
 public:
  /// One 24-byte vertex (format 7): position, packed colour (red in the low byte), uv.
  struct Vertex {
    float x, y, z;
    std::uint32_t color;
    float u, v;
  };

  QuadBatch() = default;
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  /// Adds the texture of path to group and sets the capacity.
  void init(ResourceGroup* group, const FilePath& texturePath, std::uint32_t capacity);
  /// The texture drawn (for holders that manage it themselves).
  void setTexture(const ResourceHandle& texture) { m_texture = texture; }
  /// capacity quads (at most what 16-bit indices address); makes the buffers when missing.
  void setCapacity(std::uint32_t capacity);
  /// The material of the mesh's element (blend mode and the like).
  MeshMaterial& getMaterial();
  const ResourceHandle& getTexture() const { return m_texture; }

  /// Switches to the other buffer and locks it; the write pointer (null without a platform).
  void* lockNext();
  void unlock();
  /// Queues quadCount quads of the current buffer in the world at depth z.
  void draw(std::uint32_t quadCount, float z);

  /// Appends a quad with the corners of an atlas cell (or the whole texture inset by half a
  /// texel); nothing when full or before the texture is loaded.
  void addQuad(std::int32_t cellIndex, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, std::uint32_t color,
               float z);
  /// Uploads the appended quads and queues them on a screen layer; clear empties the array.
  void flush(int layer, bool clear);

  /// Drops the appended quads without drawing them.
  void clearQuads() { m_vertices.clear(); }
  void releaseBuffers();

  std::uint32_t getCapacity() const { return m_capacity; }
  std::uint32_t getQuadCount() const { return static_cast<std::uint32_t>(m_vertices.size() / 4); }
  const std::vector<Vertex>& getVertices() const { return m_vertices; }
  DynamicMesh& getMesh() { return m_mesh; }

  ColorRGBA colorMultiplier = ColorRGBA::white();
  ColorRGBA colorBlend{0.0f, 0.0f, 0.0f, 0.0f};

 private:
  void createBuffers();

  std::uint32_t m_capacity = 0;
  ResourceHandle m_texture;
  DynamicMesh m_mesh;
  std::vector<Vertex> m_vertices;
};

}  // namespace ORV
