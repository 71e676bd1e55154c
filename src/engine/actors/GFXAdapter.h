#pragma once
// GFXAdapter: the engine graphics adapter, reduced to what drawn components
// need today: vertex and index buffer records with lock and unlock, the shared
// patch index buffers, and the primitive lists that draw calls queue into.
// Buffers are kept in memory: the platform buffer behind a record is left to
// the rendering back end that consumes the queued primitives.
//
// GfxMesh and MeshElement: the engine mesh record a component owns (two
// vertex buffers used alternately, its elements and its colour).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/core/TemplateSingleton.h"

namespace ORV {

struct VertexBuffer {
  std::uint32_t vertexCount = 0;
  std::uint32_t format = 0;
  std::uint32_t stride = 0;
  std::uint32_t usage = 0;
  std::uint32_t flags = 0;
  /// Uploaded contents (vertexCount x stride bytes).
  std::vector<std::uint8_t> data;
  /// Open block while locked.
  std::unique_ptr<std::uint8_t[]> locked;
  std::uint32_t fillCount = 0;
};

struct IndexBuffer {
  std::uint32_t indexCount = 0;
  std::uint32_t usage = 0;
  std::vector<std::uint16_t> data;
  std::unique_ptr<std::uint16_t[]> locked;
};

/// One queued draw.
struct GfxPrimitive {
  const void* object = nullptr;
  std::uint32_t kind = 0;
  const void* resource = nullptr;
  std::uint32_t tag = 0;
  float z = 0.0f;
};

class GFXAdapter final : public TemplateSingleton<GFXAdapter> {
 public:
  /// The five shared patch grids, in table order.
  static constexpr std::uint32_t kPatchGrids[5][2] = {{2, 2}, {4, 4}, {8, 2}, {4, 128}, {128, 4}};

  GFXAdapter();
  ~GFXAdapter() override;

  VertexBuffer* createVertexBuffer(std::uint32_t vertexCount, std::uint32_t format, std::uint32_t stride,
                                   std::uint32_t usage, std::uint32_t flags);
  IndexBuffer* createIndexBuffer(std::uint32_t indexCount, std::uint32_t usage);
  /// Frees the buffer and its record; the caller forgets it.
  void releaseVertexBuffer(VertexBuffer* buffer);
  void releaseIndexBuffer(IndexBuffer* buffer);
  /// A writable block of vertexCount x stride bytes.
  void* lockVertexBuffer(VertexBuffer* buffer);
  /// Uploads the block, frees it and resets the fill count.
  void unlockVertexBuffer(VertexBuffer* buffer);
  /// A writable block of indexCount 16-bit indices.
  std::uint16_t* lockIndexBuffer(IndexBuffer* buffer);
  void unlockIndexBuffer(IndexBuffer* buffer);
  /// The shared index buffer of a patch grid; another size is reset to (2, 2).
  IndexBuffer* getPatchIndexBuffer(std::uint32_t& columns, std::uint32_t& rows);

  /// Queues object for drawing in depth order: on the second list when asked
  /// and enabled, else on the main list. Nothing is drawn at once.
  void addPrimitive(const void* object, std::uint32_t kind, const void* resource, bool secondList,
                    std::uint32_t tag, float z);
  const std::vector<GfxPrimitive>& getMainList() const { return m_mainList; }
  const std::vector<GfxPrimitive>& getSecondList() const { return m_secondList; }
  void setSecondListEnabled(bool enabled) { m_secondListEnabled = enabled; }
  /// Empties both primitive lists (the end of a drawn frame).
  void clearPrimitives();

  std::size_t getVertexBufferCount() const { return m_vertexBuffers.size(); }
  std::size_t getIndexBufferCount() const { return m_indexBuffers.size(); }

 private:
  std::vector<std::unique_ptr<VertexBuffer>> m_vertexBuffers;
  std::vector<std::unique_ptr<IndexBuffer>> m_indexBuffers;
  IndexBuffer* m_patchBuffers[5] = {};
  std::vector<GfxPrimitive> m_mainList;
  std::vector<GfxPrimitive> m_secondList;
  bool m_secondListEnabled = true;
};

/// One element of a mesh: texture, two texture transforms, index range.
struct MeshElement {
  std::uint32_t textureResource = 0;
  /// 2x3 affine transforms, identity by default.
  float textureTransforms[2][6] = {{1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}};
  IndexBuffer* indexBuffer = nullptr;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct GfxMesh {
  VertexBuffer* vertexBuffers[2] = {nullptr, nullptr};
  std::uint32_t currentBuffer = 0;
  std::vector<MeshElement> elements;
  ColorRGBA color = ColorRGBA::white();

  VertexBuffer* getCurrentBuffer() const { return vertexBuffers[currentBuffer]; }
  void switchBuffer() { currentBuffer ^= 1u; }
};

}  // namespace ORV
